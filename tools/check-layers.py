#!/usr/bin/env python3
"""Checks that the framework's includes only go down its layers.

Each folder of framework/ is a layer, and a file may include only headers of its own layer or of
the layers below it. framework.h, the program's one include, stands above them all; res/ (the
resource numbers) below them all. Within the layers, rooms (a header and its source) include one
another without a circle, but for the one the document, the frame and the view make by design.
The framework includes nothing of the program built on it.

Usage: tools/check-layers.py [REPO_ROOT]   Exit 0 when every include goes down, 1 otherwise.
"""
import os
import re
import sys

LAYERS = ["res", "base", "io", "windows", "bars", "docview", "application", "printing"]
TOP = "framework.h"
ALLOWED_CIRCLE = {"docview/document", "docview/frame", "docview/view"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(rel):
    """The layer of a path relative to framework/, or None for the top."""
    first = rel.split("/", 1)[0]
    return first if first in LAYERS else None


def rank(rel):
    layer = layer_of(rel)
    return LAYERS.index(layer) if layer else len(LAYERS)


def resolve(fw, including, name):
    """The included file's path relative to framework/, or None when it is not the framework's."""
    for base in (os.path.dirname(os.path.join(fw, including)), fw):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path) and path.startswith(fw + os.sep):
            return os.path.relpath(path, fw)
    return None


def circles(edges):
    """Strongly connected rooms of more than one (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.add(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(group)

    for v in list(edges):
        if v not in index:
            visit(v)
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    fw = os.path.join(root, "framework")
    faults, rooms = [], {}
    for folder, _, files in os.walk(fw):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".rc")):
                continue
            rel = os.path.relpath(os.path.join(folder, name), fw)
            if layer_of(rel) is None and rel != TOP:
                faults.append(f"framework/{rel}: stands in no layer (add its folder to LAYERS in this check)")
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                target = resolve(fw, rel, included)
                if target is None:
                    if not rel.endswith(".rc"):
                        faults.append(f'framework/{rel}: includes "{included}", which is not the framework\'s')
                    continue
                if rank(target) > rank(rel):
                    faults.append(f'framework/{rel} ({layer_of(rel) or "top"}) includes "{included}", '
                                  f"a layer above it ({layer_of(target) or 'top'})")
                source_room, target_room = os.path.splitext(rel)[0], os.path.splitext(target)[0]
                if source_room != target_room:
                    rooms.setdefault(source_room, set()).add(target_room)
    for group in circles(rooms):
        if group != ALLOWED_CIRCLE:
            faults.append("rooms include one another in a circle: " + ", ".join(sorted(group)))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"check-layers: every include of framework/ goes down its layers ({', '.join(LAYERS[1:])})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

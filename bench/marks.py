#!/usr/bin/env python3
"""Summarises the start-up marks of Zel's marked build (framework/base/startupmarks.h).

Input: the file the marked build appends to, one run after another; each run is a line
"# <program>", lines "<ms since process creation> <step>", and "--". With a second argument,
only the runs of programs whose path contains it are read. Output: a Markdown table of the steps in
order, with the median time each was reached and the median time from the step before, then
the median count of the paint and size messages each kind of window received before the first
idle moment. Usage: bench/marks.py MARKS-FILE [PROGRAM-PATH-PART]
"""
import statistics
import sys
from collections import Counter, defaultdict

MESSAGES = ("paint", "ncpaint", "erase", "size")


def runs_of(path, program=""):
    run, keep = [], True
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line == "--":
                if run and keep:
                    yield run
                run, keep = [], True
            elif line.startswith("# "):
                keep = program.lower() in line[2:].lower()
            elif line:
                ms, step = line.split(" ", 1)
                run.append((float(ms), step))


def main(path, program=""):
    runs = list(runs_of(path, program))
    if not runs:
        print("no marks")
        return
    reached = defaultdict(list)   # step (numbered when repeated) -> times
    since = defaultdict(list)     # step -> time since the mark before
    order = []
    counts = defaultdict(list)    # message and window kind -> count per run
    for run in runs:
        seen = Counter()
        messages = Counter()
        previous = 0.0
        for ms, step in run:
            if step.split(" ", 1)[0] in MESSAGES:
                messages[step] += 1
                continue
            seen[step] += 1
            key = step if seen[step] == 1 else f"{step} ({seen[step]})"
            if key not in reached:
                order.append(key)
            reached[key].append(ms)
            since[key].append(ms - previous)
            previous = ms
        for kind in set(k for r in [messages] for k in r) | set(counts):
            counts[kind].append(messages.get(kind, 0))
    print(f"{len(runs)} runs; medians in ms.")
    print()
    print("| Step | Reached (since process creation) | Since the step before |")
    print("|---|---:|---:|")
    for key in order:
        print(f"| {key} | {statistics.median(reached[key]):.1f} | {statistics.median(since[key]):.1f} |")
    print()
    print("| Message before the first idle moment, window class | Count (median) |")
    print("|---|---:|")
    for kind in sorted(counts):
        print(f"| {kind} | {statistics.median(counts[kind]):g} |")


if __name__ == "__main__":
    main(*sys.argv[1:3])

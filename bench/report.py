#!/usr/bin/env python3
"""Turns the key=value figures of one benchmark run into the Markdown results page.
Usage: report.py FIGURES > page.md;  report.py --readme README.md page.md (puts the page in the README)"""
import os
import sys


def load(path):
    figures = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "=" in line:
                key, value = line.split("=", 1)
                figures[key] = value
    return figures


def main():
    fig = load(sys.argv[1])

    def num(key, default=-1.0):
        try:
            return float(fig.get(key, default))
        except ValueError:
            return default

    def ms(key):
        return f"{num(key):.0f}" if num(key) >= 100 else f"{num(key):.1f}"

    def ratio(a, b):
        return a / b if b > 0 and a >= 0 else float("nan")

    def verdict(ok):
        return "met" if ok else "**missed**"

    # Every program measured is built for one architecture: i686 (the product) where the machine
    # runs 32-bit code, x86_64 (the same sources) where it does not.
    arch = fig.get("machine.arch", "?")
    arch_note = {"i686": "the product's architecture",
                 "x86_64": "the same sources built for 64-bit; the product is i686, measured where 32-bit code runs"}

    out = []
    w = out.append
    w(f"# Zel benchmark, {fig.get('machine.date', '?')}")
    w("")
    w(f"- Architecture measured: **{arch}** ({arch_note.get(arch, 'unknown')})")
    w(f"- Machine: {fig.get('machine.cpu', '?')}, {fig.get('machine.nproc', '?')} CPUs, "
      f"{fig.get('machine.memory', '?')} memory, {fig.get('machine.kernel', '?')}")
    w(f"- Wine: {fig.get('machine.wine', '?')}, {arch} programs, private Xvfb display, Wine virtual desktop, "
      "one prefix for every program")
    w(f"- Zel: {arch} Release build of commit {fig.get('machine.git', '?')}")
    w("")

    # --- Goals first: the figures that matter, as ratios measured in this same run.
    su_zel, su_floor = num("startup.zel.median_ms"), num("startup.floor.median_ms")
    su_bare = num("startup.bare.median_ms")
    su_ratio = ratio(su_zel, su_floor)
    idle_zel = num("idle.zel.cpu_ms_per_s")
    ws_ratio = ratio(num("memory.zel.working_set_kib"), num("memory.floor.working_set_kib"))
    size32, size64 = num("size.zel_i686"), num("size.zel_x86_64")
    system_dir = fig.get("system_dir", "")
    present = {n.lower() for n in os.listdir(system_dir)} if os.path.isdir(system_dir) else set()
    dlls = sorted({d for k in ("imports.zel_i686", "imports.zel_x86_64") for d in fig.get(k, "").split()},
                  key=str.lower)
    foreign = [d for d in dlls if d.lower() not in present]
    open_ratio = ratio(num("open.big.median_ms"), num("open.empty.median_ms"))

    def growth(name):
        before, after = num(f"commands.before.{name}"), num(f"commands.after.{name}")
        return None if before < 0 or after < 0 else after - before

    counters = [("GDI objects (GetGuiResources)", "gdi"), ("USER objects (GetGuiResources)", "user"),
                ("GDI objects (handle table)", "gdi_table"), ("windows", "windows"),
                ("kernel handles (GetProcessHandleCount)", "handles"),
                ("kernel handles (system handle list)", "handles_system")]
    measured = [(label, growth(key)) for label, key in counters if growth(key) is not None]
    leak_ok = bool(measured) and all(g == 0 for _, g in measured) and num("commands.failures") == 0

    w("## Goals")
    w("")
    w("| Goal | Measured | Result |")
    w("|---|---|---|")
    w(f"| Start-up median within 1.05x the floor's (Zel's first screen written by hand) | {su_zel:.1f} ms / "
      f"{su_floor:.1f} ms = **{su_ratio:.2f}x** (round by round: {num('startup.paired_ratio.median'):.2f}x; "
      f"CPU to ready: {ratio(num('startup.zel.cpu.mean_ms'), num('startup.floor.cpu.mean_ms')):.2f}x; "
      f"{num('startup.zel.runs'):.0f} rounds). For scale: {ratio(su_zel, su_bare):.2f}x the bare window | "
      f"{verdict(su_ratio <= 1.05)} |")
    w(f"| Idle CPU within 1 ms per second | **{idle_zel:.3f} ms/s** over {num('idle.zel.seconds'):.1f} s | "
      f"{verdict(0 <= idle_zel <= 1.0)} |")
    w(f"| Working set within 1.05x the floor's | {num('memory.zel.working_set_kib'):.0f} KiB / "
      f"{num('memory.floor.working_set_kib'):.0f} KiB = **{ws_ratio:.2f}x**. For scale: "
      f"{ratio(num('memory.zel.working_set_kib'), num('memory.bare.working_set_kib')):.2f}x the bare window "
      f"| {verdict(ws_ratio <= 1.05)} |")
    w(f"| Release Zel.exe under 1 MB (1,048,576 bytes), only system DLLs | i686 {size32:,.0f} B, "
      f"x86_64 {size64:,.0f} B; DLLs outside the system folder: {', '.join(foreign) or 'none'} | "
      f"{verdict(0 < size32 < 1048576 and 0 < size64 < 1048576 and not foreign)} |")
    w(f"| Opening 1 GiB within 1.1x opening 0 bytes | {num('open.big.median_ms'):.1f} ms / "
      f"{num('open.empty.median_ms'):.1f} ms = **{open_ratio:.2f}x** | {verdict(open_ratio <= 1.1)} |")
    growth_text = ", ".join(f"{label} {g:+.0f}" for label, g in measured) or "no counter readable"
    w(f"| No GDI, USER or handle growth over {num('commands.count'):.0f} commands | {growth_text} | "
      f"{verdict(leak_ok)} |")
    w("")

    # --- 1. Start-up.
    w("## 1. Start-up")
    w("")
    w(f"From just before CreateProcess until WaitForInputIdle has returned and the main window is "
      f"visible; then closed with WM_CLOSE. {num('startup.zel.runs'):.0f} measured runs each (after one "
      "unmeasured round), the programs taking turns.")
    w("")
    w("| Program | Median ms | Min ms | Max ms | Median / floor | CPU ms to ready (mean) | CPU / floor | Failed runs |")
    w("|---|---:|---:|---:|---:|---:|---:|---:|")
    floor_cpu = num("startup.floor.cpu.mean_ms")
    rows = [("floor: Zel's first screen by hand (bench/floor.cpp)", "startup.floor"),
            (f"**Zel.exe** ({arch} Release)", "startup.zel"), ("bare window (bench/bare.cpp)", "startup.bare"),
            ("Wine notepad (peer)", "startup.notepad"),
            ("bare + InitCommonControlsEx", "startup.bare_comctl"), ("bare + OleInitialize", "startup.bare_ole"),
            ("bare + Zel's DLL imports", "startup.bare_imports"),
            ("bare + Zel's DLL imports + both calls", "startup.bare_imports_init"),
            ("bare + Zel's manifest", "startup.bare_manifest"),
            ("bare + LoadLibrary comctl32.dll", "startup.bare_load_comctl32"),
            ("bare + LoadLibrary shell32.dll", "startup.bare_load_shell32"),
            ("bare + LoadLibrary comdlg32.dll", "startup.bare_load_comdlg32"),
            ("bare + LoadLibrary winspool.drv", "startup.bare_load_winspool")]
    for label, key in rows:
        if key + ".runs" not in fig:
            continue
        w(f"| {label} | {ms(key + '.median_ms')} | {ms(key + '.min_ms')} | {ms(key + '.max_ms')} | "
          f"{ratio(num(key + '.median_ms'), su_floor):.2f}x | {num(key + '.cpu.mean_ms'):.0f} | "
          f"{ratio(num(key + '.cpu.mean_ms'), floor_cpu):.2f}x | {num(key + '.failures'):.0f} |")
    w("")
    w(f"Zel / floor taken round by round (both started within the same second): median "
      f"**{num('startup.paired_ratio.median'):.2f}x**, min {num('startup.paired_ratio.min'):.2f}x, "
      f"max {num('startup.paired_ratio.max'):.2f}x. CPU ms to ready is the CPU time of the process's "
      "threads when it is ready (GetThreadTimes; Linux counts it in 10 ms ticks, hence the mean): it grows "
      "far less than wall-clock time when other work shares the machine.")
    w("")
    w("The rows below it are the bare program doing one of Zel's start-up steps: InitCommonControlsEx "
      "and OleInitialize called through LoadLibrary, the same DLL imports as Zel.exe (ADVAPI32, COMCTL32, "
      "comdlg32, GDI32, ole32, SHELL32, WINSPOOL.DRV), Zel's manifest, and each DLL that Zel imports and "
      "the bare program does not load, loaded alone. They tell what each step costs on "
      "its own; what remains between the last of them and Zel is the framework's own work (windows, bars, "
      "menus, resources, registry).")
    w("")

    # --- 2. Idle.
    w("## 2. Idle CPU")
    w("")
    w("CPU time (kernel + user) used while the window is shown and nothing happens, after 2 s of "
      "settling; the three programs idle at the same time. Summed over the process's threads with "
      "GetThreadTimes: Wine 8 answers GetProcessTimes on another process with the caller's own times "
      f"(here it gave {num('idle.zel.getprocesstimes_ms'):.1f} ms for Zel and "
      f"{num('idle.measure_own_getprocesstimes_ms'):.1f} ms for measure.exe itself over the same period).")
    w("")
    w("| Program | CPU ms over the period | ms per second | CPU ms before the period |")
    w("|---|---:|---:|---:|")
    for label, key in (("bare program", "idle.bare"), ("**Zel.exe**", "idle.zel"), ("Wine notepad", "idle.notepad"),
                       ("bare + both calls", "idle.bare_init"),
                       ("bare + Zel's DLL imports + both calls", "idle.bare_imports_init")):
        if key + ".cpu_ms" not in fig:
            continue
        w(f"| {label} | {num(key + '.cpu_ms'):.1f} | {num(key + '.cpu_ms_per_s'):.3f} | "
          f"{num(key + '.startup_cpu_ms'):.1f} |")
    w("")

    # --- 3. Memory and size.
    w("## 3. Memory, size, imports")
    w("")
    w("GetProcessMemoryInfo (PROCESS_MEMORY_COUNTERS_EX) 2 s after start-up. Wine 8 leaves PrivateUsage "
      "at 0 and fills PagefileUsage, which Windows sets to the same commit charge: that is shown as private "
      "bytes.")
    w("")
    w("| Program | Working set KiB | Peak working set KiB | Private bytes KiB | Working set / floor |")
    w("|---|---:|---:|---:|---:|")
    floor_ws = num("memory.floor.working_set_kib")
    for label, key in (("floor", "memory.floor"), ("**Zel.exe**", "memory.zel"), ("bare window", "memory.bare"), ("Wine notepad", "memory.notepad"),
                       ("bare + InitCommonControlsEx + OleInitialize", "memory.bare_init"),
                       ("bare + Zel's DLL imports + both calls", "memory.bare_imports_init"),
                       ("bare + LoadLibrary comctl32.dll", "memory.bare_load_comctl32"),
                       ("bare + LoadLibrary shell32.dll", "memory.bare_load_shell32"),
                       ("bare + LoadLibrary comdlg32.dll", "memory.bare_load_comdlg32"),
                       ("bare + LoadLibrary winspool.drv", "memory.bare_load_winspool")):
        if key + ".working_set_kib" not in fig:
            continue
        w(f"| {label} | {num(key + '.working_set_kib'):.0f} | {num(key + '.peak_working_set_kib'):.0f} | "
          f"{num(key + '.private_kib'):.0f} | {ratio(num(key + '.working_set_kib'), floor_ws):.2f}x |")
    w("")
    w("| File | Bytes | DLLs imported |")
    w("|---|---:|---|")
    def notes(build_arch, *words):
        words = list(words) + (["measured here"] if build_arch == arch else [])
        return f" ({', '.join(words)})" if words else ""

    w(f"| Zel.exe i686 Release{notes('i686', 'the product')} | {size32:,.0f} | "
      f"{fig.get('imports.zel_i686', '').strip()} |")
    w(f"| Zel.exe x86_64 Release{notes('x86_64')} | {size64:,.0f} | {fig.get('imports.zel_x86_64', '').strip()} |")
    w(f"| bare.exe {arch} | {num('size.bare'):,.0f} | |")
    w("")
    w("Every imported DLL is looked up in the prefix's Windows system folder (windows\\system32).")
    w("")

    # --- 4. Opening.
    w("## 4. Opening a 1 GiB file against a 0-byte file")
    w("")
    w("Zel started with the file on its command line; from process creation until the title shows the "
      "file's name. The 1 GiB file is sparse (truncate).")
    w("")
    w("| File | Median ms | Min ms | Max ms | Failed runs |")
    w("|---|---:|---:|---:|---:|")
    for label, key in (("0 bytes", "open.empty"), ("1 GiB", "open.big")):
        w(f"| {label} | {ms(key + '.median_ms')} | {ms(key + '.min_ms')} | {ms(key + '.max_ms')} | "
          f"{num(key + '.failures'):.0f} |")
    w("")

    # --- 5. Commands.
    w("## 5. Command throughput and leaks")
    w("")
    w(f"{num('commands.count'):.0f} toolbar toggles (WM_COMMAND 59392, sent with SendMessageTimeout: each "
      f"call returns once the command is handled). Toolbar found: {'yes' if num('commands.toolbar_found') == 1 else 'no'}; "
      f"first command toggled it: {'yes' if num('commands.toolbar_flips') == 1 else 'no'}; back as it was "
      f"after an even number: {'yes' if num('commands.toolbar_back_as_before') == 1 else 'no'}; "
      f"failed sends: {num('commands.failures'):.0f}.")
    w("")
    w(f"- Total {num('commands.total_ms'):.0f} ms, **{num('commands.per_command_us'):.1f} µs per command**")
    w("")
    w("| Counter of the Zel process | Before | After | Growth |")
    w("|---|---:|---:|---:|")
    for label, key in counters:
        before, after = num(f"commands.before.{key}"), num(f"commands.after.{key}")
        if before < 0 or after < 0:
            w(f"| {label} | not available | not available | |")
        else:
            w(f"| {label} | {before:.0f} | {after:.0f} | {after - before:+.0f} |")
    w("")
    entry_size = num("selfcheck.gdi_table.entry_size")
    layout = (f"{entry_size:.0f}-byte entries, as measure.exe's own brushes showed" if entry_size > 0
              else "no known entry layout fitted measure.exe's own table, so it was not read")
    w(f"GetGuiResources answers {num('selfcheck.getguiresources'):.0f} with error "
      f"{num('selfcheck.getguiresources_error'):.0f} on this Wine (120 = not implemented). The GDI count is then "
      "read from the process's GDI handle table (the PEB's GdiSharedHandleTable at PEB+"
      f"0x{int(max(num('selfcheck.gdi_table.peb_offset'), 0)):X} for {arch}, {layout}; with ReadProcessMemory); "
      f"checked on measure.exe itself: {num('selfcheck.gdi_table.before'):.0f} objects, "
      f"{num('selfcheck.gdi_table.with_100_brushes'):.0f} with 100 more brushes, "
      f"{num('selfcheck.gdi_table.after'):.0f} after deleting them. USER objects are then counted as the "
      "process's windows (top-level, child and message-only). GetProcessHandleCount answers "
      f"{num('selfcheck.getprocesshandlecount'):.0f} even for measure.exe itself, so kernel handles are "
      "counted in the system's handle list (NtQuerySystemInformation, SystemHandleInformation); checked on "
      f"measure.exe: {num('selfcheck.handles_system.before'):.0f} handles, "
      f"{num('selfcheck.handles_system.with_100_events'):.0f} with 100 more events, "
      f"{num('selfcheck.handles_system.after'):.0f} after closing them.")
    w("")
    print("\n".join(out))


def update_readme(readme, results):
    """Puts the results page, headings one level down, under the README's last heading."""
    marker = "## Latest results"
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    if marker not in text:
        return
    with open(results, encoding="utf-8") as f:
        page = f.read()
    page = "\n".join("##" + line if line.startswith("#") else line for line in page.splitlines())
    name = os.path.basename(results)
    text = text[:text.index(marker) + len(marker)] + f"\n\nFrom [results/{name}](results/{name}).\n\n" + page + "\n"
    with open(readme, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--readme":
        update_readme(sys.argv[2], sys.argv[3])
    else:
        main()

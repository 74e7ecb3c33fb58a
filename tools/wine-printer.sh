#!/usr/bin/env bash
# Installs the test printers in the project's Wine prefix: Wine's PostScript driver and two
# printers whose ports are files (C:\zel-printer\default.ps, the default printer, and
# C:\zel-printer\second.ps), as tests/printer/test_printer.h names them. Safe to run again.
# Usage: tools/wine-printer.sh [install|remove|--installed]
#   --installed: runs nothing, and succeeds when the printers are already installed.
# Environment: ZEL_ARCH (tools/lib/arch.sh), ZEL_WINEPREFIX (default build/wineprefix-<winearch>).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/arch.sh"
select_arch
action=${1:-install}
case "$action" in install | remove | --installed) ;; *) echo "usage: $0 [install|remove|--installed]" >&2; exit 2 ;; esac

prefix="${ZEL_WINEPREFIX:-$root/build/wineprefix-$ZEL_WINEARCH}"
export ZEL_WINEPREFIX="$prefix"

src="$root/tests/printer/printer_setup.cpp"
folder="$prefix/drive_c/zel-printer"
exe="$folder/printer_setup.exe"
stamp="$folder/.installed"
want="$(cat "$src" "$root/tests/printer/test_printer.h" | sha1sum | cut -d' ' -f1) $ZEL_WINEARCH"

# Installed by this very helper, and the printers' registry keys are still there.
installed() {
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && grep -q 'Zel Test Printer' "$prefix/system.reg" 2>/dev/null
}
if [ "$action" = --installed ]; then installed; exit; fi
[ "$action" = install ] && installed && exit 0

mkdir -p "$folder"
if [ ! -f "$exe" ] || [ "$src" -nt "$exe" ] || [ "$root/tests/printer/test_printer.h" -nt "$exe" ]; then
    "$ZEL_ARCH-w64-mingw32-g++" -std=c++20 -O1 -Wall -Wextra -Werror -municode -static -o "$exe" "$src" -lwinspool
fi

# No DISPLAY: nothing here should open a window. Wine's helper processes keep the stdio of the
# first Windows program open for as long as they live: give them a log file, not our output.
if ! env -u DISPLAY "$root/tools/wine-run.sh" "$exe" "$action" </dev/null >"$folder/setup.log" 2>&1; then
    echo "wine-printer: printer_setup $action failed:" >&2
    cat "$folder/setup.log" >&2
    exit 1
fi
if [ "$action" = install ]; then echo "$want" >"$stamp"; else rm -f "$stamp"; fi

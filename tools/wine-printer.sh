#!/usr/bin/env bash
# Installs the test printers in the project's Wine prefix: Wine's PostScript driver and two
# printers whose ports are files (C:\zel-printer\default.ps, the default printer, and
# C:\zel-printer\second.ps), as tests/printer/test_printer.h names them. Safe to run again.
# Usage: tools/wine-printer.sh [install|remove]   (ZEL_WINEPREFIX overrides build/wineprefix)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
action=${1:-install}
case "$action" in install|remove) ;; *) echo "usage: $0 [install|remove]" >&2; exit 2 ;; esac

prefix="${ZEL_WINEPREFIX:-$root/build/wineprefix}"
if [ -z "${ZEL_WINEARCH:-}" ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then ZEL_WINEARCH=win32; else ZEL_WINEARCH=win64; fi
fi
case "$ZEL_WINEARCH" in
  win32) cxx=i686-w64-mingw32-g++ ;;
  *) cxx=x86_64-w64-mingw32-g++ ;;
esac
export ZEL_WINEARCH ZEL_WINEPREFIX="$prefix"

src="$root/tests/printer/printer_setup.cpp"
folder="$prefix/drive_c/zel-printer"
exe="$folder/printer_setup.exe"
stamp="$folder/.installed"
want="$(cat "$src" "$root/tests/printer/test_printer.h" | sha1sum | cut -d' ' -f1) $ZEL_WINEARCH"

# Quick path: installed by this very helper, and the printers' registry keys are still there.
if [ "$action" = install ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] &&
   grep -q 'Zel Test Printer' "$prefix/system.reg" 2>/dev/null; then
  exit 0
fi

mkdir -p "$folder"
if [ ! -f "$exe" ] || [ "$src" -nt "$exe" ] || [ "$root/tests/printer/test_printer.h" -nt "$exe" ]; then
  "$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -municode -static -o "$exe" "$src" -lwinspool
fi

# No DISPLAY: nothing here should open a window. Wine's helper processes keep the stdio of the
# first Windows program open for as long as they live: give them a log file, not our output.
if ! env -u DISPLAY "$root/tools/wine-run.sh" "$exe" "$action" </dev/null >"$folder/setup.log" 2>&1; then
  echo "wine-printer: printer_setup $action failed:" >&2
  cat "$folder/setup.log" >&2
  exit 1
fi
if [ "$action" = install ]; then echo "$want" >"$stamp"; else rm -f "$stamp"; fi

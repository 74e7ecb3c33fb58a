#!/usr/bin/env bash
# Creates the project's Wine prefix if missing and applies the settings the tests rely on.
# Usage: tools/wine-prefix.sh [--no-desktop]   (ZEL_WINEPREFIX overrides build/wineprefix)
#   --no-desktop: no virtual desktop, for a real display with a window manager.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
desktop=1
case "${1:-}" in
  --no-desktop) desktop=0 ;;
  "") ;;
  *) echo "usage: $0 [--no-desktop]" >&2; exit 2 ;;
esac

prefix="${ZEL_WINEPREFIX:-$root/build/wineprefix}"
if [ -z "${ZEL_WINEARCH:-}" ]; then
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then ZEL_WINEARCH=win32; else ZEL_WINEARCH=win64; fi
fi
export ZEL_WINEARCH ZEL_WINEPREFIX="$prefix" ZEL_PREFIX_READY=1
stamp="$prefix/.zel-prefix"

# --- Test printers (tools/wine-printer.sh), for the print tests: installed on every way out
# that leaves a ready prefix, the quick path below included; quick when they are already there.
install_printers() {
  local status=$?
  [ "$status" -ne 0 ] || "$root/tools/wine-printer.sh" || status=1
  # The printer set-up may have started the prefix's desktop with no display (or another one);
  # programs started later would then get no windows. Stop it: the next program starts it again
  # on its own display.
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  exit "$status"
}
trap install_printers EXIT
# ---
want="v1 $ZEL_WINEARCH desktop=$desktop"

# Quick path: nothing to do.
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

mkdir -p "$(dirname "$prefix")"
# Two test processes may arrive here together: one makes the prefix, the other waits.
exec 9>"$prefix.lock"
flock -w 300 9
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

run() { "$root/tools/wine-run.sh" "$@"; }
# Prefix creation must not open windows on a real display.
unset DISPLAY

# A prefix of the other architecture, or one whose creation was interrupted, is redone.
if [ -d "$prefix" ] && ! grep -q "^v1 $ZEL_WINEARCH " "$stamp" 2>/dev/null; then
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
if [ ! -d "$prefix" ]; then
  echo "wine-prefix: creating $ZEL_WINEARCH prefix $prefix" >&2
  run wineboot -i
fi

# A crash must end the process (exit code 5), not open a modal dialog that hangs a test.
run reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
if [ "$desktop" = 1 ]; then
  # Under Xvfb with no window manager, hiding a top-level window stalls ~2 s without this.
  run reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
else
  run reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
fi
# Caption buttons are drawn with Marlett; without it they show letters.
mkdir -p "$prefix/drive_c/windows/Fonts"
cp -f /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"

# Restart the server so the desktop setting applies and the registry reaches disk.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
WINEPREFIX="$prefix" wineserver -w
echo "$want" >"$stamp"

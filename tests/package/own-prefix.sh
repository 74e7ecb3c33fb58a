#!/usr/bin/env bash
# Runs a Windows test program in a Wine prefix of its own, fresh for each run, so that what it
# installs and removes never touches the shared test prefix. The prefix is a copy of a template
# made once by tools/wine-prefix.sh, then set
#   - to Wine's null display driver: its windows need no X display, and never share the tests'
#     Xvfb with the prefix whose tests click and type there;
#   - without Wine's menu builder, which would copy each shortcut installed into the host's own
#     menus and icons (in $HOME/.local/share).
# A failed run's prefix is kept for a look until the next run.
# Usage: tests/package/own-prefix.sh DIR PROGRAM [ARGS...]   (DIR holds the template and the copy)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/session.sh"
select_arch
dir=$1
shift
template=$dir/template-$ZEL_WINEARCH
work=$dir/prefix-$ZEL_WINEARCH
mkdir -p "$dir"

# The template: made and set once (a minute or so), then only copied (a second or two).
# Wine's helper processes keep the stdio of the first Windows program: give them a log, not ours.
# (tools/wine-prefix.sh takes a lock of its own, "$template.lock": this one has another name.)
stamp=$template/.zel-own-prefix
if [ ! -f "$stamp" ]; then
    exec 9>"$dir/template-setup.lock"
    flock -w 600 9
    if [ ! -f "$stamp" ]; then
        run() { env -u DISPLAY ZEL_WINEPREFIX="$template" "$@" </dev/null >>"$template.log" 2>&1; }
        run "$root/tools/wine-prefix.sh"
        run "$root/tools/wine-run.sh" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
        run "$root/tools/wine-run.sh" reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f
        # The registry reaches disk when the server ends.
        WINEPREFIX=$template wineserver -k 2>/dev/null || true
        WINEPREFIX=$template wineserver -w 2>/dev/null || true
        touch "$stamp"
    fi
    exec 9>&-
fi
rm -rf "$work"
cp -a "$template" "$work"

unset DISPLAY
export ZEL_WINEPREFIX=$work WINEPREFIX=$work ZEL_PREFIX_READY=1
status=1
begin_session own-prefix.sh
trap 'end_session; [ "$status" != 0 ] || rm -rf "$work"' EXIT
start_wine_keeper
"$root/tools/wine-run.sh" "$@" && status=0 || status=$?
exit "$status"

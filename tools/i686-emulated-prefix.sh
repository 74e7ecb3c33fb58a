#!/usr/bin/env bash
# Makes the cached 32-bit Wine prefix in which tools/i686-emulated-suite.sh runs the shipped
# 32-bit Zel.exe, on a machine whose kernel runs no 32-bit code. Everything 32-bit runs under
# qemu-user's i386 emulator (see tools/lib/emulated.sh), at nice 19.
# It is the prefix of tools/wine-prefix.sh (settings, fonts, test printers), kept outside the
# checkout in ${XDG_CACHE_HOME:-~/.cache}/zel/wineprefix-win32-emulated (about 600 MB), and is
# made anew when it is there already. Takes 1 to 17 minutes, depending on the machine's load
# (natively 25 s).
# Usage: tools/i686-emulated-prefix.sh
# Environment: ZEL_QEMU_I386 (the emulator), ZEL_EMULATED_PREFIX (the prefix).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/emulated.sh"
if [ -z "${ZEL_EMULATED_NS:-}" ]; then
    if ! emulation_available; then
        echo "i686-emulated-prefix: no emulator at $emulated_qemu (tools/bootstrap.sh fetches it)," \
            "or this kernel gives user namespaces no binfmt_misc of their own (Linux 6.7 and later)" >&2
        exit 1
    fi
    echo "i686-emulated-prefix: making $emulated_prefix under emulation" >&2
    rm -rf "$emulated_prefix" "$emulated_prefix.lock"
fi
enter_emulation "$0" "$@"

# An emulated program at nice 19 on a loaded machine was seen killed (SIGKILL) on its way out,
# its work done (likely Wine's server, which kills a process that has not exited a second after
# its last thread ended), and then a step fails: the whole command is tried again, up to three
# times.
start=$SECONDS
for attempt in 1 2 3; do
    if "$root/tools/wine-prefix.sh"; then
        echo "i686-emulated-prefix: made in $((SECONDS - start)) s" >&2
        exit 0
    fi
    echo "i686-emulated-prefix: attempt $attempt failed after $((SECONDS - start)) s" >&2
done
exit 1

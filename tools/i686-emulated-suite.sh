#!/usr/bin/env bash
# The whole suite of the shipped 32-bit build on a machine whose kernel runs no 32-bit code: CTest
# in each i686 tree given, under qemu-user's i386 emulator (tools/lib/emulated.sh), at nice 19,
# on a private Xvfb, in a copy of the cached prefix that tools/i686-emulated-prefix.sh makes.
# Every test program runs (unit, end-to-end, failure points, resources, reliability) but the
# setup package's, which installs into Wine prefixes of its own: making one under emulation takes
# minutes, and the package is the same on both architectures but for the Zel.exe inside, which
# the other tests run. Nor does the start-up's failure-point sweep at 144 DPI, for time: it is
# the 96 DPI sweep again where the toolbar's pictures are scaled, with stand-ins whose
# signatures the compiler checks for both architectures. The reliability suite takes fewer
# generated command lines and soak commands here (ZEL_RELIABILITY_COMMAND_LINES,
# ZEL_RELIABILITY_SOAK_COMMANDS below).
# Usage: tools/i686-emulated-suite.sh [--labels REGEX] BUILD_DIR... [-- extra ctest arguments]
#   BUILD_DIR: an i686 tree built with BUILD_TESTING=ON, configured with a ZEL_TEST_TIME_FACTOR
#   for emulation (tools/test.sh does both).
#   --labels REGEX: the next tree runs only the test programs of those CTest labels (unit,
#   failpoints, e2e, resources, reliability, harness), said in its heading.
# Exit: 0 passed; 1 a test failed; 2 a BUILD_DIR lacks the programs; 77 not run here: no cached
#   prefix, no emulator, or no binfmt_misc of a user namespace's own on this kernel.
# Environment: ZEL_QEMU_I386, ZEL_EMULATED_PREFIX (tools/lib/emulated.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# trees[i] runs the programs of labels[i] ("" for all); args keeps the command line for the
# re-execution in the namespace.
trees=() labels=() ctest_args=() args=("$@") next_labels=""
while [ $# -gt 0 ]; do
    case $1 in
    --)
        shift
        ctest_args=("$@")
        break
        ;;
    --labels)
        next_labels=${2:?--labels needs a regular expression}
        shift 2
        continue
        ;;
    esac
    trees+=("$(cd "$1" 2>/dev/null && pwd || echo "$1")")
    labels+=("$next_labels")
    next_labels=""
    shift
done
[ ${#trees[@]} -gt 0 ] || trees=("$root/build/i686-release") labels=("")

. "$root/tools/lib/emulated.sh"
if [ -z "${ZEL_EMULATED_NS:-}" ]; then
    for tree in "${trees[@]}"; do
        if [ ! -f "$tree/Zel.exe" ] || [ ! -f "$tree/CTestTestfile.cmake" ]; then
            echo "i686-emulated-suite: no Zel.exe or no tests in '$tree'" >&2
            exit 2
        fi
    done
    if [ ! -f "$emulated_prefix/.zel-prefix" ]; then
        echo "i686-emulated-suite: not run: no cached prefix (tools/i686-emulated-prefix.sh makes it)" >&2
        exit 77
    fi
    if ! emulation_available; then
        echo "i686-emulated-suite: not run: no emulator at $emulated_qemu, or no binfmt_misc" \
            "of a user namespace's own on this kernel" >&2
        exit 77
    fi
fi
enter_emulation "$0" "${args[@]}"

. "$root/tools/lib/session.sh"
begin_session i686-emulated-suite
# A copy, so that every run starts from the same prefix; the screen-DPI test seeds its own
# prefixes from it too, rather than make them under emulation.
start=$SECONDS
cp -a "$emulated_prefix" "$session_tmp/prefix"
export ZEL_WINEPREFIX=$session_tmp/prefix WINEPREFIX=$session_tmp/prefix ZEL_PREFIX_SEED=$emulated_prefix
export ZEL_RELIABILITY_COMMAND_LINES=${ZEL_RELIABILITY_COMMAND_LINES:-40}
export ZEL_RELIABILITY_SOAK_COMMANDS=${ZEL_RELIABILITY_SOAK_COMMANDS:-2000}
start_display
start_wine_keeper
echo "i686-emulated-suite: prefix copied, display and Wine started in $((SECONDS - start)) s" >&2

status=0
for i in "${!trees[@]}"; do
    tree=${trees[i]} only=()
    if [ -n "${labels[i]}" ]; then
        echo "=== ctest in $tree (i686, emulated): only the test programs labelled ${labels[i]}"
        only=(-L "${labels[i]}")
    else
        echo "=== ctest in $tree (i686, emulated)"
    fi
    tree_start=$SECONDS
    # In the background, so that a signal reaches the session's teardown at once.
    ctest --test-dir "$tree" --output-on-failure -j2 --timeout 600 -LE 'package|failpoints-144dpi' "${only[@]}" "${ctest_args[@]}" </dev/null &
    wait $! || status=1
    echo "i686-emulated-suite: $tree in $((SECONDS - tree_start)) s" >&2
    display_alive || { echo "i686-emulated-suite: Xvfb ended during the tests" >&2; exit 1; }
done
echo "i686-emulated-suite: $([ $status = 0 ] && echo passed || echo FAILED) in $((SECONDS - start)) s" >&2
exit $status

#!/usr/bin/env bash
# A smoke test of the shipped 32-bit Zel.exe on a machine whose kernel runs no 32-bit code:
# a few end-to-end tests (start and close, the menus, the About box, Save As, printing to a file
# port, the print preview and its closing, /Unregister), run by the 32-bit test program, the
# in-process tests of handlers that throw, and three failure-point tests, under qemu-user's i386 emulator (tools/lib/emulated.sh), at nice 19, on a private Xvfb, in a copy
# of the cached prefix that tools/i686-emulated-prefix.sh makes.
# Usage: tools/i686-emulated-smoke.sh [BUILD_DIR]
#   BUILD_DIR: an i686 tree built with BUILD_TESTING=ON (default build/i686-release).
# Exit: 0 passed; 1 a test failed or the run did not finish in time; 2 BUILD_DIR lacks the
#   programs; 77 not run here: no cached prefix, no emulator, or no binfmt_misc of a user
#   namespace's own on this kernel.
# Environment: ZEL_QEMU_I386, ZEL_EMULATED_PREFIX (tools/lib/emulated.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/i686-release}" 2>/dev/null && pwd) || build=${1:-}
zel=$build/Zel.exe
tests=$build/tests/e2e/zel_e2e_tests.exe
unit_tests=$build/tests/unit/zel_unit_tests.exe
failpoint_tests=$build/tests/failpoints/zel_failpoint_tests.exe
# Failure points in this build's own calling convention: every import found and patched, a file
# call made to fail with its side effects (the old file kept), and the printer's calls.
failpoints=FailurePoints.EveryImportIsFoundInTheExecutable
failpoints+=:FailurePoints.SaveOverAnExistingFileWhereReplaceFileStopsHalfWay
failpoints+=:FailurePoints.PrintToAFilePort
smoke=Startup.OpensUntitledDocumentReadyAndExitsCleanlyOnClose
smoke+=:Story.EachDropDownOpensFromItsKeyUnderItsTitleAndPromptsItsFirstItem
smoke+=:Story.TheAboutBoxOpensFromItsThreePlacesAndClosesEachTime
smoke+=:Story.SavesANewDocumentUnderATypedNameQuitsAndReopensItFromTheRecentList
smoke+=:PrintSwitch.PrintsOnePageOnTheDefaultPrinterWithoutEverShowingTheWindow
smoke+=:Preview.MenuBarAndToolbarGoStatusBarStaysAndCloseBringsThemBack
smoke+=:CommandLine.UnregisterInAnyCaseRemovesOnlyTheProgramsKey

. "$root/tools/lib/emulated.sh"
if [ -z "${ZEL_EMULATED_NS:-}" ]; then
    if [ ! -f "$zel" ] || [ ! -f "$tests" ] || [ ! -f "$unit_tests" ] || [ ! -f "$failpoint_tests" ]; then
        echo "i686-emulated-smoke: no Zel.exe or no test program (e2e, unit, failpoints) in '$build'" >&2
        exit 2
    fi
    if [ ! -f "$emulated_prefix/.zel-prefix" ]; then
        echo "i686-emulated-smoke: not run: no cached prefix (tools/i686-emulated-prefix.sh makes it)" >&2
        exit 77
    fi
    if ! emulation_available; then
        echo "i686-emulated-smoke: not run: no emulator at $emulated_qemu, or no binfmt_misc" \
            "of a user namespace's own on this kernel" >&2
        exit 77
    fi
fi
enter_emulation "$0" "$build"

. "$root/tools/lib/session.sh"
begin_session i686-emulated-smoke
# A copy, so that every run starts from the same prefix.
start=$SECONDS
cp -a "$emulated_prefix" "$session_tmp/prefix"
export ZEL_WINEPREFIX=$session_tmp/prefix WINEPREFIX=$session_tmp/prefix
start_display
start_wine_keeper
echo "i686-emulated-smoke: prefix copied, display and Wine started in $((SECONDS - start)) s" >&2

# Runs one test program of the tree on a gtest filter that picks `count` tests; in the background,
# so that a signal reaches the session's teardown at once.
run_tests() {
    local program=$1 filter=$2 count=$3 status=0 summary
    local report=$session_tmp/$(basename "$program" .exe).xml
    ZEL_EXE=$zel timeout 900 "$root/tools/wine-run.sh" "$program" --gtest_filter="$filter" \
        --gtest_output="xml:Z:$report" </dev/null &
    wait $! || status=$?
    # A slow emulated exit can get the program killed (SIGKILL) after its work is done (likely by
    # Wine's server, a second after its last thread ended): then the report tells the result.
    summary=$(grep -m1 '<testsuites ' "$report" 2>/dev/null || true)
    if [ $status = 137 ] && [[ $summary == *" tests=\"$count\" "* && $summary == *' failures="0" '* &&
        $summary == *' errors="0" '* ]]; then
        echo "i686-emulated-smoke: $(basename "$program") was killed on its way out, after its report" >&2
        status=0
    fi
    return $status
}

status=0
run_tests "$tests" "$smoke" 7 || status=$?
# The 32-bit build unwinds exceptions with tables that cannot pass the system's frames: prove in
# this build that a handler's exception is caught where it enters, and the program goes on.
[ $status != 0 ] || run_tests "$unit_tests" 'HandlerExceptions.*' 3 || status=$?
[ $status != 0 ] || run_tests "$failpoint_tests" "$failpoints" 3 || status=$?
echo "i686-emulated-smoke: $([ $status = 0 ] && echo passed || echo "FAILED (exit code $status)")" \
    "in $((SECONDS - start)) s" >&2
[ $status = 0 ] || exit 1

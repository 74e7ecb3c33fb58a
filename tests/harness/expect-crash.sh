#!/usr/bin/env bash
# Passes when the program started, got as far as its crash, and the crash ended it with a failing
# code. Usage: tests/harness/expect-crash.sh PROGRAM
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Into a file, not a pipe: Wine's helper processes may keep the program's output open.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$root/tools/wine-run.sh" "$1" >"$output" 2>/dev/null
status=$?
if ! grep -q "writing through a null pointer" "$output"; then
    echo "expect-crash: the program did not run (exit code $status)" >&2
    exit 1
fi
if [ $status = 0 ]; then
    echo "expect-crash: the program crashed and its run still ended with code 0: a crash would pass" >&2
    exit 1
fi
echo "expect-crash: the crash ended the run with code $status"

#!/usr/bin/env bash
# The portable zip holds Zel.exe, byte for byte the one built, and the read-me: nothing else,
# and no folders.
# Usage: tests/package/zip_test.sh ZIP ZEL_EXE README
set -euo pipefail

zip=$1 exe=$2 readme=$3
names=$(unzip -Z1 "$zip" | sort)
want=$(printf '%s\n' LISEZMOI.txt Zel.exe)
if [ "$names" != "$want" ]; then
    printf 'zip_test: %s holds\n%s\ninstead of\n%s\n' "$zip" "$names" "$want" >&2
    exit 1
fi
unzip -p "$zip" Zel.exe | cmp - "$exe"
unzip -p "$zip" LISEZMOI.txt | cmp - "$readme"
echo "zip_test: $zip holds Zel.exe and LISEZMOI.txt as built"

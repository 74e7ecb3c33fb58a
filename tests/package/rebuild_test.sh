#!/usr/bin/env bash
# Anyone can check a download against its source: a second build of the same sources, copied to
# another path, gives this tree's Zel.exe and portable zip byte for byte. The setup package is
# compared by its contents, since each of its builds has codes and times of its own
# (docs/reproducible-builds.md).
# Usage: tests/package/rebuild_test.sh SOURCE_DIR TOOLCHAIN_FILE EPOCH ZEL_EXE ZIP MSI
# Exit: 0 the same; 1 a difference; 77 not checked: the tree has no fixed time (no git commit).
set -euo pipefail

source_dir=$1 toolchain=$2 epoch=$3 exe=$4 zip=$5 msi=$6
if [ -z "$epoch" ]; then
    echo "rebuild_test: not checked: this tree was configured with no commit time" >&2
    exit 77
fi
work=$(mktemp -d /tmp/zel-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The sources as they stand, at a path of their own, without builds or history.
mkdir "$work/elsewhere"
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/elsewhere" -xf -
toolchain=$work/elsewhere/${toolchain#"$source_dir"/}
cmake -S "$work/elsewhere" -B "$work/elsewhere/build/rebuilt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZEL_SOURCE_DATE_EPOCH="$epoch" >/dev/null
cmake --build "$work/elsewhere/build/rebuilt" --target zel_package >/dev/null

rebuilt=$work/elsewhere/build/rebuilt
status=0
cmp "$exe" "$rebuilt/Zel.exe" || status=1
cmp "$zip" "$rebuilt/setup/$(basename "$zip")" || status=1
mkdir "$work/msi-a" "$work/msi-b"
msiextract -C "$work/msi-a" "$msi" >/dev/null
msiextract -C "$work/msi-b" "$rebuilt/setup/$(basename "$msi")" >/dev/null
diff -r "$work/msi-a" "$work/msi-b" || status=1
[ $status = 0 ] && echo "rebuild_test: rebuilt elsewhere, Zel.exe, the zip and the setup package's files are the same"
exit $status

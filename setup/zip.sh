#!/usr/bin/env bash
# Makes the portable zip from the given files, at its top, so that the same files give the same
# bytes on any machine: names in the order given, one mode, the given time (the commit's) as UTC.
# Usage: setup/zip.sh OUTPUT EPOCH FILE...   (EPOCH empty: the files' own times)
set -euo pipefail

output=$1 epoch=$2
shift 2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
names=()
for file in "$@"; do
    name=$(basename "$file")
    cp "$file" "$stage/$name"
    chmod 644 "$stage/$name"
    [ -z "$epoch" ] || touch -d "@$epoch" "$stage/$name"
    names+=("$name")
done
rm -f "$output"
# -X: no owner or extra times; -D: no folder entries.
(cd "$stage" && TZ=UTC zip -q -X -D "$output.tmp" "${names[@]}")
mv "$output.tmp" "$output"

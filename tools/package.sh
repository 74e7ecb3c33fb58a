#!/usr/bin/env bash
# The package command: installs what is missing, builds the 32-bit Release Zel.exe, the one that
# ships, and from it the setup package and the portable zip, into dist/.
# Usage: tools/package.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

"$root/tools/bootstrap.sh"
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
# Building needs no 32-bit code to run, so every machine builds the shipped program.
dir=$root/build/i686-release
configure_tree "$dir" Release i686
cmake --build "$dir" --target zel_package

# Only this build's files: an older version's do not linger beside them.
rm -rf "$root/dist"
mkdir -p "$root/dist"
while read -r file; do
    cp "$file" "$root/dist/"
    echo "package.sh: dist/$(basename "$file")"
done <"$dir/setup/package-files.txt"

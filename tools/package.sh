#!/usr/bin/env bash
# The package command: installs what is missing, builds the Release Zel.exe of both
# architectures and from each its setup package and portable zip, into dist/.
# Usage: tools/package.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

"$root/tools/bootstrap.sh"
. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
# Building needs no 32-bit code to run, so every machine builds both packages: x86 for 32-bit
# Windows, x64 for 64-bit Windows.
rm -rf "$root/dist"
mkdir -p "$root/dist"
for arch in i686 x86_64; do
    dir=$root/build/$arch-release
    configure_tree "$dir" Release "$arch"
    cmake --build "$dir" --target zel_package
    while read -r file; do
        cp "$file" "$root/dist/"
        echo "package.sh: dist/$(basename "$file")"
    done <"$dir/setup/package-files.txt"
done
# What a user checks a download against (sha256sum -c SHA256SUMS), and compares a rebuild with.
(cd "$root/dist" && sha256sum -- * >SHA256SUMS.tmp && mv SHA256SUMS.tmp SHA256SUMS)
echo "package.sh: dist/SHA256SUMS"

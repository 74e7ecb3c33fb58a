#!/usr/bin/env bash
# Installs what building and testing Zel needs on a fresh Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  # 64-bit target: kernels booted without IA-32 emulation cannot run 32-bit Wine.
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine32:i386 wine64 fonts-wine xvfb xdotool x11-utils imagemagick googletest python3
  # The setup package (msitools' wixl) and the portable zip, and reading both back in the tests.
  wixl msitools zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  echo "bootstrap: installing ${missing[*]}" >&2
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Where the kernel runs no 32-bit code, the shipped 32-bit build can still be tested under
# qemu-user's i386 emulator (tools/i686-emulated-suite.sh). Debian 12's qemu (7.2) spends about
# two minutes in every Wine process start; the one of bookworm-backports (10.0) takes a second.
# Only that program is unpacked, into the user's cache: nothing is installed, so nothing gets
# registered with the machine's binfmt_misc, which would make 32-bit Wine start everywhere, slowly.
. "$(dirname "${BASH_SOURCE[0]}")/lib/emulated.sh"
if ! /usr/lib/wine/wine --version >/dev/null 2>&1 && [ ! -x "$emulated_qemu" ]; then
  echo "bootstrap: fetching qemu-user's i386 emulator from bookworm-backports into $emulated_qemu" >&2
  fetch=$(mktemp -d)
  trap 'rm -rf "$fetch"' EXIT
  mkdir -p "$fetch/lists/partial" "$fetch/cache/archives/partial"
  echo "deb http://deb.debian.org/debian bookworm-backports main" >"$fetch/sources.list"
  apt=(-q -o Dir::Etc::SourceList="$fetch/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$fetch/lists" -o Dir::Cache="$fetch/cache" -o APT::Sandbox::User="$(id -un)")
  apt-get "${apt[@]}" update >/dev/null
  (cd "$fetch" && apt-get "${apt[@]}" download qemu-user >/dev/null)
  dpkg-deb --fsys-tarfile "$fetch"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$fetch/qemu-i386"
  chmod +x "$fetch/qemu-i386"
  mkdir -p "$(dirname "$emulated_qemu")"
  mv "$fetch/qemu-i386" "$emulated_qemu"
fi

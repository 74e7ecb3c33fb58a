#!/usr/bin/env bash
# The benchmark command: Zel against the least a Win32 program can be, side by side in one run,
# on one private Xvfb display and one Wine prefix (build/bench-prefix). Builds what it runs,
# writes bench/results/results-<date>.md and prints it.
# Usage: bench/run.sh
# Environment: ZEL_BENCH_RUNS (start-ups per program, 21), ZEL_BENCH_IDLE (idle seconds, 10),
#   ZEL_BENCH_COMMANDS (commands sent, 10000), ZEL_BENCH_OUT (results file).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${ZEL_BENCH_RUNS:-21}
idle=${ZEL_BENCH_IDLE:-10}
commands=${ZEL_BENCH_COMMANDS:-10000}
date=$(date +%F)
out=${ZEL_BENCH_OUT:-$root/bench/results/results-$date.md}

"$root/tools/bootstrap.sh"

. "$root/tools/lib/arch.sh"
. "$root/tools/lib/build-tree.sh"
. "$root/tools/lib/session.sh"
select_arch
echo "bench: measuring the $ZEL_ARCH build: $arch_reason" >&2

# --- Build: Zel Release for both architectures, each tree with the bench programs
# (bench/CMakeLists.txt) of its architecture. The product's size and imports are reported from
# the i686 tree whichever architecture runs here.
build_zel() {
  local dir=$1 arch=$2
  shift 2
  configure_tree "$dir" Release "$arch" -DBUILD_TESTING=OFF "$@"
  cmake --build "$dir" >/dev/null
}
zel64_dir=$root/build/bench-x86_64-release
zel32_dir=$root/build/bench-i686-release
build_zel "$zel64_dir" x86_64
build_zel "$zel32_dir" i686
zel64=$zel64_dir/Zel.exe zel32=$zel32_dir/Zel.exe
# The tree whose programs are measured: Zel, the bare program and its variants, measure.exe,
# all of one architecture (measure.exe reads the others' PEB as laid out for its own).
measured_dir=$root/build/bench-$ZEL_ARCH-release
zel=$measured_dir/Zel.exe
tools=$measured_dir/bench

# --- The files to open: sparse, so the 1 GiB one costs no disk and must cost no reading.
files=$root/build/bench-files
mkdir -p "$files"
rm -f "$files/zelbench-empty.bin" "$files/zelbench-1gib.bin"
truncate -s 0 "$files/zelbench-empty.bin"
truncate -s 1G "$files/zelbench-1gib.bin"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

# --- Wine: own prefix, private display, persistent server and a keeper, as tools/test.sh does.
export ZEL_WINEPREFIX=$root/build/bench-prefix-$ZEL_WINEARCH
export WINEPREFIX=$ZEL_WINEPREFIX
"$root/tools/wine-prefix.sh"
begin_session bench
start_display
start_wine_keeper
# The keeper's start also brings up the desktop and Wine's services: wait for them, so that
# the first program measured does not pay for them.
"$root/tools/wine-run.sh" cmd.exe /c ver </dev/null >/dev/null 2>&1 || true

echo "bench: measuring ($runs start-ups each, $idle s idle, $commands commands); takes a few minutes" >&2
"$root/tools/wine-run.sh" "$tools/measure.exe" \
  --zel "$(winpath "$zel")" --floor "$(winpath "$tools/floor.exe")" --bare "$(winpath "$tools/bare.exe")" \
  --bare-imports "$(winpath "$tools/bare-imports.exe")" --bare-manifest "$(winpath "$tools/bare-manifest.exe")" \
  --notepad 'C:\windows\system32\notepad.exe' \
  --empty "$(winpath "$files/zelbench-empty.bin")" --big "$(winpath "$files/zelbench-1gib.bin")" \
  --runs "$runs" --idle-seconds "$idle" --commands "$commands" \
  </dev/null >"$session_tmp/figures.raw" 2>"$session_tmp/measure.log" || {
  echo "bench: measure.exe failed:" >&2; cat "$session_tmp/measure.log" >&2; exit 1; }
tr -d '\r' <"$session_tmp/figures.raw" >"$session_tmp/figures"
[ -s "$session_tmp/measure.log" ] && { echo "bench: notes from measure.exe:" >&2; tr -d '\r' <"$session_tmp/measure.log" >&2; }

# --- Sizes and imports, and the machine.
imports() { "$1" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' '; }
pe_arch() {
  case "$(x86_64-w64-mingw32-objdump -f "$1" | sed -n 's/.*file format //p')" in
    pei-i386) echo i686 ;;
    pei-x86-64) echo x86_64 ;;
    *) echo unknown ;;
  esac
}
{
  echo "machine.arch=$(pe_arch "$zel")"
  echo "size.zel_i686=$(stat -c %s "$zel32")"
  echo "size.zel_x86_64=$(stat -c %s "$zel64")"
  echo "size.bare=$(stat -c %s "$tools/bare.exe")"
  echo "size.floor=$(stat -c %s "$tools/floor.exe")"
  echo "imports.zel_i686=$(imports i686-w64-mingw32-objdump "$zel32")"
  echo "imports.zel_x86_64=$(imports x86_64-w64-mingw32-objdump "$zel64")"
  echo "machine.nproc=$(nproc)"
  echo "machine.memory=$(free -h | awk '/^Mem:/ {print $2}')"
  echo "machine.cpu=$(sed -n 's/^model name\s*:\s*//p' /proc/cpuinfo | head -n1)"
  echo "machine.kernel=$(uname -srm)"
  echo "machine.wine=$("$ZEL_WINE" --version 2>/dev/null)"
  echo "machine.date=$date"
  echo "machine.git=$(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- framework app res 2>/dev/null || echo ' (with uncommitted changes in framework/, app/ or res/)')"
  echo "system_dir=$WINEPREFIX/drive_c/windows/system32"
} >>"$session_tmp/figures"

mkdir -p "$(dirname "$out")"
python3 "$root/bench/report.py" "$session_tmp/figures" >"$out"
# The README shows the latest results of a full run into bench/results.
if [ -z "${ZEL_BENCH_OUT:-}" ]; then
  python3 "$root/bench/report.py" --readme "$root/bench/README.md" "$out"
fi
cat "$out"
echo "bench: written to ${out#$root/}" >&2

# Sourced: configuring and building one CMake build tree for one architecture.
# Needs tools/lib/arch.sh (toolchain_file).

# configure_tree DIR TYPE ARCH [cmake arguments...]: configures DIR for ARCH (i686 or x86_64)
# and build type TYPE. A tree configured with another toolchain cannot be switched in place,
# so it is made anew.
configure_tree() {
    local dir=$1 type=$2 toolchain
    toolchain=$(toolchain_file "$3")
    shift 3
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qE "^CMAKE_TOOLCHAIN_FILE:(FILEPATH|UNINITIALIZED)=$toolchain\$" "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    # The binaries carry the commit's time, not the build's, so that a rebuild of one commit gives
    # the same bytes; a SOURCE_DATE_EPOCH given by the caller wins, as reproducible builds expect.
    local epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE="$type" \
        -DZEL_SOURCE_DATE_EPOCH="$epoch" "$@" >/dev/null
}

# Sourced: which Windows architecture this machine runs Zel and its tests as.
#
# Zel ships as a 32-bit program, and that is what runs wherever the kernel can run 32-bit code
# (the 32-bit Wine loader starts). Some kernels are booted with IA-32 emulation disabled: there
# only 64-bit Wine works, and the same sources run as 64-bit programs instead.
# ZEL_ARCH=i686 or ZEL_ARCH=x86_64 in the environment chooses instead of the probe.

# True when 32-bit x86 programs are handed to an emulator registered with binfmt_misc
# (qemu-user): they start then, even on a kernel without IA-32 emulation, but slowly, and a
# 64-bit Wine prefix made meanwhile gets a 32-bit half.
i386_emulated() {
    local entry
    [ "$(cat /proc/sys/fs/binfmt_misc/status 2>/dev/null)" = enabled ] || return 1
    for entry in /proc/sys/fs/binfmt_misc/*; do
        case ${entry##*/} in register | status) continue ;; esac
        [ "$(head -n 1 "$entry" 2>/dev/null)" = enabled ] || continue
        # An ELF magic whose machine field (bytes 18-19) is 3, EM_386.
        grep -qE '^magic 7f454c4601.{26}0300' "$entry" 2>/dev/null && return 0
    done
    return 1
}

# Runs a command where no emulator is registered for 32-bit x86 programs: in a binfmt_misc of
# its own, empty, in a user namespace (Linux 6.7 and later). A 64-bit Wine prefix made where qemu
# is registered would get a 32-bit half, slow to make and then in the way of 64-bit programs.
without_i386_emulator() {
    if ! i386_emulated; then
        "$@"
        return
    fi
    unshare --user --map-root-user --mount -- sh -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && exec "$@"' sh "$@"
}

# True when the kernel itself runs 32-bit code: the 32-bit Wine loader starts, and not through
# an emulator.
machine_runs_32bit() {
    ! i386_emulated && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# select_arch: sets and exports
#   ZEL_ARCH        i686 or x86_64: the architecture whose programs run here
#   ZEL_OTHER_ARCH  the other one, built but not run
#   ZEL_WINEARCH    win32 or win64: the Wine prefix that runs them
#   ZEL_WINE        the Wine loader for them
# and sets arch_reason, a sentence saying why. Returns non-zero, with a message, when ZEL_ARCH
# asks for something this machine cannot run.
select_arch() {
    if [ -n "${ZEL_ARCH:-}" ]; then
        case "$ZEL_ARCH" in
        i686)
            # Asked for, it may run through an emulator (tools/i686-emulated-suite.sh does so).
            if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
                echo "ZEL_ARCH=i686, but this machine runs no 32-bit code (/usr/lib/wine/wine does not start)" >&2
                return 1
            fi
            arch_reason="ZEL_ARCH=i686 was asked for"
            machine_runs_32bit || arch_reason+=", and 32-bit programs run here only through an emulator" ;;
        x86_64) arch_reason="ZEL_ARCH=x86_64 was asked for" ;;
        *) echo "ZEL_ARCH must be i686 or x86_64, not '$ZEL_ARCH'" >&2; return 2 ;;
        esac
    elif machine_runs_32bit; then
        ZEL_ARCH=i686
        arch_reason="this machine runs 32-bit code, so the shipped 32-bit build is the one tested"
    elif i386_emulated; then
        ZEL_ARCH=x86_64
        arch_reason="this machine runs 32-bit code only through an emulator (qemu-user, registered with binfmt_misc), too slowly for the whole suite, so the 64-bit build is tested"
    else
        ZEL_ARCH=x86_64
        arch_reason="this machine runs no 32-bit code (kernel without IA-32 emulation), so the 64-bit build is tested"
    fi
    if [ "$ZEL_ARCH" = i686 ]; then
        ZEL_OTHER_ARCH=x86_64 ZEL_WINEARCH=win32 ZEL_WINE=/usr/lib/wine/wine
    else
        ZEL_OTHER_ARCH=i686 ZEL_WINEARCH=win64 ZEL_WINE=/usr/lib/wine/wine64
    fi
    export ZEL_ARCH ZEL_OTHER_ARCH ZEL_WINEARCH ZEL_WINE
}

# toolchain_file ARCH: the CMake toolchain file that builds for ARCH.
toolchain_file() {
    echo "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/mingw-$1.cmake"
}

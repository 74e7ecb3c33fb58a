# Sourced: runs the shipped 32-bit build on a kernel that runs no 32-bit code, through qemu-user's
# i386 emulator. The emulator is registered only in the binfmt_misc instance of a private user
# namespace (Linux 6.7 and later), never in the machine's own: there 32-bit Wine must keep
# failing, or 64-bit prefixes made meanwhile get a slow 32-bit half and the architecture probe
# takes emulation for native support.
#
#   emulated_qemu    the emulator: qemu 8.1 or later. Debian 12's own (7.2) spends about two
#                    minutes in every Wine process start reserving the address space.
#   emulated_prefix  the cached 32-bit Wine prefix, made once by tools/i686-emulated-prefix.sh
#   enter_emulation "$0" "$@"   re-executes the calling script in such a namespace (nice 19,
#                    so that the machine's other work keeps its cores); returns there, with
#                    ZEL_ARCH=i686 and ZEL_WINEPREFIX set for tools/wine-run.sh and its kin.
#                    Every process of the namespace ends with the script.

emulated_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zel
emulated_qemu=${ZEL_QEMU_I386:-$emulated_cache/qemu-i386}
emulated_prefix=${ZEL_EMULATED_PREFIX:-$emulated_cache/wineprefix-win32-emulated}

# True when the emulator is there and this kernel lets a user namespace have its own binfmt_misc.
emulation_available() {
    [ -x "$emulated_qemu" ] &&
        unshare --user --map-root-user --mount \
            sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null
}

enter_emulation() {
    if [ -z "${ZEL_EMULATED_NS:-}" ]; then
        ZEL_EMULATED_NS=1 nice -n 19 \
            unshare --user --map-root-user --mount --pid --fork --mount-proc --kill-child "$@" &
        local ns=$! status=0
        # unshare ignores INT and TERM while it waits: pass them to the script in the namespace,
        # which can clean up if it traps them; then end the namespace, which ends all in it.
        trap 'pkill -TERM -P "$ns"' INT TERM HUP
        wait "$ns" || status=$?
        if kill -0 "$ns" 2>/dev/null; then
            for _ in $(seq 30); do kill -0 "$ns" 2>/dev/null && sleep 1; done
            pkill -KILL -P "$ns" || true
            wait "$ns" 2>/dev/null || true
            status=130
        fi
        exit "$status"
    fi
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    # Debian's magic and mask for i386 executables and shared objects; F: the emulator is
    # opened now, so it works whatever the programs' view of the file system.
    printf '%s' ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$emulated_qemu:F" \
        >/proc/sys/fs/binfmt_misc/register
    export ZEL_ARCH=i686 ZEL_WINEPREFIX=$emulated_prefix
}

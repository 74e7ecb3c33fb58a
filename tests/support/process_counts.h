// What another process holds, counted from outside: its windows and its kernel handles. Used
// by the reliability soak and the benchmark.
#pragma once

#include <windows.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "each_window.h"

namespace zeltest {

// The windows (top-level, children, message-only) that belong to a process, counted by class.
inline std::map<std::wstring, long> windowClassesOf(DWORD pid) {
    std::map<std::wstring, long> classes;
    auto countIfOurs = [&](HWND hwnd) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[256] = L"";
        if (owner == pid) {
            GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
            ++classes[name];
        }
        return true;
    };
    auto countWithDescendants = [&](HWND hwnd) {
        countIfOurs(hwnd);
        forEachWindow(hwnd, countIfOurs);
        return true;
    };
    forEachWindow(nullptr, countWithDescendants);
    for (HWND h = nullptr; (h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr)) != nullptr;)
        countWithDescendants(h);
    return classes;
}

inline long countWindows(DWORD pid) {
    long count = 0;
    for (const auto& [name, n] : windowClassesOf(pid))
        count += n;
    return count;
}

// A kernel handle a process holds: its value and the system's number for its object type.
struct HeldHandle {
    USHORT value;
    BYTE type;
    bool operator<(const HeldHandle& other) const { return value < other.value; }
};

// The kernel handles a process holds, from the system's handle list (GetProcessHandleCount
// answers 0 under Wine 8); empty with *readable false when the list cannot be read.
inline std::vector<HeldHandle> handlesOf(DWORD pid, bool* readable = nullptr) {
    using QueryFn = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<HeldHandle> held;
    if (readable)
        *readable = false;
    if (!query)
        return held;
    struct Entry { // SYSTEM_HANDLE_ENTRY
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ULONG access;
    };
    constexpr ULONG systemHandleInformation = 16;
    std::vector<BYTE> buffer(1 << 20);
    ULONG needed = 0;
    for (;;) {
        LONG status = query(systemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == 0)
            break;
        if (status != static_cast<LONG>(0xC0000004) || buffer.size() >= (64u << 20)) // not STATUS_INFO_LENGTH_MISMATCH
            return held;
        buffer.resize(buffer.size() * 2);
    }
    ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].ownerPid == pid)
            held.push_back({entries[i].handle, entries[i].objectType});
    if (readable)
        *readable = true;
    return held;
}

// How many kernel handles a process holds; -1 when unreadable.
inline long countHandles(DWORD pid) {
    bool readable = false;
    const std::size_t count = handlesOf(pid, &readable).size();
    return readable ? static_cast<long>(count) : -1;
}

} // namespace zeltest

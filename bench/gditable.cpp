#include "gditable.h"
#include "base/handles.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr size_t gdiTableEntries = 0x10000; // indexed by a handle's low 16 bits

// 24 bytes: Wine 8 (measured on its 64-bit side) and 64-bit Windows. 16 bytes: 32-bit Windows.
// A 32-bit Wine's entries have not been measured: GdiLayout takes whichever fits.
constexpr GdiEntryLayout gdiLayouts[] = {{24, 12, 14}, {16, 8, 10}};

bool ReadFrom(HANDLE process, ULONG_PTR address, void* out, size_t size) {
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), out, size, &got) && got == size;
}

// The address of a process's GDI handle table, or 0. Only for a process of our own bitness:
// a 32-bit process seen from a 64-bit one has a second PEB, laid out differently.
ULONG_PTR GdiTableOf(HANDLE process) {
    BOOL ourWow64 = FALSE, itsWow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &ourWow64) || !IsWow64Process(process, &itsWow64) || ourWow64 != itsWow64)
        return 0;
    using QueryFn = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    if (!query || query(process, ProcessBasicInformation, &info, sizeof info, nullptr) != 0 || !info.PebBaseAddress)
        return 0;
    ULONG_PTR table = 0;
    if (!ReadFrom(process, reinterpret_cast<ULONG_PTR>(info.PebBaseAddress) + pebGdiTableOffset, &table, sizeof table))
        return 0;
    return table;
}

USHORT UpperOf(const BYTE* entry, const GdiEntryLayout& layout) {
    USHORT upper = 0;
    std::memcpy(&upper, entry + layout.upper, sizeof upper);
    return upper;
}
} // namespace

const GdiEntryLayout* GdiLayout() {
    static const GdiEntryLayout* const found = []() -> const GdiEntryLayout* {
        UniqueKernelHandle self(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId()));
        ULONG_PTR table = self.get() ? GdiTableOf(self.get()) : 0;
        if (!table)
            return nullptr;
        auto entryOf = [&](HGDIOBJ object, const GdiEntryLayout& layout, BYTE* entry) {
            auto handle = reinterpret_cast<ULONG_PTR>(object);
            return ReadFrom(self.get(), table + (handle & 0xFFFF) * layout.size, entry, layout.size);
        };
        auto holds = [&](HGDIOBJ object, const GdiEntryLayout& layout) {
            BYTE entry[32];
            auto upper = static_cast<USHORT>(reinterpret_cast<ULONG_PTR>(object) >> 16);
            return entryOf(object, layout, entry) && UpperOf(entry, layout) == upper && entry[layout.type] != 0;
        };
        std::vector<HBRUSH> brushes;
        for (int i = 0; i < 8; ++i)
            brushes.push_back(CreateSolidBrush(RGB(0, i, 0)));
        const GdiEntryLayout* fits = nullptr;
        for (const GdiEntryLayout& layout : gdiLayouts) {
            if (std::all_of(brushes.begin(), brushes.end(), [&](HBRUSH b) { return b && holds(b, layout); })) {
                fits = &layout;
                break;
            }
        }
        for (HBRUSH b : brushes)
            DeleteObject(b);
        if (fits && std::any_of(brushes.begin(), brushes.end(), [&](HBRUSH b) { return holds(b, *fits); }))
            fits = nullptr;
        return fits;
    }();
    return found;
}

long CountGdiFromHandleTable(HANDLE process) {
    const GdiEntryLayout* layout = GdiLayout();
    ULONG_PTR table = layout ? GdiTableOf(process) : 0;
    if (!table)
        return -1;
    constexpr size_t chunk = 4096;
    std::vector<BYTE> buffer(layout->size * chunk);
    long count = 0;
    for (size_t first = 0; first < gdiTableEntries; first += chunk) {
        if (!ReadFrom(process, table + first * layout->size, buffer.data(), buffer.size()))
            break;
        for (size_t i = 0; i < chunk; ++i) {
            const BYTE* entry = &buffer[i * layout->size];
            if (entry[layout->type] != 0 && !(entry[layout->upper] & 0x80))
                ++count;
        }
    }
    return count;
}

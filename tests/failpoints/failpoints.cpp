#include "failpoints.h"

#include "base/object.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace failpoints {
namespace {

// The run under way. Only the counting thread touches it while a run is on.
struct RunState {
    bool on = false;
    DWORD thread = 0;
    // Compared with the size of calls just after a call is added, so numbers start at 1 and 0
    // never matches.
    int failing = 0;
    // Only the pointer is kept, so the caller's string must last until End.
    const char* refused = nullptr;
    DWORD refusedError = 0;
    Counted counted = Counted::calls;
    int programAtWork = 0; // depth of ProgramAtWork scopes on the counting thread
    std::vector<Call> calls;
    std::vector<Made> made;
};
RunState g_run;

// The imports found by name through GetProcAddress.
const std::vector<Import>* g_lookups = nullptr;
FARPROC(WINAPI* g_realGetProcAddress)(HMODULE, LPCSTR) = nullptr;

// Hands out the stand-in of a function looked up by name; it keeps working (calling the real
// function) after the patch is gone, as the program may keep the pointer.
FARPROC WINAPI LookUp(HMODULE module, LPCSTR name) {
    FARPROC found = g_realGetProcAddress(module, name);
    // A value that fits in 16 bits is an ordinal, not a string, and strcmp would read it as an
    // address.
    const bool byName = reinterpret_cast<ULONG_PTR>(name) > 0xFFFF;
    if (!found || !byName || !g_lookups)
        return found;
    for (const Import& import : *g_lookups) {
        if (import.byLookup && std::strcmp(import.name, name) == 0) {
            if (!*import.real) // unless the test answers for the function itself
                *import.real = reinterpret_cast<void*>(found);
            return reinterpret_cast<FARPROC>(import.standIn);
        }
    }
    return found;
}

template <class T> T* At(BYTE* base, DWORD offset) { return reinterpret_cast<T*>(base + offset); }

// Every import-table slot of this executable that holds `function`.
std::vector<void**> SlotsHolding(void* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* headers = At<IMAGE_NT_HEADERS>(base, static_cast<DWORD>(At<IMAGE_DOS_HEADER>(base, 0)->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<void**> slots;
    // Both tables end with a zeroed entry. FirstThunk leads to the table the loader filled with
    // addresses, which is why a slot can be matched by the function's address.
    for (auto* dll = At<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress); dll->Name; ++dll) {
        for (auto* slot = At<IMAGE_THUNK_DATA>(base, dll->FirstThunk); slot->u1.Function; ++slot) {
            if (slot->u1.Function == reinterpret_cast<ULONG_PTR>(function))
                slots.push_back(reinterpret_cast<void**>(&slot->u1.Function));
        }
    }
    return slots;
}

void* RealFunction(const char* dll, const char* name) {
    HMODULE module = GetModuleHandleA(dll);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

} // namespace

bool AllocationFails() {
    if (!g_run.on || GetCurrentThreadId() != g_run.thread || g_run.counted != Counted::allocations ||
        g_run.programAtWork == 0)
        return false;
    // Adding to the records allocates too; this scope is there to keep those allocations out of
    // the run's count.
    AfxUncountedAllocations records;
    g_run.calls.push_back({"operator new", ""});
    if (static_cast<int>(g_run.calls.size()) != g_run.failing)
        return false;
    // Where it fails, for a finding to name (addr2line turns the addresses into lines).
    void* callers[12] = {};
    const USHORT found = RtlCaptureStackBackTrace(3, 12, callers, nullptr);
    for (USHORT i = 0; i < found; ++i) {
        char address[24];
        std::snprintf(address, sizeof address, " %p", callers[i]);
        g_run.calls.back().where += address;
    }
    return true;
}

// Only the test's main thread enters the program.
ProgramAtWork::ProgramAtWork() { ++g_run.programAtWork; }
ProgramAtWork::~ProgramAtWork() { --g_run.programAtWork; }

namespace detail {
bool CallFails(const char* name, DWORD* error) {
    if (!g_run.on || GetCurrentThreadId() != g_run.thread)
        return false;
    AfxUncountedAllocations records;
    if (g_run.refused && std::strcmp(g_run.refused, name) == 0) {
        *error = g_run.refusedError;
        return true;
    }
    if (g_run.counted != Counted::calls)
        return false;
    // With failing at 3, the first two calls leave sizes 1 and 2 and go through, the third makes 3
    // and fails, and the fourth goes through again.
    g_run.calls.push_back({name, ""});
    return static_cast<int>(g_run.calls.size()) == g_run.failing;
}

void Made(const char* name, void* object) {
    if (g_run.on && GetCurrentThreadId() == g_run.thread) {
        AfxUncountedAllocations records;
        g_run.made.push_back({name, object});
    }
}
} // namespace detail

FailPoints::FailPoints(std::vector<Import> imports) : m_imports(std::move(imports)) {
    for (const Import& import : m_imports) {
        if (import.byLookup)
            continue;
        void* real = RealFunction(import.dll, import.name);
        std::vector<void**> slots = real ? SlotsHolding(real) : std::vector<void**>{};
        if (slots.empty()) {
            m_missing.push_back(import.name);
            continue;
        }
        *import.real = real;
        for (void** slot : slots)
            Patch(slot, import.standIn);
    }
    void* getProcAddress = RealFunction("kernel32.dll", "GetProcAddress");
    g_realGetProcAddress = reinterpret_cast<decltype(g_realGetProcAddress)>(getProcAddress);
    g_lookups = &m_imports;
    // Patched last: RealFunction itself calls GetProcAddress, and LookUp needs
    // g_realGetProcAddress set before it first runs.
    for (void** slot : SlotsHolding(getProcAddress))
        Patch(slot, reinterpret_cast<void*>(&LookUp));
}

FailPoints::~FailPoints() {
    g_run.on = false;
    // The list belongs to this object; with null here, a later call to LookUp just returns what
    // the real lookup found.
    g_lookups = nullptr;
    for (auto it = m_patched.rbegin(); it != m_patched.rend(); ++it) {
        DWORD protection = 0;
        if (VirtualProtect(it->first, sizeof(void*), PAGE_READWRITE, &protection)) {
            *it->first = it->second;
            VirtualProtect(it->first, sizeof(void*), protection, &protection);
        }
    }
}

void FailPoints::Patch(void** slot, void* function) {
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection))
        return;
    m_patched.emplace_back(slot, *slot);
    *slot = function;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}

// The depth in programAtWork is not reset, so a ProgramAtWork opened before Begin still counts
// during the run.
void FailPoints::Begin(int failing, const char* refused, DWORD refusedError, Counted counted) {
    g_run.calls.clear();
    g_run.made.clear();
    g_run.thread = GetCurrentThreadId();
    g_run.failing = failing;
    g_run.refused = refused;
    g_run.refusedError = refusedError;
    g_run.counted = counted;
    g_run.on = true;
}

// Moves the calls out but leaves the noted objects in place, so MadeInRun can be read until the
// next Begin clears them.
std::vector<Call> FailPoints::End() {
    g_run.on = false;
    return std::move(g_run.calls);
}

const std::vector<Made>& FailPoints::MadeInRun() const { return g_run.made; }

} // namespace failpoints

// Forced into every source file (-include) of one benchmark build of Zel, never into the
// product: calls into comdlg32.dll and winspool.drv go through functions that load the DLL on
// first use, so the program no longer imports them and does not load them at start-up. It
// shows, in the same run, what the framework would gain by loading them only when a file or
// print dialog is needed. The framework's sources are not touched.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

namespace zel_bench_lazy {

// The address of an export of a DLL loaded on first use (kept loaded: it is needed again).
inline FARPROC Resolve(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        module = LoadLibraryW(dll);
    return module ? GetProcAddress(module, name) : nullptr;
}

template <typename Fn>
Fn Get(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Resolve(dll, name)));
}

inline BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                 LPDWORD returned) {
    static const auto fn = Get<decltype(&::EnumPrintersW)>(L"winspool.drv", "EnumPrintersW");
    if (!fn) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return fn(flags, name, level, buffer, size, needed, returned);
}

inline BOOL WINAPI PrintDlgW(LPPRINTDLGW dialog) {
    static const auto fn = Get<decltype(&::PrintDlgW)>(L"comdlg32.dll", "PrintDlgW");
    return fn ? fn(dialog) : FALSE;
}

inline BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    static const auto fn = Get<decltype(&::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    return fn ? fn(ofn) : FALSE;
}

inline BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) {
    static const auto fn = Get<decltype(&::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    return fn ? fn(ofn) : FALSE;
}

// Used when a document gets its path: answers like the real one for plain file names, so
// that opening a file does not load the dialog library either.
inline short WINAPI GetFileTitleW(LPCWSTR path, LPWSTR title, WORD size) {
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/' || *at == L':')
            name = at + 1;
    size_t length = lstrlenW(name);
    if (!*name)
        return -1;
    if (length + 1 > size)
        return static_cast<short>(length + 1);
    lstrcpynW(title, name, size);
    return 0;
}

} // namespace zel_bench_lazy

#define EnumPrintersW zel_bench_lazy::EnumPrintersW
#define PrintDlgW zel_bench_lazy::PrintDlgW
#define GetOpenFileNameW zel_bench_lazy::GetOpenFileNameW
#define GetSaveFileNameW zel_bench_lazy::GetSaveFileNameW
#define GetFileTitleW zel_bench_lazy::GetFileTitleW

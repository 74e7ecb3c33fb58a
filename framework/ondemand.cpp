#include "ondemand.h"
#include "handles.h"

namespace ondemand {
namespace {
// Each library is loaded on the first call that needs it and stays until the process ends.
HMODULE DialogLibrary() {
    static UniqueLibrary module(LoadLibraryW(L"comdlg32.dll"));
    return module.get();
}

HMODULE PrinterLibrary() {
    static UniqueLibrary module(LoadLibraryW(L"winspool.drv"));
    return module.get();
}

// The function, or null when the library or the function is missing.
template <class Function> Function Lookup(HMODULE module, const char* name) {
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    // Through the generic function type, which converts to any other without warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}
} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    static auto function = Lookup<decltype(&::GetOpenFileNameW)>(DialogLibrary(), "GetOpenFileNameW");
    return function ? function(ofn) : FALSE;
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    static auto function = Lookup<decltype(&::GetSaveFileNameW)>(DialogLibrary(), "GetSaveFileNameW");
    return function ? function(ofn) : FALSE;
}

BOOL PrintDlgW(PRINTDLGW* printDialog) {
    static auto function = Lookup<decltype(&::PrintDlgW)>(DialogLibrary(), "PrintDlgW");
    return function ? function(printDialog) : FALSE;
}

DWORD CommDlgExtendedError() {
    static auto function = Lookup<decltype(&::CommDlgExtendedError)>(DialogLibrary(), "CommDlgExtendedError");
    return function ? function() : CDERR_INITIALIZATION;
}

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
    using Function = BOOL(WINAPI*)(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    static auto function = Lookup<Function>(PrinterLibrary(), "EnumPrintersW");
    if (!function) {
        *returned = 0;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return function(flags, name, level, buffer, size, needed, returned);
}

} // namespace ondemand

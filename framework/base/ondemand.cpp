#include "base/ondemand.h"
#include "base/handles.h"

namespace ondemand {
namespace {
// Each library is loaded on the first call that needs it and stays until the process ends. A load
// or a look-up that fails is tried again at the next call: one failure (short of memory, say)
// must not take the dialogs or the printer list away until the program is started again.
HMODULE Loaded(UniqueLibrary& module, const wchar_t* name) {
    if (!module)
        module.reset(LoadLibraryW(name));
    return module.get();
}

HMODULE DialogLibrary() {
    static UniqueLibrary module;
    return Loaded(module, L"comdlg32.dll");
}

HMODULE PrinterLibrary() {
    static UniqueLibrary module;
    return Loaded(module, L"winspool.drv");
}

template <class Function> Function Found(Function& kept, HMODULE module, const char* name) {
    if (!kept)
        kept = AfxLookUpFunction<Function>(module, name);
    return kept;
}

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    static decltype(&::GetOpenFileNameW) function = nullptr;
    return Found(function, DialogLibrary(), "GetOpenFileNameW") ? function(ofn) : FALSE;
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    static decltype(&::GetSaveFileNameW) function = nullptr;
    return Found(function, DialogLibrary(), "GetSaveFileNameW") ? function(ofn) : FALSE;
}

BOOL PrintDlgW(PRINTDLGW* printDialog) {
    static decltype(&::PrintDlgW) function = nullptr;
    return Found(function, DialogLibrary(), "PrintDlgW") ? function(printDialog) : FALSE;
}

DWORD CommDlgExtendedError() {
    static decltype(&::CommDlgExtendedError) function = nullptr;
    return Found(function, DialogLibrary(), "CommDlgExtendedError") ? function() : CDERR_INITIALIZATION;
}

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
    using Function = BOOL(WINAPI*)(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    static Function function = nullptr;
    if (!Found(function, PrinterLibrary(), "EnumPrintersW")) {
        *returned = 0;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return function(flags, name, level, buffer, size, needed, returned);
}

} // namespace ondemand

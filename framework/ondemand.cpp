/*
 * Forwards each call to the system function of the same name through a pointer kept in a
 * function-local static. The first call looks the name up in the module its library holder
 * returns, and later calls reuse the result, a failed lookup included.
 */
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

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    // The leading :: picks the system's declaration, with its calling convention, rather than this
    // wrapper; decltype only reads the type and does not link to the function.
    static auto function = AfxLookUpFunction<decltype(&::GetOpenFileNameW)>(DialogLibrary(), "GetOpenFileNameW");
    return function ? function(ofn) : FALSE;
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    static auto function = AfxLookUpFunction<decltype(&::GetSaveFileNameW)>(DialogLibrary(), "GetSaveFileNameW");
    return function ? function(ofn) : FALSE;
}

BOOL PrintDlgW(PRINTDLGW* printDialog) {
    static auto function = AfxLookUpFunction<decltype(&::PrintDlgW)>(DialogLibrary(), "PrintDlgW");
    return function ? function(printDialog) : FALSE;
}

DWORD CommDlgExtendedError() {
    static auto function =
        AfxLookUpFunction<decltype(&::CommDlgExtendedError)>(DialogLibrary(), "CommDlgExtendedError");
    // A nonzero code lets a caller tell this failure from a cancelled dialog, for which the system
    // function returns 0.
    return function ? function() : CDERR_INITIALIZATION;
}

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
    using Function = BOOL(WINAPI*)(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    static auto function = AfxLookUpFunction<Function>(PrinterLibrary(), "EnumPrintersW");
    // The count is zeroed so that a loop over the results runs no times; `needed` stays as the
    // caller set it.
    if (!function) {
        *returned = 0;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return function(flags, name, level, buffer, size, needed, returned);
}

} // namespace ondemand

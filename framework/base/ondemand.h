// System functions that only some commands need: the file and print dialogs and the printer
// list. Under Wine, loading their libraries at start-up costs more than the rest of start-up
// (the printing library brings the host's whole printing stack), so each library is loaded the
// first time one of its functions is called. A library that cannot be loaded makes the call
// fail as the function itself fails.
#pragma once

#include <windows.h>
#include <commdlg.h>

// The function `name` of `module`, or null when the module or the function is missing.
template <class Function> Function AfxLookUpFunction(HMODULE module, const char* name) {
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    // Through the generic function type, which converts to any other without warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

namespace ondemand {

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL PrintDlgW(PRINTDLGW* printDialog);
DWORD CommDlgExtendedError();
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);

} // namespace ondemand

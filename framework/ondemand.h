// System functions that only some commands need: the file and print dialogs and the printer
// list. Under Wine, loading their libraries at start-up costs more than the rest of start-up
// (the printing library brings the host's whole printing stack), so each library is loaded the
// first time one of its functions is called. A library that cannot be loaded makes the call
// fail as the function itself fails.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace ondemand {

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL PrintDlgW(PRINTDLGW* printDialog);
DWORD CommDlgExtendedError();
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);

} // namespace ondemand

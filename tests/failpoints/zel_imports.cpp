/*
 * Builds the table of Win32 functions that the runs can make fail, each row giving the DLL, the
 * result a failed call returns and the error that goes with it. Before the table is returned, the
 * file dialogs are redirected to functions here, so that no test waits for a user. Those functions
 * share two globals: the name a test has chosen, and the dialog error, which a failing dialog sets
 * and the replacement for CommDlgExtendedError hands out. A test sets the name before the program
 * opens a dialog.
 */
#include "zel_imports.h"

#include "base/object.h"

#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>
#include <winspool.h>

namespace failpoints {
namespace {

// The dialogs the test answers itself: a name is chosen as a user would choose it.
std::wstring g_chosenName;
// Zero means no error, which is also what a caller reads after a user cancels. ChooseName leaves
// it alone; only the failing dialogs set it.
DWORD g_dialogError = 0;

// Fills in the path and the offset of the file name and leaves the other fields of the structure
// as the caller set them.
BOOL WINAPI ChooseName(OPENFILENAMEW* ofn) {
    // nMaxFile counts the terminating null, hence the + 1: "C:\a.zel" has 8 characters and needs
    // room for 9. A name that does not fit leaves the buffer untouched.
    if (g_chosenName.size() + 1 > ofn->nMaxFile)
        return FALSE;
    // wstring::copy writes no terminator, so the next line has to add it; the check above made
    // room for it.
    g_chosenName.copy(ofn->lpstrFile, g_chosenName.size());
    ofn->lpstrFile[g_chosenName.size()] = L'\0';
    // For "C:\a.zel" the last backslash is at index 2, so the offset is 3, the "a". With no
    // backslash, npos + 1 wraps to 0 and the whole string is the file name.
    ofn->nFileOffset = static_cast<WORD>(g_chosenName.find_last_of(L'\\') + 1);
    return TRUE;
}

// A dialog that cannot run: it answers FALSE and CommDlgExtendedError says why.
BOOL WINAPI FileDialogFails(OPENFILENAMEW*) {
    // FALSE alone would look like a cancelled dialog. The stored code is what makes it a failure
    // when the caller asks for the reason.
    g_dialogError = CDERR_MEMALLOCFAILURE;
    return FALSE;
}

BOOL WINAPI PrintDialogFails(PRINTDLGW*) {
    g_dialogError = CDERR_MEMALLOCFAILURE;
    return FALSE;
}

// Reading clears the error, so a failure is reported once and a later cancelled dialog is not
// taken for it.
DWORD WINAPI DialogError() {
    DWORD error = g_dialogError;
    g_dialogError = 0;
    return error;
}
// Gives the CommDlgExtendedError row an address to hold. DialogError never calls the real
// function, so nothing here reads it.
void* g_unusedReal = nullptr;

// F is deduced from the argument and must equal the import's own type: StandIn<N, F> with another
// signature would be a different class, whose failWith the table's row does not use.
template <Name N, class F> void FailsWith(F function) { StandIn<N, F>::failWith = function; }

} // namespace

void ChooseInFileDialogs(const std::wstring& name) {
    // Stays in scope during the assignment, since the global string may allocate memory that
    // outlives this call.
    AfxUncountedAllocations records;
    g_chosenName = name;
}

std::vector<Import> ZelImports() {
    constexpr DWORD denied = ERROR_ACCESS_DENIED;
    constexpr DWORD noMemory = ERROR_NOT_ENOUGH_MEMORY;
    // Used by the registry rows: their callers test the returned status, not GetLastError, so the
    // result itself has to be ERROR_ACCESS_DENIED. Returning noKey would read as ERROR_SUCCESS.
    constexpr auto code = Failure::returnsErrorCode;
    const LSTATUS noKey = 0; // the registry functions return the error itself
    using Open = decltype(&::GetOpenFileNameW);
    // Both dialogs have the same signature, so one function answers for both. A real dialog would
    // be modal and block the run.
    StandIn<"GetOpenFileNameW", Open>::real = &ChooseName;
    StandIn<"GetSaveFileNameW", Open>::real = &ChooseName;
    // A row can only carry a result and a last error, and dialogs explain themselves through
    // CommDlgExtendedError, so their failures need functions that set g_dialogError too.
    FailsWith<"GetOpenFileNameW">(&FileDialogFails);
    FailsWith<"GetSaveFileNameW">(&FileDialogFails);
    FailsWith<"PrintDlgW">(&PrintDialogFails);
    // These four create GDI objects that the caller must release with DeleteDC or DeleteObject.
    StandIn<"CreateDCW", decltype(&::CreateDCW)>::notesWhatItMakes = true;
    StandIn<"CreateDIBitmap", decltype(&::CreateDIBitmap)>::notesWhatItMakes = true;
    StandIn<"CreateFontIndirectW", decltype(&::CreateFontIndirectW)>::notesWhatItMakes = true;
    StandIn<"CreateDIBSection", decltype(&::CreateDIBSection)>::notesWhatItMakes = true;
    // The failure result must be the one each function documents, not simply zero: CreateFileW
    // gives INVALID_HANDLE_VALUE, and ImageList_AddMasked gives -1 because 0 is a valid image
    // index. The trailing true marks functions looked up on first use. CommDlgExtendedError is
    // written out by hand, since its row points straight at DialogError.
    return {
        // Files and handles.
        Imported<"CreateFileW", decltype(&::CreateFileW)>("kernel32.dll", INVALID_HANDLE_VALUE, denied),
        Imported<"ReadFile", decltype(&::ReadFile)>("kernel32.dll", FALSE, ERROR_READ_FAULT),
        Imported<"WriteFile", decltype(&::WriteFile)>("kernel32.dll", FALSE, ERROR_DISK_FULL),
        Imported<"FlushFileBuffers", decltype(&::FlushFileBuffers)>("kernel32.dll", FALSE, ERROR_WRITE_FAULT),
        Imported<"GetFileSizeEx", decltype(&::GetFileSizeEx)>("kernel32.dll", FALSE, ERROR_READ_FAULT),
        Imported<"GetFileAttributesW", decltype(&::GetFileAttributesW)>("kernel32.dll", INVALID_FILE_ATTRIBUTES,
                                                                        denied),
        Imported<"SetFileAttributesW", decltype(&::SetFileAttributesW)>("kernel32.dll", FALSE, denied),
        Imported<"DeleteFileW", decltype(&::DeleteFileW)>("kernel32.dll", FALSE, denied),
        Imported<"MoveFileExW", decltype(&::MoveFileExW)>("kernel32.dll", FALSE, denied),
        Imported<"ReplaceFileW", decltype(&::ReplaceFileW)>("kernel32.dll", FALSE, ERROR_UNABLE_TO_REMOVE_REPLACED),
        Imported<"GetFullPathNameW", decltype(&::GetFullPathNameW)>("kernel32.dll", 0, noMemory),
        Imported<"DuplicateHandle", decltype(&::DuplicateHandle)>("kernel32.dll", FALSE, noMemory),
        Imported<"GlobalAlloc", decltype(&::GlobalAlloc)>("kernel32.dll", nullptr, noMemory),
        Imported<"GlobalLock", decltype(&::GlobalLock)>("kernel32.dll", nullptr, noMemory),
        // Libraries and resources.
        Imported<"LoadLibraryW", decltype(&::LoadLibraryW)>("kernel32.dll", nullptr, ERROR_MOD_NOT_FOUND),
        Imported<"FindResourceW", decltype(&::FindResourceW)>("kernel32.dll", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND),
        Imported<"LoadResource", decltype(&::LoadResource)>("kernel32.dll", nullptr, noMemory),
        Imported<"LockResource", decltype(&::LockResource)>("kernel32.dll", nullptr, noMemory),
        Imported<"LoadMenuW", decltype(&::LoadMenuW)>("user32.dll", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND),
        Imported<"LoadAcceleratorsW", decltype(&::LoadAcceleratorsW)>("user32.dll", nullptr,
                                                                      ERROR_RESOURCE_NAME_NOT_FOUND),
        Imported<"LoadIconW", decltype(&::LoadIconW)>("user32.dll", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND),
        Imported<"LoadCursorW", decltype(&::LoadCursorW)>("user32.dll", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND),
        // The registry.
        Imported<"RegCreateKeyExW", decltype(&::RegCreateKeyExW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegOpenKeyExW", decltype(&::RegOpenKeyExW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegQueryValueExW", decltype(&::RegQueryValueExW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegGetValueW", decltype(&::RegGetValueW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegSetValueExW", decltype(&::RegSetValueExW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegDeleteTreeW", decltype(&::RegDeleteTreeW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegDeleteKeyW", decltype(&::RegDeleteKeyW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegDeleteValueW", decltype(&::RegDeleteValueW)>("advapi32.dll", noKey, denied, code),
        Imported<"RegQueryInfoKeyW", decltype(&::RegQueryInfoKeyW)>("advapi32.dll", noKey, denied, code),
        // Windows and menus.
        Imported<"RegisterClassExW", decltype(&::RegisterClassExW)>("user32.dll", 0, noMemory),
        Imported<"CreateWindowExW", decltype(&::CreateWindowExW)>("user32.dll", nullptr, noMemory),
        Imported<"CreateDialogParamW", decltype(&::CreateDialogParamW)>("user32.dll", nullptr, noMemory),
        Imported<"DialogBoxIndirectParamW", decltype(&::DialogBoxIndirectParamW)>("user32.dll", -1, noMemory),
        Imported<"SetWindowsHookExW", decltype(&::SetWindowsHookExW)>("user32.dll", nullptr, noMemory),
        Imported<"InsertMenuW", decltype(&::InsertMenuW)>("user32.dll", FALSE, noMemory),
        Imported<"SetMenuItemInfoW", decltype(&::SetMenuItemInfoW)>("user32.dll", FALSE, noMemory),
        Imported<"BeginDeferWindowPos", decltype(&::BeginDeferWindowPos)>("user32.dll", nullptr, noMemory),
        Imported<"DeferWindowPos", decltype(&::DeferWindowPos)>("user32.dll", nullptr, noMemory),
        Imported<"InitCommonControlsEx", decltype(&::InitCommonControlsEx)>("comctl32.dll", FALSE, noMemory),
        Imported<"ImageList_Create", decltype(&::ImageList_Create)>("comctl32.dll", nullptr, noMemory),
        Imported<"ImageList_AddMasked", decltype(&::ImageList_AddMasked)>("comctl32.dll", -1, noMemory),
        Imported<"OleInitialize", decltype(&::OleInitialize)>("ole32.dll", E_OUTOFMEMORY, noMemory),
        // GDI, printers and device contexts.
        Imported<"GetDC", decltype(&::GetDC)>("user32.dll", nullptr, noMemory),
        Imported<"GetWindowDC", decltype(&::GetWindowDC)>("user32.dll", nullptr, noMemory),
        Imported<"CreateDCW", decltype(&::CreateDCW)>("gdi32.dll", nullptr, noMemory),
        Imported<"CreateDIBitmap", decltype(&::CreateDIBitmap)>("gdi32.dll", nullptr, noMemory),
        Imported<"CreateFontIndirectW", decltype(&::CreateFontIndirectW)>("gdi32.dll", nullptr, noMemory),
        Imported<"SaveDC", decltype(&::SaveDC)>("gdi32.dll", 0, noMemory),
        // The toolbar's pictures scaled to the screen's DPI.
        Imported<"GetDIBits", decltype(&::GetDIBits)>("gdi32.dll", 0, noMemory),
        Imported<"CreateDIBSection", decltype(&::CreateDIBSection)>("gdi32.dll", nullptr, noMemory),
        Imported<"StartDocW", decltype(&::StartDocW)>("gdi32.dll", SP_ERROR, ERROR_PRINT_CANCELLED),
        Imported<"StartPage", decltype(&::StartPage)>("gdi32.dll", SP_ERROR, ERROR_NOT_ENOUGH_MEMORY),
        Imported<"EndPage", decltype(&::EndPage)>("gdi32.dll", SP_ERROR, ERROR_DISK_FULL),
        Imported<"EndDoc", decltype(&::EndDoc)>("gdi32.dll", SP_ERROR, ERROR_DISK_FULL),
        Imported<"AbortDoc", decltype(&::AbortDoc)>("gdi32.dll", SP_ERROR, ERROR_INVALID_HANDLE),
        // The common dialogs and the printer list, looked up on first use.
        Imported<"GetOpenFileNameW", Open>("comdlg32.dll", FALSE, 0, Failure::returnsValue, true),
        Imported<"GetSaveFileNameW", Open>("comdlg32.dll", FALSE, 0, Failure::returnsValue, true),
        Imported<"PrintDlgW", decltype(&::PrintDlgW)>("comdlg32.dll", FALSE, 0, Failure::returnsValue, true),
        Imported<"EnumPrintersW", decltype(&::EnumPrintersW)>("winspool.drv", FALSE, noMemory, Failure::returnsValue,
                                                              true),
        {"comdlg32.dll", "CommDlgExtendedError", reinterpret_cast<void*>(&DialogError), &g_unusedReal, true},
    };
}

} // namespace failpoints

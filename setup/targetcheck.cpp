// The setup package's one custom action: before anything is written, it makes sure the target
// folder can be written, and otherwise tells the user so and ends the installation.
// Without it the installation fails later, while copying Zel.exe, and Wine's installer then rolls
// back without a word to the user.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

namespace {

// A property of the running installation; for a deferred action, "CustomActionData" is all it
// can read: the package sets it to the target folder.
std::wstring property(MSIHANDLE install, const wchar_t* name) {
    wchar_t none[1] = L"";
    DWORD size = 0;
    if (MsiGetPropertyW(install, name, none, &size) != ERROR_MORE_DATA)
        return L"";
    std::wstring value(size + 1, L'\0');
    size = static_cast<DWORD>(value.size());
    if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS)
        return L"";
    value.resize(size);
    return value;
}

// Whether the folder can be made and written: its nearest part that exists must be a folder in
// which a file can be created. Nothing is left behind.
bool canWrite(std::wstring folder) {
    while (!folder.empty()) {
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                return false;
            wchar_t probe[MAX_PATH + 1];
            if (!GetTempFileNameW(folder.c_str(), L"zel", 0, probe))
                return false;
            DeleteFileW(probe);
            return true;
        }
        auto slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos)
            return false;
        folder.resize(slash);
    }
    return false;
}

} // namespace

extern "C" __declspec(dllexport) UINT __stdcall CheckTarget(MSIHANDLE install) {
    std::wstring folder = property(install, L"CustomActionData");
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    if (folder.empty() || canWrite(folder))
        return ERROR_SUCCESS;
    // An error message: a message box when the installer shows its window, a line of its log
    // when it runs silently.
    MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0,
                        L"Zel ne peut pas être installé : le dossier [1] ne peut pas être écrit. "
                        L"Rien n'a été installé.");
    MsiRecordSetStringW(record, 1, folder.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), record);
    MsiCloseHandle(record);
    return ERROR_INSTALL_FAILURE;
}

#include "windows/filedialog.h"
#include "io/longpath.h"
#include "base/ondemand.h"
#include "windows/dialog.h"
#include "base/resources.h"
#include "windows/winthread.h"
#include "res/fwres.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {
// The longest name of one file or folder that the file systems we meet allow.
constexpr std::size_t kMaxComponent = 255;

// Characters no file name holds; the drive's colon is checked apart.
bool IsForbidden(wchar_t c) { return c < 0x20 || std::wcschr(L"<>\"|?*:", c) != nullptr; }
} // namespace

bool IsTrustedDialogName(const wchar_t* buffer, std::size_t capacity, WORD fileOffset) {
    if (!buffer || capacity < 2)
        return false;
    // A name that reaches the last place but one may have been cut to fit.
    const std::size_t length = wcsnlen(buffer, capacity);
    if (length == 0 || length >= capacity - 1)
        return false;
    const std::wstring name(buffer, length);
    std::size_t rootEnd = 0; // where the first folder name starts
    if (name.size() >= 3 && iswalpha(name[0]) && name[1] == L':' && IsPathSeparator(name[2]))
        rootEnd = 3;
    else if (name.size() >= 3 && IsPathSeparator(name[0]) && IsPathSeparator(name[1]) && !IsPathSeparator(name[2]))
        rootEnd = 2; // \\server\share
    else
        return false;
    if (fileOffset < rootEnd || fileOffset >= length || !IsPathSeparator(name[fileOffset - 1]))
        return false;
    std::size_t componentLength = 0;
    for (std::size_t i = rootEnd; i < length; ++i) {
        if (IsPathSeparator(name[i])) {
            if (componentLength == 0)
                return false; // an empty folder name
            componentLength = 0;
        } else if (IsForbidden(name[i]) || ++componentLength > kMaxComponent) {
            return false;
        }
    }
    return componentLength > 0;
}

bool PromptForFileName(OPENFILENAMEW& ofn, bool openFileDialog, std::wstring& fileName) {
    std::vector<wchar_t> buffer(kMaxLongPath + 1, L'\0');
    fileName.copy(buffer.data(), std::min(fileName.size(), buffer.size() - 2));
    ofn.lpstrFile = buffer.data();
    // The last place stays a zero whatever the dialog writes up to nMaxFile.
    ofn.nMaxFile = static_cast<DWORD>(buffer.size() - 1);
    BOOL chosen = FALSE;
    {
        CNestedLoop dialogLoop;
        chosen = openFileDialog ? ondemand::GetOpenFileNameW(&ofn) : ondemand::GetSaveFileNameW(&ofn);
    }
    ofn.lpstrFile = nullptr;
    if (!chosen) {
        DWORD error = ondemand::CommDlgExtendedError();
        if (error == 0)
            return false; // cancelled
        // FNERR_* is about the name (buffer too small, invalid name); anything else is the
        // dialog failing to run.
        AfxMessageBox(error >= FNERR_FILENAMECODES && error < FRERR_FINDREPLACECODES ? AFX_IDP_INVALID_FILENAME
                                                                                     : AFX_IDP_COMMAND_FAILURE);
        return false;
    }
    if (!IsTrustedDialogName(buffer.data(), ofn.nMaxFile, ofn.nFileOffset)) {
        AfxMessageBox(AFX_IDP_INVALID_FILENAME);
        return false;
    }
    fileName = buffer.data();
    return true;
}

BOOL AfxDoPromptFileName(std::wstring& fileName, UINT titleId, DWORD flags, BOOL openFileDialog) {
    std::wstring title = AfxLoadString(titleId);
    // The filter: "All Files (*.*)" then its pattern, each ending in a zero, and a final zero.
    std::wstring filter = AfxLoadString(AFX_IDS_ALLFILTER);
    filter.push_back(L'\0');
    filter += L"*.*";
    filter.push_back(L'\0');
    filter.push_back(L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    CWnd* main = AfxGetMainWnd();
    ofn.hwndOwner = main ? main->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    return PromptForFileName(ofn, openFileDialog != FALSE, fileName);
}

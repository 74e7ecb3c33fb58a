// The registry profile: HKCU\Software\<company>\<application>\<section>.
#include "winapp.h"
#include "recentfiles.h"
#include "handles.h"

namespace {
constexpr DWORD kMaxProfileString = 32767; // characters, the longest value we accept

// Opens the key, or makes it if it is missing. The caller owns the handle and must close it; null
// means failure.
HKEY CreateKey(HKEY parent, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool NoRecentDocsPolicy() {
    DWORD value = 0, size = sizeof value, type = 0;
    LONG status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
                               L"NoRecentDocsHistory", RRF_RT_REG_DWORD, &type, &value, &size);
    // A missing value, or one that is not a DWORD, fails the query and counts as no policy.
    return status == ERROR_SUCCESS && value != 0;
}
} // namespace

// Null or empty switches the registry profile off: no section key can be opened, so reads give
// their defaults and writes return FALSE.
void CWinApp::SetRegistryKey(const wchar_t* companyKey) { m_strRegistryKey = companyKey ? companyKey : L""; }

HKEY CWinApp::GetAppRegistryKey() {
    if (m_strRegistryKey.empty() || m_strAppName.empty())
        return nullptr;
    // Each level is made if missing, so even reading a setting creates the keys. The handles on
    // the way are closed on return; the application's key stays valid without them and is the
    // caller's to close.
    UniqueRegKey software(CreateKey(HKEY_CURRENT_USER, L"software"));
    if (!software)
        return nullptr;
    UniqueRegKey company(CreateKey(software.get(), m_strRegistryKey.c_str()));
    if (!company)
        return nullptr;
    return CreateKey(company.get(), m_strAppName.c_str());
}

HKEY CWinApp::GetSectionKey(const wchar_t* section) {
    UniqueRegKey appKey(GetAppRegistryKey());
    if (!appKey)
        return nullptr;
    return CreateKey(appKey.get(), section);
}

UINT CWinApp::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) {
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0, size = sizeof value, type = 0;
    // A value of another type or size is as good as missing.
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    // A negative number comes back as a large UINT: -1 is stored as 0xFFFFFFFF, and a cast to int
    // gives -1 again. The same holds for a negative default.
    return value;
}

std::wstring CWinApp::GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue) {
    std::wstring fallback = defaultValue ? defaultValue : L"";
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return fallback;
    DWORD type = 0, size = 0;
    // The first query fetches only type and size, so that an unsuitable or overlong value is
    // refused before memory is taken for it. Text of type REG_EXPAND_SZ is returned with its
    // variables unexpanded.
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxProfileString * sizeof(wchar_t))
        return fallback;
    // One character more than stored, for text without its zero. "abc" with its zero takes 8
    // bytes: the buffer gets 5 characters, the query sets `capacity` back to 8, and the search
    // through 4 characters finds length 3. A value that outgrows the buffer between the two
    // queries gives the fallback.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    DWORD capacity = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &capacity) !=
        ERROR_SUCCESS)
        return fallback;
    // The stored text may or may not end in a zero; stop at the first one either way.
    value.resize(wcsnlen(value.c_str(), capacity / sizeof(wchar_t)));
    return value;
}

BOOL CWinApp::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return FALSE;
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return FALSE;
    // Without an entry the whole section is emptied, though its key remains; without a value just
    // the entry is deleted, and FALSE is returned if there was none.
    if (!entry)
        return RegDeleteTreeW(key.get(), nullptr) == ERROR_SUCCESS;
    if (!value)
        return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
    // The size is in bytes and includes the closing zero: "abc" takes 8.
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    if (maxRecentFiles > 16)
        maxRecentFiles = 16;
    // With no files wanted, or under the policy, no list is made here, and SaveStdProfileSettings
    // writes one only if it exists.
    if (maxRecentFiles > 0 && !NoRecentDocsPolicy()) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d",
                                                              static_cast<int>(maxRecentFiles));
        m_pRecentFileList->ReadList();
    }
    int pages = static_cast<int>(GetProfileInt(L"Settings", L"PreviewPages", 0));
    // Only one or two pages can be shown side by side; anything else means "not set".
    m_nNumPreviewPages = (pages == 1 || pages == 2) ? pages : 0;
}

void CWinApp::SaveStdProfileSettings() {
    if (m_strRegistryKey.empty())
        return;
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    // 0 stands for "not set" and is not written; a number stored earlier then stays.
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(L"Settings", L"PreviewPages", m_nNumPreviewPages);
}

BOOL CWinApp::Unregister() {
    if (m_strRegistryKey.empty() || m_strAppName.empty())
        return FALSE;
    HKEY software = nullptr;
    // Opened, not created as elsewhere: removing the settings must not make the keys first. If the
    // company's key cannot be opened the result is FALSE.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"software", 0, KEY_READ | KEY_WRITE, &software) != ERROR_SUCCESS)
        return FALSE;
    UniqueRegKey softwareKey(software);
    HKEY company = nullptr;
    if (RegOpenKeyExW(software, m_strRegistryKey.c_str(), 0, KEY_READ | KEY_WRITE, &company) != ERROR_SUCCESS)
        return FALSE;
    {
        // The block closes the company's handle before that key is deleted below, since a deleted
        // key lingers until its last handle is closed. The tree is cleared first because
        // RegDeleteKeyW refuses a key that still has subkeys.
        UniqueRegKey companyKey(company);
        RegDeleteTreeW(company, m_strAppName.c_str());
        RegDeleteKeyW(company, m_strAppName.c_str());
    }
    // The company key goes too, but only once nothing else is left under it.
    RegDeleteKeyW(software, m_strRegistryKey.c_str());
    return TRUE;
}

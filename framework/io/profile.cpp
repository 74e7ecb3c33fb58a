#include "io/profile.h"
#include "base/handles.h"

namespace {
constexpr DWORD kMaxProfileString = 32767; // characters, the longest value we accept

HKEY CreateKey(HKEY parent, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Whether a key holds nothing at all: no subkey and no value, the default value included.
bool IsEmptyKey(HKEY key) {
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}
} // namespace

void CRegistryProfile::SetKeys(std::wstring companyKey, std::wstring appName) {
    // Copied into the storage the names had: a start that names the same keys again (each
    // start of the program inside one test process) keeps no new storage past its end.
    m_strCompanyKey.assign(companyKey);
    m_strAppName.assign(appName);
}

// Each key is opened (and made where missing) by its whole path in one call: every call is a
// round trip to the registry's server, and settings are read at each start.
HKEY CRegistryProfile::GetAppRegistryKey() const {
    if (!IsSet())
        return nullptr;
    return CreateKey(HKEY_CURRENT_USER, AppKeyPath().c_str());
}

HKEY CRegistryProfile::GetSectionKey(const wchar_t* section) const {
    if (!IsSet())
        return nullptr;
    return CreateKey(HKEY_CURRENT_USER, (AppKeyPath() + L"\\" + section).c_str());
}

std::wstring CRegistryProfile::AppKeyPath() const { return L"software\\" + m_strCompanyKey + L"\\" + m_strAppName; }

UINT CRegistryProfile::GetInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const {
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0, size = sizeof value, type = 0;
    // A value of another type or size is as good as missing.
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    return value;
}

std::wstring CRegistryProfile::GetString(const wchar_t* section, const wchar_t* entry,
                                         const wchar_t* defaultValue) const {
    std::wstring value;
    if (ReadString(section, entry, value) != Read::found)
        return defaultValue ? defaultValue : L"";
    return value;
}

CRegistryProfile::Read CRegistryProfile::ReadString(const wchar_t* section, const wchar_t* entry,
                                                    std::wstring& value) const {
    value.clear();
    if (!IsSet())
        return Read::missing;
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return Read::failed;
    DWORD type = 0, size = 0;
    LSTATUS status = RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return Read::missing;
    if (status != ERROR_SUCCESS)
        return Read::failed;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxProfileString * sizeof(wchar_t))
        return Read::missing;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &capacity) !=
        ERROR_SUCCESS)
        return Read::failed;
    // The stored text may or may not end in a zero; stop at the first one either way.
    text.resize(wcsnlen(text.c_str(), capacity / sizeof(wchar_t)));
    value = std::move(text);
    return Read::found;
}

BOOL CRegistryProfile::WriteInt(const wchar_t* section, const wchar_t* entry, int value) {
    UniqueRegKey key(GetSectionKey(section));
    if (!key)
        return FALSE;
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

BOOL CRegistryProfile::WriteString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
    Section opened = OpenSection(section);
    return opened && opened.WriteString(entry, value);
}

BOOL CRegistryProfile::DeleteValue(const wchar_t* section, const wchar_t* entry) {
    Section opened = OpenSection(section);
    return opened && opened.DeleteValue(entry);
}

BOOL CRegistryProfile::Section::WriteString(const wchar_t* entry, const wchar_t* value) {
    if (!entry)
        return RegDeleteTreeW(m_key.get(), nullptr) == ERROR_SUCCESS;
    if (!value)
        return RegDeleteValueW(m_key.get(), entry) == ERROR_SUCCESS;
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    return RegSetValueExW(m_key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
}

BOOL CRegistryProfile::Section::DeleteValue(const wchar_t* entry) {
    LSTATUS status = RegDeleteValueW(m_key.get(), entry);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

BOOL CRegistryProfile::DeleteSection(const wchar_t* section) {
    UniqueRegKey appKey(GetAppRegistryKey());
    if (!appKey)
        return FALSE;
    LSTATUS status = RegDeleteTreeW(appKey.get(), section);
    RegDeleteKeyW(appKey.get(), section);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

BOOL CRegistryProfile::Unregister() {
    if (!IsSet())
        return FALSE;
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"software", 0, KEY_READ | KEY_WRITE, &software) != ERROR_SUCCESS)
        return FALSE;
    UniqueRegKey softwareKey(software);
    HKEY company = nullptr;
    if (RegOpenKeyExW(software, m_strCompanyKey.c_str(), 0, KEY_READ | KEY_WRITE, &company) != ERROR_SUCCESS)
        return FALSE;
    bool companyEmpty = false;
    {
        UniqueRegKey companyKey(company);
        RegDeleteTreeW(company, m_strAppName.c_str());
        RegDeleteKeyW(company, m_strAppName.c_str());
        companyEmpty = IsEmptyKey(company);
    }
    // The company key goes too, but only when nothing else is left in it: RegDeleteKeyW would
    // take the values of other programs with it.
    if (companyEmpty)
        RegDeleteKeyW(software, m_strCompanyKey.c_str());
    return TRUE;
}

// The registry profile: the program's settings under HKCU\Software\<company>\<application>,
// one key a section. Keys are made when first opened, by a read as by a write; nothing is kept
// open.
#pragma once

#include "base/handles.h"

#include <windows.h>

#include <string>

class CRegistryProfile {
public:
    // Without a company key there is no profile: reads give the defaults, writes fail.
    void SetKeys(std::wstring companyKey, std::wstring appName);
    bool IsSet() const { return !m_strCompanyKey.empty() && !m_strAppName.empty(); }

    UINT GetInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const;
    std::wstring GetString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue = L"") const;
    // A string value; one missing or of another type is `missing`, a registry that cannot be
    // read is `failed` (the value may be there all the same).
    enum class Read { found, missing, failed };
    Read ReadString(const wchar_t* section, const wchar_t* entry, std::wstring& value) const;
    BOOL WriteInt(const wchar_t* section, const wchar_t* entry, int value);
    // A null entry empties the section; a null value removes the entry.
    BOOL WriteString(const wchar_t* section, const wchar_t* entry, const wchar_t* value);
    // Removes one entry; true when it is gone, or was never there.
    BOOL DeleteValue(const wchar_t* section, const wchar_t* entry);
    // Removes the section with everything in it; false when it could not.
    BOOL DeleteSection(const wchar_t* section);
    // Removes the program's key with everything under it, and the company key once empty.
    BOOL Unregister();

    // One section held open for a run of changes that must not stop half-way for want of memory:
    // its path is made once, as it opens, and its changes allocate nothing.
    class Section {
    public:
        explicit Section(HKEY key) : m_key(key) {}
        explicit operator bool() const { return m_key.get() != nullptr; }
        // As the profile's own, below.
        BOOL WriteString(const wchar_t* entry, const wchar_t* value);
        BOOL DeleteValue(const wchar_t* entry);

    private:
        UniqueRegKey m_key;
    };
    Section OpenSection(const wchar_t* section) const { return Section(GetSectionKey(section)); }

    // HKCU\Software\<company>\<application>, created when missing; null without a profile.
    HKEY GetAppRegistryKey() const;
    HKEY GetSectionKey(const wchar_t* section) const;

private:
    std::wstring AppKeyPath() const; // from HKCU

    std::wstring m_strCompanyKey;
    std::wstring m_strAppName;
};

// A registry value that a test changes and puts back as it was, present or absent, whatever
// its type, when the test ends.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zeltest {

class SavedValue {
public:
    SavedValue(HKEY root, std::wstring subkey, std::wstring name)
        : m_root(root), m_subkey(std::move(subkey)), m_name(std::move(name)) {
        DWORD size = 0;
        if (RegGetValueW(root, m_subkey.c_str(), m_name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &m_type, nullptr, &size) !=
            ERROR_SUCCESS)
            return;
        m_data.resize(size);
        if (RegGetValueW(root, m_subkey.c_str(), m_name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &m_type, m_data.data(),
                         &size) == ERROR_SUCCESS) {
            m_data.resize(size);
            m_existed = true;
        }
    }
    ~SavedValue() {
        if (m_existed)
            RegSetKeyValueW(m_root, m_subkey.c_str(), m_name.c_str(), m_type, m_data.data(),
                            static_cast<DWORD>(m_data.size()));
        else
            RegDeleteKeyValueW(m_root, m_subkey.c_str(), m_name.c_str());
    }
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

    // Sets the value as a DWORD, or removes it; false when the registry refuses.
    bool setDword(std::optional<DWORD> value) const {
        if (!value) {
            LSTATUS status = RegDeleteKeyValueW(m_root, m_subkey.c_str(), m_name.c_str());
            return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
        }
        return RegSetKeyValueW(m_root, m_subkey.c_str(), m_name.c_str(), REG_DWORD, &*value, sizeof(DWORD)) ==
               ERROR_SUCCESS;
    }

private:
    HKEY m_root;
    std::wstring m_subkey, m_name;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
    bool m_existed = false;
};

// Where the shell's NoRecentDocsHistory policy lives, under HKLM and HKCU.
inline constexpr const wchar_t* kExplorerPolicies = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

} // namespace zeltest

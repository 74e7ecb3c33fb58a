// Where the program keeps its settings, under HKEY_CURRENT_USER: the company key that
// SetRegistryKey names, with the program's own key below it.
#pragma once

#include <string>

namespace zeltest {

inline const std::wstring kCompanyKey = L"Software\\Applications locales générées par AppWizard";
inline const std::wstring kAppKey = kCompanyKey + L"\\Zel";

} // namespace zeltest

// /Unregister removes the program's key, and the company key above it only when nothing at all
// is left in it: RegDeleteKeyW refuses a key with subkeys, but takes its values with it.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
const std::wstring kCompany = kCompanyKey;

LSTATUS SetString(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value,
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

std::optional<std::wstring> GetString(const std::wstring& key, const wchar_t* name) {
    wchar_t value[256] = L"";
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// The whole company key goes before and after: these tests are about what it holds.
struct Unregistering : SettingsTest {
    void SetUp() override {
        SettingsTest::SetUp();
        RemoveCompanyKey();
    }
    void TearDown() override { RemoveCompanyKey(); }
    static void RemoveCompanyKey() {
        RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, kCompanyKey.c_str());
    }
};
} // namespace

TEST_F(Unregistering, TheCompanyKeyGoesOnlyWhenNothingIsLeftInIt) {
    struct Case {
        const char* beside; // what the company key holds beside the program's key
        const wchar_t* subkey;
        const wchar_t* valueName; // nullptr: none; L"": the default value
        bool companyKept;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, false},
        {"a value", nullptr, L"Licence", true},
        {"its default value", nullptr, L"", true},
        {"another program's empty key", L"Autre", nullptr, true},
        {"another program's key with a value", L"Autre", L"Réglage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beside);
        ASSERT_EQ(SetString(std::wstring(kAppKey) + L"\\Recent File List", L"File1", L"C:\\a.zel"), ERROR_SUCCESS);
        const std::wstring holder = c.subkey ? kCompany + L"\\" + c.subkey : kCompany;
        if (c.subkey) {
            HKEY key = nullptr;
            ASSERT_EQ(
                RegCreateKeyExW(HKEY_CURRENT_USER, holder.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
            RegCloseKey(key);
        }
        if (c.valueName) {
            ASSERT_EQ(SetString(holder, c.valueName, L"à garder"), ERROR_SUCCESS);
        }

        EXPECT_TRUE(theApp.Unregister());
        EXPECT_FALSE(KeyExists(kAppKey));
        EXPECT_EQ(KeyExists(kCompanyKey), c.companyKept);
        if (c.subkey) {
            EXPECT_TRUE(KeyExists(holder.c_str()));
        }
        if (c.valueName) {
            EXPECT_EQ(GetString(holder, c.valueName), L"à garder");
        }
        RemoveCompanyKey();
    }
}

// Settings read back from the registry: values of the wrong type or size are taken as missing.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
// Stores raw bytes under any registry type, so the type and size can disagree with what the bytes
// look like. The section's key is created when it is missing. A failed assertion leaves only this
// helper; the calling test goes on.
void SetValue(const wchar_t* section, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    std::wstring path = kAppKey + L"\\" + section;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// Each test starts from a deleted key, so values left by an interrupted run cannot be read as its
// own.
struct Profile : ::testing::Test {
    void SetUp() override {
        DeleteAppKey();
        theApp.SetStartupState(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
        theApp.SetRegistryKey(L"Applications locales générées par AppWizard");
    }
    void TearDown() override { DeleteAppKey(); }
};
} // namespace

TEST_F(Profile, PreviewPagesIsTakenOnlyWhenItIsOneOrTwo) {
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        int pages;
    };
    // The bytes are little-endian, so {2, 0, 0, 0} is 2. The string "2" with its zero also fills
    // four bytes, so only its type tells it from a number, and the low half of the REG_QWORD is 2
    // as well.
    const Case cases[] = {
        {REG_DWORD, {2, 0, 0, 0}, 2},
        {REG_DWORD, {1, 0, 0, 0}, 1},
        {REG_DWORD, {7, 0, 0, 0}, 0},
        {REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {REG_SZ, {'2', 0, 0, 0}, 0},
        {REG_BINARY, {2, 0}, 0},
        {REG_QWORD, {2, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    // Every case overwrites the same value and loads into the same theApp. The 7 comes right after
    // a valid 1, so its expected 0 also shows that a rejected value does not leave the former
    // count standing.
    for (const Case& c : cases) {
        SetValue(L"Settings", L"PreviewPages", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        theApp.LoadStdProfileSettings(4);
        EXPECT_EQ(theApp.GetPreviewPages(), c.pages) << "type " << c.type;
    }
}

TEST_F(Profile, RecentEntriesOfTheWrongTypeOrAbsurdLengthAreSkipped) {
    std::wstring good = L"C:\\good.zel";
    std::wstring huge(100000, L'x');
    DWORD number = 5;
    SetValue(L"Recent File List", L"File1", REG_DWORD, &number, sizeof number);
    // Registry sizes are in bytes and include the final zero: (100000 + 1) * 2 = 200002 here.
    SetValue(L"Recent File List", L"File2", REG_SZ, huge.c_str(), static_cast<DWORD>((huge.size() + 1) * 2));
    SetValue(L"Recent File List", L"File3", REG_SZ, good.c_str(), static_cast<DWORD>((good.size() + 1) * 2));
    // A string stored without its final zero is still read to its end and no further.
    const wchar_t unterminated[] = {L'C', L':', L'\\', L'u'};
    SetValue(L"Recent File List", L"File4", REG_SZ, unterminated, sizeof unterminated);
    theApp.LoadStdProfileSettings(4);
    ASSERT_NE(theApp.m_pRecentFileList, nullptr);
    // Skipped entries leave no gap: File3 moves up to index 0 and File4 to index 1.
    EXPECT_EQ((*theApp.m_pRecentFileList)[0], good);
    EXPECT_EQ((*theApp.m_pRecentFileList)[1], L"C:\\u");
    EXPECT_EQ((*theApp.m_pRecentFileList)[2], L"");
}

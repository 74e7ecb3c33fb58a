// The recent-file list as read back from the registry: each file once, however its name was
// spelled, and no list at all under the shell's policy, for this user or for the machine.
#include "support.h"

#include "saved_value.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
const std::wstring kRecent = std::wstring(kAppKey) + L"\\Recent File List";

// Creates the key when needed and hands back the status, so that the caller's own ASSERT can stop
// the test.
LSTATUS SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

struct RecentList : SettingsTest {
    // The list as a start of the program reads it.
    std::vector<std::wstring> Read() {
        // Dropping the former list first makes a null pointer after loading mean that this load
        // built none. The result is then an empty vector, whereas a list without files still gives
        // one empty string for each of its places.
        theApp.m_pRecentFileList.reset();
        theApp.LoadStdProfileSettings(4);
        std::vector<std::wstring> names;
        if (!theApp.m_pRecentFileList)
            return names;
        for (int i = 0; i < theApp.m_pRecentFileList->GetSize(); ++i)
            names.push_back((*theApp.m_pRecentFileList)[i]);
        return names;
    }
};
} // namespace

TEST_F(RecentList, EachFileIsShownOnceHoweverItsNameIsSpelled) {
    ScratchFolder folder;
    const std::wstring a = folder.Path(L"Lettre.zel"), b = folder.Path(L"autre.zel");
    std::wstring otherCase = a;
    for (wchar_t& c : otherCase)
        c = static_cast<wchar_t>(towupper(c));
    // Four of the five spellings name the first file: as is, in capitals, through "." and through
    // "..". Only the fourth names another, so two names remain and the last two of the four places
    // stay empty.
    const std::wstring spellings[] = {a, otherCase, folder.Path() + L"\\.\\Lettre.zel", b,
                                      folder.Path() + L"\\sous\\..\\lettre.ZEL"};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(SetString(kRecent, (L"File" + std::to_wstring(i + 1)).c_str(), spellings[i]), ERROR_SUCCESS);
    EXPECT_EQ(Read(), (std::vector<std::wstring>{a, b, L"", L""})) << "the first spelling of each file, in order";
}

TEST_F(RecentList, ThePolicyOfTheUserOrOfTheMachineMeansNoList) {
    SavedValue machine(HKEY_LOCAL_MACHINE, kExplorerPolicies, L"NoRecentDocsHistory");
    SavedValue user(HKEY_CURRENT_USER, kExplorerPolicies, L"NoRecentDocsHistory");
    // This write is tried before anything else because the cases below that set a machine value
    // cannot run without it.
    if (!machine.setDword(std::nullopt))
        GTEST_SKIP() << "the machine's policies cannot be written here (no administrator rights)";
    ASSERT_EQ(SetString(kRecent, L"File1", L"C:\\lettre.zel"), ERROR_SUCCESS);
    struct Case {
        std::optional<DWORD> machine, user;
        bool listed;
    };
    // A 1 on either side is enough, and a 0 on the other side does not cancel it: machine 1 with
    // user 0 gives no list, nor does the reverse. A 0 on both sides counts like no value at all.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true}, {0, 0, true},  {1, std::nullopt, false},
        {std::nullopt, 1, false},           {1, 0, false}, {0, 1, false},
    };
    for (const Case& c : cases) {
        // In the trace, 99 stands for a value that is not set.
        SCOPED_TRACE(testing::Message() << "machine " << c.machine.value_or(99) << ", user " << c.user.value_or(99));
        // Both values are set again for each case, since the one before may have left a 1 on
        // either side.
        ASSERT_TRUE(machine.setDword(c.machine));
        ASSERT_TRUE(user.setDword(c.user));
        std::vector<std::wstring> names = Read();
        // Read() gives no names only when there is no list, so this tells a forbidden list from
        // one that is merely empty.
        EXPECT_EQ(!names.empty(), c.listed);
        if (c.listed) {
            EXPECT_EQ(names.front(), L"C:\\lettre.zel");
        }
    }
}

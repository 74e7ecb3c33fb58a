// Path forms: which names get the extended-length form. The full path decides, not the length of
// the name as given.
#include "io/longpath.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {
std::wstring Repeat(const std::wstring& part, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}
} // namespace

TEST(LongPath, TheFullPathDecidesTheExtendedLengthForm) {
    // 300 characters exceed MAX_PATH (260) on their own, so a path that keeps this folder stays
    // long once full.
    const std::wstring longFolder = Repeat(L"d", 300);
    struct Case {
        const char* what;
        std::wstring path;
        std::wstring expected;
    };
    // The second case is 310 characters as written (3 + 60 * 5 + 7) but full it is C:\nom.txt, 10
    // characters, so it comes back untouched, steps back included. In the fourth the step back is
    // gone: Windows does not resolve ".." behind the extended prefix, so it has to be resolved
    // before the prefix goes on.
    const Case cases[] = {
        {"short and full", L"C:\\dossier\\nom.txt", L"C:\\dossier\\nom.txt"},
        {"long as written, short once full", L"C:\\" + Repeat(L"x\\..\\", 60) + L"nom.txt",
         L"C:\\" + Repeat(L"x\\..\\", 60) + L"nom.txt"},
        {"long", L"C:\\" + longFolder + L"\\nom.txt", L"\\\\?\\C:\\" + longFolder + L"\\nom.txt"},
        {"long, with a step back", L"C:\\" + longFolder + L"\\x\\..\\nom.txt",
         L"\\\\?\\C:\\" + longFolder + L"\\nom.txt"},
        {"long on a share", L"\\\\serveur\\partage\\" + longFolder, L"\\\\?\\UNC\\serveur\\partage\\" + longFolder},
        {"already extended", L"\\\\?\\C:\\" + longFolder, L"\\\\?\\C:\\" + longFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedLengthPath(c.path), c.expected) << c.what;
}

TEST(LongPath, ADocumentKeepsTheFullPathOrTheNameAsGiven) {
    wchar_t here[MAX_PATH * 2] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH * 2, here), 0u);
    std::wstring folder = here;
    // The current folder ends with a backslash at the root of a drive; a second one would spoil
    // the comparison.
    if (!folder.ends_with(L"\\"))
        folder += L"\\";
    EXPECT_EQ(FullPathOrAsGiven(L"nom.txt"), folder + L"nom.txt");
    EXPECT_EQ(FullPathOrAsGiven(L"C:\\dossier\\..\\nom.txt"), L"C:\\nom.txt");
    EXPECT_EQ(FullPathOrAsGiven(L""), L"") << "no full path: the name as given";
}

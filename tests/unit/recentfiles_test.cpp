// The recent-file list: order, duplicates, removal, and the labels of its menu items.
#include "framework.h"

#include <gtest/gtest.h>

TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostItsSize) {
    CRecentFileList list(ID_FILE_MRU_FILE1, L"Recent File List", L"File%1", 4);
    EXPECT_TRUE(list.IsEmpty());
    for (const wchar_t* path : {L"C:\\a", L"C:\\b", L"C:\\c", L"C:\\d", L"C:\\e"})
        list.Add(path);
    EXPECT_EQ(list[0], L"C:\\e");
    EXPECT_EQ(list[3], L"C:\\b"); // "a" fell off the end
    list.Add(L"c:\\C");           // the same file, named with other case, moves up
    EXPECT_EQ(list[0], L"c:\\C");
    EXPECT_EQ(list[1], L"C:\\e");
    EXPECT_EQ(list[2], L"C:\\d");
    EXPECT_EQ(list[3], L"C:\\b");
    list.Remove(1);
    EXPECT_EQ(list[1], L"C:\\d");
    EXPECT_EQ(list[3], L"");
}

TEST(RecentFiles, LongPathsAreShortenedToThirtyCharacters) {
    struct Case {
        const wchar_t* path;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"C:\\short\\doc.txt", L"C:\\short\\doc.txt"},
        {L"C:\\one\\two\\three\\four\\five\\doc.txt", L"C:\\...\\three\\four\\five\\doc.txt"},
        {L"C:\\folder\\twenty-eight-character-name.x", L"twenty-eight-character-name.x"},
        {L"C:\\x\\an-even-longer-file-name-than-thirty.txt", L"an-even-longer-file-name-than-"},
    };
    for (const Case& c : cases) {
        std::wstring shown = AfxAbbreviatePath(c.path, 30);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), 30u);
    }
}

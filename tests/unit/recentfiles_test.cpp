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

TEST(RecentFiles, LongPathsLoseFoldersAfterTheRootAndKeepTheirFileNameWhole) {
    struct Case {
        const wchar_t* path;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"C:\\short\\doc.txt", L"C:\\short\\doc.txt"},
        {L"C:\\one\\two\\three\\four\\five\\doc.txt", L"C:\\...\\three\\four\\five\\doc.txt"},
        // A name too long for the limit keeps its drive, its extension and the ellipsis.
        {L"C:\\folder\\twenty-eight-character-name.x", L"C:\\...\\twenty-eight-character-name.x"},
        {L"C:\\Mes documents\\rapport annuel version 2.zel", L"C:\\...\\rapport annuel version 2.zel"},
        {L"C:\\Mes documents\\rapport annuel version 3.zel", L"C:\\...\\rapport annuel version 3.zel"},
        // Nothing to gain: a folder shorter than the ellipsis, a name at the root, a bare name.
        {L"C:\\x\\an-even-longer-file-name-than-thirty.txt", L"C:\\x\\an-even-longer-file-name-than-thirty.txt"},
        {L"C:\\a-file-name-longer-than-thirty-characters.txt", L"C:\\a-file-name-longer-than-thirty-characters.txt"},
        {L"a-file-name-longer-than-thirty-characters.txt", L"a-file-name-longer-than-thirty-characters.txt"},
        // The root of a share stays whole; a relative path has none.
        {L"\\\\serveur\\public\\un\\deux\\trois\\note.zel", L"\\\\serveur\\public\\...\\note.zel"},
        {L"\\equipe\\projets\\lettres\\lettre-a-marie.zel", L"\\...\\lettre-a-marie.zel"},
        {L"equipe\\projets\\lettres\\lettre-a-marie.zel", L"...\\lettres\\lettre-a-marie.zel"},
        {L"C:/un/deux/trois/quatre/cinq/note.zel", L"C:/.../quatre/cinq/note.zel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxAbbreviatePath(c.path, 30), c.shown) << std::string(c.path, c.path + wcslen(c.path));
}

// Saving and opening documents with the program running: empty files, titles, the recent-file
// list, and what a failure tells the user and leaves behind.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
class Documents : public ZelRunning {
protected:
    void SetUp() override {
        ZelRunning::SetUp();
        doc = frame->GetActiveDocument();
        ASSERT_NE(doc, nullptr);
    }
    int FilesIn(const ScratchFolder& folder) {
        int count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder.Path() + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++count;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    }
    // An entry of the recent-file list as the registry holds it; empty when there is none.
    static std::wstring RecentEntry(const wchar_t* name) {
        std::wstring section = kAppKey + L"\\Recent File List";
        wchar_t value[MAX_PATH] = L"";
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, section.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return L"";
        return value;
    }

    CDocument* doc = nullptr;
    ScratchFolder folder;
};
} // namespace

TEST_F(Documents, SavingWritesAnEmptyFileAndRetitlesTheWindow) {
    std::wstring path = folder.Path(L"notes.zel");
    WriteFileBytes(path, "old content that must go");
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    bool exists = false;
    EXPECT_EQ(ReadFileBytes(path, &exists), L"");
    EXPECT_TRUE(exists);
    EXPECT_EQ(Title(), L"notes.zel - Zel");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ((*theApp.m_pRecentFileList)[0], path);
    EXPECT_EQ(FilesIn(folder), 1); // nothing left beside it

    // Saving again rewrites it, still empty, and asks nothing.
    WriteFileBytes(path, "x");
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(path), L"");
}

TEST_F(Documents, AFailedSaveLeavesTheOldFileWholeAndTellsWhy) {
    std::wstring path = folder.Path(L"kept.zel");
    WriteFileBytes(path, "precious");
    // Another program holds the file open and lets nobody else touch it.
    UniqueFile holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    BoxWatcher watcher;
    EXPECT_FALSE(doc->DoSave(path.c_str()));
    holder.reset();

    EXPECT_EQ(ReadFileBytes(path), L"precious");
    EXPECT_EQ(FilesIn(folder), 1); // the temporary file is gone
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Zel");
    EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << "the message names the file";
    EXPECT_EQ(Title(), L"Untitled - Zel"); // the document keeps its former name
    EXPECT_TRUE(doc->GetPathName().empty());
}

TEST_F(Documents, AnyReadableFileOpensWithoutBeingRead) {
    std::wstring path = folder.Path(L"random.bin");
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>((i * 7919) & 0xFF));
    WriteFileBytes(path, bytes);
    ASSERT_NE(theApp.OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(Title(), L"random.bin - Zel");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadFileBytes(path).size(), bytes.size()); // untouched

    // The file that is already open is not read again: even gone, it "opens".
    DeleteFileW(path.c_str());
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), doc);
}

TEST_F(Documents, BadPathsGetTheMessageForTheirCauseAndChangeNothing) {
    std::wstring missing = folder.Path(L"missing.zel");
    std::wstring locked = folder.Path(L"locked.zel");
    WriteFileBytes(locked, "x");
    UniqueFile holder(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    struct Case {
        std::wstring path;
        std::wstring message;
    };
    const Case cases[] = {
        {missing, missing + L" was not found."},
        {locked, L"A sharing violation occurred while accessing " + locked + L"."},
        {folder.Path(), L"Access to " + folder.Path() + L" was denied."},
    };
    for (const Case& c : cases) {
        BoxWatcher watcher;
        EXPECT_EQ(theApp.OpenDocumentFile(c.path.c_str()), nullptr);
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.message);
        EXPECT_EQ(Title(), L"Untitled - Zel");
        EXPECT_TRUE(frame->IsWindowVisible());
    }
}

TEST_F(Documents, RecentFilesAreWrittenAtExitAndReadAtTheNextStart) {
    std::wstring first = folder.Path(L"first.zel"), second = folder.Path(L"second.zel");
    ASSERT_TRUE(doc->DoSave(first.c_str()));
    ASSERT_TRUE(doc->DoSave(second.c_str()));
    EXPECT_EQ(StopZel(), 0);
    EXPECT_EQ(RecentEntry(L"File1"), second);
    EXPECT_EQ(RecentEntry(L"File2"), first);
    EXPECT_EQ(RecentEntry(L"File3"), L"");
}

TEST_F(Documents, TheEndOfTheSessionWritesTheSettingsAsAnExitDoes) {
    std::wstring saved = folder.Path(L"saved.zel");
    ASSERT_TRUE(doc->DoSave(saved.c_str()));
    theApp.SetPreviewPages(2);
    BoxWatcher watcher;
    // Asked whether the session may end, Zel answers as its Close would: yes, asking nothing.
    EXPECT_TRUE(frame->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    // An end that is called off changes nothing.
    frame->SendMessage(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(RecentEntry(L"File1"), L"");
    // The end itself: the process may go as soon as this returns.
    frame->SendMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(RecentEntry(L"File1"), saved);
    EXPECT_EQ(theApp.GetProfileInt(L"Settings", L"PreviewPages", 0), 2u);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(watcher.Seen().empty());
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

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
    std::wstring section = kAppKey + L"\\Recent File List";
    wchar_t value[MAX_PATH] = L"";
    DWORD size = sizeof value;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, section.c_str(), L"File1", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), second);
    size = sizeof value;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, section.c_str(), L"File2", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), first);
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, section.c_str(), L"File3", RRF_RT_ANY, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

// Saving and opening documents with the program running: empty files, titles, the recent-file
// list, and what a failure tells the user and leaves behind.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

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

namespace {
// A document that holds data: a count of bytes, then the bytes. Its load reads byte by byte
// into the document, so a short file fails half-way with part of the new data already in.
class HoldingDocument : public CDocument {
public:
    std::string data;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            auto size = static_cast<UINT>(data.size());
            ar.Write(&size, sizeof size);
            ar.Write(data.data(), size);
            return;
        }
        UINT size = 0;
        ReadOrThrow(ar, &size, sizeof size);
        for (UINT i = 0; i < size; ++i) {
            char byte = 0;
            ReadOrThrow(ar, &byte, 1);
            data.push_back(byte);
            if (midLoad)
                midLoad();
        }
    }
    std::function<void()> midLoad; // runs after each byte read
    void DeleteContents() override { data.clear(); }

private:
    static void ReadOrThrow(CArchive& ar, void* into, UINT count) {
        if (ar.Read(into, count) != count)
            throw CFileException(CFileException::endOfFile, ERROR_HANDLE_EOF, L"");
    }
};

std::string Stored(const std::string& data) {
    auto size = static_cast<UINT>(data.size());
    return std::string(reinterpret_cast<const char*>(&size), sizeof size) + data;
}
} // namespace

TEST_F(Documents, ALoadThatFailsHalfWayLeavesTheDocumentAsItWas) {
    std::wstring own = folder.Path(L"own.dat");
    std::wstring broken = folder.Path(L"broken.dat");
    // Says it holds 100 bytes, and holds 5 of them.
    WriteFileBytes(broken, Stored(std::string(100, 'n')).substr(0, sizeof(UINT) + 5));
    for (BOOL modified : {FALSE, TRUE}) {
        SCOPED_TRACE(modified ? "modified" : "saved");
        HoldingDocument holding;
        holding.data = "what the user has";
        holding.SetPathName(own.c_str(), FALSE);
        holding.SetModifiedFlag(modified);
        WriteFileBytes(own, "stale");
        {
            BoxWatcher watcher;
            EXPECT_FALSE(holding.OnOpenDocument(broken.c_str()));
            std::vector<SeenBox> seen = watcher.Seen();
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_NE(seen[0].text.find(broken), std::wstring::npos) << "the message names the file";
        }
        EXPECT_EQ(holding.data, "what the user has");
        EXPECT_EQ(holding.GetPathName(), own);
        EXPECT_EQ(holding.GetTitle(), L"own.dat");
        EXPECT_EQ(holding.IsModified(), modified);

        // Ctrl+S then writes what the document holds, not an emptied document.
        holding.OnFileSave();
        const std::string stored = Stored("what the user has");
        EXPECT_EQ(ReadFileBytes(own), std::wstring(stored.begin(), stored.end()));
        EXPECT_FALSE(holding.IsModified());
    }
}

namespace {
// A failure of the framework's own kind that is not about the file.
class OtherFailure : public CException {
public:
    std::wstring GetErrorMessage() const override { return L"autre chose"; }
};
} // namespace

TEST_F(Documents, ALoadStoppedByAnyExceptionLeavesTheDocumentAsItWasAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"another failure of the framework", [] { throw OtherFailure(); }},
        {"anything else", [] { throw std::runtime_error("no"); }},
    };
    std::wstring own = folder.Path(L"own.dat");
    std::wstring other = folder.Path(L"other.dat");
    WriteFileBytes(other, Stored("the other file"));
    for (const Case& c : cases) {
        for (BOOL modified : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(c.what) + (modified ? ", modified" : ", saved"));
            HoldingDocument holding;
            holding.data = "what the user has";
            holding.SetPathName(own.c_str(), FALSE);
            holding.SetModifiedFlag(modified);
            holding.midLoad = [&c, raised = false]() mutable {
                if (!std::exchange(raised, true))
                    c.raise();
            };
            {
                BoxWatcher watcher;
                EXPECT_FALSE(holding.OnOpenDocument(other.c_str()));
                std::vector<SeenBox> seen = watcher.Seen();
                ASSERT_EQ(seen.size(), 1u);
                EXPECT_EQ(seen[0].text, AfxLoadString(AFX_IDP_FAILED_TO_OPEN_DOC));
            }
            holding.midLoad = nullptr;
            EXPECT_EQ(holding.data, "what the user has");
            EXPECT_EQ(holding.GetPathName(), own);
            EXPECT_EQ(holding.GetTitle(), L"own.dat");
            EXPECT_EQ(holding.IsModified(), modified);
        }
    }
}

TEST_F(Documents, AFailedOpenKeepsTheModifiedFlagOfATitledDocument) {
    std::wstring own = folder.Path(L"own.zel");
    ASSERT_TRUE(doc->DoSave(own.c_str()));
    doc->SetModifiedFlag(TRUE);
    {
        // "No" at the question whether to save, then the message that the file is missing.
        BoxWatcher watcher([](HWND box) { PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0); });
        EXPECT_EQ(theApp.OpenDocumentFile(folder.Path(L"missing.zel").c_str()), nullptr);
        EXPECT_EQ(watcher.Seen().size(), 2u);
    }
    EXPECT_EQ(Title(), L"own.zel - Zel");
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE); // closing asks nothing
}

TEST_F(Documents, ARecentFileLeavesTheListOnlyWhenItCannotBeOpened) {
    std::wstring kept = folder.Path(L"kept.zel");
    ASSERT_TRUE(doc->DoSave(kept.c_str()));
    ASSERT_TRUE(doc->DoSave(folder.Path(L"current.zel").c_str()));
    ASSERT_EQ((*theApp.m_pRecentFileList)[1], kept);
    const UINT second = ID_FILE_MRU_FILE1 + 1;

    // Cancel at the question whether to save: the entry stays where it was.
    doc->SetModifiedFlag(TRUE);
    {
        BoxWatcher watcher(IDCANCEL);
        frame->SendMessage(WM_COMMAND, second);
        EXPECT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_EQ(Title(), L"current.zel - Zel");
    EXPECT_EQ((*theApp.m_pRecentFileList)[1], kept);

    // The file gone: the user is told, and the entry goes.
    doc->SetModifiedFlag(FALSE);
    ASSERT_TRUE(DeleteFileW(kept.c_str()));
    {
        BoxWatcher watcher;
        frame->SendMessage(WM_COMMAND, second);
        EXPECT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_EQ(Title(), L"current.zel - Zel");
    EXPECT_TRUE((*theApp.m_pRecentFileList)[1].empty());
}

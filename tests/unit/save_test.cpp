// Saving over what is already there: a target that a direct write would refuse is refused with
// the same message and kept byte for byte; a replaced file keeps what it carried; folders and
// names past MAX_PATH save like short ones; and no temporary file is ever left behind.
#include "support.h"

#include "io/filereplace.h"
#include "files.h"
#include "framework.h"
#include "zel.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
class Saving : public ZelRunning {
protected:
    void SetUp() override {
        ZelRunning::SetUp();
        doc = frame->GetActiveDocument();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        Empty();
        ZelRunning::TearDown();
    }
    // Folders past MAX_PATH are more than the scratch folder's own clean-up reaches.
    void Empty() {
        for (const std::wstring& name : folderEntries(folder.Path()))
            removeTree(folder.Path(name.c_str()));
    }

    // Saves under `path` as Save As does once a name is chosen; the messages shown on the way.
    std::vector<SeenBox> Save(const std::wstring& path, bool* saved = nullptr) {
        BoxWatcher watcher;
        BOOL result = doc->DoSave(path.c_str());
        if (saved)
            *saved = result != FALSE;
        return watcher.Seen();
    }

    CDocument* doc = nullptr;
    ScratchFolder folder;
};

std::optional<std::string> Bytes(const std::wstring& path) {
    UniqueFile file(CreateFileW(extendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    std::string bytes(4096, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    bytes.resize(read);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    UniqueFile file(CreateFileW(extendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

} // namespace

TEST_F(Saving, TargetsADirectWriteRefusesAreRefusedAlikeAndKeptByteForByte) {
    const std::wstring readOnly = folder.Path(L"lecture seule.zel");
    const std::wstring heldAlone = folder.Path(L"tenu.zel");
    const std::wstring heldForReading = folder.Path(L"lu.zel");
    const std::wstring aFolder = folder.Path(L"dossier.zel");
    const std::wstring inMissingFolder = folder.Path(L"absent\\a.zel");
    for (const std::wstring& path : {readOnly, heldAlone, heldForReading})
        ASSERT_TRUE(WriteBytes(path, "contenu précieux"));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD readOnlyAttributes = GetFileAttributesW(readOnly.c_str());
    ASSERT_TRUE(CreateDirectoryW(aFolder.c_str(), nullptr));
    // Other programs: one lets nobody else in, one lets others read only, as a viewer does.
    UniqueFile alone(CreateFileW(heldAlone.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    UniqueFile reading(
        CreateFileW(heldForReading.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(alone && reading);
    const std::vector<std::wstring> before = folderEntries(folder.Path());

    struct Case {
        std::wstring path;
        std::wstring message;
    };
    const Case cases[] = {
        {readOnly, L"Access to " + readOnly + L" was denied."},
        {heldAlone, L"A sharing violation occurred while accessing " + heldAlone + L"."},
        {heldForReading, L"A sharing violation occurred while accessing " + heldForReading + L"."},
        {aFolder, L"Access to " + aFolder + L" was denied."},
        {inMissingFolder, inMissingFolder + L" contains an invalid path."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saving over " << std::string(c.path.begin(), c.path.end()));
        bool saved = true;
        std::vector<SeenBox> seen = Save(c.path, &saved);
        EXPECT_FALSE(saved);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.message);
        EXPECT_EQ(Title(), L"Untitled - Zel");
        EXPECT_EQ(folderEntries(folder.Path()), before) << "a file came or went";
    }
    alone.reset();
    reading.reset();
    for (const std::wstring& path : {readOnly, heldAlone, heldForReading})
        EXPECT_EQ(Bytes(path), "contenu précieux");
    EXPECT_EQ(GetFileAttributesW(readOnly.c_str()), readOnlyAttributes);
    EXPECT_EQ(folderEntries(aFolder), std::vector<std::wstring>{});
}

TEST_F(Saving, AReplacedFileKeepsItsAttributes) {
    const DWORD cases[] = {
        FILE_ATTRIBUTE_NORMAL,
        FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
    };
    const std::wstring path = folder.Path(L"attributs.zel");
    for (DWORD attributes : cases) {
        SCOPED_TRACE(testing::Message() << "attributes " << std::hex << attributes);
        ASSERT_TRUE(WriteBytes(path, "ancien"));
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
        // Wine adds the archive attribute to whatever is set.
        const DWORD before = GetFileAttributesW(path.c_str());
        const DWORD asked = attributes & ~FILE_ATTRIBUTE_NORMAL;
        ASSERT_EQ(before & asked, asked) << "this file system keeps no such attributes";
        EXPECT_TRUE(Save(path).empty());
        EXPECT_EQ(Bytes(path), "") << "saved";
        EXPECT_EQ(GetFileAttributesW(path.c_str()), before);
        EXPECT_EQ(folderEntries(folder.Path()), std::vector<std::wstring>{L"attributs.zel"});
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Wine on Linux records neither a creation time of a file's own (it shows the inode's change
// time) nor a file's security (it makes one up from the Unix mode): each is checked where the
// file system keeps what was set.
TEST_F(Saving, AReplacedFileKeepsItsCreationTimeAndSecurityWhereTheFileSystemRecordsThem) {
    const std::wstring path = folder.Path(L"ancien.zel");
    ASSERT_TRUE(WriteBytes(path, "ancien"));
    const FILETIME created{0x12345678, 0x01C00000}; // in 1998
    {
        UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        ASSERT_TRUE(SetFileTime(file.get(), &created, nullptr, nullptr));
    }
    // Everyone may read it, and nobody else may do more.
    PSECURITY_DESCRIPTOR set = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1,
                                                                     &set, nullptr));
    BOOL securitySet = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, set);
    LocalFree(set);
    auto creationTime = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        return static_cast<ULONGLONG>(data.ftCreationTime.dwHighDateTime) << 32 | data.ftCreationTime.dwLowDateTime;
    };
    auto security = [&] {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        LPWSTR text = nullptr;
        std::wstring result;
        if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                  nullptr, &descriptor) == ERROR_SUCCESS &&
            ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                                 &text, nullptr)) {
            result = text;
            LocalFree(text);
        }
        LocalFree(descriptor);
        return result;
    };
    const ULONGLONG createdBefore = creationTime();
    const std::wstring securityBefore = security();
    const bool timeRecorded =
        createdBefore == (static_cast<ULONGLONG>(created.dwHighDateTime) << 32 | created.dwLowDateTime);
    const bool securityRecorded = securitySet && securityBefore.find(L"(A;;FR;;;WD)") != std::wstring::npos;
    if (!timeRecorded && !securityRecorded)
        GTEST_SKIP() << "this file system records neither a creation time that was set nor a file's security";

    EXPECT_TRUE(Save(path).empty());
    EXPECT_EQ(Bytes(path), "") << "saved";
    if (timeRecorded) {
        EXPECT_EQ(creationTime(), createdBefore);
    }
    if (securityRecorded) {
        EXPECT_EQ(security(), securityBefore);
    }
}

TEST_F(Saving, FoldersAndNamesPastMaxPathSaveLikeShortOnes) {
    // Full lengths of the folder, and of the name in it.
    struct Case {
        std::size_t folderLength;
        std::size_t nameLength;
    };
    const Case cases[] = {
        {240, 3}, {244, 3},  {245, 3},  {246, 3},  {250, 3},  {255, 3},  {256, 3},   {259, 3},   {260, 3},
        {300, 3}, {200, 57}, {200, 58}, {200, 59}, {200, 60}, {200, 61}, {240, 255}, {1000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder of " << c.folderLength << ", name of " << c.nameLength);
        std::optional<std::wstring> made = makeFolderOfLength(folder.Path(), c.folderLength);
        ASSERT_TRUE(made);
        const std::wstring path = *made + L"\\" + std::wstring(c.nameLength - 2, L'n') + L".z";
        bool saved = false;
        EXPECT_TRUE(Save(path, &saved).empty());
        EXPECT_TRUE(saved);
        EXPECT_EQ(Bytes(path), "") << "a new file";
        ASSERT_TRUE(WriteBytes(path, "ancien"));
        EXPECT_TRUE(Save(path, &saved).empty());
        EXPECT_TRUE(saved);
        EXPECT_EQ(Bytes(path), "") << "the old file replaced";
        EXPECT_EQ(folderEntries(*made).size(), 1u) << "a temporary file was left";
        EXPECT_EQ(doc->GetPathName(), path);
        Empty();
    }
}

// Where the file system refuses ReplaceFileW, the replacement is made by renames instead: the new
// file takes the old one's place and attributes, or, when it cannot (another program holds it
// and lets nobody rename it, by which time the old file has stepped aside), the old file comes
// back whole. Either way no other file is left.
TEST(ReplacingByRenames, TheNewFileTakesThePlaceOrTheOldOneIsBackWhole) {
    struct Case {
        DWORD attributes;
        bool newFileHeld;
    };
    const Case cases[] = {
        {FILE_ATTRIBUTE_NORMAL, false},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {FILE_ATTRIBUTE_HIDDEN, true},
    };
    ScratchFolder folder;
    const std::wstring path = folder.Path(L"partage.zel");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attributes " << std::hex << c.attributes
                                        << (c.newFileHeld ? ", held" : ""));
        ASSERT_TRUE(WriteBytes(path, "ancien contenu"));
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
        const DWORD before = GetFileAttributesW(path.c_str());
        {
            FileReplacement replacement(path);
            ASSERT_TRUE(replacement.Prepare());
            ASSERT_TRUE(WriteBytes(replacement.TemporaryPath(), "nouveau"));
            UniqueFile holder;
            if (c.newFileHeld) {
                holder.reset(CreateFileW(replacement.TemporaryPath().c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(holder);
            }
            EXPECT_EQ(replacement.CommitByMoving(), !c.newFileHeld);
            EXPECT_EQ(replacement.Error(), c.newFileHeld ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : 0u);
        }
        EXPECT_EQ(Bytes(path), c.newFileHeld ? "ancien contenu" : "nouveau");
        EXPECT_EQ(GetFileAttributesW(path.c_str()), before);
        EXPECT_EQ(folderEntries(folder.Path()), std::vector<std::wstring>{L"partage.zel"});
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// What each command line does to a real start of Zel.exe: the window, the messages, the
// registry the run leaves behind.
#include <gtest/gtest.h>

#include "driver.h"

using namespace zeltest;

namespace {
// The tests seed and read this key's values File1 and File2, which are its first and second slots.
const std::wstring kRecent = kAppKey + L"\\Recent File List";
} // namespace

// Starting from an empty registry tree means that any key found afterwards was made by this run.
// The keys are read only after waitExit, since a run may still write them while it closes.
TEST(CommandLine, PlainStartLeavesAnEmptySettingsSectionAndNoRecentList) {
    ASSERT_TRUE(reg::deleteTree());
    ZelProcess zel;
    ASSERT_NE(zel.waitMainWindow(L"Untitled - Zel"), nullptr);
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
    EXPECT_TRUE(reg::keyExists(kAppKey + L"\\Settings"));
    // The section itself is expected even though it holds no PreviewPages value.
    EXPECT_FALSE(reg::valueExists(kAppKey + L"\\Settings", L"PreviewPages"));
    EXPECT_FALSE(reg::keyExists(kRecent));
}

TEST(CommandLine, AFileNameOpensThatDocument) {
    TempDir dir;
    std::wstring path = dir.file(L"lettre.txt");
    // The length is given because the text starts with a zero byte, which would otherwise end the
    // string at once: 2 bytes, 18 characters counting the spaces, and 1 last byte make 21.
    ASSERT_TRUE(writeFileBytes(path, std::string("\x00\x01 any bytes at all \xFF", 21)));
    ZelProcess zel(L"\"" + path + L"\"");
    EXPECT_NE(zel.waitMainWindow(L"lettre.txt - Zel"), nullptr);
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
    EXPECT_EQ(readFileBytes(path)->size(), 21u); // opening never writes
    // The registry is not cleared first, so the opened document must take the first slot whatever
    // the list held before.
    EXPECT_EQ(reg::readString(kRecent, L"File1"), path);
}

TEST(CommandLine, AMissingFileIsReportedAndTheRunEnds) {
    TempDir dir;
    // The path is only named, never written, so the file does not exist when Zel starts.
    std::wstring path = dir.file(L"absent.zel");
    ZelProcess zel(L"\"" + path + L"\"");
    HWND box = zel.waitDialog(L"Zel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), path + L" was not found.");
    // Checked while the box is still up; the run can end only once the button is pressed.
    EXPECT_FALSE(zel.showsAWindow());
    pressButton(box, IDOK);
    EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, never showing a window";
}

TEST(CommandLine, SwitchesThatStartLikeAPlainStart) {
    // Covers both prefixes, upper and lower case, an unknown switch, and two switches at once.
    for (const wchar_t* args : {L"/Embedding", L"-AUTOMATION", L"/nonsense", L"-embedding /automation"}) {
        SCOPED_TRACE(std::string(args, args + wcslen(args)));
        ZelProcess zel(args);
        EXPECT_NE(zel.waitMainWindow(L"Untitled - Zel"), nullptr);
        zel.close();
        EXPECT_EQ(zel.waitExit(), 0u);
    }
}

TEST(CommandLine, RegisterEndsWithoutWindowAndWithoutSavingSettings) {
    for (const wchar_t* args : {L"/Register", L"-REGSERVER"}) {
        SCOPED_TRACE(std::string(args, args + wcslen(args)));
        // Cleared on each round, so that a File1 left by an earlier run cannot be taken for one
        // written by this run.
        ASSERT_TRUE(reg::deleteTree());
        // An entry in the second slot would move to the first if the list were written back.
        ASSERT_TRUE(reg::writeString(kRecent, L"File2", L"C:\\kept.zel"));
        ZelProcess zel(args);
        EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, never showing a window";
        EXPECT_TRUE(zel.dialogs().empty());
        EXPECT_EQ(reg::readString(kRecent, L"File2"), L"C:\\kept.zel");
        EXPECT_FALSE(reg::valueExists(kRecent, L"File1"));
    }
}

TEST(CommandLine, UnregisterInAnyCaseRemovesOnlyTheProgramsKey) {
    const std::wstring other = kCompanyKey + L"\\Autre programme";
    for (const wchar_t* args : {L"/Unregister", L"-uNrEgIsTeR", L"/unregserver"}) {
        SCOPED_TRACE(std::string(args, args + wcslen(args)));
        // Both values are written again on each round, because the round before removed the
        // program's key. The neighbouring key also keeps the company key from being empty.
        ASSERT_TRUE(reg::writeString(kRecent, L"File1", L"C:\\a.zel"));
        ASSERT_TRUE(reg::writeString(other, L"Valeur", L"garder"));
        ZelProcess zel(args);
        HWND box = zel.waitDialog(L"Zel");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(messageBoxText(box),
                  L"System registry entries have been removed and the INI file (if any) was deleted.");
        pressButton(box, IDOK);
        EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, never showing a window";
        EXPECT_FALSE(reg::keyExists()) << "the program's key is gone, and not written back at exit";
        EXPECT_EQ(reg::readString(other, L"Valeur"), L"garder") << "another program's key stays";
    }
    // With nothing else left under it, the company key goes too.
    ASSERT_TRUE(reg::deleteTree(other));
    ASSERT_TRUE(reg::writeString(kRecent, L"File1", L"C:\\a.zel"));
    ZelProcess zel(L"/Unregister /Embedding"); // started by OLE: no message
    EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, never showing a window";
    EXPECT_TRUE(zel.dialogs().empty());
    EXPECT_FALSE(reg::keyExists(kCompanyKey));
}

TEST(CommandLine, DdeStartEndsQuietlyWithoutWindow) {
    // No button is pressed here, so a message box would keep the run from ending and fail the
    // test.
    ZelProcess zel(L"/dde");
    EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, never showing a window";
    EXPECT_TRUE(zel.dialogs().empty());
}

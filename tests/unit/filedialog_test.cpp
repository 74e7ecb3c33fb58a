// Names as the file dialogs hand them back: only a whole, full, possible file name is used.
// Wine 8's dialogs keep the name in a MAX_PATH buffer of their own, and a name that fills it
// comes back followed by whatever lay beside it.
#include "windows/filedialog.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FileDialogNames, OnlyAWholeFullPossibleNameIsTrusted) {
    const std::wstring folder = L"C:\\documents\\";
    // The folder part is 13 characters, so 243 letters and the 4 of ".zel" make exactly 260, of
    // which the file name is 247, still under the 255 that a later case accepts.
    const std::wstring ofLength260 = folder + std::wstring(260 - folder.size() - 4, L'm') + L".zel";
    struct Case {
        std::wstring name;
        // Index of the file name's first character, counted from the start of the path: 13 after
        // "C:\documents\", 3 after "C:\".
        WORD fileOffset;
        bool trusted;
        const char* why;
    };
    const Case cases[] = {
        {L"C:\\documents\\lettre.zel", 13, true, "a plain name"},
        {L"C:\\lettre.zel", 3, true, "a file at the root"},
        {L"\\\\serveur\\partage\\lettre.zel", 18, true, "a network name"},
        {ofLength260, 13, true, "a long path"},
        {folder + std::wstring(255, L'n'), 13, true, "a file name of 255 characters"},
        {ofLength260 + L"File already exists.\nDo you want to replace it?", 13, false, "followed by a stray text"},
        {folder + std::wstring(256, L'n'), 13, false, "a file name longer than any file system allows"},
        {L"lettre.zel", 0, false, "not a full path"},
        {L"C:\\documents\\lettre.zel", 5, false, "the dialog's file name offset points elsewhere"},
        {L"C:\\documents\\lettre.zel", 0, false, "no file name offset"},
        {L"C:\\documents\\", 13, false, "a folder, without a file name"},
        {L"C:\\documents\\\\lettre.zel", 14, false, "an empty folder name"},
        {L"C:\\documents\\a:b.zel", 13, false, "a colon inside a name"},
        {L"C:\\documents\\a\tb.zel", 13, false, "a control character"},
        {L"", 0, false, "no name"},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> buffer(c.name.begin(), c.name.end());
        // The hundred zeros end the name well before the buffer does, so a refusal here comes from
        // the name or its offset, not from a full buffer. They also give the empty name a buffer
        // to point to.
        buffer.resize(buffer.size() + 100, L'\0');
        EXPECT_EQ(IsTrustedDialogName(buffer.data(), buffer.size(), c.fileOffset), c.trusted) << c.why;
    }
}

TEST(FileDialogNames, ANameThatFillsTheBufferMayHaveBeenCutAndIsNotTrusted) {
    const std::wstring name = L"C:\\documents\\lettre.zel";
    // Copies the 23 characters without their terminator, so the size passed equals the name's
    // length.
    std::vector<wchar_t> buffer(name.begin(), name.end());
    EXPECT_FALSE(IsTrustedDialogName(buffer.data(), buffer.size(), 13)) << "no terminating zero";
    buffer.push_back(L'\0');
    EXPECT_FALSE(IsTrustedDialogName(buffer.data(), buffer.size(), 13)) << "the zero in the last place";
    // With 25 places for 23 characters, the terminator no longer sits in the last one; the name
    // and offset are unchanged, so only the spare place turns the answer.
    buffer.push_back(L'\0');
    EXPECT_TRUE(IsTrustedDialogName(buffer.data(), buffer.size(), 13)) << "room to spare";
}

// How each command line is read into the start-up record, by the program's own reading of the
// process's command line.
#include "framework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {
struct Case {
    const wchar_t* arguments; // what follows the program's name on the command line
    CCommandLineInfo::ShellCommand command;
    const wchar_t* file;
    const wchar_t* printer = L"";
    bool embedded = false;
};

// ParseCommandLine reads GetCommandLineW(). For one parse, the process's command line is
// overwritten in place with the given one and then put back: the buffer holds the test program's
// own line, which the cases here are shorter than.
std::optional<CCommandLineInfo> Parse(const std::wstring& commandLine) {
    wchar_t* buffer = GetCommandLineW();
    const std::wstring own = buffer;
    if (commandLine.size() > own.size()) {
        ADD_FAILURE() << "the test program's command line is too short to hold the case";
        return std::nullopt;
    }
    std::copy(commandLine.begin(), commandLine.end(), buffer);
    buffer[commandLine.size()] = L'\0';
    CCommandLineInfo info;
    AfxGetApp()->ParseCommandLine(info);
    std::copy(own.begin(), own.end(), buffer);
    buffer[own.size()] = L'\0';
    return info;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
} // namespace

TEST(CommandLine, EachFormIsReadAsTheShellExpects) {
    using C = CCommandLineInfo;
    const Case cases[] = {
        {L"", C::FileNew, L""},
        {L"doc.zel", C::FileOpen, L"doc.zel"},
        {L"first second", C::FileOpen, L"first"},
        {L"/p doc", C::FilePrint, L"doc"},
        {L"-p doc", C::FilePrint, L"doc"},
        {L"/P doc", C::FileOpen, L"doc"}, // "p" keeps its case: "/P" is unknown
        {L"/pt doc Printer Driver Port", C::FilePrintTo, L"doc", L"Printer"},
        {L"/PT doc Printer", C::FileOpen, L"doc"},
        {L"/dde", C::FileDDE, L""},
        {L"/DDE", C::FileNew, L""},
        {L"/Register", C::AppRegister, L""},
        {L"-regserver", C::AppRegister, L""},
        {L"/UnReGiStEr", C::AppUnregister, L""},
        {L"/unregserver", C::AppUnregister, L""},
        {L"/Embedding", C::FileNew, L"", L"", true},
        {L"-AUTOMATION", C::FileNew, L""},
        {L"/nonsense doc", C::FileOpen, L"doc"},
        // As the shell writes its verbs: names in quotes keep their spaces, and the switch may
        // stand in quotes too.
        {L"\"C:\\Mes documents\\a b.zel\"", C::FileOpen, L"C:\\Mes documents\\a b.zel"},
        {L"\"/p\" \"a b.zel\"", C::FilePrint, L"a b.zel"},
        {L"/pt \"a b\" \"Laser Jet\" d p", C::FilePrintTo, L"a b", L"Laser Jet"},
        // Backslashes stay, except before a quote: 2n give n and the quote delimits, 2n+1 give n
        // and a quote; "" inside quotes is a quote.
        {L"C:\\dir\\doc.zel", C::FileOpen, L"C:\\dir\\doc.zel"},
        {L"\"a\\\"b\"", C::FileOpen, L"a\"b"},
        {L"\"C:\\dir\\\\\"", C::FileOpen, L"C:\\dir\\"},
        {L"\"a \"\"b\"", C::FileOpen, L"a \"b"},
        // Blanks between arguments are no arguments.
        {L"  /p\t  doc  ", C::FilePrint, L"doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        std::optional<CCommandLineInfo> info = Parse(std::wstring(L"zel ") + c.arguments);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->m_nShellCommand, c.command);
        EXPECT_EQ(info->m_strFileName, c.file);
        EXPECT_EQ(info->m_strPrinterName, c.printer);
        EXPECT_EQ(info->m_bRunEmbedded != FALSE, c.embedded);
    }
}

TEST(CommandLine, TheProgramsOwnPathIsNeverTheDocument) {
    // The first part of the line names the program, in quotes when its folder has a space.
    for (const wchar_t* line :
         {L"\"C:\\Program Files\\Zel\\Zel.exe\"", L"\"C:\\Program Files\\Zel\\Zel.exe\" /dde", L"C:\\Zel\\Zel.exe"}) {
        SCOPED_TRACE(Narrow(line));
        std::optional<CCommandLineInfo> info = Parse(line);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->m_strFileName, L"");
        EXPECT_NE(info->m_nShellCommand, CCommandLineInfo::FileOpen);
    }
}

TEST(CommandLine, PrintToTakesPrinterDriverAndPortAfterTheFile) {
    std::optional<CCommandLineInfo> info = Parse(L"zel /pt C:\\doc Laser winspool LPT1: extra");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info->m_strFileName, L"C:\\doc");
    EXPECT_EQ(info->m_strPrinterName, L"Laser");
    EXPECT_EQ(info->m_strDriverName, L"winspool");
    EXPECT_EQ(info->m_strPortName, L"LPT1:");
}

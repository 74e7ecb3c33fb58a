// How each command line is read into the start-up record.
#include "framework.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Case {
    std::vector<const wchar_t*> args;
    CCommandLineInfo::ShellCommand command;
    const wchar_t* file;
    const wchar_t* printer = L"";
    bool embedded = false;
    bool automated = false;
};

CCommandLineInfo Parse(const std::vector<const wchar_t*>& args) {
    CCommandLineInfo info;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const wchar_t* arg = args[i];
        bool isSwitch = arg[0] == L'/' || arg[0] == L'-';
        info.ParseParam(isSwitch ? arg + 1 : arg, isSwitch, i + 1 == args.size());
    }
    return info;
}
} // namespace

TEST(CommandLine, EachFormIsReadAsTheShellExpects) {
    using C = CCommandLineInfo;
    const Case cases[] = {
        {{}, C::FileNew, L""},
        {{L"doc.zel"}, C::FileOpen, L"doc.zel"},
        {{L"first", L"second"}, C::FileOpen, L"first"},
        {{L"/p", L"doc"}, C::FilePrint, L"doc"},
        {{L"-p", L"doc"}, C::FilePrint, L"doc"},
        {{L"/P", L"doc"}, C::FileOpen, L"doc"}, // "p" keeps its case: "/P" is unknown
        {{L"/pt", L"doc", L"Printer", L"Driver", L"Port"}, C::FilePrintTo, L"doc", L"Printer"},
        {{L"/PT", L"doc", L"Printer"}, C::FileOpen, L"doc"},
        {{L"/dde"}, C::FileDDE, L""},
        {{L"/DDE"}, C::FileNew, L""},
        {{L"/Register"}, C::AppRegister, L""},
        {{L"-regserver"}, C::AppRegister, L""},
        {{L"/UnReGiStEr"}, C::AppUnregister, L""},
        {{L"/unregserver"}, C::AppUnregister, L""},
        {{L"/Embedding"}, C::FileNew, L"", L"", true},
        {{L"-AUTOMATION"}, C::FileNew, L"", L"", false, true},
        {{L"/nonsense", L"doc"}, C::FileOpen, L"doc"},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info = Parse(c.args);
        std::wstring line;
        for (const wchar_t* arg : c.args)
            line += std::wstring(arg) + L" ";
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded);
        EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated);
    }
}

TEST(CommandLine, PrintToTakesPrinterDriverAndPortAfterTheFile) {
    CCommandLineInfo info = Parse({L"/pt", L"C:\\doc", L"Laser", L"winspool", L"LPT1:", L"extra"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, L"C:\\doc");
    EXPECT_EQ(info.m_strPrinterName, L"Laser");
    EXPECT_EQ(info.m_strDriverName, L"winspool");
    EXPECT_EQ(info.m_strPortName, L"LPT1:");
}

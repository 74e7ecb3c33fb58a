// The command line as the shell writes it: which document to open or print, on which printer,
// and the registration switches.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Splits a command line as the shell's own splitter does, without loading the shell's library
// at start-up (it costs its load time and most of a megabyte of memory for this one call). The
// program's name ends at its closing quote or the first blank. After it, 2n backslashes and a
// quote give n backslashes and open or close a quoted part; 2n+1 give n and a quote; other
// backslashes stay; "" inside a quoted part is a quote that ends the part.
std::vector<std::wstring> AfxSplitCommandLine(const wchar_t* line);

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;
    // Takes one argument; isSwitch says it began with '/' or '-' (the mark removed).
    virtual void ParseParam(const wchar_t* param, BOOL isSwitch, BOOL isLast);

    BOOL m_bRunEmbedded = FALSE;
    ShellCommand m_nShellCommand = FileNew;
    std::wstring m_strFileName;
    std::wstring m_strPrinterName;
    std::wstring m_strDriverName;
    std::wstring m_strPortName;

private:
    void ParseSwitch(const wchar_t* param);
    void ParsePlain(const wchar_t* param);
    bool m_printToNamesExpected = false; // "pt" seen: printer, driver and port follow the file
};

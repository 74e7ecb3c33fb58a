// The command line as the shell writes it: which document to open or print, on which printer,
// and the registration switches.
#pragma once

#include <windows.h>

#include <string>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;
    // Takes one argument; isSwitch says it began with '/' or '-' (the mark removed).
    virtual void ParseParam(const wchar_t* param, BOOL isSwitch, BOOL isLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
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

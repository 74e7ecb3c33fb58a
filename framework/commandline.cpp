/*
 * Turns command-line arguments, fed in one per call, into a shell command, mode flags and names;
 * what earlier calls stored decides how a plain argument is read, so order matters.
 */
#include "commandline.h"

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL isSwitch, BOOL) {
    if (isSwitch)
        ParseSwitch(param);
    else
        ParsePlain(param);
}

void CCommandLineInfo::ParseSwitch(const wchar_t* param) {
    auto is = [param](const wchar_t* name) { return _wcsicmp(param, name) == 0; };
    // "p", "pt" and "dde" are compared with case; the others without.
    if (wcscmp(param, L"pt") == 0) {
        m_nShellCommand = FilePrintTo;
        // Must be set before the printer's name arrives: a second plain argument parsed earlier is
        // dropped.
        m_printToNamesExpected = true;
    } else if (wcscmp(param, L"p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (wcscmp(param, L"dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (is(L"Register") || is(L"Regserver")) {
        m_nShellCommand = AppRegister;
    } else if (is(L"Unregister") || is(L"Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (is(L"Embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (is(L"Automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParsePlain(const wchar_t* param) {
    if (m_strFileName.empty()) {
        m_strFileName = param;
        // Only the default command changes, so "/p a.txt" still prints, while "a.txt" alone opens.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_printToNamesExpected && m_strPrinterName.empty()) {
        // The first empty slot takes the argument: after "/pt", "a.txt P D O" gives file, printer
        // P, driver D, port O.
        m_strPrinterName = param;
    } else if (m_printToNamesExpected && m_strDriverName.empty()) {
        m_strDriverName = param;
    } else if (m_printToNamesExpected && m_strPortName.empty()) {
        m_strPortName = param;
    }
}

/*
 * Cuts a raw command line into arguments and, separately, turns arguments into a shell command and
 * names, one per ParseParam call. The splitter puts the program's name first and leaves switch
 * marks on; ParseParam expects neither. Its fields carry state between calls, so order counts: a
 * later command switch overrides an earlier one.
 */
#include "io/commandline.h"

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// One argument after the program's name, from at; leaves at after it.
std::wstring ReadArgument(const wchar_t*& at) {
    std::wstring arg;
    bool quoted = false;
    while (*at && (quoted || !IsBlank(*at))) {
        if (*at == L'\\') {
            std::size_t slashes = 0;
            for (; *at == L'\\'; ++at)
                ++slashes;
            if (*at == L'"') {
                // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote; two
                // give one backslash and leave the quote to the next round, which toggles the
                // quoted state.
                arg.append(slashes / 2, L'\\');
                if (slashes % 2) {
                    arg.push_back(L'"');
                    ++at;
                }
            } else {
                arg.append(slashes, L'\\');
            }
        } else if (*at == L'"') {
            ++at;
            // In "a""b c" the pair gives a quote and ends the quoted part, so the blank after b
            // separates: the arguments are a"b and c.
            if (quoted && *at == L'"') {
                arg.push_back(L'"');
                ++at;
                quoted = false;
            } else {
                quoted = !quoted;
            }
        } else {
            arg.push_back(*at++);
        }
    }
    return arg;
}
} // namespace

std::vector<std::wstring> AfxSplitCommandLine(const wchar_t* line) {
    std::vector<std::wstring> args;
    if (!line || !*line)
        return args;
    const wchar_t* at = line;
    std::wstring name;
    if (*at == L'"') {
        for (++at; *at && *at != L'"'; ++at)
            name.push_back(*at);
        if (*at)
            ++at;
    } else {
        for (; *at && !IsBlank(*at); ++at)
            name.push_back(*at);
    }
    args.push_back(std::move(name));
    for (;;) {
        while (IsBlank(*at))
            ++at;
        if (!*at)
            break;
        // The character here is neither blank nor zero, so each call moves forward; a bare "" is
        // kept as an empty argument.
        args.push_back(ReadArgument(at));
    }
    return args;
}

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
    }
    // "Automation" (started by OLE) asks for nothing but a plain start, like a switch unknown here.
}

void CCommandLineInfo::ParsePlain(const wchar_t* param) {
    if (m_strFileName.empty()) {
        m_strFileName = param;
        // Only the default command changes, so an earlier print, DDE or registration switch stays
        // in force.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_printToNamesExpected && m_strPrinterName.empty()) {
        // After pt, the arguments a.zel, P, D and X fill file, printer, driver and port in turn; a
        // fifth is ignored.
        m_strPrinterName = param;
    } else if (m_printToNamesExpected && m_strDriverName.empty()) {
        m_strDriverName = param;
    } else if (m_printToNamesExpected && m_strPortName.empty()) {
        m_strPortName = param;
    }
}

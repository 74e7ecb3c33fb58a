// The printers that tools/wine-printer.sh installs in the test prefix. Each one is Wine's
// PostScript driver writing every job to a file of its own (each job replaces the file), so a
// test learns what was printed by counting the file's "%%Page:" lines.
#pragma once

#include <fstream>
#include <string>

namespace zeltest::printer {

// The default printer: every Print, direct print and preview goes here unless told otherwise.
inline constexpr const wchar_t* kDefaultName = L"Zel Test Printer";
inline constexpr const wchar_t* kDefaultOutput = L"C:\\zel-printer\\default.ps";

// A second printer, for print-to requests that name one ("pt").
inline constexpr const wchar_t* kSecondName = L"Zel Second Printer";
inline constexpr const wchar_t* kSecondOutput = L"C:\\zel-printer\\second.ps";

// The driver both printers use, and the port a "pt" request names for the second one.
inline constexpr const wchar_t* kDriverName = L"Zel Test PostScript";

// The helper that installs (and, for the no-printer tests, removes) the printers.
inline constexpr const wchar_t* kSetupProgram = L"C:\\zel-printer\\printer_setup.exe";

// Pages in a PostScript file, or -1 when no file was written.
inline int PagesIn(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        return -1;
    int pages = 0;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("%%Page:", 0) == 0)
            ++pages;
    return pages;
}

} // namespace zeltest::printer

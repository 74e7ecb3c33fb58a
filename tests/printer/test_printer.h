// The printers that tools/wine-printer.sh installs in the test prefix. Each one is Wine's
// PostScript driver writing every job to a file of its own (each job replaces the file), so a
// test learns what was printed by counting the file's "%%Page:" lines.
#pragma once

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

} // namespace zeltest::printer

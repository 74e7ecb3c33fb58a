// Installs the test printers in the Wine prefix it runs in (tools/wine-printer.sh builds and runs
// it): Wine's PostScript driver with a small page description of our own, two printers whose
// ports are files, the first one made the default. Running it again changes nothing.
//
//   printer_setup install   the driver and both printers, the first one the default
//   printer_setup remove    both printers (the driver stays): a prefix with no printer at all
//
// Exit code 0 on success; on failure a line on stderr says which step failed.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "test_printer.h"

using namespace zeltest::printer;

namespace {

// A US Letter and A4 PostScript printer, the least a page description needs for Wine's driver.
const char kPageDescription[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"ZELTEST.PPD\"\n"
    "*Manufacturer: \"Zel\"\n"
    "*Product: \"(Zel Test Printer)\"\n"
    "*ModelName: \"Zel Test PostScript\"\n"
    "*ShortNickName: \"Zel Test PostScript\"\n"
    "*NickName: \"Zel Test PostScript\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*TTRasterizer: Type42\n"
    "*OpenUI *PageSize: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*PaperDimension Letter/US Letter: \"612 792\"\n"
    "*DefaultFont: Courier\n"
    "*Font Courier: Standard \"(002.004S)\" Standard ROM\n";

bool Fail(const char* step, DWORD error = GetLastError()) {
    std::fprintf(stderr, "printer_setup: %s failed (error %lu)\n", step, static_cast<unsigned long>(error));
    return false;
}

bool WriteWholeFile(const std::wstring& path, const char* bytes, DWORD size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

// Creates a folder and those above it.
void MakeFolders(const std::wstring& path) {
    for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

// The driver for every environment a program of the prefix may run in (64-bit and 32-bit). Wine's
// driver reads the page description from the environment's driver folder, and Wine does not
// copy a data file there itself: we put it there.
bool InstallDriver() {
    for (const wchar_t* environment : {L"Windows x64", L"Windows NT x86", L"Windows 4.0"}) {
        const bool required = wcscmp(environment, sizeof(void*) == 8 ? L"Windows x64" : L"Windows NT x86") == 0;
        wchar_t folder[MAX_PATH] = L"";
        DWORD needed = 0;
        if (!GetPrinterDriverDirectoryW(nullptr, const_cast<wchar_t*>(environment), 1, reinterpret_cast<BYTE*>(folder),
                                        sizeof folder, &needed)) {
            if (required)
                return Fail("finding the driver folder");
            continue;
        }
        MakeFolders(folder);
        std::wstring pageDescription = std::wstring(folder) + L"\\zeltest.ppd";
        if (!WriteWholeFile(pageDescription, kPageDescription, sizeof kPageDescription - 1)) {
            if (required)
                return Fail("writing the page description");
            continue;
        }
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kDriverName);
        driver.pEnvironment = const_cast<wchar_t*>(environment);
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = pageDescription.data();
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES) && required)
            return Fail("adding the driver");
    }
    return true;
}

bool Exists(const wchar_t* name) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(name), &printer, nullptr))
        return false;
    ClosePrinter(printer);
    return true;
}

bool InstallPrinter(const wchar_t* name, const wchar_t* output) {
    if (Exists(name))
        return true;
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<wchar_t*>(name);
    info.pPortName = const_cast<wchar_t*>(output);
    info.pDriverName = const_cast<wchar_t*>(kDriverName);
    info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer)
        return Fail("adding a printer");
    ClosePrinter(printer);
    return true;
}

bool RemovePrinter(const wchar_t* name) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(name), &printer, &access))
        return true; // already gone
    bool ok = DeletePrinter(printer) != FALSE;
    DWORD error = GetLastError();
    ClosePrinter(printer);
    return ok || Fail("removing a printer", error);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"install") {
        CreateDirectoryW(L"C:\\zel-printer", nullptr);
        bool ok = InstallDriver() && InstallPrinter(kDefaultName, kDefaultOutput) &&
                  InstallPrinter(kSecondName, kSecondOutput);
        if (ok && !SetDefaultPrinterW(kDefaultName))
            ok = Fail("making the test printer the default");
        return ok ? 0 : 1;
    }
    if (command == L"remove")
        return RemovePrinter(kSecondName) && RemovePrinter(kDefaultName) ? 0 : 1;
    std::fprintf(stderr, "usage: printer_setup install|remove\n");
    return 2;
}

// The printer the next job goes to, as the application keeps it between jobs: the DEVNAMES and
// DEVMODE blocks of the print dialogs, owned here.
#pragma once

#include "base/handles.h"

#include <commdlg.h>

#include <string>

// The printer, driver and port names of a printer.
struct CPrinterNames {
    std::wstring device;
    std::wstring driver;
    std::wstring port;
};

class CPrinterSettings {
public:
    // True when at least one printer is installed.
    static bool AnyPrinterInstalled();

    // Fills the dialog record with the current printer, taking the system's default printer
    // first when none was chosen yet; false when there is none.
    bool GetDefaults(PRINTDLGW& dialog);
    // Runs the print dialog (or the print setup dialog) on the current printer; a printer chosen
    // there becomes the current one. True when the user pressed OK.
    bool DoPrintDialog(PRINTDLGW& dialog);
    // Makes the named printer the current one, with its driver's default settings.
    void SelectPrinter(const CPrinterNames& printer);

    // A device context for the printer the dialog record names, or null.
    static HDC CreatePrinterDC(const PRINTDLGW& dialog);
    static CPrinterNames ReadNames(HGLOBAL devNames);

private:
    bool QueryDefault();
    // Takes the blocks the dialog left in the record, when they are not ours already.
    void Adopt(PRINTDLGW& dialog);
    UniqueGlobal m_devNames;
    UniqueGlobal m_devMode;
};

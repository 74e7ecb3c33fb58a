// Printing: the printer the application keeps, the print dialog, and the view's print loop with
// its printing box.
#include "ondemand.h"
#include "view.h"
#include "frame.h"
#include "winapp.h"

#include <commdlg.h>
#include <winspool.h>

#include <cwchar>

namespace {

// True when at least one printer is installed. Without one the print dialogs would only show the
// system's own complaint; we tell the user ourselves instead.
bool AnyPrinterInstalled() {
    DWORD needed = 0, returned = 0;
    // With no buffer the call can only report the bytes it would need, so its return value is
    // ignored; zero bytes means there is nothing to list.
    ondemand::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned);
    return needed > 0;
}

// The printer and port names a DEVNAMES block holds.
struct PrinterNames {
    std::wstring device;
    std::wstring driver;
    std::wstring port;
};

// A null or unlockable handle gives three empty names, which CreatePrinterDC takes as "no
// printer".
PrinterNames ReadDevNames(HANDLE devNames) {
    PrinterNames names;
    auto* block = devNames ? static_cast<DEVNAMES*>(GlobalLock(devNames)) : nullptr;
    if (!block)
        return names;
    // The block's offsets count characters from its start, not bytes, hence the wchar_t base
    // pointer. The names are copied out before the block is unlocked.
    auto* base = reinterpret_cast<const wchar_t*>(block);
    names.device = base + block->wDeviceOffset;
    names.driver = base + block->wDriverOffset;
    names.port = base + block->wOutputOffset;
    GlobalUnlock(devNames);
    return names;
}

// The caller owns the returned device context; DoPreparePrinting stores it in the print record,
// whose destructor deletes it. A null devMode leaves the driver on its default settings, and null
// comes back when the block names no device.
HDC CreatePrinterDC(HANDLE devNames, HANDLE devMode) {
    PrinterNames names = ReadDevNames(devNames);
    if (names.device.empty())
        return nullptr;
    auto* mode = devMode ? static_cast<DEVMODEW*>(GlobalLock(devMode)) : nullptr;
    HDC dc = CreateDCW(names.driver.c_str(), names.device.c_str(), nullptr, mode);
    if (mode)
        GlobalUnlock(devMode);
    return dc;
}

// ---------------------------------------------------------------------------------------------
// The printing box: shown, without its own message loop, while the pages go out. Cancel sets the
// flag that the abort procedure hands to the printer driver.

bool g_userAbort = false;
// Null while no box exists; PrintAbortProc then dispatches messages without dialog key handling.
HWND g_printingBox = nullptr;

INT_PTR CALLBACK PrintingBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // The box is hidden, not destroyed, so g_printingBox stays a valid handle until the
        // PrintingBox destructor runs.
        g_userAbort = true;
        // The box goes at once; the job ends at the next page boundary.
        ShowWindow(box, SW_HIDE);
        return TRUE;
    }
    return FALSE;
}

// Called by the printer driver while it works: keeps the box (and the rest of the program)
// answering, and says whether to go on.
BOOL CALLBACK PrintAbortProc(HDC, int) {
    MSG msg;
    // Takes whatever is waiting and returns once the queue is empty, so printing isn't held up.
    // Once Cancel sets the flag the loop stops and leaves the remaining messages queued.
    while (!g_userAbort && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW gives the box its keyboard handling: Esc, for instance, arrives in
        // PrintingBoxProc as IDCANCEL.
        if (!g_printingBox || !IsDialogMessageW(g_printingBox, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return !g_userAbort;
}

// Owns the box window and sets the two globals the callbacks share, so only one may exist at a
// time. It must be built before the job starts, because the constructor clears the abort flag.
class PrintingBox {
public:
    PrintingBox(HWND owner, const std::wstring& document, const PrinterNames& printer) {
        // A flag left over from a cancelled job would end the new one after its first page or
        // sooner.
        g_userAbort = false;
        m_box =
            CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDD_PRINTDLG), owner, PrintingBoxProc, 0);
        // A missing box doesn't stop the job: it prints without progress or a Cancel button, and
        // the other members check m_box.
        if (!m_box)
            return;
        g_printingBox = m_box;
        SetWindowTextW(m_box, AfxGetAppName());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_DOCNAME, document.c_str());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PRINTERNAME, printer.device.c_str());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PORTNAME,
                        AfxFormatString1(AFX_IDS_PRINTONPORT, printer.port.c_str()).c_str());
        ShowWindow(m_box, SW_SHOW);
        // Paints the box now, since no message loop runs until the abort procedure is next called.
        UpdateWindow(m_box);
    }
    ~PrintingBox() {
        if (m_box)
            DestroyWindow(m_box);
        g_printingBox = nullptr;
    }
    PrintingBox(const PrintingBox&) = delete;
    PrintingBox& operator=(const PrintingBox&) = delete;

    void ShowPage(UINT page) {
        if (!m_box)
            return;
        wchar_t text[64] = L"";
        // The resource string is itself the format, so it must hold exactly one conversion, and
        // one that suits an unsigned int.
        std::swprintf(text, 64, AfxLoadString(AFX_IDS_PRINTPAGENUM).c_str(), page);
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PAGENUM, text);
    }

private:
    HWND m_box = nullptr;
};

// Disables the main window for the time of the job, as a modal dialog would.
class DisabledMainWindow {
public:
    DisabledMainWindow() {
        CWnd* main = AfxGetMainWnd();
        m_hwnd = main ? main->m_hWnd : nullptr;
        if (m_hwnd)
            EnableWindow(m_hwnd, FALSE);
    }
    ~DisabledMainWindow() {
        // Messages are dispatched during the job, so the main window may have been destroyed by
        // now.
        if (m_hwnd && IsWindow(m_hwnd))
            EnableWindow(m_hwnd, TRUE);
    }
    DisabledMainWindow(const DisabledMainWindow&) = delete;
    DisabledMainWindow& operator=(const DisabledMainWindow&) = delete;

private:
    HWND m_hwnd = nullptr;
};

// Asks where a job printed to a file goes: "Print to File", proposing "Output.prn".
bool PromptPrintFileName(HWND owner, std::wstring& path) {
    // The dialog wants null-separated pairs ended by an empty string. "A|*.a" becomes "A", null,
    // "*.a", then the null pushed below, and c_str() supplies the final one.
    std::wstring filter = AfxLoadString(AFX_IDS_PRINTFILTER);
    for (wchar_t& c : filter)
        if (c == L'|')
            c = L'\0';
    filter.push_back(L'\0');
    std::wstring title = AfxLoadString(AFX_IDS_PRINTTOFILE);
    std::wstring extension = AfxLoadString(AFX_IDS_PRINTDEFAULTEXT);
    std::wstring proposed = AfxLoadString(AFX_IDS_PRINTDEFAULT);
    wchar_t buffer[MAX_PATH] = L"";
    // copy() writes no terminator; stopping at MAX_PATH - 1 keeps the last zero of the cleared
    // buffer.
    proposed.copy(buffer, std::min<std::size_t>(proposed.size(), MAX_PATH - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = extension.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    // False covers both Cancel and a dialog error; path is then left untouched and OnFilePrint
    // gives up the job.
    if (!ondemand::GetSaveFileNameW(&ofn))
        return false;
    path = buffer;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The application's printer

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* printDialog) {
    // The system's default printer is looked up only while none is kept; afterwards the last
    // choice is reused. The handles copied into printDialog still belong to the application.
    if (!m_hDevNames) {
        PRINTDLGW query{};
        query.lStructSize = sizeof query;
        // PD_RETURNDEFAULT fills in the default printer without showing a dialog, and requires
        // both handles to be null on entry, as the zeroed structure has them.
        query.Flags = PD_RETURNDEFAULT;
        if (!ondemand::PrintDlgW(&query))
            return FALSE;
        SelectPrinter(query.hDevNames, query.hDevMode, FALSE);
    }
    printDialog->hDevNames = m_hDevNames;
    printDialog->hDevMode = m_hDevMode;
    return m_hDevNames != nullptr;
}

INT_PTR CWinApp::DoPrintDialog(PRINTDLGW* printDialog) {
    if (!AnyPrinterInstalled()) {
        AfxMessageBox(AFX_IDP_NO_PRINTER);
        return IDCANCEL;
    }
    // The dialog starts on the printer chosen last, and a new choice becomes the current one.
    if (!m_hDevNames) {
        PRINTDLGW query{};
        query.lStructSize = sizeof query;
        query.Flags = PD_RETURNDEFAULT;
        if (ondemand::PrintDlgW(&query))
            SelectPrinter(query.hDevNames, query.hDevMode, FALSE);
    }
    printDialog->hDevNames = m_hDevNames;
    printDialog->hDevMode = m_hDevMode;
    BOOL chosen = ondemand::PrintDlgW(printDialog);
    // Checked even after Cancel, because the dialog may hand back different handles than it was
    // given. The old ones are not freed here.
    if (printDialog->hDevNames != m_hDevNames || printDialog->hDevMode != m_hDevMode)
        SelectPrinter(printDialog->hDevNames, printDialog->hDevMode, FALSE);
    return chosen ? IDOK : IDCANCEL;
}

// Takes over ownership of both handles. With freeOld, a handle passed in again is kept: the same
// devNames with a new devMode frees only the old mode.
void CWinApp::SelectPrinter(HANDLE devNames, HANDLE devMode, BOOL freeOld) {
    if (freeOld) {
        if (m_hDevNames && m_hDevNames != devNames)
            GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != devMode)
            GlobalFree(m_hDevMode);
    }
    m_hDevNames = devNames;
    m_hDevMode = devMode;
}

void CWinApp::OnFilePrintSetup() {
    PRINTDLGW setup{};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    setup.Flags = PD_PRINTSETUP;
    // The result can be dropped, since DoPrintDialog has already stored the chosen printer.
    DoPrintDialog(&setup);
}

// ---------------------------------------------------------------------------------------------
// The print record

CPrintInfo::CPrintInfo() {
    m_pPD.lStructSize = sizeof m_pPD;
    m_pPD.nMinPage = 1;
    // 0xFFFF is the largest value this 16-bit field holds, so a view that sets no last page must
    // end the job through m_bContinuePrinting.
    m_pPD.nMaxPage = 0xFFFF;
    m_pPD.nFromPage = 1;
    m_pPD.nToPage = 0xFFFF;
    // PD_RETURNDC makes the dialog supply the device context DoPreparePrinting checks for.
    // PD_USEDEVMODECOPIES leaves copies to the driver, so the print loop sends each page once.
    m_pPD.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC;
}

CPrintInfo::~CPrintInfo() {
    if (m_pPD.hDC)
        DeleteDC(m_pPD.hDC);
}

// The dialog's page fields count only when the user chose a page range: "2 to 3" prints those two
// pages, while "All" falls back on the minimum and maximum.
UINT CPrintInfo::GetFromPage() const { return (m_pPD.Flags & PD_PAGENUMS) ? m_pPD.nFromPage : GetMinPage(); }

UINT CPrintInfo::GetToPage() const { return (m_pPD.Flags & PD_PAGENUMS) ? m_pPD.nToPage : GetMaxPage(); }

// ---------------------------------------------------------------------------------------------
// The view's part

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
// The default ignores the page number, so a view with several pages must shift the origin in
// OnPrepareDC or override this.
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
// Preview ends through OnEndPrinting too, so a view can release in one place what OnBeginPrinting
// set up.
void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CView*) { OnEndPrinting(dc, info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    PRINTDLGW& dialog = info->m_pPD;
    dialog.hwndOwner = GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd;
    if (!info->m_bPreview && !info->m_bDirect)
        return app->DoPrintDialog(&dialog) == IDOK && dialog.hDC != nullptr;

    // Direct print and preview: no dialog unless there is no default printer to take. A printer
    // named on the command line has already given its device context.
    if (dialog.hDC)
        return TRUE;
    // The dialog appears only if no default printer was found. It may return a device context
    // itself, so one is created below only when still missing.
    if (!app->GetPrinterDeviceDefaults(&dialog) && app->DoPrintDialog(&dialog) != IDOK)
        return FALSE;
    if (!dialog.hDC)
        dialog.hDC = CreatePrinterDC(dialog.hDevNames, dialog.hDevMode);
    return dialog.hDC != nullptr;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    CWinApp* app = AfxGetApp();
    CCommandLineInfo* commandLine = app->m_pCmdInfo;
    const bool printTo = commandLine && commandLine->m_nShellCommand == CCommandLineInfo::FilePrintTo;
    info.m_bDirect = AfxGetCurrentCommandId() == ID_FILE_PRINT_DIRECT ||
                     (commandLine && (commandLine->m_nShellCommand == CCommandLineInfo::FilePrint || printTo));
    PrinterNames printer;
    if (printTo) {
        // The printer the command line names, without a dialog.
        printer = {commandLine->m_strPrinterName, commandLine->m_strDriverName, commandLine->m_strPortName};
        // Set before OnPreparePrinting, which makes DoPreparePrinting return at once without a
        // dialog. From here the record owns the handle, so the early returns below need no
        // cleanup.
        info.m_pPD.hDC = CreateDCW(printer.driver.c_str(), printer.device.c_str(),
                                   printer.port.empty() ? nullptr : printer.port.c_str(), nullptr);
        if (!info.m_pPD.hDC) {
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return;
        }
    }
    if (!OnPreparePrinting(&info))
        return;
    if (!printTo)
        printer = ReadDevNames(info.m_pPD.hDevNames);

    HWND owner = GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd;
    std::wstring outputFile;
    // Asked before OnBeginPrinting, so backing out here needs no matching OnEndPrinting.
    if ((info.m_pPD.Flags & PD_PRINTTOFILE) && !PromptPrintFileName(owner, outputFile))
        return;

    CDC dc;
    dc.m_hDC = dc.m_hAttribDC = info.m_pPD.hDC;
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);

    std::wstring title = m_pDocument ? m_pDocument->GetTitle() : L"";
    bool printed = false;
    {
        // The inner block ends before OnEndPrinting and the failure message, so by then the box is
        // gone and the main window enabled again.
        DisabledMainWindow disabled;
        PrintingBox box(owner, title, printer);
        // Has to come before StartDocW for the job to use it, and after the box, whose constructor
        // resets the flag it reads.
        SetAbortProc(dc.m_hDC, PrintAbortProc);

        DOCINFOW document{};
        document.cbSize = sizeof document;
        document.lpszDocName = title.c_str();
        document.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
        if (StartDocW(dc.m_hDC, &document) > 0) {
            printed = true;
            bool failed = false;
            // The range is read once, so a view that discovers its length while printing must
            // clear m_bContinuePrinting rather than lower the maximum.
            UINT from = info.GetFromPage(), to = info.GetToPage();
            for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
                // Runs before StartPage, so a view that stops here leaves no blank sheet behind.
                OnPrepareDC(&dc, &info);
                if (!info.m_bContinuePrinting)
                    break;
                box.ShowPage(info.m_nCurPage);
                // Reset to the full printable area for each page, so space a view took off for a
                // header doesn't add up.
                info.m_rectDraw = {0, 0, GetDeviceCaps(dc.m_hDC, HORZRES), GetDeviceCaps(dc.m_hDC, VERTRES)};
                if (StartPage(dc.m_hDC) <= 0) {
                    failed = true;
                    break;
                }
                OnPrint(&dc, &info);
                // The direct call pumps messages and notices Cancel after each page, even if the
                // driver never called the procedure.
                if (EndPage(dc.m_hDC) <= 0 || !PrintAbortProc(dc.m_hDC, 0)) {
                    failed = true;
                    break;
                }
            }
            // Cancel during the last page also discards the job; a view that simply ran out of
            // pages reaches EndDoc.
            if (failed || g_userAbort)
                AbortDoc(dc.m_hDC);
            else
                EndDoc(dc.m_hDC);
        }
    }
    // Called even when the job could not start, to balance OnBeginPrinting.
    OnEndPrinting(&dc, &info);
    if (!printed)
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

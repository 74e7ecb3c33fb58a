// Printing: the view's print loop with its printing box, on the application's printer, a printer
// named on the command line, or the one the user picks.
#include "windows/dialog.h"
#include "base/exception.h"
#include "windows/filedialog.h"
#include "docview/frame.h"
#include "base/ondemand.h"
#include "base/resources.h"
#include "docview/view.h"
#include "application/winapp.h"

#include <commdlg.h>

#include <algorithm>

namespace {

// ---------------------------------------------------------------------------------------------
// The printing box: shown, without its own message loop, while the pages go out. Cancel sets the
// flag that the abort procedure hands to the printer driver.

bool g_userAbort = false;
HWND g_printingBox = nullptr;
// A job runs from its print dialog to its end. The abort procedure dispatches messages meanwhile,
// and a second job started from one of them would take over the first one's box and flags.
bool g_jobRunning = false;
HWND g_disabledWindow = nullptr; // the main window, disabled while the box stands in for it

// Takes the box down: hidden on Cancel, destroyed when the job ends. The window the box disabled
// is enabled first; a box that goes while its owner is still disabled makes the system activate
// some other window, and the program keeps no keyboard until a click.
void TakeDownPrintingBox(HWND box, bool destroy) {
    if (g_disabledWindow && IsWindow(g_disabledWindow))
        EnableWindow(g_disabledWindow, TRUE);
    g_disabledWindow = nullptr;
    if (!box)
        return;
    if (destroy)
        DestroyWindow(box);
    else
        ShowWindow(box, SW_HIDE);
}

// The system calls the procedures below: nothing may unwind into its frames (exception.h).
INT_PTR CALLBACK PrintingBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) noexcept try {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        g_userAbort = true;
        // The box goes at once; the job ends at the next page boundary.
        TakeDownPrintingBox(box, false);
        return TRUE;
    }
    return FALSE;
} catch (...) {
    AfxReportCurrentException(box);
    return FALSE;
}

// Called by the printer driver while it works: keeps the box (and the rest of the program)
// answering, and says whether to go on.
BOOL CALLBACK PrintAbortProc(HDC, int) noexcept try {
    MSG msg;
    while (!g_userAbort && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The job ends as at Cancel, and the quit is left for the main loop.
            g_userAbort = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!g_printingBox || !IsDialogMessageW(g_printingBox, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return !g_userAbort;
} catch (...) {
    AfxReportCurrentException(g_printingBox);
    return FALSE; // the job stops
}

// The box, and the main window disabled for the time of the job as a modal dialog's owner is.
class PrintingBox {
public:
    PrintingBox(HWND owner, const std::wstring& document, const CPrinterNames& printer) {
        g_userAbort = false;
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd && EnableWindow(main->m_hWnd, FALSE) == FALSE)
            g_disabledWindow = main->m_hWnd;
        m_box =
            CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDD_PRINTDLG), owner, PrintingBoxProc, 0);
        if (!m_box)
            return;
        g_printingBox = m_box;
        SetWindowTextW(m_box, AfxGetAppName());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_DOCNAME, document.c_str());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PRINTERNAME, printer.device.c_str());
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PORTNAME,
                        AfxFormatString1(AFX_IDS_PRINTONPORT, printer.port.c_str()).c_str());
        ShowWindow(m_box, SW_SHOW);
        UpdateWindow(m_box);
    }
    ~PrintingBox() {
        TakeDownPrintingBox(m_box, true);
        g_printingBox = nullptr;
    }
    PrintingBox(const PrintingBox&) = delete;
    PrintingBox& operator=(const PrintingBox&) = delete;

    void ShowPageNumber(UINT page) {
        if (!m_box)
            return;
        SetDlgItemTextW(m_box, AFX_IDC_PRINT_PAGENUM, AfxPageNumberText(page).c_str());
    }

private:
    HWND m_box = nullptr;
};

// A document sent to the printer from StartDoc on: cancelled unless it was ended, so that a job
// broken off on the way (by the user, a failed page, or an exception from the view's drawing)
// leaves nothing open at the printer.
class PrintJob {
public:
    // The view may change the context's printer handle as it goes: each step uses the current one.
    PrintJob(CDC& dc, const DOCINFOW& document) : m_dc(dc), m_started(StartDocW(dc.m_hDC, &document) > 0) {}
    ~PrintJob() {
        if (m_started && !m_ended)
            AbortDoc(m_dc.m_hDC);
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool Started() const { return m_started; }
    // Sends the job off; one that cannot be ended is cancelled.
    bool End() {
        m_ended = EndDoc(m_dc.m_hDC) > 0;
        return m_ended;
    }

private:
    CDC& m_dc;
    bool m_started;
    bool m_ended = false;
};

// Asks where a job printed to a file goes: "Print to File", proposing "Output.prn".
bool PromptPrintFileName(HWND owner, std::wstring& path) {
    std::wstring filter = AfxLoadString(AFX_IDS_PRINTFILTER);
    for (wchar_t& c : filter)
        if (c == L'|')
            c = L'\0';
    filter.push_back(L'\0');
    std::wstring title = AfxLoadString(AFX_IDS_PRINTTOFILE);
    std::wstring extension = AfxLoadString(AFX_IDS_PRINTDEFAULTEXT);
    std::wstring proposed = AfxLoadString(AFX_IDS_PRINTDEFAULT);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = extension.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    path = proposed;
    return PromptForFileName(ofn, false, path);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The view's print commands, and the print dialog step that preparing a job takes by default.
// They are the view's entry into this room and need the application's printer, both above the
// view, so they are defined here; what they ask of the view (each page's device context,
// drawing, the end of a job) are the view's own virtual functions, defined with the view.

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    PRINTDLGW& dialog = info->m_pd;
    dialog.hwndOwner = GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd;
    if (!info->m_bPreview && !info->m_bDirect)
        return app->DoPrintDialog(&dialog) == IDOK && dialog.hDC != nullptr;

    // Direct print and preview: no dialog unless there is no current printer to take.
    if (dialog.hDC)
        return TRUE;
    if (!app->GetPrinterDeviceDefaults(&dialog) && app->DoPrintDialog(&dialog) != IDOK)
        return FALSE;
    if (!dialog.hDC)
        dialog.hDC = CPrinterSettings::CreatePrinterDC(dialog);
    // A printer that cannot be reached (one named on the command line, say) is worth a word
    // when nobody chose it in a dialog just now: for a direct print as for a preview.
    if (!dialog.hDC)
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return dialog.hDC != nullptr;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    PrintDocument(info);
}

void CView::OnFilePrintDirect() {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    PrintDocument(info);
}

void CView::PrintDocument(CPrintInfo& info) {
    if (g_jobRunning)
        return;
    struct JobMark {
        JobMark() { g_jobRunning = true; }
        ~JobMark() { g_jobRunning = false; }
        JobMark(const JobMark&) = delete;
        JobMark& operator=(const JobMark&) = delete;
    } running;
    // The frame and this view stay until the job is over, whatever the messages it dispatches.
    CNestedLoop job(CNestedLoop::Kind::printJob);
    if (!OnPreparePrinting(&info))
        return;
    CPrinterNames printer = CPrinterSettings::ReadNames(info.m_pd.hDevNames);

    HWND owner = GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd;
    std::wstring outputFile;
    if ((info.m_pd.Flags & PD_PRINTTOFILE) && !PromptPrintFileName(owner, outputFile))
        return;

    CDC dc;
    dc.m_hDC = dc.m_hAttribDC = info.m_pd.hDC;
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    bool failed = true;
    try {
        failed = PrintPages(dc, info, owner, printer, outputFile);
    } catch (...) {
        OnEndPrinting(&dc, &info); // the view's end of a job comes however the job ends
        throw;
    }
    OnEndPrinting(&dc, &info);
    if (failed)
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

bool CView::PrintPages(CDC& dc, CPrintInfo& info, HWND owner, const CPrinterNames& printer,
                       const std::wstring& outputFile) {
    std::wstring title = m_pDocument ? m_pDocument->GetTitle() : L"";
    // A job that fails at any step is told, whether it could not start or broke off on the way;
    // one the user cancelled is not.
    bool failed = true;
    {
        PrintingBox box(owner, title, printer);
        SetAbortProc(dc.m_hDC, PrintAbortProc);

        DOCINFOW document{};
        document.cbSize = sizeof document;
        document.lpszDocName = title.c_str();
        document.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
        PrintJob job(dc, document);
        if (job.Started()) {
            bool pagesOut = true;
            UINT from = info.GetFromPage(), to = info.GetToPage();
            for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
                OnPrepareDC(&dc, &info);
                if (!info.m_bContinuePrinting)
                    break;
                box.ShowPageNumber(info.m_nCurPage);
                info.m_rectDraw = {0, 0, GetDeviceCaps(dc.m_hDC, HORZRES), GetDeviceCaps(dc.m_hDC, VERTRES)};
                if (StartPage(dc.m_hDC) <= 0) {
                    pagesOut = false;
                    break;
                }
                OnPrint(&dc, &info);
                if (EndPage(dc.m_hDC) <= 0 || !PrintAbortProc(dc.m_hDC, 0)) {
                    pagesOut = false;
                    break;
                }
            }
            // The job is cancelled unless it ends here.
            if (pagesOut && !g_userAbort)
                failed = !job.End();
            else
                failed = !g_userAbort;
        }
    }
    return failed;
}

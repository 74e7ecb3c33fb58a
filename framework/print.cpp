// Printing: the printer the application keeps, the print dialog, and the view's print loop.
#include "view.h"
#include "frame.h"
#include "winapp.h"

#include <commdlg.h>

// ---------------------------------------------------------------------------------------------
// The application's printer

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* printDialog) {
    if (!m_hDevNames) {
        PRINTDLGW query{};
        query.lStructSize = sizeof query;
        query.Flags = PD_RETURNDEFAULT;
        if (!PrintDlgW(&query))
            return FALSE;
        SelectPrinter(query.hDevNames, query.hDevMode, FALSE);
    }
    printDialog->hDevNames = m_hDevNames;
    printDialog->hDevMode = m_hDevMode;
    return m_hDevNames != nullptr;
}

INT_PTR CWinApp::DoPrintDialog(PRINTDLGW* printDialog) {
    // The dialog starts on the printer chosen last, and a new choice becomes the current one.
    PRINTDLGW query{};
    query.lStructSize = sizeof query;
    if (!m_hDevNames) {
        query.Flags = PD_RETURNDEFAULT;
        if (PrintDlgW(&query))
            SelectPrinter(query.hDevNames, query.hDevMode, FALSE);
    }
    printDialog->hDevNames = m_hDevNames;
    printDialog->hDevMode = m_hDevMode;
    BOOL chosen = PrintDlgW(printDialog);
    if (printDialog->hDevNames != m_hDevNames || printDialog->hDevMode != m_hDevMode)
        SelectPrinter(printDialog->hDevNames, printDialog->hDevMode, FALSE);
    return chosen ? IDOK : IDCANCEL;
}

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
    DoPrintDialog(&setup);
}

// ---------------------------------------------------------------------------------------------
// The print record

CPrintInfo::CPrintInfo() {
    m_pPD.lStructSize = sizeof m_pPD;
    m_pPD.nMinPage = 1;
    m_pPD.nMaxPage = 0xFFFF;
    m_pPD.nFromPage = 1;
    m_pPD.nToPage = 0xFFFF;
    m_pPD.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC;
}

CPrintInfo::~CPrintInfo() {
    if (m_pPD.hDC)
        DeleteDC(m_pPD.hDC);
}

UINT CPrintInfo::GetFromPage() const { return (m_pPD.Flags & PD_PAGENUMS) ? m_pPD.nFromPage : GetMinPage(); }

UINT CPrintInfo::GetToPage() const { return (m_pPD.Flags & PD_PAGENUMS) ? m_pPD.nToPage : GetMaxPage(); }

// ---------------------------------------------------------------------------------------------
// The view's part

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CView*) { OnEndPrinting(dc, info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    PRINTDLGW& dialog = info->m_pPD;
    dialog.hwndOwner = GetParentFrame() ? GetParentFrame()->m_hWnd : m_hWnd;
    if (info->m_bPreview || info->m_bDirect) {
        // No dialog unless there is no printer to take.
        if (!app->GetPrinterDeviceDefaults(&dialog) && app->DoPrintDialog(&dialog) != IDOK)
            return FALSE;
        if (!dialog.hDC) {
            auto* names = static_cast<DEVNAMES*>(GlobalLock(dialog.hDevNames));
            auto* mode = static_cast<DEVMODEW*>(GlobalLock(dialog.hDevMode));
            if (names) {
                auto* base = reinterpret_cast<const wchar_t*>(names);
                dialog.hDC = CreateDCW(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, mode);
            }
            if (mode)
                GlobalUnlock(dialog.hDevMode);
            if (names)
                GlobalUnlock(dialog.hDevNames);
        }
    } else if (app->DoPrintDialog(&dialog) != IDOK) {
        return FALSE;
    }
    return dialog.hDC != nullptr;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    CWinApp* app = AfxGetApp();
    CCommandLineInfo* commandLine = app->m_pCmdInfo;
    info.m_bDirect = AfxGetCurrentCommandId() == ID_FILE_PRINT_DIRECT ||
                     (commandLine && (commandLine->m_nShellCommand == CCommandLineInfo::FilePrint ||
                                      commandLine->m_nShellCommand == CCommandLineInfo::FilePrintTo));
    if (commandLine && commandLine->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
        // The printer named on the command line, without a dialog.
        info.m_pPD.hDC = CreateDCW(commandLine->m_strDriverName.c_str(), commandLine->m_strPrinterName.c_str(),
                                   commandLine->m_strPortName.empty() ? nullptr : commandLine->m_strPortName.c_str(),
                                   nullptr);
        if (!info.m_pPD.hDC) {
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return;
        }
    } else if (!OnPreparePrinting(&info)) {
        return;
    }

    CDC dc;
    dc.m_hDC = dc.m_hAttribDC = info.m_pPD.hDC;
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);

    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd && mainWnd->m_hWnd)
        EnableWindow(mainWnd->m_hWnd, FALSE);

    std::wstring title = m_pDocument ? m_pDocument->GetTitle() : L"";
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    bool started = StartDocW(dc.m_hDC, &document) > 0;
    if (!started) {
        if (mainWnd && mainWnd->m_hWnd)
            EnableWindow(mainWnd->m_hWnd, TRUE);
        OnEndPrinting(&dc, &info);
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    bool failed = false;
    UINT from = info.GetFromPage(), to = info.GetToPage();
    for (info.m_nCurPage = from; info.m_nCurPage <= to && !failed; ++info.m_nCurPage) {
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw = {0, 0, GetDeviceCaps(dc.m_hDC, HORZRES), GetDeviceCaps(dc.m_hDC, VERTRES)};
        if (StartPage(dc.m_hDC) <= 0) {
            failed = true;
            break;
        }
        OnPrint(&dc, &info);
        if (EndPage(dc.m_hDC) <= 0)
            failed = true;
    }
    if (failed)
        AbortDoc(dc.m_hDC);
    else
        EndDoc(dc.m_hDC);
    if (mainWnd && mainWnd->m_hWnd)
        EnableWindow(mainWnd->m_hWnd, TRUE);
    OnEndPrinting(&dc, &info);
}

void CView::OnFilePrintPreview() { AfxMessageBox(AFX_IDP_COMMAND_FAILURE); }

#include "preview.h"
#include "dialog.h"
#include "frame.h"
#include "resources.h"
#include "winapp.h"

#include <algorithm>

namespace {

// The bar is a plain dialog; its buttons' clicks go on to the preview window, its parent.
INT_PTR CALLBACK PreviewBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return FALSE; // the focus stays with the preview
    if (message == WM_COMMAND) {
        SendMessageW(GetParent(bar), WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

constexpr int kGap = 8;    // pixels around and between the sheets
constexpr int kShadow = 3; // the sheet's shadow, down and right

} // namespace

const CRuntimeClass CPreviewView::classCPreviewView = {"CPreviewView", 0xFFFF, nullptr, &CView::classCView};
const CRuntimeClass* CPreviewView::GetRuntimeClass() const { return &classCPreviewView; }

const MessageMap* CPreviewView::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnMessageEntry(WM_SIZE, &CPreviewView::OnSizeMessage),
        OnMessageEntry(WM_ERASEBKGND, &CPreviewView::OnEraseBackground),
        OnCommandEntry(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose),
        OnCommandEntry(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint),
        OnCommandEntry(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage),
        OnCommandEntry(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage),
        OnCommandEntry(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange),
        OnCommandEntry(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn),
        OnCommandEntry(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut),
        OnUpdateEntry(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage),
        OnUpdateEntry(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage),
        OnUpdateEntry(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn),
        OnUpdateEntry(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut),
    };
    static const MessageMap map = MakeMessageMap(CView::ThisMessageMap(), entries);
    return &map;
}

CPreviewView::~CPreviewView() {
    // The document only lent itself for the route: it does not list the preview among its views.
    m_pDocument = nullptr;
}

void CPreviewView::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------------------------
// Showing and closing

CPreviewView::SetUpResult CPreviewView::Prepare(CView* printView) {
    m_pPrintView = printView;
    m_pFrame = printView->GetParentFrame();
    if (!m_pFrame || m_pFrame->IsInPrintPreview() || !printView->m_hWnd)
        return SetUpResult::Failed;

    m_info = std::make_unique<CPrintInfo>();
    m_info->m_bPreview = TRUE;
    CWinApp* app = AfxGetApp();
    m_nPages = app && app->GetPreviewPages() == 2 ? 2 : 1;
    m_info->m_nNumPreviewPages = m_nPages;
    if (!printView->OnPreparePrinting(m_info.get()))
        return SetUpResult::Declined;
    m_printerDC.m_hDC = m_printerDC.m_hAttribDC = m_info->m_pd.hDC;
    m_printerDC.m_bPrinting = TRUE;

    m_hKeys = LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDR_PREVIEW_ACCEL));
    return m_hKeys ? SetUpResult::Ready : SetUpResult::Failed;
}

BOOL CPreviewView::CreateWindows() {
    // The print view gives up the pane's id first: the frame lays out whichever child wears it.
    HWND printView = m_pPrintView->m_hWnd;
    SetWindowLongPtrW(printView, GWLP_ID, AFX_IDW_PANE_SAVE);
    if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, m_pFrame, AFX_IDW_PANE_FIRST)) {
        SetWindowLongPtrW(printView, GWLP_ID, AFX_IDW_PANE_FIRST);
        return FALSE;
    }
    m_hBar = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDD_PREVIEW_TOOLBAR), m_hWnd,
                                PreviewBarProc, 0);
    if (!m_hBar) {
        SetWindowLongPtrW(printView, GWLP_ID, AFX_IDW_PANE_FIRST);
        DestroyWindow(); // frees this object
        return FALSE;
    }
    m_pDocument = m_pPrintView->m_pDocument;
    return TRUE;
}

void CPreviewView::ShowInFrame() {
    m_pFrame->SetPreviewMode(TRUE, m_hKeys);
    m_pPrintView->ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    ::ShowWindow(m_hBar, SW_SHOW);
    m_pFrame->SetActiveView(this);
    m_pFrame->RecalcLayout();

    m_pPrintView->OnBeginPrinting(&m_printerDC, m_info.get());
    ShowPage(1);
}

void CPreviewView::EndPreview() {
    CView* printView = m_pPrintView;
    CFrameWnd* frame = m_pFrame;
    POINT origin{0, 0};
    printView->OnEndPrintPreview(&m_printerDC, m_info.get(), origin, this);
    if (CWinApp* app = AfxGetApp())
        app->SetPreviewPages(static_cast<int>(m_nPages));

    // Everything back as it was: the view in the pane, the menu bar, the keys, the toolbar.
    SetWindowLongPtrW(m_hWnd, GWLP_ID, 0);
    SetWindowLongPtrW(printView->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
    ShowWindow(SW_HIDE);
    printView->ShowWindow(SW_SHOW);
    frame->SetActiveView(printView);
    frame->SetPreviewMode(FALSE);
    frame->RecalcLayout();
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    DestroyWindow(); // frees this object
}

void AfxClosePrintPreview(CFrameWnd* frame) {
    if (auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView()))
        preview->EndPreview();
}

void CView::OnFilePrintPreview() {
    auto preview = std::make_unique<CPreviewView>();
    switch (preview->Prepare(this)) {
    case CPreviewView::SetUpResult::Declined:
        return;
    case CPreviewView::SetUpResult::Failed:
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    case CPreviewView::SetUpResult::Ready:
        break;
    }
    CPreviewView* shown = AfxCreateOwned(std::move(preview), [](CPreviewView& made) { return made.CreateWindows(); });
    if (!shown) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    shown->ShowInFrame();
}

// ---------------------------------------------------------------------------------------------
// Pages

bool CPreviewView::PageExists(UINT page) {
    // The view decides, as when printing: without a page count only page 1 exists.
    UINT current = m_info->m_nCurPage;
    m_info->m_nCurPage = page;
    m_info->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&m_printerDC, m_info.get());
    bool exists = m_info->m_bContinuePrinting && page <= m_info->GetMaxPage();
    m_info->m_nCurPage = current;
    return exists;
}

void CPreviewView::ShowPage(UINT page) {
    m_info->m_nCurPage = PageExists(page) ? page : 1;
    if (CFrameWnd* frame = m_pFrame) {
        frame->SetPreviewIdleText(AfxPageNumberText(m_info->m_nCurPage));
    }
    UpdateBar();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CPreviewView::CanGoNext() const {
    // Without a page count there may always be another page; asking shows whether there is.
    return m_info->GetMaxPage() == 0xFFFF || m_info->m_nCurPage + m_nPages <= m_info->GetMaxPage();
}

void CPreviewView::UpdateBar() {
    if (!m_hBar)
        return;
    SetDlgItemTextW(m_hBar, AFX_ID_PREVIEW_NUMPAGE,
                    AfxLoadString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE).c_str());
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_PREV), m_info->m_nCurPage > 1);
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_NEXT), CanGoNext());
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_ZOOMIN), m_nZoom < kMaxZoom);
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_ZOOMOUT), m_nZoom > 0);
    // A button disabled while it had the focus would leave the keys nowhere.
    HWND focus = GetFocus();
    if (focus && IsChild(m_hBar, focus) && !IsWindowEnabled(focus))
        ::SetFocus(m_hWnd);
}

void CPreviewView::OnPreviewClose() { EndPreview(); }

void CPreviewView::OnPreviewPrint() {
    HWND frame = m_pFrame->m_hWnd;
    EndPreview();
    ::SendMessageW(frame, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPreviewView::OnNextPage() { ShowPage(m_info->m_nCurPage + 1); }

void CPreviewView::OnPrevPage() {
    if (m_info->m_nCurPage > 1)
        ShowPage(m_info->m_nCurPage - 1);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    m_info->m_nNumPreviewPages = m_nPages;
    if (CWinApp* app = AfxGetApp())
        app->SetPreviewPages(static_cast<int>(m_nPages));
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnZoomIn() {
    if (m_nZoom < kMaxZoom)
        ++m_nZoom;
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnZoomOut() {
    if (m_nZoom > 0)
        --m_nZoom;
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) { cmdUI->Enable(m_info->m_nCurPage > 1); }
void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) { cmdUI->Enable(CanGoNext()); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoom < kMaxZoom); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoom > 0); }

// ---------------------------------------------------------------------------------------------
// Layout and drawing

LRESULT CPreviewView::OnSizeMessage(WPARAM, LPARAM lParam) {
    if (m_hBar) {
        RECT bar{};
        GetWindowRect(m_hBar, &bar);
        SetWindowPos(m_hBar, nullptr, 0, 0, LOWORD(lParam), bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

LRESULT CPreviewView::OnEraseBackground(WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    return 1;
}

RECT CPreviewView::PagesArea() const {
    RECT area{};
    GetClientRect(m_hWnd, &area);
    if (m_hBar) {
        RECT bar{};
        GetWindowRect(m_hBar, &bar);
        area.top += bar.bottom - bar.top;
    }
    return area;
}

void CPreviewView::OnDraw(CDC* dc) {
    if (!m_info || !m_printerDC.m_hDC)
        return;
    HDC printer = m_printerDC.m_hDC;
    // The sheet keeps the paper's proportions: its size in inches, from the printer.
    const int paperWidth = GetDeviceCaps(printer, PHYSICALWIDTH) > 0 ? GetDeviceCaps(printer, PHYSICALWIDTH)
                                                                     : GetDeviceCaps(printer, HORZRES);
    const int paperHeight = GetDeviceCaps(printer, PHYSICALHEIGHT) > 0 ? GetDeviceCaps(printer, PHYSICALHEIGHT)
                                                                       : GetDeviceCaps(printer, VERTRES);
    const double inchesWide = static_cast<double>(paperWidth) / std::max(GetDeviceCaps(printer, LOGPIXELSX), 1);
    const double inchesHigh = static_cast<double>(paperHeight) / std::max(GetDeviceCaps(printer, LOGPIXELSY), 1);

    RECT area = PagesArea();
    const int slots = static_cast<int>(m_nPages);
    const int slotWidth = ((area.right - area.left) - (slots + 1) * kGap) / slots;
    const int slotHeight = (area.bottom - area.top) - 2 * kGap;
    if (slotWidth <= 0 || slotHeight <= 0 || inchesWide <= 0 || inchesHigh <= 0)
        return;
    const double scale = std::min(slotWidth / inchesWide, slotHeight / inchesHigh) * (m_nZoom + 1);
    const int sheetWidth = static_cast<int>(inchesWide * scale);
    const int sheetHeight = static_cast<int>(inchesHigh * scale);

    HDC screen = dc->m_hDC;
    for (int slot = 0; slot < slots; ++slot) {
        UINT page = m_info->m_nCurPage + static_cast<UINT>(slot);
        if (!PageExists(page))
            continue; // an empty place where a missing page would be
        const int slotLeft = area.left + kGap + slot * (slotWidth + kGap);
        RECT sheet{slotLeft + (slotWidth - sheetWidth) / 2, area.top + kGap + (slotHeight - sheetHeight) / 2, 0, 0};
        if (sheetHeight > slotHeight)
            sheet.top = area.top + kGap; // zoomed in: the top of the page stays in sight
        sheet.right = sheet.left + sheetWidth;
        sheet.bottom = sheet.top + sheetHeight;

        RECT shadow = sheet;
        OffsetRect(&shadow, kShadow, kShadow);
        FillRect(screen, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

        // The page itself, drawn by the view in printer units onto the sheet.
        int saved = SaveDC(screen);
        IntersectClipRect(screen, sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1);
        SetMapMode(screen, MM_ANISOTROPIC);
        SetWindowExtEx(screen, paperWidth, paperHeight, nullptr);
        SetViewportExtEx(screen, sheetWidth, sheetHeight, nullptr);
        SetViewportOrgEx(screen, sheet.left, sheet.top, nullptr);
        CDC pageDC;
        pageDC.m_hDC = screen;
        pageDC.m_hAttribDC = printer;
        pageDC.m_bPrinting = TRUE;
        UINT current = m_info->m_nCurPage;
        m_info->m_nCurPage = page;
        m_info->m_bContinuePrinting = TRUE;
        m_info->m_rectDraw = {0, 0, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
        m_pPrintView->OnPrepareDC(&pageDC, m_info.get());
        m_pPrintView->OnPrint(&pageDC, m_info.get());
        m_info->m_nCurPage = current;
        RestoreDC(screen, saved);
    }
}

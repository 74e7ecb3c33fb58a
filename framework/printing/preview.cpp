#include "printing/preview.h"
#include "windows/dialog.h"
#include "docview/frame.h"
#include "base/handles.h"
#include "base/resources.h"
#include "application/winapp.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The paper's size in the printer's pixels (its printable part where the driver tells no more).
SIZE PaperPixels(HDC printer) {
    const int width = GetDeviceCaps(printer, PHYSICALWIDTH);
    const int height = GetDeviceCaps(printer, PHYSICALHEIGHT);
    return {width > 0 ? width : GetDeviceCaps(printer, HORZRES), height > 0 ? height : GetDeviceCaps(printer, VERTRES)};
}

// Where the printable part begins on that paper (nowhere else than its corner when the paper is
// only the printable part).
POINT PrintableOffset(HDC printer) {
    if (GetDeviceCaps(printer, PHYSICALWIDTH) <= 0 || GetDeviceCaps(printer, PHYSICALHEIGHT) <= 0)
        return {0, 0};
    return {GetDeviceCaps(printer, PHYSICALOFFSETX), GetDeviceCaps(printer, PHYSICALOFFSETY)};
}

} // namespace

const CRuntimeClass CPreviewView::classCPreviewView = {"CPreviewView", 0xFFFF, nullptr, &CView::classCView};
const CRuntimeClass* CPreviewView::GetRuntimeClass() const { return &classCPreviewView; }

const MessageMap* CPreviewView::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnMessageEntry(WM_SIZE, &CPreviewView::OnSizeMessage),
        OnMessageEntry(WM_SETFOCUS, &CPreviewView::OnSetFocusMessage),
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
    CPreviewPages::Owner& owner = *this;
    m_pPages = AfxCreateOwned(std::make_unique<CPreviewPages>(owner),
                              [this](CPreviewPages& made) { return made.Create(this, AFX_IDW_PANE_FIRST); });
    if (!m_pPages || !m_bar.Create(m_hWnd, AfxGetResourceHandle(), AFX_IDD_PREVIEW_TOOLBAR)) {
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
    ::ShowWindow(m_bar.Handle(), SW_SHOW);
    m_pPages->ShowWindow(SW_SHOW);
    m_pFrame->SetActiveView(this);
    m_pFrame->RecalcLayout();

    m_pPrintView->OnBeginPrinting(&m_printerDC, m_info.get());
    Relayout();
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

// The view's preview command: it makes the window this room defines, so it is defined here.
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
    const int sheetsBefore = m_nSheetsWithPages;
    m_nSheetsWithPages = 1; // page 1 always exists
    while (m_nSheetsWithPages < static_cast<int>(m_nPages) &&
           PageExists(m_info->m_nCurPage + static_cast<UINT>(m_nSheetsWithPages)))
        ++m_nSheetsWithPages;
    // Next Page shows one page further on, which needs a page past the ones shown.
    m_bNextExists = m_nSheetsWithPages == static_cast<int>(m_nPages) && PageExists(m_info->m_nCurPage + m_nPages);
    if (m_nSheetsWithPages != sheetsBefore)
        Relayout(); // only sheets with a page take room
    if (CFrameWnd* frame = m_pFrame) {
        frame->SetPreviewIdleText(AfxPageNumberText(m_info->m_nCurPage));
    }
    UpdateBar();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CPreviewView::CanGoNext() const {
    // Without a page count there may always be another page: asking shows whether there is, and
    // brings page 1 back when there is not. With a count, it needs a page past the ones shown.
    return m_info->GetMaxPage() == 0xFFFF || m_bNextExists;
}

void CPreviewView::UpdateBar() {
    HWND bar = m_bar.Handle();
    if (!bar)
        return;
    SetDlgItemTextW(bar, AFX_ID_PREVIEW_NUMPAGE,
                    AfxLoadString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE).c_str());
    EnableWindow(GetDlgItem(bar, AFX_ID_PREVIEW_PREV), m_info->m_nCurPage > 1);
    EnableWindow(GetDlgItem(bar, AFX_ID_PREVIEW_NEXT), CanGoNext());
    EnableWindow(GetDlgItem(bar, AFX_ID_PREVIEW_ZOOMIN), m_zoom.CanZoomIn());
    EnableWindow(GetDlgItem(bar, AFX_ID_PREVIEW_ZOOMOUT), m_zoom.CanZoomOut());
}

// ---------------------------------------------------------------------------------------------
// The bar's keys

BOOL CPreviewView::PreTranslateMessage(MSG* msg) {
    HWND bar = m_bar.Handle();
    HWND pages = PagesWindow();
    if (!bar || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    // The preview's keys (the frame holds them while the preview is shown) come first, so that
    // Esc and the page keys work wherever the focus is, the bar's buttons included.
    if (m_pFrame && m_pFrame->PreTranslateMessage(msg))
        return TRUE;
    const bool inBar = IsChild(bar, msg->hwnd) != FALSE;
    if (!inBar && msg->hwnd != pages)
        return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        TabFrom(inBar ? msg->hwnd : nullptr, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    if (inBar)
        return IsDialogMessageW(bar, msg);
    if (msg->message == WM_SYSCHAR && msg->wParam != L' ') {
        // Alt+letter from the pages: the bar looks for the button with that letter underlined.
        // (Alt+Space stays the window menu's.)
        MSG forBar = *msg;
        forBar.hwnd = bar;
        return IsDialogMessageW(bar, &forBar);
    }
    return FALSE;
}

void CPreviewView::TabFrom(HWND from, bool back) {
    std::vector<HWND> stops;
    HWND bar = m_bar.Handle();
    for (HWND child = GetWindow(bar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && ::IsWindowEnabled(child) && (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP))
            stops.push_back(child);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto found = std::find(stops.begin(), stops.end(), from);
    std::ptrdiff_t index = found != stops.end() ? found - stops.begin() : (back ? count : -1);
    index += back ? -1 : 1;
    if (index < 0 || index >= count) {
        ::SetFocus(PagesWindow());
        return;
    }
    // As the dialog itself moves it, so that the button becomes the default one for Enter.
    ::SendMessageW(bar, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(stops[static_cast<size_t>(index)]), TRUE);
}

void CPreviewView::OnPreviewClose() { EndPreview(); }

void CPreviewView::OnPreviewPrint() {
    HWND frame = m_pFrame->m_hWnd;
    EndPreview();
    ::SendMessageW(frame, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPreviewView::OnNextPage() {
    if (CanGoNext())
        ShowPage(m_info->m_nCurPage + 1);
}

void CPreviewView::OnPrevPage() {
    if (m_info->m_nCurPage > 1)
        ShowPage(m_info->m_nCurPage - 1);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    m_info->m_nNumPreviewPages = m_nPages;
    if (CWinApp* app = AfxGetApp())
        app->SetPreviewPages(static_cast<int>(m_nPages));
    Relayout();
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnZoomIn() { Zoom(&PreviewZoom::ZoomIn); }
void CPreviewView::OnZoomOut() { Zoom(&PreviewZoom::ZoomOut); }

void CPreviewView::Zoom(void (PreviewZoom::*change)()) {
    (m_zoom.*change)();
    Relayout();
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::ClickedSheet(POINT at) {
    m_zoom.Step();
    m_pPages->Relayout(&at, &at);
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) { cmdUI->Enable(m_info->m_nCurPage > 1); }
void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) { cmdUI->Enable(CanGoNext()); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) { cmdUI->Enable(m_zoom.CanZoomIn()); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) { cmdUI->Enable(m_zoom.CanZoomOut()); }

// ---------------------------------------------------------------------------------------------
// Layout and drawing

LRESULT CPreviewView::OnSizeMessage(WPARAM, LPARAM lParam) {
    // The bar takes what its buttons need at this width; the pages the rest.
    const int width = LOWORD(lParam);
    const int barHeight = std::min(m_bar.LayOut(width), static_cast<int>(HIWORD(lParam)));
    if (m_pPages)
        SetWindowPos(m_pPages->m_hWnd, nullptr, 0, barHeight, width, HIWORD(lParam) - barHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CPreviewView::OnSetFocusMessage(WPARAM, LPARAM) {
    // The keys scroll the pages: the focus given to the preview goes to them.
    if (HWND pages = PagesWindow())
        ::SetFocus(pages);
    return 0;
}

PaperSize CPreviewView::Paper() const {
    HDC printer = m_printerDC.m_hDC;
    if (!printer)
        return {};
    const SIZE paper = PaperPixels(printer);
    return {static_cast<double>(paper.cx) / std::max(GetDeviceCaps(printer, LOGPIXELSX), 1),
            static_cast<double>(paper.cy) / std::max(GetDeviceCaps(printer, LOGPIXELSY), 1)};
}

PreviewSheets CPreviewView::Sheets() const {
    return {Paper(), static_cast<int>(m_nPages), m_nSheetsWithPages, m_zoom.Factor()};
}

void CPreviewView::Relayout() {
    if (m_pPages && m_info)
        m_pPages->Relayout();
}

void CPreviewView::OnDraw(CDC*) {
    // The pages window draws the sheets; the preview itself is covered by it and the bar.
}

void CPreviewView::DrawPage(HDC screen, int slot, const RECT& sheet) {
    if (!m_info || !m_printerDC.m_hDC)
        return;
    HDC printer = m_printerDC.m_hDC;
    // The page itself, drawn by the view in printer units onto the sheet. The screen's state and
    // the current page are put back however the drawing ends.
    SavedDCState saved(screen);
    if (!saved)
        return;
    IntersectClipRect(screen, sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1);
    MapPageOntoSheet(screen, PaperPixels(printer), PrintableOffset(printer), sheet);
    CDC pageDC;
    pageDC.m_hDC = screen;
    pageDC.m_hAttribDC = printer;
    pageDC.m_bPrinting = TRUE;
    RestoredValue<UINT> page(m_info->m_nCurPage, m_info->m_nCurPage + static_cast<UINT>(slot));
    m_info->m_bContinuePrinting = TRUE;
    m_info->m_rectDraw = {0, 0, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
    m_pPrintView->OnPrepareDC(&pageDC, m_info.get());
    m_pPrintView->OnPrint(&pageDC, m_info.get());
}

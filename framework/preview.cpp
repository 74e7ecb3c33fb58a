#include "preview.h"
#include "dialog.h"
#include "frame.h"
#include "resources.h"
#include "winapp.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The bar is a plain dialog; its buttons' clicks go on to the preview window, its parent.
INT_PTR CALLBACK PreviewBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return FALSE; // the focus stays with the preview
    if (message == WM_COMMAND) {
        HWND preview = GetParent(bar);
        SendMessageW(preview, WM_COMMAND, wParam, lParam);
        // A clicked button took the focus, or lost it when it was disabled: give it back, so that
        // the keys scroll the pages. (Close and Print have destroyed the bar by now.)
        HWND focus = GetFocus();
        if (IsWindow(bar) && (!focus || IsChild(bar, focus)))
            SetFocus(preview);
        return TRUE;
    }
    return FALSE;
}

constexpr int kShadow = 3; // the sheet's shadow, down and right
constexpr int kLine = 20;  // pixels an arrow key or a line of the wheel scrolls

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

// How far a turn of the wheel scrolls, in pixels, for a view of `page` pixels that way.
int WheelPixels(int delta, int page) {
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    const int notch = lines == WHEEL_PAGESCROLL ? page : static_cast<int>(lines) * kLine;
    return MulDiv(delta, notch, WHEEL_DELTA);
}

// Where a request of a scroll bar leads, from the current position.
LONG ScrollBarTarget(HWND window, int bar, WORD request, LONG current, LONG page) {
    switch (request) {
    case SB_LINEUP:
        return current - kLine;
    case SB_LINEDOWN:
        return current + kLine;
    case SB_PAGEUP:
        return current - page;
    case SB_PAGEDOWN:
        return current + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return LONG_MAX;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        return GetScrollInfo(window, bar, &info) ? info.nTrackPos : current;
    }
    default:
        return current;
    }
}

} // namespace

const CRuntimeClass CPreviewView::classCPreviewView = {"CPreviewView", 0xFFFF, nullptr, &CView::classCView};
const CRuntimeClass* CPreviewView::GetRuntimeClass() const { return &classCPreviewView; }

const MessageMap* CPreviewView::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnMessageEntry(WM_SIZE, &CPreviewView::OnSizeMessage),
        OnMessageEntry(WM_ERASEBKGND, &CPreviewView::OnEraseBackground),
        OnMessageEntry(WM_SETCURSOR, &CPreviewView::OnSetCursorMessage),
        OnMessageEntry(WM_LBUTTONDOWN, &CPreviewView::OnLeftButtonDown),
        OnMessageEntry(WM_LBUTTONDBLCLK, &CPreviewView::OnLeftButtonDown),
        OnMessageEntry(WM_MOUSEWHEEL, &CPreviewView::OnMouseWheel),
        OnMessageEntry(WM_MOUSEHWHEEL, &CPreviewView::OnMouseHorizontalWheel),
        OnMessageEntry(WM_KEYDOWN, &CPreviewView::OnKeyDown),
        OnMessageEntry(WM_HSCROLL, &CPreviewView::OnHorizontalScroll),
        OnMessageEntry(WM_VSCROLL, &CPreviewView::OnVerticalScroll),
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
    m_hMagnifier = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDC_MAGNIFY));
    return m_hKeys && m_hMagnifier ? SetUpResult::Ready : SetUpResult::Failed;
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
    if (!m_hBar)
        return;
    SetDlgItemTextW(m_hBar, AFX_ID_PREVIEW_NUMPAGE,
                    AfxLoadString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE).c_str());
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_PREV), m_info->m_nCurPage > 1);
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_NEXT), CanGoNext());
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_ZOOMIN), m_zoom.CanZoomIn());
    EnableWindow(GetDlgItem(m_hBar, AFX_ID_PREVIEW_ZOOMOUT), m_zoom.CanZoomOut());
}

// ---------------------------------------------------------------------------------------------
// The bar's keys

BOOL CPreviewView::PreTranslateMessage(MSG* msg) {
    if (!m_hBar || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    // The preview's keys (the frame holds them while the preview is shown) come first, so that
    // Esc and the page keys work wherever the focus is, the bar's buttons included.
    if (m_pFrame && m_pFrame->PreTranslateMessage(msg))
        return TRUE;
    const bool inBar = IsChild(m_hBar, msg->hwnd) != FALSE;
    if (!inBar && msg->hwnd != m_hWnd)
        return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        TabFrom(inBar ? msg->hwnd : nullptr, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    if (inBar)
        return IsDialogMessageW(m_hBar, msg);
    if (msg->message == WM_SYSCHAR && msg->wParam != L' ') {
        // Alt+letter from the pages: the bar looks for the button with that letter underlined.
        // (Alt+Space stays the window menu's.)
        MSG forBar = *msg;
        forBar.hwnd = m_hBar;
        return IsDialogMessageW(m_hBar, &forBar);
    }
    return FALSE;
}

void CPreviewView::TabFrom(HWND from, bool back) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(m_hBar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && ::IsWindowEnabled(child) && (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP))
            stops.push_back(child);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto found = std::find(stops.begin(), stops.end(), from);
    std::ptrdiff_t index = found != stops.end() ? found - stops.begin() : (back ? count : -1);
    index += back ? -1 : 1;
    if (index < 0 || index >= count) {
        ::SetFocus(m_hWnd);
        return;
    }
    // As the dialog itself moves it, so that the button becomes the default one for Enter.
    ::SendMessageW(m_hBar, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(stops[static_cast<size_t>(index)]), TRUE);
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

void CPreviewView::ZoomAt(POINT client) {
    const POINT origin = ViewOrigin();
    const POINT at{client.x - origin.x, client.y - origin.y};
    m_zoom.Step();
    Relayout(&at, &at);
    ShowPage(m_info->m_nCurPage);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) { cmdUI->Enable(m_info->m_nCurPage > 1); }
void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) { cmdUI->Enable(CanGoNext()); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) { cmdUI->Enable(m_zoom.CanZoomIn()); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) { cmdUI->Enable(m_zoom.CanZoomOut()); }

// ---------------------------------------------------------------------------------------------
// Layout and scrolling

POINT CPreviewView::ViewOrigin() const {
    RECT bar{};
    if (m_hBar)
        GetWindowRect(m_hBar, &bar);
    return {0, bar.bottom - bar.top};
}

SIZE CPreviewView::AreaWithoutScrollBars() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    const LONG width = client.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const LONG height = client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    return {width, std::max(height - ViewOrigin().y, LONG{0})};
}

PaperSize CPreviewView::Paper() const {
    HDC printer = m_printerDC.m_hDC;
    if (!printer)
        return {};
    const SIZE paper = PaperPixels(printer);
    return {static_cast<double>(paper.cx) / std::max(GetDeviceCaps(printer, LOGPIXELSX), 1),
            static_cast<double>(paper.cy) / std::max(GetDeviceCaps(printer, LOGPIXELSY), 1)};
}

void CPreviewView::Relayout(const POINT* from, const POINT* to) {
    if (!m_hWnd || !m_info)
        return;
    const PreviewLayout before = m_layout;
    const PreviewViewport seen = m_viewport;
    const SIZE area = AreaWithoutScrollBars();
    m_layout = PreviewLayout(Paper(), area, static_cast<int>(m_nPages), m_nSheetsWithPages, m_zoom.Factor());
    const ScrollBarChoice bars =
        ChooseScrollBars(m_layout.Content(), area, {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)});
    // The page point the user was looking at stays in sight: before the first layout there is
    // none, and the top left of the pages comes first.
    const POINT seenCentre{seen.View().cx / 2, seen.View().cy / 2};
    const PagePoint page =
        before.Sheet().cx > 0 ? before.ToPage(seen.ToContent(from ? *from : seenCentre)) : PagePoint{0, 0, 0};
    const POINT centre{bars.view.cx / 2, bars.view.cy / 2};
    m_viewport = ViewportShowing(m_layout, bars.view, page, to ? *to : centre);
    UpdateScrollBars(bars);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreviewView::UpdateScrollBars(const ScrollBarChoice& bars) {
    // Showing or hiding a bar resizes the client area, and WM_SIZE comes back here meanwhile.
    m_bLayingOut = true;
    ShowScrollBar(m_hWnd, SB_HORZ, bars.horizontal);
    ShowScrollBar(m_hWnd, SB_VERT, bars.vertical);
    const SIZE content = m_viewport.Content();
    const SIZE view = m_viewport.View();
    const POINT position = m_viewport.Position();
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (bars.horizontal) {
        info.nMax = content.cx - 1;
        info.nPage = static_cast<UINT>(view.cx);
        info.nPos = position.x;
        SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    }
    if (bars.vertical) {
        info.nMax = content.cy - 1;
        info.nPage = static_cast<UINT>(view.cy);
        info.nPos = position.y;
        SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    m_bLayingOut = false;
}

void CPreviewView::ScrollTo(POINT position) {
    const PreviewViewport moved = m_viewport.ScrolledTo(position);
    const POINT before = m_viewport.Position();
    const POINT after = moved.Position();
    if (after.x == before.x && after.y == before.y)
        return;
    m_viewport = moved;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    if (after.x != before.x) {
        info.nPos = after.x;
        SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    }
    if (after.y != before.y) {
        info.nPos = after.y;
        SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    // Only the pages move; the button bar above them stays.
    RECT pages{};
    GetClientRect(m_hWnd, &pages);
    pages.top = ViewOrigin().y;
    ScrollWindowEx(m_hWnd, before.x - after.x, before.y - after.y, &pages, &pages, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
}

int CPreviewView::PageSlotAt(POINT client) const {
    const POINT origin = ViewOrigin();
    if (client.y < origin.y)
        return -1;
    const int slot = m_layout.SlotAt(m_viewport.ToContent({client.x - origin.x, client.y - origin.y}));
    return slot < m_nSheetsWithPages ? slot : -1;
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

LRESULT CPreviewView::OnSetCursorMessage(WPARAM wParam, LPARAM lParam) {
    POINT pointer{};
    if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && GetCursorPos(&pointer) &&
        ScreenToClient(m_hWnd, &pointer) && PageSlotAt(pointer) >= 0) {
        SetCursor(m_hMagnifier);
        return TRUE;
    }
    return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT CPreviewView::OnLeftButtonDown(WPARAM, LPARAM lParam) {
    ::SetFocus(m_hWnd);
    const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (PageSlotAt(client) >= 0)
        ZoomAt(client);
    return 0;
}

LRESULT CPreviewView::OnMouseWheel(WPARAM wParam, LPARAM) {
    // Turning the wheel away scrolls up; with Shift it scrolls sideways, to the left.
    const int delta = -GET_WHEEL_DELTA_WPARAM(wParam);
    if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT)
        ScrollBy(WheelPixels(delta, m_viewport.View().cx), 0);
    else
        ScrollBy(0, WheelPixels(delta, m_viewport.View().cy));
    return 0;
}

LRESULT CPreviewView::OnMouseHorizontalWheel(WPARAM wParam, LPARAM) {
    ScrollBy(WheelPixels(GET_WHEEL_DELTA_WPARAM(wParam), m_viewport.View().cx), 0);
    return 0;
}

LRESULT CPreviewView::OnKeyDown(WPARAM wParam, LPARAM lParam) {
    // Page Up and Page Down are the preview's keys for the pages: they never get here.
    const POINT position = m_viewport.Position();
    switch (wParam) {
    case VK_UP:
        ScrollBy(0, -kLine);
        return 0;
    case VK_DOWN:
        ScrollBy(0, kLine);
        return 0;
    case VK_LEFT:
        ScrollBy(-kLine, 0);
        return 0;
    case VK_RIGHT:
        ScrollBy(kLine, 0);
        return 0;
    case VK_HOME:
        ScrollTo({position.x, 0});
        return 0;
    case VK_END:
        ScrollTo({position.x, LONG_MAX});
        return 0;
    default:
        return DefWindowProc(WM_KEYDOWN, wParam, lParam);
    }
}

LRESULT CPreviewView::OnHorizontalScroll(WPARAM wParam, LPARAM) {
    const POINT position = m_viewport.Position();
    ScrollTo({ScrollBarTarget(m_hWnd, SB_HORZ, LOWORD(wParam), position.x, m_viewport.View().cx), position.y});
    return 0;
}

LRESULT CPreviewView::OnVerticalScroll(WPARAM wParam, LPARAM) {
    const POINT position = m_viewport.Position();
    ScrollTo({position.x, ScrollBarTarget(m_hWnd, SB_VERT, LOWORD(wParam), position.y, m_viewport.View().cy)});
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing

LRESULT CPreviewView::OnSizeMessage(WPARAM, LPARAM lParam) {
    if (m_hBar) {
        RECT bar{};
        GetWindowRect(m_hBar, &bar);
        SetWindowPos(m_hBar, nullptr, 0, 0, LOWORD(lParam), bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!m_bLayingOut)
        Relayout(); // the middle of what was seen stays in the middle
    return 0;
}

LRESULT CPreviewView::OnEraseBackground(WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    return 1;
}

void CPreviewView::OnDraw(CDC* dc) {
    if (!m_info || !m_printerDC.m_hDC)
        return;
    HDC printer = m_printerDC.m_hDC;
    const SIZE paper = PaperPixels(printer);
    const SIZE sheetSize = m_layout.Sheet();
    const POINT bar = ViewOrigin();
    const POINT shift = m_viewport.ToView({0, 0});
    HDC screen = dc->m_hDC;
    for (int slot = 0; slot < m_nSheetsWithPages && sheetSize.cx > 0; ++slot) {
        RECT sheet = m_layout.SheetRect(slot);
        OffsetRect(&sheet, bar.x + shift.x, bar.y + shift.y);

        RECT shadow = sheet;
        OffsetRect(&shadow, kShadow, kShadow);
        FillRect(screen, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

        // The page itself, drawn by the view in printer units onto the sheet.
        int saved = SaveDC(screen);
        IntersectClipRect(screen, sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1);
        MapPageOntoSheet(screen, paper, PrintableOffset(printer), sheet);
        CDC pageDC;
        pageDC.m_hDC = screen;
        pageDC.m_hAttribDC = printer;
        pageDC.m_bPrinting = TRUE;
        UINT current = m_info->m_nCurPage;
        m_info->m_nCurPage = current + static_cast<UINT>(slot);
        m_info->m_bContinuePrinting = TRUE;
        m_info->m_rectDraw = {0, 0, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
        m_pPrintView->OnPrepareDC(&pageDC, m_info.get());
        m_pPrintView->OnPrint(&pageDC, m_info.get());
        m_info->m_nCurPage = current;
        RestoreDC(screen, saved);
    }
}

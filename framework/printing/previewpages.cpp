/*
 * Shows the preview's sheets in a child window and turns scroll bar, wheel, key and mouse input
 * into scrolling or clicks for the owner. Two values carry the state: the layout says where the
 * sheets lie in the content, the viewport which part of it is seen. Relayout replaces both from
 * the owner's answer, then sets the bars and repaints. Wheel, keys and bars change only the
 * position and all end in ScrollTo, which leaves the limits to the viewport. Painting and hit
 * tests read both, so they must be up to date before anything is invalidated.
 */
#include "printing/previewpages.h"
#include "base/dpi.h"
#include "base/handles.h"
#include "res/fwres.h"
#include "base/resources.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kShadow = 3; // the sheet's shadow, down and right, at 100 %
constexpr int kLine = 20;  // what an arrow key or a line of the wheel scrolls, at 100 %

// How far a turn of the wheel scrolls, in pixels, for a view of `page` pixels that way.
int WheelPixels(int delta, int page, int line) {
    // The user's setting is lines per notch, or WHEEL_PAGESCROLL for a whole view, which has to be
    // tested before the value is used as a number. With 3 lines of 20 pixels a notch is 60; a fine
    // wheel that reports a delta of 30 instead of 120 scrolls 15. The sign of the delta carries
    // through.
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    const int notch = lines == WHEEL_PAGESCROLL ? page : static_cast<int>(lines) * line;
    return MulDiv(delta, notch, WHEEL_DELTA);
}

// Where a request of a scroll bar leads, from the current position.
LONG ScrollBarTarget(HWND window, int bar, WORD request, LONG current, LONG page, int line) {
    // One switch serves both bars, as the horizontal requests have the same values as the vertical
    // ones. The results are not limited here: a line up from 0 gives a negative position and the
    // bottom is LONG_MAX, so the caller must pass them through the viewport.
    switch (request) {
    case SB_LINEUP:
        return current - line;
    case SB_LINEDOWN:
        return current + line;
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
        // The message itself carries only 16 bits of the thumb's position; asking the bar gives
        // all 32, which tall content needs.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        return GetScrollInfo(window, bar, &info) ? info.nTrackPos : current;
    }
    default:
        return current;
    }
}

} // namespace

const MessageMap* CPreviewPages::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnMessageEntry(WM_SIZE, &CPreviewPages::OnSizeMessage),
        OnMessageEntry(WM_ERASEBKGND, &CPreviewPages::OnEraseBackground),
        OnMessageEntry(WM_PAINT, &CPreviewPages::OnPaintMessage),
        OnMessageEntry(WM_SETCURSOR, &CPreviewPages::OnSetCursorMessage),
        OnMessageEntry(WM_LBUTTONDOWN, &CPreviewPages::OnLeftButtonDown),
        OnMessageEntry(WM_LBUTTONDBLCLK, &CPreviewPages::OnLeftButtonDown),
        OnMessageEntry(WM_MOUSEWHEEL, &CPreviewPages::OnMouseWheel),
        OnMessageEntry(WM_MOUSEHWHEEL, &CPreviewPages::OnMouseHorizontalWheel),
        OnMessageEntry(WM_KEYDOWN, &CPreviewPages::OnKeyDown),
        OnMessageEntry(WM_HSCROLL, &CPreviewPages::OnHorizontalScroll),
        OnMessageEntry(WM_VSCROLL, &CPreviewPages::OnVerticalScroll),
    };
    // Built once and shared by all windows of the class. A double click goes to the same handler
    // as a single one, so two quick clicks count as two.
    static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
    return &map;
}

BOOL CPreviewPages::Create(CWnd* preview, UINT id) {
    // The cursor is loaded first, so a failure here leaves no window behind. The window starts
    // empty and without WS_VISIBLE: the preview has to size and show it.
    m_hMagnifier = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDC_MAGNIFY));
    if (!m_hMagnifier)
        return FALSE;
    return CreateEx(0, AfxFrameOrViewClassName(), L"", WS_CHILD | WS_TABSTOP, RECT{0, 0, 0, 0}, preview, id);
}

// The object goes with its window: it must come from new, and nobody may delete it or use it after
// the window is destroyed.
void CPreviewPages::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------------------------
// Layout and scrolling

int CPreviewPages::Line() const { return AfxScaleToDpi(kLine, AfxDpiOfWindow(m_hWnd)); }

SIZE CPreviewPages::ScrollBarSizes() const {
    const UINT dpi = AfxDpiOfWindow(m_hWnd);
    // The vertical bar's width and the horizontal bar's height, in the order ChooseScrollBars
    // expects.
    return {AfxSystemMetric(SM_CXVSCROLL, dpi), AfxSystemMetric(SM_CYHSCROLL, dpi)};
}

SIZE CPreviewPages::AreaWithoutScrollBars() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    const SIZE bars = ScrollBarSizes();
    // The client area excludes the bars now shown, so their sizes are added back: 983 pixels
    // beside a bar of 17 give 1000. The sheets' size thus does not depend on which bars happen to
    // be visible, and showing one cannot start another round of layout.
    return {client.right + ((style & WS_VSCROLL) ? bars.cx : 0), client.bottom + ((style & WS_HSCROLL) ? bars.cy : 0)};
}

void CPreviewPages::Relayout(const POINT* from, const POINT* to) {
    if (!m_hWnd)
        return;
    // Copies of the old state, taken before the members are replaced: `from` is a point of the old
    // view and means nothing in the new layout.
    const PreviewLayout before = m_layout;
    const PreviewViewport seen = m_viewport;
    const SIZE area = AreaWithoutScrollBars();
    const PreviewSheets sheets = m_owner.Sheets();
    m_layout = PreviewLayout(sheets.paper, area, sheets.slots, sheets.sheets, sheets.zoomFactor,
                             AfxScaleToDpi(PreviewLayout::kGapAtNormalDpi, AfxDpiOfWindow(m_hWnd)));
    const ScrollBarChoice bars = ChooseScrollBars(m_layout.Content(), area, ScrollBarSizes());
    // The page point the user was looking at stays in sight: before the first layout there is
    // none, and the top left of the pages comes first.
    const POINT seenCentre{seen.View().cx / 2, seen.View().cy / 2};
    const PagePoint page =
        before.Sheet().cx > 0 ? before.ToPage(seen.ToContent(from ? *from : seenCentre)) : PagePoint{0, 0, 0};
    const POINT centre{bars.view.cx / 2, bars.view.cy / 2};
    // `from` was read in the old view, `to` applies to the new one. Without them the centre is
    // kept: the page point at 400,300 in a view of 800 by 600 moves to 500,300 in one of 1000 by
    // 600. The viewport must be set before UpdateScrollBars, which reads it.
    m_viewport = ViewportShowing(m_layout, bars.view, page, to ? *to : centre);
    UpdateScrollBars(bars);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreviewPages::UpdateScrollBars(const ScrollBarChoice& bars) {
    // Showing or hiding a bar resizes the client area, and WM_SIZE comes back here meanwhile.
    m_bLayingOut = true;
    ShowScrollBar(m_hWnd, SB_HORZ, bars.horizontal);
    ShowScrollBar(m_hWnd, SB_VERT, bars.vertical);
    const SIZE content = m_viewport.Content();
    const SIZE view = m_viewport.View();
    const POINT position = m_viewport.Position();
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (bars.horizontal) {
        // The bar's range includes its last value, and the furthest position is nMax - nPage + 1.
        // Content of 1500 in a view of 1000 gives 1499 - 1000 + 1 = 500, exactly the hidden part.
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

void CPreviewPages::ScrollTo(POINT position) {
    const PreviewViewport moved = m_viewport.ScrolledTo(position);
    const POINT before = m_viewport.Position();
    const POINT after = moved.Position();
    // At the edge the limited position equals the old one, so a held key or a turning wheel
    // repaints nothing.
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
    // The pixels move against the position: from 100 to 160 the picture shifts up by 60, and only
    // the uncovered strip is erased and painted again. That paint uses m_viewport, which is why it
    // was replaced first.
    ScrollWindowEx(m_hWnd, before.x - after.x, before.y - after.y, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
}

int CPreviewPages::PageSlotAt(POINT client) const {
    const int slot = m_layout.SlotAt(m_viewport.ToContent(client));
    // The owner may show fewer pages than the last layout had, until the next Relayout; such a
    // slot counts as none. The -1 for a miss passes through.
    return slot < m_owner.Sheets().sheets ? slot : -1;
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

LRESULT CPreviewPages::OnSetCursorMessage(WPARAM wParam, LPARAM lParam) {
    POINT pointer{};
    // WM_SETCURSOR brings no position, so the pointer is asked for. HTCLIENT leaves out the scroll
    // bars; they and the grey around the sheets get the default cursor.
    if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && GetCursorPos(&pointer) &&
        ScreenToClient(m_hWnd, &pointer) && PageSlotAt(pointer) >= 0) {
        SetCursor(m_hMagnifier);
        return TRUE;
    }
    return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT CPreviewPages::OnLeftButtonDown(WPARAM, LPARAM lParam) {
    ::SetFocus(m_hWnd);
    const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A click on the grey only takes the focus, which brings the keys here.
    if (PageSlotAt(client) >= 0)
        m_owner.ClickedSheet(client);
    return 0;
}

LRESULT CPreviewPages::OnMouseWheel(WPARAM wParam, LPARAM) {
    // Turning the wheel away scrolls up; with Shift it scrolls sideways, to the left.
    const int delta = -GET_WHEEL_DELTA_WPARAM(wParam);
    if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT)
        ScrollBy(WheelPixels(delta, m_viewport.View().cx, Line()), 0);
    else
        ScrollBy(0, WheelPixels(delta, m_viewport.View().cy, Line()));
    return 0;
}

LRESULT CPreviewPages::OnMouseHorizontalWheel(WPARAM wParam, LPARAM) {
    // Here a positive delta means right, the way positions grow, so unlike the vertical wheel it
    // is not negated.
    ScrollBy(WheelPixels(GET_WHEEL_DELTA_WPARAM(wParam), m_viewport.View().cx, Line()), 0);
    return 0;
}

LRESULT CPreviewPages::OnKeyDown(WPARAM wParam, LPARAM lParam) {
    // Page Up and Page Down are the preview's keys for the pages: they never get here.
    const POINT position = m_viewport.Position();
    const int line = Line();
    switch (wParam) {
    case VK_UP:
        ScrollBy(0, -line);
        return 0;
    case VK_DOWN:
        ScrollBy(0, line);
        return 0;
    case VK_LEFT:
        ScrollBy(-line, 0);
        return 0;
    case VK_RIGHT:
        ScrollBy(line, 0);
        return 0;
    case VK_HOME:
        ScrollTo({position.x, 0});
        return 0;
    case VK_END:
        // Beyond any content; the viewport brings it back to the last position, as for SB_BOTTOM.
        ScrollTo({position.x, LONG_MAX});
        return 0;
    default:
        return DefWindowProc(WM_KEYDOWN, wParam, lParam);
    }
}

LRESULT CPreviewPages::OnHorizontalScroll(WPARAM wParam, LPARAM) {
    const POINT position = m_viewport.Position();
    ScrollTo({ScrollBarTarget(m_hWnd, SB_HORZ, LOWORD(wParam), position.x, m_viewport.View().cx, Line()), position.y});
    return 0;
}

LRESULT CPreviewPages::OnVerticalScroll(WPARAM wParam, LPARAM) {
    const POINT position = m_viewport.Position();
    ScrollTo({position.x, ScrollBarTarget(m_hWnd, SB_VERT, LOWORD(wParam), position.y, m_viewport.View().cy, Line())});
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing

LRESULT CPreviewPages::OnSizeMessage(WPARAM, LPARAM) {
    // ShowScrollBar sends WM_SIZE from within UpdateScrollBars. The viewport is then already made
    // for the view with its new bars, and a nested Relayout would start over in the middle of
    // setting them.
    if (!m_bLayingOut)
        Relayout(); // the middle of what was seen stays in the middle
    return 0;
}

LRESULT CPreviewPages::OnEraseBackground(WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Fills the background for good: painting adds only the sheets, and returning 1 tells the
    // system that nothing is left to erase.
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    return 1;
}

LRESULT CPreviewPages::OnPaintMessage(WPARAM, LPARAM) {
    PaintDC paint(m_hWnd);
    HDC screen = paint.get();
    if (!screen)
        return 0;
    const SIZE sheetSize = m_layout.Sheet();
    const POINT shift = m_viewport.ToView({0, 0});
    const int shadow = AfxScaleToDpi(kShadow, AfxDpiOfWindow(m_hWnd));
    // The owner's count may have changed since the last layout; the smaller one keeps to slots
    // that are both laid out and filled. Before the first layout the sheet's width is 0 and
    // nothing is drawn.
    const int sheets = std::min(m_owner.Sheets().sheets, m_layout.Slots());
    for (int slot = 0; slot < sheets && sheetSize.cx > 0; ++slot) {
        RECT sheet = m_layout.SheetRect(slot);
        OffsetRect(&sheet, shift.x, shift.y);
        // Drawn from back to front: of a shadow moved by 3 pixels the sheet leaves just the strips
        // at the right and bottom, and the page comes last, over the white paper and its frame.
        RECT shade = sheet;
        OffsetRect(&shade, shadow, shadow);
        FillRect(screen, &shade, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(screen, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        m_owner.DrawPage(screen, slot, sheet);
    }
    return 0;
}

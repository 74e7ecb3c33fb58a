#include "bars/toolframe.h"
#include "base/dpi.h"
#include "windows/dragloop.h"

#include <cstdlib>

namespace {
constexpr DWORD kFloatStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kFloatExStyle = WS_EX_TOOLWINDOW;
// Posted to a tool frame when its main frame becomes active. The system keeps the tool frames
// above the frame that owns them, but under Wine the frame made active is shown over them all the
// same, and the clicks made on them go to it: put back on top, they are shown and clicked again.
// Where the order of windows has not changed (a box that closes), Wine restacks nothing here.
constexpr UINT kRaiseOverOwner = 0x036F;
} // namespace

const CRuntimeClass CMiniDockFrameWnd::classCMiniDockFrameWnd = {"CMiniDockFrameWnd", 0xFFFF, nullptr,
                                                                 &CWnd::classCWnd};
const CRuntimeClass* CMiniDockFrameWnd::GetRuntimeClass() const { return &classCMiniDockFrameWnd; }

SIZE CMiniDockFrameWnd::WindowSizeFor(SIZE barSize) {
    RECT rect{0, 0, barSize.cx, barSize.cy};
    AdjustWindowRectEx(&rect, kFloatStyle, FALSE, kFloatExStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CMiniDockFrameWnd::Create(CBarSite& site, CControlBar* bar, POINT topLeft) {
    m_pDockSite = &site;
    m_bCaptionActive = GetActiveWindow() == site.Frame().m_hWnd;
    const wchar_t* className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    SIZE size = WindowSizeFor(bar->CalcFloatingLayout());
    // Owned by the main frame: it stays above it, goes with it and is never in the task bar.
    if (!CreateEx(kFloatExStyle, className, bar->GetWindowText().c_str(), kFloatStyle, topLeft.x, topLeft.y, size.cx,
                  size.cy, site.Frame().m_hWnd, 0, nullptr))
        return FALSE;
    // Never activated itself, it is told once how to draw its caption before it is first shown.
    SendMessage(WM_NCACTIVATE, m_bCaptionActive);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout() {
    if (!m_pBar || !m_hWnd)
        return;
    SIZE size = WindowSizeFor(m_pBar->CalcFloatingLayout());
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::OnSizing(WPARAM edge, RECT* rect) {
    // The frame takes the size of the layout that best fits what the user pulled it to: by
    // width when a side or a corner moves, by height when the top or bottom edge does.
    SIZE frame = WindowSizeFor(SIZE{0, 0});
    bool byHeight = edge == WMSZ_TOP || edge == WMSZ_BOTTOM;
    int length = byHeight ? (rect->bottom - rect->top) - frame.cy : (rect->right - rect->left) - frame.cx;
    SIZE size = WindowSizeFor(m_pBar->CalcDynamicLayout(length, byHeight));
    // The edge across from the one pulled stays where it is.
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        rect->left = rect->right - size.cx;
    else
        rect->right = rect->left + size.cx;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        rect->top = rect->bottom - size.cy;
    else
        rect->bottom = rect->top + size.cy;
}

void CMiniDockFrameWnd::TrackSize(UINT edge, POINT start) {
    // Our own loop rather than the system's: the system's activates the tool frame, and under Wine
    // the main frame, once active again, is then drawn over the frame it owns.
    RECT startRect{};
    GetWindowRect(m_hWnd, &startRect);
    const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    HWND self = m_hWnd;
    RunCaptureLoop(self, [&](const MSG& msg) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            ReleaseCapture(); // the frame keeps the size it has
            return true;
        }
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP)
            return false;
        RECT rect = startRect;
        const LONG dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
        if (left)
            rect.left += dx;
        if (right)
            rect.right += dx;
        if (top)
            rect.top += dy;
        if (bottom)
            rect.bottom += dy;
        OnSizing(edge, &rect);
        SetWindowPos(self, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (msg.message == WM_LBUTTONUP)
            ReleaseCapture();
        return true;
    });
}

bool CMiniDockFrameWnd::IsSecondClick(POINT point, LONG time) const {
    return m_lastClickTime != 0 && static_cast<UINT>(time - m_lastClickTime) <= GetDoubleClickTime() &&
           std::abs(point.x - m_lastClick.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(point.y - m_lastClick.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

void CMiniDockFrameWnd::DockBack() {
    m_lastClickTime = 0;
    // Back on the dock bar it came from; that destroys this frame.
    m_pDockSite->dockAgain(m_pBar);
}

void CMiniDockFrameWnd::OnCaptionPressed(POINT point) {
    LONG time = GetMessageTime();
    // Our own drag loop eats the system's double-click detection: a second click soon after a
    // first one that left the frame where it was counts as a double click.
    if (IsSecondClick(point, time)) {
        DockBack();
        return;
    }
    RECT before{};
    GetWindowRect(m_hWnd, &before);
    HWND self = m_hWnd;
    m_pBar->BeginDrag(point);
    // The drag may have docked the bar, and this frame is then gone.
    if (FromHandlePermanent(self) != this)
        return;
    RECT after{};
    GetWindowRect(m_hWnd, &after);
    bool stayed = EqualRect(&before, &after) != FALSE;
    m_lastClickTime = stayed ? time : 0;
    m_lastClick = point;
}

bool CMiniDockFrameWnd::OnNcLButtonDown(WPARAM hit, LPARAM lParam) {
    if (hit == HTCAPTION && m_pBar && m_pDockSite) {
        OnCaptionPressed(AfxPointOf(lParam));
        return true;
    }
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        TrackSize(static_cast<UINT>(hit - HTLEFT + WMSZ_LEFT), AfxPointOf(lParam));
        return true;
    }
    return false;
}

void CMiniDockFrameWnd::OnCloseBox() {
    // The close box hides the bar, as the View menu would.
    if (m_pBar && m_pDockSite)
        m_pDockSite->hide(m_pBar);
}

void CMiniDockFrameWnd::OnMouseActivate() {
    // A click on the bar leaves the main frame the active window, with its menu and keyboard
    // focus, so the tool frame itself is never activated. But nothing else brings the program
    // forward either: the system does that for a caption press in its own drag, which ours
    // replaces, or for a click it may activate. So a click while another program is active brings
    // the main frame forward first; the click then goes on to act, and the caption follows.
    HWND main = m_pDockSite ? m_pDockSite->Frame().m_hWnd : nullptr;
    if (main && GetForegroundWindow() != main && IsWindowEnabled(main))
        SetForegroundWindow(main);
}

void CMiniDockFrameWnd::FollowFrameActivation(bool active) {
    m_bCaptionActive = active;
    SendMessage(WM_NCACTIVATE, active);
    // Once the activation has run its course: see kRaiseOverOwner.
    if (active)
        ::PostMessageW(m_hWnd, kRaiseOverOwner, 0, 0);
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        OnMouseActivate();
        return MA_NOACTIVATE;
    case kRaiseOverOwner:
        if (m_pDockSite && GetForegroundWindow() == m_pDockSite->Frame().m_hWnd && ::IsWindowVisible(m_hWnd))
            SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    case WM_NCACTIVATE:
        // A palette of the main frame: its caption is drawn active while the frame is active.
        return CWnd::WindowProc(message, m_bCaptionActive, lParam);
    case WM_NCLBUTTONDOWN:
        if (OnNcLButtonDown(wParam, lParam))
            return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && m_pBar && m_pDockSite) {
            DockBack();
            return 0;
        }
        break;
    case WM_SIZING:
        if (m_pBar) {
            OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
            return TRUE;
        }
        break;
    case WM_SIZE:
        if (m_pBar && m_pBar->m_hWnd)
            SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_CLOSE:
        OnCloseBox();
        return 0;
    case kDpiChangedMessage:
        AfxTakeSuggestedRect(m_hWnd, lParam);
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
        // Commands and notifications of the bar belong to the main frame.
        if (m_pDockSite && m_pDockSite->Frame().m_hWnd)
            return m_pDockSite->Frame().SendMessage(message, wParam, lParam);
        break;
    case WM_SYSCOLORCHANGE:
        // The bar is not a child of the main frame while it floats: pass the news on here.
        SendMessageToDescendants(message, wParam, lParam, FALSE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::PostNcDestroy() {
    // Its bar is gone already (a child goes before its parent) and was forgotten then, or it was
    // docked again before this frame was destroyed.
    delete this;
}

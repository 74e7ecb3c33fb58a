#include "miniframe.h"
#include "bars.h"
#include "frame.h"
#include "resources.h"

#include <cstdlib>

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
} // namespace

const CRuntimeClass CMiniDockFrameWnd::classCMiniDockFrameWnd = {"CMiniDockFrameWnd", sizeof(CMiniDockFrameWnd), 0xFFFF,
                                                                 nullptr, &CWnd::classCWnd};
const CRuntimeClass* CMiniDockFrameWnd::GetRuntimeClass() const { return &classCMiniDockFrameWnd; }

SIZE CMiniDockFrameWnd::WindowSizeFor(SIZE barSize) {
    RECT rect{0, 0, barSize.cx, barSize.cy};
    AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CMiniDockFrameWnd::Create(CFrameWnd* dockSite, CControlBar* bar, POINT topLeft) {
    m_pDockSite = dockSite;
    m_pBar = bar;
    const wchar_t* className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    SIZE size = WindowSizeFor(bar->CalcDynamicLayout(bar->m_nFloatLength, FALSE));
    // Owned by the main frame: it stays above it, goes with it and is never in the task bar.
    if (!CreateEx(kExStyle, className, bar->GetWindowText().c_str(), kStyle, topLeft.x, topLeft.y, size.cx, size.cy,
                  dockSite->m_hWnd, 0, nullptr))
        return FALSE;
    bar->m_pFloatFrame = this;
    SetParent(bar->m_hWnd, m_hWnd);
    SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout() {
    if (!m_pBar || !m_hWnd)
        return;
    SIZE size = WindowSizeFor(m_pBar->CalcDynamicLayout(m_pBar->m_nFloatLength, FALSE));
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
    SetCapture(self);
    MSG msg;
    while (GetCapture() == self) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            ReleaseCapture();
            continue;
        }
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            DispatchMessageW(&msg);
            continue;
        }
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
    }
    if (GetCapture() == self)
        ReleaseCapture();
}

void CMiniDockFrameWnd::DockAgain() {
    // Back on the dock bar it came from; that destroys this frame.
    m_pDockSite->DockControlBar(m_pBar, m_pBar->m_nLastDockId);
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        // Clicking the bar leaves the main frame active, with its menu and keyboard focus.
        return MA_NOACTIVATE;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && m_pBar && m_pDockSite) {
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            LONG time = GetMessageTime();
            // Our own drag loop eats the system's double-click detection: a second click soon
            // after a first one that left the frame where it was counts as a double click.
            if (m_lastClickTime != 0 && static_cast<UINT>(time - m_lastClickTime) <= GetDoubleClickTime() &&
                std::abs(point.x - m_lastClick.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                std::abs(point.y - m_lastClick.y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
                m_lastClickTime = 0;
                DockAgain();
                return 0;
            }
            RECT before{};
            GetWindowRect(m_hWnd, &before);
            HWND self = m_hWnd;
            m_pBar->BeginDrag(point);
            // The drag may have docked the bar, and this frame is then gone.
            if (FromHandlePermanent(self) != this)
                return 0;
            RECT after{};
            GetWindowRect(m_hWnd, &after);
            bool stayed = EqualRect(&before, &after) != FALSE;
            m_lastClickTime = stayed ? time : 0;
            m_lastClick = point;
            return 0;
        }
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
            TrackSize(static_cast<UINT>(wParam - HTLEFT + WMSZ_LEFT),
                      POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && m_pBar && m_pDockSite) {
            m_lastClickTime = 0;
            DockAgain();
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
        // The close box hides the bar, as the View menu would.
        if (m_pBar && m_pDockSite)
            m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
        // Commands and notifications of the bar belong to the main frame.
        if (m_pDockSite && m_pDockSite->m_hWnd)
            return m_pDockSite->SendMessage(message, wParam, lParam);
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
    if (m_pBar && m_pBar->m_pFloatFrame == this)
        m_pBar->m_pFloatFrame = nullptr;
    delete this;
}

/*
 * Runs a mouse drag in a message loop of its own and draws the outline that goes with one. The
 * loop lasts as long as the given window holds the capture, so the callback or a dispatched
 * handler ends the drag by letting the capture go. The outline's four popups are made when first
 * shown, then moved or hidden and reused until the object is destroyed.
 */
#include "windows/dragloop.h"
#include "base/dpi.h"
#include "base/handles.h"
#include "base/resources.h"
#include "windows/winthread.h"

#include <algorithm>

void RunCaptureLoop(HWND window, const std::function<bool(const MSG&)>& input) {
    // Declared before the capture so that it is destroyed after it: a close kept during the drag
    // is posted only once the mouse is let go.
    CNestedLoop captureLoop;
    MouseCapture capture(window); // let go also when `input` throws
    MSG msg;
    while (GetCapture() == window) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            break; // no more messages to be had: the drag ends where it is
        if (!got) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // leave the quit for the main loop
            break;
        }
        if (!input(msg))
            DispatchMessageW(&msg);
    }
}

namespace {
constexpr int kOutlineThickness = 3; // at 100 %

HWND CreateOutlineSide() {
    static const wchar_t* const kClass = L"ZelFw:DragOutline";
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DDKSHADOW + 1);
        wc.lpszClassName = kClass;
        // After a failure the flag stays false, so the next call tries again.
        registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (!registered)
            return nullptr;
    }
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, L"", WS_POPUP, 0, 0, 0, 0,
                           nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
}
} // namespace

DragOutline::~DragOutline() {
    for (HWND side : m_sides)
        if (side)
            DestroyWindow(side);
}

void DragOutline::Show(const RECT& rect, UINT dpi) {
    const int k = AfxScaleToDpi(kOutlineThickness, dpi);
    const RECT sides[] = {{rect.left, rect.top, rect.right, rect.top + k},
                          {rect.left, rect.bottom - k, rect.right, rect.bottom},
                          {rect.left, rect.top + k, rect.left + k, rect.bottom - k},
                          {rect.right - k, rect.top + k, rect.right, rect.bottom - k}};
    for (std::size_t i = 0; i < m_sides.size(); ++i) {
        if (!m_sides[i] && !(m_sides[i] = CreateOutlineSide()))
            return;
        const RECT& side = sides[i];
        // With k = 3 and a rectangle 4 high, the left side would run from top + 3 to top + 1; its
        // height of -2 becomes 0.
        SetWindowPos(m_sides[i], HWND_TOPMOST, side.left, side.top, std::max<LONG>(side.right - side.left, 0),
                     std::max<LONG>(side.bottom - side.top, 0), SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Paints at once, as WM_PAINT otherwise waits behind the other messages in the queue.
        UpdateWindow(m_sides[i]);
    }
}

void DragOutline::Hide() {
    for (HWND side : m_sides)
        if (side)
            ShowWindow(side, SW_HIDE);
}

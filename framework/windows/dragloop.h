// The pieces every drag of the mouse is made of: a loop that follows the mouse while a window
// holds the capture, and the outline shown where the dragged thing would land.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

// The point a mouse message carries in its lParam (signed: a point left of or above a monitor).
inline POINT AfxPointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Takes the capture for `window` and runs the thread's messages until the capture goes: `input`
// sees each message first and answers whether it took it; the others are dispatched. The loop
// also ends when no more messages can be had; a quit request is left for the main loop.
void RunCaptureLoop(HWND window, const std::function<bool(const MSG&)>& input);

// The outline shown while a bar is dragged: four thin popups above every window, one for each
// side. Windows rather than XOR drawing on the screen, so that nothing under them has to be
// restored; plain rectangles rather than one window shaped as a frame, whose shape the system
// cuts to the window's size at the time it is set, so that a side was left out or drawn solid
// when the outline changed its shape.
class DragOutline {
public:
    DragOutline() = default;
    ~DragOutline();
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    // Sides as thick as `dpi` makes them (the DPI of the window being dragged over).
    void Show(const RECT& rect, UINT dpi);
    void Hide();

private:
    std::array<HWND, 4> m_sides{}; // top, bottom, left, right
};

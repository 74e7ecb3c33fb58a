// The screen's pixel density: the program declares that it draws for it itself, and sizes
// follow the DPI of the window they are for.
#pragma once

#include <windows.h>

constexpr UINT kNormalDpi = USER_DEFAULT_SCREEN_DPI; // 100 %

// Messages of systems newer than the one the program is built for: a top-level window moved to
// a screen of another DPI (wParam: the new DPI; lParam: the rectangle the system suggests), and
// each of its children once it has been resized.
constexpr UINT kDpiChangedMessage = 0x02E0;
constexpr UINT kDpiChangedAfterParentMessage = 0x02E3;

// Tells the system, before the first window, that the program scales itself: per monitor where
// the system offers it, else for the whole screen. Without it the system stretches the
// program's windows as bitmaps, blurred.
void AfxDeclareDpiAwareness();

// The DPI `window` is shown at (the screen's, where the system tells no window's own).
UINT AfxDpiOfWindow(HWND window);
// A system metric at that DPI.
int AfxSystemMetric(int index, UINT dpi);
// The fonts and sizes of window captions, menus and the status bar at that DPI.
NONCLIENTMETRICSW AfxNonClientMetrics(UINT dpi);
// A top-level window moved to a screen of another DPI takes the rectangle the system suggests
// (kDpiChangedMessage's lParam), which keeps it as large to the eye. Dialogs are left to the
// system, which rescales them itself.
void AfxTakeSuggestedRect(HWND window, LPARAM suggested);
// A length given for 100 %, at that DPI.
inline int AfxScaleToDpi(int atNormalDpi, UINT dpi) { return MulDiv(atNormalDpi, static_cast<int>(dpi), kNormalDpi); }

// The screen's pixel density: the program declares that it draws for it itself, and sizes
// follow the DPI of the window they are for.
#pragma once

#include <windows.h>

constexpr UINT kNormalDpi = USER_DEFAULT_SCREEN_DPI; // 100 %

// Tells the system, before the first window, that the program scales itself: per monitor where
// the system offers it, else for the whole screen. Without it the system stretches the
// program's windows as bitmaps, blurred.
void AfxDeclareDpiAwareness();

// The DPI `window` is shown at (the screen's, where the system tells no window's own).
UINT AfxDpiOfWindow(HWND window);
// A system metric at that DPI.
int AfxSystemMetric(int index, UINT dpi);
// A length given for 100 %, at that DPI.
inline int AfxScaleToDpi(int atNormalDpi, UINT dpi) { return MulDiv(atNormalDpi, static_cast<int>(dpi), kNormalDpi); }

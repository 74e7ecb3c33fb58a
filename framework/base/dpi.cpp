/*
 * Answers DPI questions with the newer user32 functions where they exist, and with screen-wide
 * values otherwise. Each function looks up its entry point once, on first use, and keeps the
 * result in a static. ScreenDpi is the common fallback, both for a window's DPI and as the base
 * from which fonts are rescaled.
 */
#include "base/dpi.h"
#include "base/handles.h"
#include "base/ondemand.h"

namespace {

// Newer than the system the program is built for: looked up in user32 when there.
using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// GetModuleHandleW adds no reference, so the handle must not be freed.
HMODULE User32() { return GetModuleHandleW(L"user32.dll"); }

// Never returns 0: without a device context or a usable value it gives kNormalDpi, so callers can
// divide by it.
UINT ScreenDpi() {
    WindowDC screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kNormalDpi;
}

} // namespace

void AfxDeclareDpiAwareness() {
    static const auto perMonitor =
        AfxLookUpFunction<SetProcessDpiAwarenessContextFunction>(User32(), "SetProcessDpiAwarenessContext");
    if (perMonitor && perMonitor(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    SetProcessDPIAware(); // fails only when the awareness is already set, which is as good
}

UINT AfxDpiOfWindow(HWND window) {
    static const auto ofWindow = AfxLookUpFunction<GetDpiForWindowFunction>(User32(), "GetDpiForWindow");
    // GetDpiForWindow gives 0 for an invalid window, which leads to the screen's DPI just as a
    // null window does.
    const UINT dpi = ofWindow && window ? ofWindow(window) : 0;
    return dpi ? dpi : ScreenDpi();
}

int AfxSystemMetric(int index, UINT dpi) {
    static const auto forDpi = AfxLookUpFunction<GetSystemMetricsForDpiFunction>(User32(), "GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

NONCLIENTMETRICSW AfxNonClientMetrics(UINT dpi) {
    static const auto forDpi =
        AfxLookUpFunction<SystemParametersInfoForDpiFunction>(User32(), "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    // The system checks this size, so it must be set before either call.
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics;
    // Else the screen's metrics, their fonts scaled from the screen's DPI.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics; // no font named: the caller's stock font stands in
    // Font heights are in proportion to the DPI: a height of -12 on a 96 DPI screen becomes -18
    // for 144. MulDiv rounds and keeps the sign, which marks a character height rather than a cell
    // height.
    const UINT screen = ScreenDpi();
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont, &metrics.lfStatusFont,
                           &metrics.lfMessageFont})
        font->lfHeight = MulDiv(font->lfHeight, static_cast<int>(dpi), static_cast<int>(screen));
    return metrics;
}

void AfxTakeSuggestedRect(HWND window, LPARAM suggested) {
    const auto* rect = reinterpret_cast<const RECT*>(suggested);
    if (!rect)
        return;
    // The rectangle holds edges, while SetWindowPos wants a width and height. The flags keep the
    // window's place in the stacking order and leave activation alone.
    SetWindowPos(window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

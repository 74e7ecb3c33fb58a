#include "base/dpi.h"
#include "base/handles.h"
#include "base/ondemand.h"

namespace {

// Newer than the system the program is built for: looked up in user32 when there.
using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

HMODULE User32() { return GetModuleHandleW(L"user32.dll"); }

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
    const UINT dpi = ofWindow && window ? ofWindow(window) : 0;
    return dpi ? dpi : ScreenDpi();
}

int AfxSystemMetric(int index, UINT dpi) {
    static const auto forDpi = AfxLookUpFunction<GetSystemMetricsForDpiFunction>(User32(), "GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

// Window enumeration for tests and the benchmark: one callback of the right calling convention
// (EnumWindows' callbacks are __stdcall on 32-bit Windows, which a lambda cannot convert to),
// with the caller's code passed through LPARAM.
#pragma once

#include <windows.h>

#include <functional>

namespace zeltest {

// Returns true to go on, false to stop.
using WindowVisitor = std::function<bool(HWND)>;

inline BOOL CALLBACK visitWindow(HWND hwnd, LPARAM visitor) {
    return (*reinterpret_cast<const WindowVisitor*>(visitor))(hwnd) ? TRUE : FALSE;
}

// Visits every top-level window when `parent` is null, otherwise every descendant of `parent`.
inline void forEachWindow(HWND parent, const WindowVisitor& visit) {
    auto lp = reinterpret_cast<LPARAM>(&visit);
    if (parent)
        EnumChildWindows(parent, visitWindow, lp);
    else
        EnumWindows(visitWindow, lp);
}

// The first window `forEachWindow` visits that `accept` takes, or null.
inline HWND findWindowWhere(HWND parent, const std::function<bool(HWND)>& accept) {
    HWND found = nullptr;
    forEachWindow(parent, [&](HWND hwnd) {
        if (!accept(hwnd))
            return true;
        found = hwnd;
        return false;
    });
    return found;
}

} // namespace zeltest

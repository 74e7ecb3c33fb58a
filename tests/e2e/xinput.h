// Real input and screen captures for end-to-end tests: xdotool (XTEST) and ImageMagick's import
// on the X display that shows the Wine desktop (the Wine desktop sits at 0,0 of the X screen, so
// Windows screen coordinates are X coordinates).
//
// Wine starts a Unix program from CreateProcess but gives no handle to wait on, so each command
// runs through /bin/sh, which leaves a marker file once the program is done.
#pragma once

#include <windows.h>

#include <string>

#include "driver.h"

namespace zeltest {

// The Windows name of a Unix path, on Wine's Z: drive, which maps the Unix root.
inline std::wstring unixToWindows(const std::string& path) {
    std::wstring windows = L"Z:";
    for (char c : path)
        windows += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return windows;
}

// Runs a shell command line on the Unix side and waits until it has finished.
inline bool unixShell(const std::string& command, Timeout timeout = 20s) {
    static int counter = 0;
    const std::string marker =
        "/tmp/zel-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::wstring markerPath = unixToWindows(marker);
    const std::string line = "Z:\\bin\\sh -c \"" + command + "; touch " + marker + "\"";
    std::wstring wide(line.begin(), line.end()); // ASCII only
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine gives a Unix program no real process or thread handle (a null and a stray value), so
    // nothing is closed here: closing the stray value closed one of our own handles.
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    bool done = waitUntil([&] { return GetFileAttributesW(markerPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeout);
    DeleteFileW(markerPath.c_str());
    return done;
}

inline bool xdotool(const std::string& arguments) { return unixShell("xdotool " + arguments); }

inline std::string xy(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Presses the left button at `from`, moves in a few steps to `to` and releases it there.
inline bool dragMouse(POINT from, POINT to) {
    POINT a{from.x + (to.x - from.x) / 4 + 6, from.y + (to.y - from.y) / 4 + 6};
    POINT b{from.x + (to.x - from.x) * 3 / 4, from.y + (to.y - from.y) * 3 / 4};
    return xdotool("mousemove " + xy(from) + " mousedown 1 sleep 0.1 mousemove " + xy(a) + " sleep 0.1 mousemove " +
                   xy(b) + " sleep 0.1 mousemove " + xy(to) + " sleep 0.2 mouseup 1 sleep 0.2");
}

// Saves a rectangle of the screen as a picture file (the format follows the extension).
inline bool captureScreen(const RECT& r, const std::string& unixPath) {
    return unixShell("import -window root -crop " + std::to_string(r.right - r.left) + "x" +
                     std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) + "+" + std::to_string(r.top) +
                     " +repage -depth 8 " + unixPath);
}

// Where pictures for the documentation go, when the ZEL_DOC_IMAGES variable names a folder.
inline std::string docImagesFolder() {
    char buffer[512];
    DWORD n = GetEnvironmentVariableA("ZEL_DOC_IMAGES", buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

} // namespace zeltest

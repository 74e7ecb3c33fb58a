// What a person does to Zel, from outside: keys typed and clicks made through xdotool on the X
// display, and what they can see afterwards (drop-down menus, dialogs, bars), read from the
// windows themselves. Keys go to the window that has the X focus, so a story starts by clicking
// into Zel's view.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"
#include "support/each_window.h"
#include "xinput.h"

namespace zeltest::story {

inline constexpr int kViewId = 0xE900;

inline RECT windowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

inline RECT clientOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline RECT unite(const RECT& a, const RECT& b) {
    RECT r{};
    UnionRect(&r, &a, &b);
    return r;
}

// Keys in xdotool's names ("ctrl+s", "alt+f", "Return"), pressed one after the other at a
// person's pace, so that Wine sees each press and release on its own.
inline bool press(const std::string& keys) { return unixShell("xdotool key --delay 150 " + keys); }

// Text typed character by character (no single quotes in it: it goes through sh).
inline bool typeText(const std::string& text) { return unixShell("xdotool type --delay 40 '" + text + "'"); }

inline bool click(POINT p) { return unixShell("xdotool mousemove " + xy(p) + " sleep 0.1 click 1"); }

// Clicks into the view, so that Zel's window has the keyboard.
inline bool clickIntoView(const ZelProcess& zel) {
    return click(centre(windowRect(GetDlgItem(zel.mainWindow(), kViewId))));
}

// The window that has the keyboard focus in Zel's input thread (null if none).
inline HWND focusOf(const ZelProcess& zel) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(zel.mainWindow(), nullptr);
    return thread && GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// Waits until the keyboard focus is inside this window (a dialog that has finished opening).
inline bool waitFocusIn(const ZelProcess& zel, HWND window, Timeout timeout = kDefaultTimeout) {
    return waitUntil(
        [&] {
            HWND focus = focusOf(zel);
            return focus && (focus == window || IsChild(window, focus));
        },
        timeout);
}

// The visible drop-down menu windows of the process (class #32768), topmost first.
inline std::vector<HWND> dropDowns(const ZelProcess& zel) {
    std::vector<HWND> found;
    forEachWindow(nullptr, [&](HWND hwnd) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == zel.pid() && IsWindowVisible(hwnd) && className(hwnd) == L"#32768")
            found.push_back(hwnd);
        return true;
    });
    return found;
}

inline HWND waitDropDown(const ZelProcess& zel, Timeout timeout = kDefaultTimeout) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            auto menus = dropDowns(zel);
            found = menus.empty() ? nullptr : menus.front();
            return found != nullptr;
        },
        timeout);
    return found;
}

inline bool waitNoDropDown(const ZelProcess& zel, Timeout timeout = kDefaultTimeout) {
    return waitUntil([&] { return dropDowns(zel).empty(); }, timeout);
}

// The point in the middle of item `index` (from 0) of a drop-down of `count` items of equal
// height (a drop-down without separators).
inline POINT dropDownItem(HWND menu, int index, int count) {
    RECT r = clientOnScreen(menu);
    int height = r.bottom - r.top;
    return {(r.left + r.right) / 2, r.top + height * (2 * index + 1) / (2 * count)};
}

// A descendant of `parent` whose text is exactly `text` (null if none).
inline HWND findChildWithText(HWND parent, const std::wstring& text) {
    return findWindowWhere(parent, [&](HWND hwnd) { return windowText(hwnd) == text; });
}

// Rectangles of a toolbar's items on the screen, read through the program's memory: Zel's docked
// toolbar, or the one given (a floating toolbar is not under the main window).
inline std::vector<RECT> toolbarItemRects(const ZelProcess& zel, HWND toolbar) {
    std::vector<RECT> rects;
    DWORD_PTR count = 0;
    if (!toolbar || !SendMessageTimeoutW(toolbar, TB_BUTTONCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count))
        return rects;
    void* remote = VirtualAllocEx(zel.handle(), nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote)
        return rects;
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD_PTR ok = 0;
        RECT r{};
        SIZE_T got = 0;
        if (SendMessageTimeoutW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                                &ok) &&
            ok && ReadProcessMemory(zel.handle(), remote, &r, sizeof r, &got)) {
            MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&r), 2);
            rects.push_back(r);
        }
    }
    VirtualFreeEx(zel.handle(), remote, 0, MEM_RELEASE);
    return rects;
}
inline std::vector<RECT> toolbarItemRects(const ZelProcess& zel) { return toolbarItemRects(zel, zel.toolbar()); }

// Saves a picture of this part of the screen for the documentation, when ZEL_DOC_IMAGES is set.
inline bool saveDocImage(const std::string& name, const RECT& r) {
    std::string folder = docImagesFolder();
    return folder.empty() || captureScreen(r, folder + "/" + name);
}

inline std::string narrowAscii(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace zeltest::story

// The program's key table, pressed key by key through the system's own translation.
#include "resource.h"
#include "framework.h"

#include <gtest/gtest.h>

namespace {
// A window that is not shown catches the WM_COMMAND sent when a simulated key press matches an
// entry of the accelerator table. Press sets the thread's keyboard state, has the key message
// translated and returns what RecordCommands stored in this variable. Since the variable is
// shared, presses must run one after another.
UINT g_lastCommand = 0;

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        g_lastCommand = LOWORD(wParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Presses the key with exactly the given modifiers held and returns the command sent, or 0.
UINT Press(HWND target, HACCEL table, UINT key, bool ctrl, bool shift, bool alt) {
    BYTE state[256] = {};
    // The high bit, 0x80, marks a key as down.
    if (ctrl)
        state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    if (shift)
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (alt)
        state[VK_MENU] = state[VK_LMENU] = 0x80;
    SetKeyboardState(state);
    // Cleared first, so a key without a match returns 0 and not the previous press's command.
    g_lastCommand = 0;
    MSG msg{target, static_cast<UINT>(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), key, 1, 0, {0, 0}};
    // The command is sent, not posted: the window procedure has run by the time this returns, and
    // no message loop is needed.
    TranslateAcceleratorW(target, table, &msg);
    BYTE released[256] = {};
    // The keyboard state outlives this call, so modifiers left down would affect later code on the
    // thread.
    SetKeyboardState(released);
    return g_lastCommand;
}
} // namespace

TEST(Accelerators, EachKeySendsTheCommandOfItsFirstMatchingEntry) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordCommands;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelAcceleratorProbe";
    RegisterClassW(&wc);
    HWND target =
        CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(target, nullptr);
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);

    struct Case {
        const char* name;
        UINT key;
        bool ctrl, shift, alt;
        UINT command; // 0: nothing is sent
    };
    // Modifiers must match exactly: Ctrl+S saves, while Ctrl+Shift+S expects 0.
    const Case cases[] = {
        {"Ctrl+N", 'N', true, false, false, ID_FILE_NEW},
        {"Ctrl+O", 'O', true, false, false, ID_FILE_OPEN},
        {"Ctrl+S", 'S', true, false, false, ID_FILE_SAVE},
        {"Ctrl+P prints, never copies", 'P', true, false, false, ID_FILE_PRINT},
        {"Ctrl+E", 'E', true, false, false, ID_EDIT_UNDO},
        {"Ctrl+X", 'X', true, false, false, ID_EDIT_CUT},
        {"Ctrl+V", 'V', true, false, false, ID_EDIT_PASTE},
        {"Alt+Backspace", VK_BACK, false, false, true, ID_EDIT_UNDO},
        {"Shift+Delete", VK_DELETE, false, true, false, ID_EDIT_CUT},
        {"Ctrl+Insert", VK_INSERT, true, false, false, ID_EDIT_COPY},
        {"Shift+Insert", VK_INSERT, false, true, false, ID_EDIT_PASTE},
        {"F6", VK_F6, false, false, false, ID_NEXT_PANE},
        {"Shift+F6", VK_F6, false, true, false, ID_PREV_PANE},
        {"Ctrl+Z", 'Z', true, false, false, 0},
        {"Ctrl+C", 'C', true, false, false, 0},
        {"Ctrl+Shift+S", 'S', true, true, false, 0},
        {"Ctrl+Alt+N", 'N', true, false, true, 0},
        {"plain N", 'N', false, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Press(target, table, c.key, c.ctrl, c.shift, c.alt), c.command) << c.name;
    DestroyWindow(target);
}

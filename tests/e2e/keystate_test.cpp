// The key-state panes of the status bar: with a lock switched on by a real key press, its text
// shows at the next idle moment; switched off, it goes; the pane keeps its width throughout.
#include <gtest/gtest.h>

#include "driver.h"
#include "xinput.h"

using namespace zeltest;

namespace {
// Width of a status-bar pane, read through the program's memory.
int paneWidth(const ZelProcess& zel, int pane) {
    void* remote = VirtualAllocEx(zel.handle(), nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote)
        return -1;
    DWORD_PTR ok = 0;
    RECT r{};
    SIZE_T got = 0;
    bool read = SendMessageTimeoutW(zel.statusBar(), SB_GETRECT, static_cast<WPARAM>(pane),
                                    reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &ok) &&
                ok && ReadProcessMemory(zel.handle(), remote, &r, sizeof r, &got);
    VirtualFreeEx(zel.handle(), remote, 0, MEM_RELEASE);
    return read ? static_cast<int>(r.right - r.left) : -1;
}

struct Lock {
    const char* key; // X key name for xdotool
    int pane;
    const wchar_t* text;
};

class KeyState : public ::testing::TestWithParam<Lock> {};
} // namespace

TEST_P(KeyState, PaneShowsItsTextOnlyWhileTheLockIsOnAndKeepsItsWidth) {
    const Lock lock = GetParam();
    ZelProcess zel;
    HWND main = zel.waitMainWindow(L"Untitled - Zel");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    // Keys go to the window that has the X focus: click into the view first.
    RECT view{};
    GetWindowRect(GetDlgItem(main, 0xE900), &view);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string((view.left + view.right) / 2) + " " +
                        std::to_string((view.top + view.bottom) / 2) + " click 1"));
    const int width = paneWidth(zel, lock.pane);
    ASSERT_GT(width, 0);

    // Whatever state the lock was left in, press until it is on, then once more for off.
    std::wstring text = zel.statusText(lock.pane);
    if (text.empty()) {
        ASSERT_TRUE(xdotool(std::string("key ") + lock.key));
        EXPECT_EQ(zel.waitStatusText(lock.pane, lock.text, 5s), lock.text);
    } else {
        EXPECT_EQ(text, lock.text);
    }
    EXPECT_EQ(paneWidth(zel, lock.pane), width);
    ASSERT_TRUE(xdotool(std::string("key ") + lock.key));
    EXPECT_EQ(zel.waitStatusText(lock.pane, L"", 5s), L"");
    EXPECT_EQ(paneWidth(zel, lock.pane), width);
    // And back on: the text comes back in the same place.
    ASSERT_TRUE(xdotool(std::string("key ") + lock.key));
    EXPECT_EQ(zel.waitStatusText(lock.pane, lock.text, 5s), lock.text);
    EXPECT_EQ(paneWidth(zel, lock.pane), width);
    // Leave the lock off for the next test.
    ASSERT_TRUE(xdotool(std::string("key ") + lock.key));
    EXPECT_EQ(zel.waitStatusText(lock.pane, L"", 5s), L"");
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Locks, KeyState,
                         ::testing::Values(Lock{"Caps_Lock", 1, L"CAP"}, Lock{"Num_Lock", 2, L"NUM"},
                                           Lock{"Scroll_Lock", 3, L"SCRL"}),
                         [](const auto& info) { return std::string(info.param.key); });

// The first frame Zel paints is already the right one: the toolbar's buttons enabled as the
// commands allow and the key-state panes as the keys are, before anything is painted, so that
// nothing changes on screen once the window is up.
//
// Caught inside the process: hooks on the program's own thread see the first WM_PAINT of each
// bar (sent by UpdateWindow or taken from the queue) and read the bar's state at that moment.
// Another process cannot hook this program's messages, and polling from outside could only
// look after the paint, never at it.
#include "support.h"

#include "framework.h"
#include "resource.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <array>
#include <string>

using namespace zeltest;

namespace {

// What each bar showed when it was first painted, and what changed on it afterwards.
struct FirstFrame {
    bool toolbarPainted = false;
    bool statusPainted = false;
    bool frameVisibleAtToolbarPaint = false;
    std::wstring titleAtFirstPaint;
    std::array<bool, 4> enabled{}; // Cut, Copy, Paste, New, at the toolbar's first paint
    std::array<std::wstring, 4> panes;
    int buttonChangesAfterPaint = 0; // TB_ENABLEBUTTON sent once the toolbar was painted
};

FirstFrame g_seen;
HHOOK g_sentHook = nullptr;
HHOOK g_queuedHook = nullptr;
constexpr UINT kWatchedButtons[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_NEW};

bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t className[64] = L"";
    GetClassNameW(hwnd, className, 64);
    return CompareStringOrdinal(className, -1, name, -1, TRUE) == CSTR_EQUAL;
}

void SeeMessage(HWND hwnd, UINT message) {
    if (message == TB_ENABLEBUTTON && g_seen.toolbarPainted && IsClass(hwnd, TOOLBARCLASSNAMEW))
        ++g_seen.buttonChangesAfterPaint;
    if (message != WM_PAINT)
        return;
    if (!g_seen.toolbarPainted && IsClass(hwnd, TOOLBARCLASSNAMEW)) {
        g_seen.toolbarPainted = true;
        HWND frame = GetAncestor(hwnd, GA_ROOT);
        g_seen.frameVisibleAtToolbarPaint = IsWindowVisible(frame) != FALSE;
        for (std::size_t i = 0; i < std::size(kWatchedButtons); ++i)
            g_seen.enabled[i] = SendMessageW(hwnd, TB_ISBUTTONENABLED, kWatchedButtons[i], 0) != 0;
        wchar_t title[128] = L"";
        GetWindowTextW(frame, title, 128);
        g_seen.titleAtFirstPaint = title;
    }
    if (!g_seen.statusPainted && IsClass(hwnd, STATUSCLASSNAMEW)) {
        g_seen.statusPainted = true;
        for (std::size_t i = 0; i < g_seen.panes.size(); ++i) {
            wchar_t text[128] = L"";
            LRESULT length = SendMessageW(hwnd, SB_GETTEXTLENGTHW, i, 0);
            if (LOWORD(length) < 128)
                SendMessageW(hwnd, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(text));
            g_seen.panes[i] = text;
        }
    }
}

LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        auto* sent = reinterpret_cast<CWPSTRUCT*>(lParam);
        SeeMessage(sent->hwnd, sent->message);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK QueuedHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        auto* queued = reinterpret_cast<MSG*>(lParam);
        SeeMessage(queued->hwnd, queued->message);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sets the toggle state of the three lock keys for this thread, as the program will read it.
void SetLockKeys(bool caps, bool num, bool scroll) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CAPITAL] = caps ? 1 : 0;
    keys[VK_NUMLOCK] = num ? 1 : 0;
    keys[VK_SCROLL] = scroll ? 1 : 0;
    SetKeyboardState(keys);
}

std::wstring Text(UINT id) { return AfxLoadString(id); }

class FirstFrameTest : public ::testing::TestWithParam<std::array<bool, 3>> {
protected:
    void SetUp() override {
        DeleteAppKey();
        g_seen = FirstFrame{};
        GetKeyboardState(m_savedKeys);
        g_sentHook = SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, GetCurrentThreadId());
        g_queuedHook = SetWindowsHookExW(WH_GETMESSAGE, QueuedHook, nullptr, GetCurrentThreadId());
        ASSERT_NE(g_sentHook, nullptr);
        ASSERT_NE(g_queuedHook, nullptr);
    }
    void TearDown() override {
        UnhookWindowsHookEx(g_sentHook);
        UnhookWindowsHookEx(g_queuedHook);
        if (AfxGetMainWnd())
            StopZel();
        SetKeyboardState(m_savedKeys);
        DeleteAppKey();
    }
    BYTE m_savedKeys[256] = {};
};

} // namespace

TEST_P(FirstFrameTest, BarsArePaintedFirstAsTheyWillStay) {
    const auto [caps, num, scroll] = GetParam();
    SetLockKeys(caps, num, scroll);
    ASSERT_TRUE(StartZel()); // start-up, then the queued messages and the first idle round
    PumpMessages();          // and another round: nothing may change any more

    ASSERT_TRUE(g_seen.toolbarPainted);
    ASSERT_TRUE(g_seen.statusPainted);
    EXPECT_TRUE(g_seen.frameVisibleAtToolbarPaint);
    EXPECT_EQ(g_seen.titleAtFirstPaint, L"Untitled - Zel");
    // Nothing is selected and nothing can be pasted into an empty view.
    EXPECT_FALSE(g_seen.enabled[0]) << "Cut";
    EXPECT_FALSE(g_seen.enabled[1]) << "Copy";
    EXPECT_FALSE(g_seen.enabled[2]) << "Paste";
    EXPECT_TRUE(g_seen.enabled[3]) << "New";
    EXPECT_EQ(g_seen.buttonChangesAfterPaint, 0);

    EXPECT_EQ(g_seen.panes[0], Text(AFX_IDS_IDLEMESSAGE));
    EXPECT_EQ(g_seen.panes[1], caps ? Text(ID_INDICATOR_CAPS) : L"");
    EXPECT_EQ(g_seen.panes[2], num ? Text(ID_INDICATOR_NUM) : L"");
    EXPECT_EQ(g_seen.panes[3], scroll ? Text(ID_INDICATOR_SCRL) : L"");
}

INSTANTIATE_TEST_SUITE_P(LockKeys, FirstFrameTest,
                         ::testing::Values(std::array<bool, 3>{false, false, false},
                                           std::array<bool, 3>{true, false, true},
                                           std::array<bool, 3>{false, true, false}));

// The command route and the guard, on a small frame of the test's own.
#include "framework.h"

#include <gtest/gtest.h>

namespace {
constexpr UINT kGuarded = 40000;  // has a handler and an update handler
constexpr UINT kDeclined = 40001; // extended handler that declines

class TestFrame : public CFrameWnd {
public:
    // Both tables are static because the caller gets a pointer that must outlive the call. The map
    // is chained to that of CFrameWnd, which handles what these three entries do not.
    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {
            OnCommandEntry(kGuarded, &TestFrame::OnGuarded),
            OnUpdateEntry(kGuarded, &TestFrame::OnUpdateGuarded),
            OnCommandRangeEx(kDeclined, kDeclined, &TestFrame::OnDeclined),
        };
        static const MessageMap map = MakeMessageMap(CFrameWnd::ThisMessageMap(), entries);
        return &map;
    }
    void OnGuarded() { ++runs; }
    void OnUpdateGuarded(CCmdUI* cmdUI) { cmdUI->Enable(enabled); }
    // Counts the call before declining, so a test can tell a handler that ran and declined from
    // one that was only looked up.
    BOOL OnDeclined(UINT) {
        ++declines;
        return FALSE;
    }
    // The frame is a member of the fixture, so a base version that deletes the window object, as
    // MFC's does, must not run.
    void PostNcDestroy() override {} // owned by the test

    int runs = 0;
    int declines = 0;
    bool enabled = true;
};

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, AfxFrameOrViewClassName(), L"test", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200},
                                   nullptr, 0));
    }
    TestFrame frame;
};
} // namespace

TEST_F(Routing, CommandsDisabledAtThatMomentRunNothingFromMenuKeyOrToolbar) {
    // A toolbar button's click comes as BN_CLICKED with the bar's window in lParam.
    HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 0, 0, 10, 10, frame.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    struct Source {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The high word of wParam is 0 for a menu and 1 for an accelerator. BN_CLICKED is 0 too, so
    // only the window in lParam sets the toolbar click apart from the menu item.
    const Source sources[] = {
        {"menu item", MAKEWPARAM(kGuarded, 0), 0},
        {"accelerator", MAKEWPARAM(kGuarded, 1), 0},
        {"toolbar button", MAKEWPARAM(kGuarded, BN_CLICKED), reinterpret_cast<LPARAM>(button)},
    };
    for (const Source& source : sources) {
        frame.runs = 0;
        // No menu is opened to refresh any state first, so the command itself has to ask the
        // update handler. The count is still 0 after the refused send, which makes the later 1 the
        // work of the second send alone.
        frame.enabled = false;
        frame.SendMessage(WM_COMMAND, source.wParam, source.lParam);
        EXPECT_EQ(frame.runs, 0) << source.name;
        frame.enabled = true;
        frame.SendMessage(WM_COMMAND, source.wParam, source.lParam);
        EXPECT_EQ(frame.runs, 1) << source.name;
    }
}

TEST_F(Routing, ExtendedHandlerThatDeclinesLetsTheCommandGoOn) {
    AFX_CMDHANDLERINFO info;
    // With an info structure the route only reports that a handler exists, without running it. The
    // next call passes none, so the handler runs and declines, which is why the count ends at 1
    // and not 2.
    EXPECT_TRUE(frame.OnCmdMsg(kDeclined, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(frame.OnCmdMsg(kDeclined, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(frame.declines, 1);
}

TEST_F(Routing, AutomaticEnablingFollowsWhetherAHandlerExists) {
    UniqueMenu menu(CreatePopupMenu());
    AppendMenuW(menu.get(), MF_STRING, kGuarded, L"guarded");
    AppendMenuW(menu.get(), MF_STRING, 40002, L"nobody handles this");
    // The separator takes position 2, which puts the declining command at position 3 in the checks
    // below.
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING, kDeclined, L"declines");
    // kGuarded has a command handler and would be enabled automatically; with this off, its gray
    // state can only come from the update handler.
    frame.enabled = false;
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.get()), 0);
    auto grayed = [&menu](UINT position) {
        return (GetMenuState(menu.get(), position, MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grayed(0));  // its update handler says so
    EXPECT_TRUE(grayed(1));  // no handler anywhere
    EXPECT_FALSE(grayed(3)); // a handler exists, even one that may decline
}

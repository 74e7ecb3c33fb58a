// The command route and the guard, on a small frame of the test's own.
#include "framework.h"

#include <gtest/gtest.h>

namespace {
constexpr UINT kGuarded = 40000;  // has a handler and an update handler
constexpr UINT kDeclined = 40001; // extended handler that declines

class TestFrame : public CFrameWnd {
public:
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
    BOOL OnDeclined(UINT) {
        ++declines;
        return FALSE;
    }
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

TEST_F(Routing, MenuAndKeyCommandsDisabledAtThatMomentRunNothing) {
    frame.enabled = false;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(kGuarded, 0), 0); // menu item
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(kGuarded, 1), 0); // accelerator
    EXPECT_EQ(frame.runs, 0);
    frame.enabled = true;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(kGuarded, 1), 0);
    EXPECT_EQ(frame.runs, 1);
}

TEST_F(Routing, ExtendedHandlerThatDeclinesLetsTheCommandGoOn) {
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(frame.OnCmdMsg(kDeclined, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(frame.OnCmdMsg(kDeclined, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(frame.declines, 1);
}

TEST_F(Routing, AutomaticEnablingFollowsWhetherAHandlerExists) {
    UniqueMenu menu(CreatePopupMenu());
    AppendMenuW(menu.get(), MF_STRING, kGuarded, L"guarded");
    AppendMenuW(menu.get(), MF_STRING, 40002, L"nobody handles this");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING, kDeclined, L"declines");
    frame.enabled = false;
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.get()), 0);
    auto grayed = [&menu](UINT position) {
        return (GetMenuState(menu.get(), position, MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grayed(0));  // its update handler says so
    EXPECT_TRUE(grayed(1));  // no handler anywhere
    EXPECT_FALSE(grayed(3)); // a handler exists, even one that may decline
}

// The program started inside the test process: its window, menus, bars, the route each command
// takes and what the user sees enabled.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
// Adds two probes to ZelRunning: what menu items show once a drop-down opens, and which object the
// framework picks to handle a command. Both go through frame, so they work only while the program
// is running.
class RunningZel : public ZelRunning {
protected:
    // Opens drop-down `index` of the menu bar as the menu system would, and returns its items.
    struct Item {
        std::wstring text;
        UINT id;
        bool enabled;
        bool checked;
    };
    // Items are read by position, since separators share id 0 and cannot be looked up by command.
    // They come back in menu order, separators included, so an index here is a menu position.
    std::vector<Item> OpenDropDown(int index) {
        HMENU popup = GetSubMenu(GetMenu(frame->m_hWnd), index);
        // This makes the frame refresh the items' enabled and checked states; without it the
        // states read below could be stale.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
        std::vector<Item> items;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            wchar_t text[256] = L"";
            GetMenuStringW(popup, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            items.push_back(
                {text, GetMenuItemID(popup, i), !(state & (MF_GRAYED | MF_DISABLED)), (state & MF_CHECKED) != 0});
        }
        return items;
    }

    // Given a non-null info, OnCmdMsg reports the handler instead of calling it, so even
    // ID_APP_EXIT can be asked about without ending the program. A command with no handler on the
    // route gives nullptr.
    CCmdTarget* HandlerOf(UINT id) {
        AFX_CMDHANDLERINFO info;
        return frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info) ? info.target : nullptr;
    }
};
} // namespace

TEST_F(RunningZel, PlainStartShowsUntitledWithMenusToolbarAndStatusBar) {
    EXPECT_EQ(Title(), L"Untitled - Zel");
    EXPECT_TRUE(frame->IsWindowVisible());

    HMENU bar = GetMenu(frame->m_hWnd);
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    const wchar_t* dropDowns[] = {L"&Fichier", L"&Edition", L"&Affichage", L"&Option", L"&Aide"};
    for (int i = 0; i < 5; ++i) {
        wchar_t text[64] = L"";
        GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, dropDowns[i]);
    }

    CToolBar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    // 0 stands for a separator: eight buttons and two separators make the ten items counted below.
    const UINT expected[] = {ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                             0,           ID_FILE_PRINT, ID_APP_ABOUT};
    ASSERT_EQ(toolBar->GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(toolBar->GetItemID(i), expected[i]) << "item " << i;
    EXPECT_TRUE(toolBar->GetBarStyle() & CBRS_GRIPPER);
    // Docked at the top edge, above the view.
    RECT toolRect{}, viewRect{};
    GetWindowRect(toolBar->m_hWnd, &toolRect);
    GetWindowRect(frame->GetActiveView()->m_hWnd, &viewRect);
    EXPECT_EQ(GetParent(toolBar->m_hWnd), GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_TOP));
    EXPECT_LE(toolRect.bottom, viewRect.top);

    CStatusBar* status = StatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetCount(), 4);
    EXPECT_EQ(status->GetPaneText(0), L"Prêt");
    EXPECT_EQ(status->GetItemID(1), static_cast<UINT>(ID_INDICATOR_CAPS));
    EXPECT_EQ(status->GetItemID(2), static_cast<UINT>(ID_INDICATOR_NUM));
    EXPECT_EQ(status->GetItemID(3), static_cast<UINT>(ID_INDICATOR_SCRL));
}

TEST_F(RunningZel, ClosingEndsWithCodeZeroAndLeavesAnEmptySettingsSection) {
    // Stopped here because the registry is looked at after the exit step. TearDown stops the
    // program again only if a main window is still there.
    EXPECT_EQ(StopZel(), 0);
    EXPECT_TRUE(KeyExists(kAppKey));
    EXPECT_TRUE(KeyExists(kAppKey + L"\\Settings"));
    EXPECT_FALSE(KeyExists(kAppKey + L"\\Recent File List"));
    HKEY settings = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kAppKey + L"\\Settings").c_str(), 0, KEY_READ, &settings),
              ERROR_SUCCESS);
    // A starting value that cannot pass: if the query fails, 99 stays and the last check fails.
    DWORD values = 99;
    RegQueryInfoKeyW(settings, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(settings);
    EXPECT_EQ(values, 0u);
}

TEST_F(RunningZel, EachCommandReachesTheClassThatHandlesIt) {
    CView* view = frame->GetActiveView();
    CDocument* doc = frame->GetActiveDocument();
    struct Case {
        UINT id;
        CCmdTarget* target;
    };
    // Targets are compared as pointers, so the very object that answers is checked, not just its
    // class. nullptr means no handler along the route, as for the editing commands; the framework
    // greys those, which the toolbar test sees.
    const Case cases[] = {
        {32772, &theApp},
        {ID_APP_ABOUT, &theApp},
        {ID_FILE_NEW, &theApp},
        {ID_FILE_OPEN, &theApp},
        {ID_APP_EXIT, &theApp},
        {ID_FILE_PRINT_SETUP, &theApp},
        {ID_FILE_MRU_FILE1, &theApp},
        {ID_FILE_PRINT, view},
        {ID_FILE_PRINT_DIRECT, view},
        {ID_FILE_PRINT_PREVIEW, view},
        {ID_NEXT_PANE, view},
        {ID_WINDOW_SPLIT, view},
        {ID_FILE_SAVE, doc},
        {ID_FILE_SAVE_AS, doc},
        {ID_FILE_CLOSE, doc},
        {ID_VIEW_TOOLBAR, frame},
        {ID_VIEW_STATUS_BAR, frame},
        {32773, nullptr},
        {ID_EDIT_COPY, nullptr},
        {ID_EDIT_CUT, nullptr},
        {ID_EDIT_PASTE, nullptr},
        {ID_EDIT_UNDO, nullptr},
        {ID_FILE_PAGE_SETUP, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandlerOf(c.id), c.target) << "command " << c.id;
}

TEST_F(RunningZel, DropDownsShowWhatCanBeDone) {
    struct Expect {
        int menu;
        std::vector<std::pair<bool, bool>> states; // enabled, checked; separators included
    };
    // Each pair sits at its menu position. In menu 0 the tenth pair, {0, 0}, is index 9, the
    // recent file entry, greyed because SetUp deleted the stored settings. Pairs at separators are
    // not compared; they keep the positions aligned.
    const Expect table[] = {
        {0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}}},
        {1, {{0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {2, {{1, 1}, {1, 1}}},
        {3, {{1, 0}, {0, 0}, {1, 0}}},
        {4, {{1, 0}}},
    };
    for (const Expect& expect : table) {
        std::vector<Item> items = OpenDropDown(expect.menu);
        ASSERT_EQ(items.size(), expect.states.size()) << "menu " << expect.menu;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].id == 0)
                continue;
            EXPECT_EQ(items[i].enabled, expect.states[i].first) << "menu " << expect.menu << " item " << i;
            EXPECT_EQ(items[i].checked, expect.states[i].second) << "menu " << expect.menu << " item " << i;
        }
    }
    EXPECT_EQ(OpenDropDown(0)[9].text, L"Fichier récent");
}

TEST_F(RunningZel, ToolbarDisablesCutCopyAndPasteAtIdle) {
    // Button states are refreshed in the idle round that ends PumpMessages, not by opening a menu.
    PumpMessages();
    CToolBar* toolBar = ToolBar();
    auto enabled = [toolBar](UINT id) { return toolBar->SendMessage(TB_ISBUTTONENABLED, id) != 0; };
    EXPECT_TRUE(enabled(ID_FILE_NEW));
    EXPECT_TRUE(enabled(ID_FILE_OPEN));
    EXPECT_TRUE(enabled(ID_FILE_SAVE));
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_EDIT_PASTE));
    EXPECT_TRUE(enabled(ID_FILE_PRINT));
    EXPECT_TRUE(enabled(ID_APP_ABOUT));
}

TEST_F(RunningZel, ViewMenuTogglesEachBarAndTheViewTakesTheRoom) {
    HWND view = frame->GetActiveView()->m_hWnd;
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        CControlBar* bar = frame->GetControlBar(id);
        ASSERT_NE(bar, nullptr);
        int item = id == ID_VIEW_TOOLBAR ? 0 : 1;
        // The handler has run by the time SendMessage returns; PumpMessages then deals with what
        // it posted. The second send below brings the bar back, so each round ends as it began.
        frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
        EXPECT_FALSE(bar->IsVisible());
        // Opening the drop-down again refreshes the check mark, so it is read after the change.
        EXPECT_FALSE(OpenDropDown(2)[static_cast<std::size_t>(item)].checked);
        frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_TRUE(OpenDropDown(2)[static_cast<std::size_t>(item)].checked);
    }
    // With both bars hidden the view fills the whole client area.
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    // The loop left both bars showing, so one command each hides them. Nothing is pumped here: the
    // view must have its new size as soon as the command returns.
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    RECT client{}, viewRect{};
    GetClientRect(frame->m_hWnd, &client);
    GetWindowRect(view, &viewRect);
    // Screen to client coordinates of the frame; the count is 2 because the RECT is passed as its
    // two corner points.
    MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&viewRect), 2);
    EXPECT_EQ(viewRect.top, client.top);
    EXPECT_EQ(viewRect.bottom, client.bottom);
    EXPECT_EQ(viewRect.right - viewRect.left, client.right - client.left);
}

TEST_F(RunningZel, OptionOneShowsItsBoxOverADisabledMainWindow) {
    // Must exist before the command is sent: SendMessage does not return until the box is closed,
    // and it is the watcher's thread that answers it with IDOK.
    BoxWatcher watcher;
    frame->SendMessage(WM_COMMAND, 32772);
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Zel");
    EXPECT_EQ(seen[0].text, L"Option 1");
    EXPECT_TRUE(seen[0].exclamationIcon);
    // Sampled by the watcher while the box was up; the next check comes after it closed, when the
    // main window must accept input again.
    EXPECT_TRUE(seen[0].ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

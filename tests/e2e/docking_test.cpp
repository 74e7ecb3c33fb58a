// The user drags the toolbar about with the mouse: to each edge by its grip, over the view where
// it floats in a tool frame, reshapes that frame, and docks it again; and hides and shows the bars
// wherever they are. After each step the view fills what the bars leave.
#include <gtest/gtest.h>

#include <set>

#include "driver.h"
#include "story.h"
#include "xinput.h"

using namespace zeltest;
using namespace zeltest::story;

namespace {
constexpr int kDockTop = 0xE81B, kDockLeft = 0xE81C, kDockRight = 0xE81D, kDockBottom = 0xE81E;
constexpr WORD kViewToolbar = 0xE800, kViewStatusBar = 0xE801; // the View menu's commands

class Docking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(zel.waitMainWindow(L"Untitled - Zel"), nullptr);
        ASSERT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
        toolbar = zel.toolbar();
        ASSERT_NE(toolbar, nullptr);
    }
    void TearDown() override {
        zel.close();
        zel.waitExit();
    }

    HWND main() const { return zel.mainWindow(); }
    // The tool frame that holds the toolbar while it floats, or null while it is docked.
    HWND toolFrame() const {
        HWND parent = GetParent(toolbar);
        return parent && GetAncestor(toolbar, GA_ROOT) != main() ? parent : nullptr;
    }
    int dockedOn() const { return toolFrame() ? 0 : GetDlgCtrlID(GetParent(toolbar)); }

    // The toolbar's items on the screen, docked or floating.
    std::vector<RECT> itemRects() const { return toolbarItemRects(zel, toolbar); }
    // Rows of buttons (separators left out), by their top edges.
    size_t buttonRows() const {
        std::set<LONG> rows;
        auto rects = itemRects();
        auto buttons = toolbarItems();
        for (size_t i = 0; i < rects.size() && i < buttons.size(); ++i)
            if (!buttons[i].separator())
                rows.insert(rects[i].top);
        return rows.size();
    }
    std::vector<ToolbarButton> toolbarItems() const {
        if (!toolFrame())
            return zel.toolbarButtons();
        // toolbarButtons() looks under the main window only; a floating bar's separators are told
        // by their width (8 pixels against 23 for a button).
        std::vector<ToolbarButton> items;
        for (const auto& r : itemRects())
            items.push_back({0, 0, static_cast<BYTE>(r.right - r.left < 16 ? BTNS_SEP : 0)});
        return items;
    }

    // Where the grip is: at the leading edge, inside the non-client area.
    POINT grip() const {
        RECT bar = windowRect(toolbar);
        bool vertical = bar.bottom - bar.top > bar.right - bar.left;
        return vertical ? POINT{(bar.left + bar.right) / 2, bar.top + 4}
                        : POINT{bar.left + 4, (bar.top + bar.bottom) / 2};
    }

    // The room the bars leave in the frame's client area, on screen.
    RECT theRest() const {
        RECT rest = clientOnScreen(main());
        HWND status = zel.statusBar();
        if (status && IsWindowVisible(status))
            rest.bottom = windowRect(status).top;
        if (IsWindowVisible(toolbar) && !toolFrame()) {
            RECT dock = windowRect(GetParent(toolbar));
            switch (dockedOn()) {
            case kDockTop:
                rest.top = dock.bottom;
                break;
            case kDockBottom:
                rest.bottom = dock.top;
                break;
            case kDockLeft:
                rest.left = dock.right;
                break;
            default:
                rest.right = dock.left;
                break;
            }
        }
        return rest;
    }

    // The program lays the frame out again right after a bar comes or goes: wait for it.
    void expectViewFillsTheRest() const {
        auto view = [this] { return windowRect(GetDlgItem(main(), kViewId)); };
        waitUntil(
            [&] {
                RECT shown = view(), rest = theRest();
                return EqualRect(&shown, &rest) != FALSE;
            },
            5s);
        RECT rest = theRest(), shown = view();
        EXPECT_EQ(shown.left, rest.left);
        EXPECT_EQ(shown.top, rest.top);
        EXPECT_EQ(shown.right, rest.right);
        EXPECT_EQ(shown.bottom, rest.bottom);
    }

    void dragToolbarTo(POINT to) { ASSERT_TRUE(dragMouse(grip(), to)); }

    ZelProcess zel;
    HWND toolbar = nullptr;
};
} // namespace

TEST_F(Docking, GripDragDocksTheToolbarOnEachEdgeThenBackAtTheTop) {
    EXPECT_EQ(dockedOn(), kDockTop);
    expectViewFillsTheRest();
    RECT client = clientOnScreen(main());
    POINT mid = centre(client);
    struct Step {
        const char* edge;
        POINT drop;
        int dockBar;
        bool vertical;
    };
    const Step steps[] = {
        {"left", {client.left + 4, mid.y}, kDockLeft, true},
        {"right", {client.right - 4, mid.y}, kDockRight, true},
        {"bottom", {mid.x, client.bottom - 30}, kDockBottom, false},
        {"top", {mid.x, client.top + 4}, kDockTop, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.edge);
        dragToolbarTo(step.drop);
        ASSERT_TRUE(waitUntil([&] { return dockedOn() == step.dockBar; }, 5s)) << "docked on " << dockedOn();
        EXPECT_EQ(zel.toolbarButtons().size(), 10u);
        RECT bar = windowRect(toolbar);
        EXPECT_EQ(bar.bottom - bar.top > bar.right - bar.left, step.vertical);
        // Vertically docked, every button has a row of its own; horizontally, they share one.
        EXPECT_EQ(buttonRows(), step.vertical ? 8u : 1u);
        expectViewFillsTheRest();
        if (step.dockBar == kDockLeft) {
            EXPECT_TRUE(saveDocImage("toolbar-left.png", windowRect(main())));
        }
    }
}

TEST_F(Docking, DroppedOverTheViewItFloatsAndItsButtonsStillWork) {
    dragToolbarTo(centre(clientOnScreen(main())));
    ASSERT_TRUE(waitUntil([&] { return toolFrame() != nullptr; }, 5s));
    HWND frame = toolFrame();
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(GetWindow(frame, GW_OWNER), main());
    EXPECT_TRUE(GetWindowLongW(frame, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(frame, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
    EXPECT_EQ(itemRects().size(), 10u);
    EXPECT_EQ(buttonRows(), 1u);
    expectViewFillsTheRest();

    // Its last button, About, still sends its command to the main frame.
    auto rects = itemRects();
    ASSERT_EQ(rects.size(), 10u);
    ASSERT_TRUE(xdotool("mousemove " + xy(centre(rects[9])) + " click 1"));
    HWND about = zel.waitDialog();
    ASSERT_NE(about, nullptr) << "no About box from the floating toolbar's button";
    pressButton(about, IDOK);
    EXPECT_TRUE(zel.waitNoDialog());
}

TEST_F(Docking, FloatingToolbarReshapesIntoRowsAndDocksBack) {
    dragToolbarTo(centre(clientOnScreen(main())));
    ASSERT_TRUE(waitUntil([&] { return toolFrame() != nullptr; }, 5s));
    HWND frame = toolFrame();
    RECT wide = windowRect(frame);

    // Pulling the right edge of the tool frame to the left wraps the buttons into rows.
    POINT edge{wide.right - 2, (wide.top + wide.bottom) / 2};
    ASSERT_TRUE(dragMouse(edge, POINT{wide.left + (wide.right - wide.left) / 3, edge.y}));
    ASSERT_TRUE(waitUntil([&] { return buttonRows() > 1; }, 5s)) << "rows: " << buttonRows();
    RECT narrow = windowRect(frame);
    EXPECT_LT(narrow.right - narrow.left, wide.right - wide.left);
    EXPECT_GT(narrow.bottom - narrow.top, wide.bottom - wide.top);
    // Every button inside the frame.
    RECT inside = clientOnScreen(frame);
    for (const RECT& item : itemRects()) {
        EXPECT_LE(item.right, inside.right);
        EXPECT_LE(item.bottom, inside.bottom);
    }
    expectViewFillsTheRest();
    EXPECT_TRUE(saveDocImage("toolbar-floating.png", windowRect(main())));

    // Dragged by its caption to the top edge, it docks there in one row.
    RECT caption = windowRect(frame);
    POINT hold{(caption.left + caption.right) / 2, caption.top + GetSystemMetrics(SM_CYSMCAPTION) / 2 + 1};
    ASSERT_TRUE(dragMouse(hold, POINT{centre(clientOnScreen(main())).x, clientOnScreen(main()).top + 4}));
    ASSERT_TRUE(waitUntil([&] { return dockedOn() == kDockTop; }, 5s)) << "docked on " << dockedOn();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(buttonRows(), 1u);
    expectViewFillsTheRest();
}

TEST_F(Docking, DoubleClickOnTheFloatingCaptionDocksItWhereItWas) {
    RECT client = clientOnScreen(main());
    dragToolbarTo(POINT{client.left + 4, centre(client).y});
    ASSERT_TRUE(waitUntil([&] { return dockedOn() == kDockLeft; }, 5s));
    dragToolbarTo(centre(client));
    ASSERT_TRUE(waitUntil([&] { return toolFrame() != nullptr; }, 5s));
    RECT frame = windowRect(toolFrame());
    POINT caption{(frame.left + frame.right) / 2, frame.top + GetSystemMetrics(SM_CYSMCAPTION) / 2 + 1};
    ASSERT_TRUE(xdotool("mousemove " + xy(caption) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(waitUntil([&] { return dockedOn() == kDockLeft; }, 5s)) << "docked on " << dockedOn();
    expectViewFillsTheRest();
}

TEST_F(Docking, ViewTogglesHideAndShowBothBarsWhereverTheToolbarIs) {
    RECT client = clientOnScreen(main());
    struct Place {
        const char* name;
        POINT drop;
        bool floating;
    };
    for (Place place :
         {Place{"left", {client.left + 4, centre(client).y}, false}, Place{"floating", centre(client), true}}) {
        SCOPED_TRACE(place.name);
        dragToolbarTo(place.drop);
        ASSERT_TRUE(waitUntil([&] { return (toolFrame() != nullptr) == place.floating; }, 5s));
        for (WORD command : {kViewToolbar, kViewStatusBar}) {
            HWND bar = command == kViewToolbar ? toolbar : zel.statusBar();
            zel.postCommand(command);
            EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(bar); }, 5s));
            if (place.floating && bar == toolbar) {
                EXPECT_FALSE(IsWindowVisible(toolFrame())) << "a hidden floating toolbar hides its tool frame";
            }
            expectViewFillsTheRest();
            zel.postCommand(command);
            EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 5s));
            expectViewFillsTheRest();
        }
    }
}

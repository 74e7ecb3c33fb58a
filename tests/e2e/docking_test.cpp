// The user drags the toolbar about with the mouse: to each edge by its grip, over the view where
// it floats in a tool frame, reshapes that frame, and docks it again; and hides and shows the bars
// wherever they are. After each step the view fills what the bars leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "driver.h"
#include "picture.h"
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
        // A pointer left by an earlier test over where a toolbar button now stands would show
        // that button's prompt instead of the idle text.
        ASSERT_TRUE(xdotool("mousemove 1023 767"));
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
    // The dock bars the main window has made, by their numbers.
    std::set<int> dockBars() const {
        std::set<int> made;
        for (HWND child = GetWindow(main(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (int id = GetDlgCtrlID(child); id >= kDockTop && id <= kDockBottom)
                made.insert(id);
        return made;
    }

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
    void floatToolbar() {
        dragToolbarTo(centre(clientOnScreen(main())));
        ASSERT_TRUE(waitUntil([&] { return toolFrame() != nullptr; }, 5s));
    }
    void dockToolbarLeft() {
        RECT client = clientOnScreen(main());
        dragToolbarTo(POINT{client.left + 4, centre(client).y});
        ASSERT_TRUE(waitUntil([&] { return dockedOn() == kDockLeft; }, 5s)) << "docked on " << dockedOn();
    }
    // Pulls the floating tool frame's right edge in, so that the buttons wrap into rows.
    void reshapeFloatingToolbar() {
        RECT wide = windowRect(toolFrame());
        POINT edge{wide.right - 2, (wide.top + wide.bottom) / 2};
        ASSERT_TRUE(dragMouse(edge, POINT{wide.left + (wide.right - wide.left) / 3, edge.y}));
        ASSERT_TRUE(waitUntil([&] { return buttonRows() > 1; }, 5s)) << "rows: " << buttonRows();
    }
    // The pointer over the view, where nothing is drawn hot and no tip shows.
    void pointerAway() const { xdotool("mousemove " + xy(centre(windowRect(GetDlgItem(main(), kViewId))))); }

    ZelProcess zel;
    HWND toolbar = nullptr;
};
} // namespace

TEST_F(Docking, GripDragDocksTheToolbarOnEachEdgeThenBackAtTheTop) {
    EXPECT_EQ(dockedOn(), kDockTop);
    // Only the toolbar's edge has a dock bar at first; each other edge makes its own when the
    // toolbar first docks there.
    EXPECT_EQ(dockBars(), std::set<int>{kDockTop});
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
        EXPECT_EQ(dockBars().count(step.dockBar), 1u);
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
    EXPECT_EQ(dockBars(), (std::set<int>{kDockTop, kDockLeft, kDockRight, kDockBottom}));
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

TEST_F(Docking, TheFloatingToolbarIsDeadWhileAModalBoxIsUp) {
    floatToolbar();
    HWND frame = toolFrame();
    auto rects = itemRects();
    ASSERT_EQ(rects.size(), 10u);
    // The floating bar's About button opens the About box, which is moved off the bar.
    ASSERT_TRUE(xdotool("mousemove " + xy(centre(rects[9])) + " click 1"));
    HWND about = zel.waitDialog();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(SetWindowPos(about, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    RECT box = windowRect(about), bar = windowRect(frame), overlap{};
    ASSERT_FALSE(IntersectRect(&overlap, &box, &bar)) << "the box still covers the floating bar";
    EXPECT_TRUE(waitUntil([&] { return !IsWindowEnabled(frame); }, 5s));

    // About again, and Open: neither opens anything behind the box.
    for (size_t button : {9u, 1u}) {
        ASSERT_TRUE(xdotool("mousemove " + xy(centre(rects[button])) + " click 1"));
        EXPECT_FALSE(waitUntil([&] { return zel.dialogs().size() > 1; }, 2s)) << "button " << button;
    }
    EXPECT_EQ(zel.dialogs(), std::vector<HWND>{about});
    pressButton(about, IDOK);
    EXPECT_TRUE(zel.waitNoDialog());
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(frame) != FALSE; }, 5s));
    EXPECT_TRUE(zel.mainEnabled());
}

// ---------------------------------------------------------------------------------------------
// Another program is active: a click on the floating toolbar brings Zel forward as it acts.

namespace {
// Whether a window's caption is drawn active: its left end, past the border and before any text,
// has the active caption's colour, or the inactive one's.
std::optional<bool> captionDrawnActive(HWND window) {
    RECT outer = windowRect(window), client = clientOnScreen(window);
    const int border = client.left - outer.left;
    const LONG middle = (outer.top + border + client.top) / 2; // no menu: the caption ends at the client
    auto picture = capture(RECT{outer.left + border, middle, outer.left + border + 2, middle + 1});
    if (!picture)
        return std::nullopt;
    if (picture->at(0, 0) == GetSysColor(COLOR_ACTIVECAPTION))
        return true;
    if (picture->at(0, 0) == GetSysColor(COLOR_INACTIVECAPTION))
        return false;
    return std::nullopt;
}

// The floating toolbar, and another program's window beside it, away from the tool frame.
class FloatingBehindAnotherProgram : public Docking {
protected:
    void SetUp() override {
        Docking::SetUp();
        floatToolbar();
        other =
            std::make_unique<ZelProcess>(ZelProcess::Program{helperPath(L"zel_other_program.exe")}, L"20 560 300 150");
        ASSERT_NE(other->waitMainWindow(L"Autre programme"), nullptr);
    }
    void TearDown() override {
        other->close();
        other->waitExit();
        Docking::TearDown();
    }
    // A click into the other program's window makes it the active program; Zel's floating
    // caption then shows Zel inactive.
    void activateOther() {
        ASSERT_TRUE(click(centre(clientOnScreen(other->mainWindow()))));
        ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == other->mainWindow(); }, 5s));
        EXPECT_TRUE(waitUntil([&] { return captionDrawnActive(toolFrame()) == false; }, 5s));
    }
    // The About button's click opens the About box at once, active; closed, Zel's window is.
    void aboutFromTheToolbar() {
        auto rects = itemRects();
        ASSERT_EQ(rects.size(), 10u);
        ASSERT_TRUE(click(centre(rects[9])));
        HWND about = zel.waitDialog(L"", 5s);
        ASSERT_NE(about, nullptr) << "the click ran no command";
        EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == about; }, 5s));
        EXPECT_TRUE(waitUntil([&] { return captionDrawnActive(about) == true; }, 5s)) << "the box looks inactive";
        pressButton(about, IDOK);
        ASSERT_TRUE(zel.waitNoDialog());
        EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == main(); }, 5s));
        ASSERT_TRUE(waitUntil([&] { return IsWindowEnabled(toolFrame()) != FALSE; }, 5s)); // the box's end is over
    }
    std::unique_ptr<ZelProcess> other;
};
} // namespace

TEST_F(FloatingBehindAnotherProgram, AClickOnAButtonRunsItsCommandAndBringsZelForward) {
    activateOther();
    aboutFromTheToolbar();
    EXPECT_NE(GetForegroundWindow(), other->mainWindow());
}

TEST_F(FloatingBehindAnotherProgram, ItsCaptionAndItsCloseBoxBringZelForwardAsTheyAct) {
    HWND frame = toolFrame();
    struct Press {
        const char* name;
        std::function<void()> act;   // the click, made once the other program is active
        std::function<bool()> acted; // what it did
    };
    RECT start = windowRect(frame);
    const int captionMiddle = clientOnScreen(frame).top - (GetSystemMetrics(SM_CYSMCAPTION) + 1) / 2;
    const Press presses[] = {
        {"a drag by the caption",
         [&] {
             ASSERT_TRUE(dragMouse(POINT{centre(start).x, captionMiddle}, POINT{centre(start).x + 40, captionMiddle}));
         },
         [&] { return windowRect(frame).left == start.left + 40; }},
        {"the close box",
         [&] {
             RECT now = windowRect(frame);
             ASSERT_TRUE(click(POINT{clientOnScreen(frame).right - GetSystemMetrics(SM_CXSMSIZE) / 2 - 1,
                                     captionMiddle + now.top - start.top}));
         },
         [&] { return !IsWindowVisible(frame); }},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        activateOther();
        press.act();
        EXPECT_TRUE(waitUntil(press.acted, 5s));
        EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == main(); }, 5s)) << "Zel is not brought forward";
        if (IsWindowVisible(frame)) {
            EXPECT_TRUE(waitUntil([&] { return captionDrawnActive(frame) == true; }, 5s));
        }
    }
    // The next click, on the bar shown again, acts as the first did.
    zel.postCommand(kViewToolbar);
    ASSERT_TRUE(waitUntil([&] { return IsWindowVisible(frame) != FALSE; }, 5s));
    aboutFromTheToolbar();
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
            // The bar goes before its tool frame: the frame is waited for too.
            if (place.floating && bar == toolbar) {
                EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(toolFrame()); }, 5s))
                    << "a hidden floating toolbar hides its tool frame";
            }
            expectViewFillsTheRest();
            zel.postCommand(command);
            EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 5s));
            expectViewFillsTheRest();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What a careful eye sees: tips, borders, the drag outline and the separators.

namespace {
// The visible tooltip windows of the process and their texts.
std::vector<std::wstring> shownTips(const ZelProcess& zel) {
    std::vector<std::wstring> tips;
    forEachWindow(nullptr, [&](HWND hwnd) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == zel.pid() && IsWindowVisible(hwnd) && className(hwnd) == TOOLTIPS_CLASSW)
            tips.push_back(windowText(hwnd));
        return true;
    });
    return tips;
}

bool isShadow(COLORREF pixel) { return pixel == GetSysColor(COLOR_BTNSHADOW); }

// The longest run of consecutive pixels of one row of the picture that `match` accepts.
template <typename Match> int longestRowRun(const Picture& picture, int y, Match match) {
    int longest = 0, run = 0;
    for (int x = 0; x < picture.width; ++x) {
        run = match(picture.at(x, y)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
} // namespace

TEST_F(Docking, HoveringAButtonShowsItsTipDockedAndFloating) {
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        if (floating)
            floatToolbar();
        pointerAway();
        ASSERT_TRUE(waitUntil([&] { return shownTips(zel).empty(); }, 5s));
        // The first button, New: the pointer comes to rest on it, as a hand would.
        auto rects = itemRects();
        ASSERT_FALSE(rects.empty());
        POINT on = centre(rects[0]);
        ASSERT_TRUE(xdotool("mousemove " + xy(POINT{on.x - 3, on.y - 3}) + " sleep 0.1 mousemove " + xy(on)));
        std::vector<std::wstring> tips;
        EXPECT_TRUE(waitUntil(
            [&] {
                tips = shownTips(zel);
                return tips.size() == 1 && tips[0] == L"Nouveau";
            },
            5s))
            << "tips shown: " << tips.size();
    }
    pointerAway();
}

TEST_F(Docking, TheViewsSunkenEdgeIsDrawnWhereTheToolbarLeft) {
    RECT client = clientOnScreen(main());
    POINT mid = centre(client);
    struct Move {
        const char* name;
        POINT first, then; // docked at `first`, then moved to `then`
        bool leftEdge;     // the edge of the view the toolbar uncovers: left, or top
    };
    for (Move move : {Move{"left to right", {client.left + 4, mid.y}, {client.right - 4, mid.y}, true},
                      Move{"bottom to top", {mid.x, client.bottom - 30}, {mid.x, client.top + 4}, false}}) {
        SCOPED_TRACE(move.name);
        dragToolbarTo(move.first);
        ASSERT_TRUE(waitUntil([&] { return dockedOn() == (move.leftEdge ? kDockLeft : kDockBottom); }, 5s));
        dragToolbarTo(move.then);
        ASSERT_TRUE(waitUntil([&] { return dockedOn() == (move.leftEdge ? kDockRight : kDockTop); }, 5s));
        expectViewFillsTheRest();
        pointerAway();
        Sleep(300);
        // The outer line of the view's sunken edge is the shadow colour, the inner one the dark
        // shadow, all along the edge the toolbar left (short of the corners).
        RECT view = windowRect(GetDlgItem(main(), kViewId));
        RECT edge = move.leftEdge ? RECT{view.left, view.top + 2, view.left + 2, view.bottom - 2}
                                  : RECT{view.left + 2, view.top, view.right - 2, view.top + 2};
        auto picture = capture(edge);
        ASSERT_TRUE(picture);
        int wrong = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const int line = move.leftEdge ? x : y;
                const COLORREF expected = GetSysColor(line == 0 ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
                if (picture->at(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "edge pixel " << x << "," << y << " is " << std::hex << picture->at(x, y)
                                  << ", not " << expected;
            }
        EXPECT_EQ(wrong, 0);
        if (move.leftEdge) {
            EXPECT_TRUE(saveDocImage("toolbar-right.png", windowRect(main())));
        }
    }
}

TEST_F(Docking, TheDragOutlineIsAnEvenFrameInEveryShape) {
    // The button stays down: the outline is looked at while the bar is dragged, over the view
    // (floating), near the bottom edge (a row), near the left edge (a column) and back.
    RECT client = clientOnScreen(main());
    POINT from = grip(), mid = centre(client);
    ASSERT_TRUE(xdotool("mousemove " + xy(from) + " mousedown 1 sleep 0.1 mousemove " +
                        xy(POINT{from.x + 20, from.y + 20}) + " sleep 0.1"));
    struct Stop {
        const char* name;
        POINT at;
    };
    for (Stop stop : {Stop{"floating", mid}, Stop{"bottom", {mid.x, client.bottom - 30}},
                      Stop{"left", {client.left + 4, mid.y}}, Stop{"floating again", {mid.x + 40, mid.y + 40}}}) {
        SCOPED_TRACE(stop.name);
        ASSERT_TRUE(xdotool("mousemove " + xy(stop.at) + " sleep 0.3"));
        // The outline: whatever windows of the program draw it, together.
        RECT outline{};
        waitUntil(
            [&] {
                SetRectEmpty(&outline);
                forEachWindow(nullptr, [&](HWND hwnd) {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(hwnd, &pid);
                    if (pid == zel.pid() && IsWindowVisible(hwnd) && className(hwnd) == L"ZelFw:DragOutline")
                        outline = unite(outline, windowRect(hwnd));
                    return true;
                });
                return !IsRectEmpty(&outline);
            },
            5s);
        ASSERT_FALSE(IsRectEmpty(&outline)) << "no outline while dragging";
        auto picture = capture(outline);
        if (stop.at.x == mid.x && stop.at.y == mid.y)
            saveDocImage("toolbar-drag.png", windowRect(main()));
        ASSERT_TRUE(picture);
        ASSERT_GT(picture->width, 12);
        ASSERT_GT(picture->height, 12);
        // Each side is a line of the same thickness: no column of the top and bottom edges, and
        // no row of the left and right edges, is dark deeper in than the others.
        const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
        auto depth = [&](int x, int y, int dx, int dy) {
            int n = 0;
            while (x >= 0 && y >= 0 && x < picture->width && y < picture->height && picture->at(x, y) == dark) {
                ++n;
                x += dx;
                y += dy;
            }
            return n;
        };
        const int thickness = depth(picture->width / 2, 0, 0, 1);
        EXPECT_GE(thickness, 1);
        EXPECT_LE(thickness, 4);
        const int margin = 8; // short of the corners, where the sides meet
        int wrong = 0;
        for (int x = margin; x < picture->width - margin; ++x) {
            for (auto [y, dy, side] : {std::tuple{0, 1, "top"}, std::tuple{picture->height - 1, -1, "bottom"}})
                if (depth(x, y, 0, dy) != thickness && ++wrong <= 3)
                    ADD_FAILURE() << side << " edge at x " << x << ": " << depth(x, y, 0, dy) << " dark pixels, not "
                                  << thickness;
        }
        for (int y = margin; y < picture->height - margin; ++y) {
            for (auto [x, dx, side] : {std::tuple{0, 1, "left"}, std::tuple{picture->width - 1, -1, "right"}})
                if (depth(x, y, dx, 0) != thickness && ++wrong <= 3)
                    ADD_FAILURE() << side << " edge at y " << y << ": " << depth(x, y, dx, 0) << " dark pixels, not "
                                  << thickness;
        }
        EXPECT_EQ(wrong, 0);
    }
    // Esc ends the drag where it began.
    ASSERT_TRUE(xdotool("key Escape sleep 0.1 mouseup 1 sleep 0.2"));
    EXPECT_TRUE(waitUntil([&] { return dockedOn() == kDockTop; }, 5s));
}

TEST_F(Docking, SeparatorsAreHorizontalLinesBetweenStackedGroups) {
    struct Shape {
        const char* name;
        bool floating;
    };
    for (Shape shape : {Shape{"docked left", false}, Shape{"floating in rows", true}}) {
        SCOPED_TRACE(shape.name);
        if (shape.floating) {
            floatToolbar();
            reshapeFloatingToolbar();
        } else {
            dockToolbarLeft();
        }
        pointerAway();
        Sleep(300);
        auto rects = itemRects();
        auto items = toolbarItems();
        ASSERT_EQ(rects.size(), 10u);
        ASSERT_EQ(items.size(), 10u);
        RECT bar = clientOnScreen(toolbar);
        int stacked = 0;
        for (size_t i = 1; i + 1 < rects.size(); ++i) {
            if (!items[i].separator())
                continue;
            // A separator between two groups that stand one above the other: between them, a
            // horizontal line across the bar.
            const RECT& above = rects[i - 1];
            const RECT& below = rects[i + 1];
            if (below.top < above.bottom)
                continue; // the groups share a row: a vertical line between them
            ++stacked;
            RECT between{bar.left, above.bottom, bar.right, below.top};
            ASSERT_GT(between.bottom, between.top);
            auto picture = capture(between);
            ASSERT_TRUE(picture);
            int longest = 0;
            for (int y = 0; y < picture->height; ++y)
                longest = std::max(longest, longestRowRun(*picture, y, isShadow));
            const int buttonWidth = above.right - above.left;
            EXPECT_GE(longest, buttonWidth / 2)
                << "separator " << i << ": the longest horizontal line is " << longest << " pixels";
        }
        EXPECT_GT(stacked, 0);
    }
}

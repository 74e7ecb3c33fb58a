// The print preview as a user handles it, with the program running in this process: clicking
// the sheet to zoom and where the clicked point lands, the scroll bars at each zoom step, and
// what the wheel, the keys and a resize do to the part of the page in sight.
#include "support.h"

#include "framework.h"
#include "printing/preview.h"
#include "res/fwres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zeltest;

namespace {

constexpr int kGap = 8;   // the grey around and between the sheets
constexpr int kLine = 20; // what an arrow key or a line of the wheel scrolls

// What Bar reads from the pages window. For a bar that is not shown the numbers stay 0, so check
// shown before trusting a position of 0.
struct ScrollBar {
    bool shown = false;
    int pos = 0;
    int content = 0; // nMax + 1: the pages' whole length that way
    int page = 0;    // the part in sight
    // The greatest position the bar can take: with a content of 1000 and 600 in sight, 400.
    int range() const { return content - page; }
};

// Where a clicked point should end up along one direction after the zoom.
enum class Lands { AtThePointer, AtTheStart, AtTheEnd };

// Each test starts with the preview open at the first zoom step in a frame of known size. The
// helpers act on the windows through messages and read the result back from the windows, the
// layout and the viewport, so an expectation compares what is on screen with what the view
// computes.
class PreviewHandling : public ZelRunning {
protected:
    // The base class comes first, as it provides the frame. The size is set before the preview
    // opens, so that the first layout is already made for it.
    void SetUp() override {
        ZelRunning::SetUp();
        // Narrow and tall, so that a zoomed sheet overflows the window both ways.
        ASSERT_TRUE(SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 600, 760, SWP_NOZORDER | SWP_NOACTIVATE));
        frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        // The cast gives null when the active view is not the preview, and the assertion then ends
        // the test before a helper uses the pointer.
        preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
        ASSERT_NE(preview, nullptr);
        // Key posts to whichever window has the focus, so one of this thread's windows must have
        // it.
        SetFocus(preview->m_hWnd);
        PumpMessages();
    }
    // Runs after a failed assertion too, even one in SetUp: hence the test of frame, and the
    // preview is closed here, before the base class ends the program.
    void TearDown() override {
        if (frame && frame->IsInPrintPreview())
            AfxClosePrintPreview(frame);
        ZelRunning::TearDown();
    }

    HWND Window() const { return preview->PagesWindow(); }
    HWND Button(int id) const { return GetDlgItem(preview->ButtonBar(), id); }
    // The click is handled before SendMessageW returns; pumping then delivers whatever it left in
    // the queue, such as a repaint.
    void Press(int id) {
        SendMessageW(Button(id), BM_CLICK, 0, 0);
        PumpMessages();
    }
    bool Enabled(int id) const { return IsWindowEnabled(Button(id)) != FALSE; }

    // Whether a bar is shown is read from the window's style. Its numbers are asked for only then,
    // since a hidden bar can still hold old ones. nMax is the last position and counts from 0,
    // hence the 1 added for the length.
    ScrollBar Bar(int bar) const {
        ScrollBar seen;
        seen.shown = (GetWindowLongW(Window(), GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        if (seen.shown && GetScrollInfo(Window(), bar, &info)) {
            seen.pos = info.nPos;
            seen.content = info.nMax + 1;
            seen.page = static_cast<int>(info.nPage);
        }
        return seen;
    }
    POINT Position() const { return {Bar(SB_HORZ).pos, Bar(SB_VERT).pos}; }

    // The pages window's client area.
    RECT PagesArea() const {
        RECT area{};
        GetClientRect(Window(), &area);
        return area;
    }
    // A sheet as drawn, in client coordinates.
    RECT Sheet(int slot = 0) const {
        // The layout's rectangles do not move with scrolling. The place where their origin falls
        // in the client area is the shift for the whole sheet, so the result may begin above or
        // left of the window.
        RECT sheet = preview->Layout().SheetRect(slot);
        const POINT shift = preview->Viewport().ToView({0, 0});
        OffsetRect(&sheet, shift.x, shift.y);
        return sheet;
    }
    // Turns fractions of the sheet into a client point: on a sheet from 100 to 500, 0.35 gives
    // 240. A fraction of 1 gives the right or bottom of the rectangle, which is one pixel past the
    // sheet.
    static POINT At(const RECT& sheet, double x, double y) {
        return {sheet.left + static_cast<LONG>(std::lround(x * (sheet.right - sheet.left))),
                sheet.top + static_cast<LONG>(std::lround(y * (sheet.bottom - sheet.top)))};
    }
    // Where on the sheet a client point is, in fractions of its size.
    static std::pair<double, double> Fractions(const RECT& sheet, POINT client) {
        // The inverse of At, up to its rounding to whole pixels. Fractions stay comparable when
        // the sheet changes size, which pixels do not.
        return {static_cast<double>(client.x - sheet.left) / (sheet.right - sheet.left),
                static_cast<double>(client.y - sheet.top) / (sheet.bottom - sheet.top)};
    }

    // Button messages carry client coordinates, so the real pointer need not be there.
    void ClickAt(POINT client) {
        SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        SendMessageW(Window(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        PumpMessages();
    }
    // Posted rather than sent, so that the keys go through the message pump as typed ones do. Both
    // are posted before either is handled, so the release goes to the same window even if the key
    // moves the focus. The high bits of the release say that the key was down and is now going up.
    void Key(UINT key) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
        PumpMessages();
    }
    // Positive notches turn the wheel towards the user, which Windows reports as a negative delta:
    // 2 notches send -240. The low word carries the keys held, MK_SHIFT for scrolling across.
    void Wheel(int notches, WORD keys = 0) {
        SendMessageW(Window(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(-notches * WHEEL_DELTA)), 0);
    }
    // The lines per notch are a setting of the user's system, so the expected distance is computed
    // from it: 3 lines make 60 pixels. The 3 stands if the setting cannot be read.
    static int WheelStep() {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        return static_cast<int>(lines) * kLine;
    }
    // The Zoom Out button is disabled at the whole page, which ends the loop whatever step the
    // view was at.
    void WholePage() {
        while (Enabled(AFX_ID_PREVIEW_ZOOMOUT))
            Press(AFX_ID_PREVIEW_ZOOMOUT);
    }

    CPreviewView* preview = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Clicking the sheet

TEST_F(PreviewHandling, AClickOnTheSheetZoomsOneStepKeepingTheClickedPointUnderThePointer) {
    // The whole page fills the window one way and leaves grey on both sides the other way. Along
    // the way it fills, every clicked point can stay under the pointer; along the other, a point
    // near an edge cannot, and the view stops at that edge of the pages.
    struct Shape {
        const char* name;
        SIZE window;
        bool greyAcross; // else grey above and below
    };
    // These are frame sizes; the pages get what the frame, its bars and the button bar leave.
    // Whether the grey falls on the intended sides is therefore asserted below for each shape.
    const Shape shapes[] = {{"a tall window", {600, 760}, true}, {"a narrow window", {420, 800}, false}};
    struct Case {
        const char* where;
        double x, y;        // on the whole-page sheet, in fractions of its size
        // Used for the direction that has grey in the current shape. In the other direction the
        // test expects AtThePointer for every case.
        Lands across, down; // along a way with grey
    };
    const Case cases[] = {
        {"the middle", 0.5, 0.5, Lands::AtThePointer, Lands::AtThePointer},
        {"left of the middle, lower down", 0.35, 0.6, Lands::AtThePointer, Lands::AtThePointer},
        {"the top left corner", 0, 0, Lands::AtTheStart, Lands::AtTheStart},
        {"the top right corner", 1, 0, Lands::AtTheEnd, Lands::AtTheStart},
        {"the bottom left corner", 0, 1, Lands::AtTheStart, Lands::AtTheEnd},
        {"the bottom right corner", 1, 1, Lands::AtTheEnd, Lands::AtTheEnd},
    };
    // Compares where the clicked point landed with where it was clicked. A left edge clicked at 60
    // lands near 8, the gap, because the position cannot go below 0: the point ends up before the
    // pointer. At the far end the position stops at its range and the point ends up beyond the
    // pointer.
    const auto check = [](Lands expected, const ScrollBar& bar, LONG landed, LONG clicked) {
        switch (expected) {
        case Lands::AtThePointer:
            EXPECT_NEAR(landed, clicked, 1);
            break;
        case Lands::AtTheStart:
            EXPECT_EQ(bar.pos, 0);
            EXPECT_LT(landed, clicked - 1) << "the view stopped before the point reached the pointer";
            break;
        case Lands::AtTheEnd:
            EXPECT_EQ(bar.pos, bar.range());
            EXPECT_GT(landed, clicked + 1) << "the view stopped before the point reached the pointer";
            break;
        }
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_TRUE(SetWindowPos(frame->m_hWnd, nullptr, 0, 0, shape.window.cx, shape.window.cy,
                                 SWP_NOZORDER | SWP_NOACTIVATE));
        PumpMessages();
        WholePage();
        const RECT area = PagesArea();
        // Kept for all the cases of this shape: WholePage brings the same layout back each time,
        // while Sheet() gives the enlarged sheet after the click.
        const RECT whole = Sheet();
        // The direction the page fills has just the gap beside the sheet, give or take a pixel of
        // rounding; the other has more. If a shape no longer gave this, the expectations below
        // would be tested along the wrong direction.
        ASSERT_EQ(whole.left - area.left > kGap + 1, shape.greyAcross);
        ASSERT_EQ(whole.top - area.top > kGap + 1, !shape.greyAcross);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            WholePage();
            // A corner is the sheet's last pixel there.
            const POINT pointer{std::min(At(Sheet(), c.x, c.y).x, whole.right - 1),
                                std::min(At(Sheet(), c.x, c.y).y, whole.bottom - 1)};
            // At gives the excluded edge for a fraction of 1, and a click there would fall on the
            // grey and not zoom. That is why the point was held to the last pixel.
            ClickAt(pointer);
            ASSERT_EQ(preview->ZoomLevel(), 1);

            const ScrollBar across = Bar(SB_HORZ);
            const ScrollBar down = Bar(SB_VERT);
            // A hidden bar reads as position 0 and range 0, which would satisfy the comparisons
            // for both ends without proving anything.
            ASSERT_TRUE(across.shown && down.shown) << "the zoomed sheet overflows this window both ways";
            // Where the clicked point of the paper is now.
            const double x = static_cast<double>(pointer.x - whole.left) / (whole.right - whole.left);
            // Taken from the pixel really clicked and not from the case's fractions: rounding and
            // the hold at the edge have moved it, and the zoom would enlarge the difference past
            // the one pixel allowed.
            const double y = static_cast<double>(pointer.y - whole.top) / (whole.bottom - whole.top);
            const POINT now = At(Sheet(), x, y);
            check(shape.greyAcross ? c.across : Lands::AtThePointer, across, now.x, pointer.x);
            check(shape.greyAcross ? Lands::AtThePointer : c.down, down, now.y, pointer.y);

            EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
            EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));
            EXPECT_EQ(StatusBar()->GetPaneText(0), L"Page 1");
        }
    }
}

TEST_F(PreviewHandling, AtTheLastZoomStepAClickReturnsToTheWholePage) {
    // From the whole page to the first zoom step. The next point is computed after this click
    // because the sheet has moved and grown.
    ClickAt(At(Sheet(), 0.5, 0.5));
    const POINT pointer = At(Sheet(), 0.3, 0.4);
    ClickAt(pointer);
    ASSERT_EQ(preview->ZoomLevel(), 2);
    const POINT now = At(Sheet(), 0.3, 0.4);
    EXPECT_NEAR(now.x, pointer.x, 1);
    EXPECT_NEAR(now.y, pointer.y, 1);
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
    EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));

    // The third click finds no further step and goes round from 2 to 0.
    ClickAt(pointer);
    EXPECT_EQ(preview->ZoomLevel(), 0);
    EXPECT_FALSE(Bar(SB_HORZ).shown);
    EXPECT_FALSE(Bar(SB_VERT).shown);
    const RECT area = PagesArea();
    const RECT sheet = Sheet();
    EXPECT_TRUE(sheet.left >= area.left && sheet.right <= area.right && sheet.top >= area.top &&
                sheet.bottom <= area.bottom)
        << "the whole page is in sight again";
    EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
    EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));
    EXPECT_EQ(StatusBar()->GetPaneText(0), L"Page 1");
}

TEST_F(PreviewHandling, OnlyTheSheetOfAShownPageWearsTheMagnifierAndZoomsWhenClicked) {
    // LoadCursorW returns the same shared handle each time a resource is loaded, so the handle can
    // be compared with the cursor the window sets.
    const HCURSOR magnifier = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(AFX_IDC_MAGNIFY));
    ASSERT_NE(magnifier, nullptr);
    // Gives the cursor the window chooses for a client point. WM_SETCURSOR carries no coordinates,
    // so the real pointer has to be moved there first; GetCursor then reads what the handler set.
    const auto pointerAt = [this](POINT client) {
        POINT screen = client;
        ClientToScreen(Window(), &screen);
        // The display may still report an earlier move for a moment.
        POINT now{};
        // Moves and looks again until the position reported is the one asked for, at most 50 times
        // 20 ms, about a second.
        for (int tries = 0; tries < 50 && (!GetCursorPos(&now) || now.x != screen.x || now.y != screen.y); ++tries) {
            SetCursorPos(screen.x, screen.y);
            PumpMessages();
            Sleep(20);
        }
        SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    Press(AFX_ID_PREVIEW_NUMPAGE); // two places, and only page 1 to show in the first
    const RECT first = Sheet(0);
    const RECT second = Sheet(1);
    // Half the gap left of the first sheet, 4 pixels, and halfway down: inside the window but on
    // no sheet.
    const POINT ground{first.left - kGap / 2, (first.top + first.bottom) / 2};
    const POINT emptyPlace = At(second, 0.5, 0.5);

    EXPECT_EQ(pointerAt(At(first, 0.5, 0.5)), magnifier);
    EXPECT_NE(pointerAt(ground), magnifier);
    EXPECT_NE(pointerAt(emptyPlace), magnifier);
    ClickAt(ground);
    ClickAt(emptyPlace);
    EXPECT_EQ(preview->ZoomLevel(), 0) << "a click beside the page does not zoom";
    // The same click on the page does zoom, so the two before it were refused for their place and
    // not because clicks had no effect.
    ClickAt(At(first, 0.5, 0.5));
    EXPECT_EQ(preview->ZoomLevel(), 1);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

TEST_F(PreviewHandling, ScrollBarsComeWithTheZoomAndTheirRangesAreThePagesAgainstTheWindow) {
    for (UINT pages : {1u, 2u}) {
        SCOPED_TRACE(pages == 1 ? "one page" : "two pages");
        if (preview->PagesShown() != pages)
            Press(AFX_ID_PREVIEW_NUMPAGE);
        // The round for one page ends at the last zoom step, so the view has to be brought back
        // before the reference size is taken.
        WholePage();
        const SIZE whole = preview->Layout().Sheet();
        ASSERT_GT(whole.cx, 0);
        for (int level = 0; level <= 2; ++level) {
            SCOPED_TRACE("zoom step " + std::to_string(level));
            if (level > 0)
                Press(AFX_ID_PREVIEW_ZOOMIN);
            ASSERT_EQ(preview->ZoomLevel(), level);
            const RECT sheet = Sheet();
            const LONG width = sheet.right - sheet.left;
            const LONG height = sheet.bottom - sheet.top;
            // Each step adds the whole-page size once more: a sheet 300 wide becomes 600, then
            // 900. The rounding of the whole-page size is multiplied as well, so the tolerance
            // grows with the step.
            EXPECT_NEAR(width, whole.cx * (level + 1), level + 1);
            EXPECT_NEAR(height, whole.cy * (level + 1), level + 1);

            const RECT area = PagesArea();
            // The document has one page: only its sheet takes room, in either mode.
            const LONG contentWidth = width + 2 * kGap;
            // One gap before the sheet and one after it: a sheet 500 high needs 516.
            const LONG contentHeight = height + 2 * kGap;
            const ScrollBar across = Bar(SB_HORZ);
            const ScrollBar down = Bar(SB_VERT);
            if (level == 0) {
                EXPECT_FALSE(across.shown);
                EXPECT_FALSE(down.shown);
            }
            // The area was measured with the bars in place, so it is already smaller by the width
            // of each bar shown. The rule has to hold for what is left.
            EXPECT_EQ(across.shown, contentWidth > area.right - area.left);
            EXPECT_EQ(down.shown, contentHeight > area.bottom - area.top);
            if (across.shown) {
                EXPECT_EQ(across.content, contentWidth);
                EXPECT_EQ(across.page, area.right - area.left);
            }
            if (down.shown) {
                EXPECT_EQ(down.content, contentHeight);
                EXPECT_EQ(down.page, area.bottom - area.top);
            }
        }
    }
}

TEST_F(PreviewHandling, TheWheelTheKeysAndTheBarsScrollWithinTheRangeAndPageKeysStillTurnPages) {
    Press(AFX_ID_PREVIEW_ZOOMIN);
    ASSERT_TRUE(Bar(SB_HORZ).shown && Bar(SB_VERT).shown);
    // Both ranges hold for all the steps, since none of them changes the zoom or the size of the
    // window.
    const int across = Bar(SB_HORZ).range();
    const int down = Bar(SB_VERT).range();
    // Leaves room for the small moves below, so that a step expected to go its full distance is
    // not cut short at the end of the range.
    ASSERT_GT(down, WheelStep() + 2 * kLine);
    ASSERT_GT(across, WheelStep() + kLine);
    SetFocus(Window());

    // One action and the position it should lead to. The expected position is a function of the
    // one before, so a step names just the direction it changes and the other must stay put.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<POINT(POINT)> expected; // from the position before
    };
    const int wheel = WheelStep();
    // The order matters: each step starts where the last one stopped. Home puts the view at 0,
    // which lets the next step expect exactly one wheel step, and End prepares the steps that must
    // not go further.
    const Step steps[] = {
        {"Home", [&] { Key(VK_HOME); },
         [](POINT p) {
             return POINT{p.x, 0};
         }},
        {"the wheel towards the user", [&] { Wheel(1); },
         [&](POINT p) {
             return POINT{p.x, wheel};
         }},
        {"the wheel away, twice", [&] { Wheel(-2); },
         [](POINT p) {
             return POINT{p.x, 0};
         }},
        {"Down", [&] { Key(VK_DOWN); },
         [](POINT p) {
             return POINT{p.x, p.y + kLine};
         }},
        {"Up", [&] { Key(VK_UP); },
         [](POINT p) {
             return POINT{p.x, p.y - kLine};
         }},
        {"Left to the start", [&] { Wheel(-40, MK_SHIFT); },
         [](POINT p) {
             // Forty notches are more than enough to reach the start from anywhere, and the
             // position must stop at 0.
             return POINT{0, p.y};
         }},
        {"Shift and the wheel", [&] { Wheel(1, MK_SHIFT); },
         [&](POINT p) {
             return POINT{wheel, p.y};
         }},
        {"Right", [&] { Key(VK_RIGHT); },
         [](POINT p) {
             return POINT{p.x + kLine, p.y};
         }},
        {"Left", [&] { Key(VK_LEFT); },
         [](POINT p) {
             return POINT{p.x - kLine, p.y};
         }},
        {"End", [&] { Key(VK_END); },
         [&](POINT p) {
             return POINT{p.x, down};
         }},
        {"the wheel past the end", [&] { Wheel(3); },
         [&](POINT p) {
             return POINT{p.x, down};
         }},
        {"Page Down turns the page, not the view", [&] { Key(VK_NEXT); }, [](POINT p) { return p; }},
        {"the bar's page up", [&] { SendMessageW(Window(), WM_VSCROLL, SB_PAGEUP, 0); },
         [&](POINT p) {
             // The bar is read when this function is called, before the action. The view is at the
             // end by now, and the full height in sight is expected to be scrolled back.
             return POINT{p.x, p.y - Bar(SB_VERT).page};
         }},
        {"the bar's right end", [&] { SendMessageW(Window(), WM_HSCROLL, SB_BOTTOM, 0); },
         [&](POINT p) {
             // SB_BOTTOM and SB_RIGHT have the same value, so this asks a horizontal bar for its
             // right end.
             return POINT{across, p.y};
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Asked before the action, as it depends on the position the action is about to change.
        const POINT expected = step.expected(Position());
        step.act();
        const POINT now = Position();
        EXPECT_EQ(now.x, expected.x);
        EXPECT_EQ(now.y, expected.y);
    }
    // Page Down was among the steps: it went to the page and not to the scrolling, and with a
    // single page it ends on page 1.
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_EQ(StatusBar()->GetPaneText(0), L"Page 1");
    EXPECT_EQ(preview->ZoomLevel(), 1) << "scrolling leaves the zoom alone";
}

TEST_F(PreviewHandling, TheSheetIsDrawnWhereTheScrollPositionSays) {
    Press(AFX_ID_PREVIEW_ZOOMIN);
    Key(VK_END);
    // RDW_UPDATENOW has the window painted before the call returns, so the pixels read below are
    // those of the new scroll position.
    RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const RECT sheet = Sheet();
    const RECT area = PagesArea();
    ASSERT_LT(sheet.bottom, area.bottom) << "at the end the foot of the page is in sight";
    ASSERT_LT(sheet.top, area.top);
    WindowDC dc(Window());
    // The middle of the part of the sheet in sight, as the sheet is wider than the window: with a
    // sheet from -100 to 900 and an area from 0 to 560, x is 280.
    const LONG x = (std::max(sheet.left, area.left) + std::min(sheet.right, area.right)) / 2;
    // A few pixels above the foot, inside the black edge and in the blank margin. The rectangle's
    // bottom is excluded, so the edge itself is at bottom - 1.
    const COLORREF paper = GetPixel(dc.get(), x, sheet.bottom - 4);
    if (paper == CLR_INVALID)
        GTEST_SKIP() << "no pixels on this display";
    EXPECT_EQ(paper, RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc.get(), x, sheet.bottom - 1), RGB(0, 0, 0)) << "the sheet's edge";
    EXPECT_EQ(GetPixel(dc.get(), x, area.bottom - 1), GetSysColor(COLOR_APPWORKSPACE)) << "the ground below it";
    EXPECT_EQ(GetPixel(dc.get(), x, area.top + 1), RGB(255, 255, 255)) << "the page up to the button bar";
}

TEST_F(PreviewHandling, AResizeKeepsThePartOfThePageThatWasInTheMiddle) {
    Press(AFX_ID_PREVIEW_ZOOMIN);
    // Takes the view away from the start both ways. At an end of the range the position would be
    // held there and the middle could not be kept.
    Wheel(2);
    Wheel(1, MK_SHIFT);
    const auto middleOfPage = [this] {
        const RECT area = PagesArea();
        return Fractions(Sheet(), {(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    };
    for (SIZE size : {SIZE{560, 800}, SIZE{640, 700}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        // Measured anew for each size, so that a pixel lost to rounding in one resize is not
        // counted again in the next.
        const auto before = middleOfPage();
        ASSERT_TRUE(SetWindowPos(frame->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE));
        PumpMessages();
        const auto after = middleOfPage();
        const RECT sheet = Sheet();
        // Within a pixel of the sheet as it is now, where the scroll range allowed it.
        ASSERT_GT(Position().x, 0);
        ASSERT_LT(Position().x, Bar(SB_HORZ).range());
        ASSERT_GT(Position().y, 0);
        ASSERT_LT(Position().y, Bar(SB_VERT).range());
        // The 1.5 pixels allowed are turned into a fraction of the sheet: 0.0015 for a sheet 1000
        // wide.
        EXPECT_NEAR(after.first, before.first, 1.5 / (sheet.right - sheet.left));
        EXPECT_NEAR(after.second, before.second, 1.5 / (sheet.bottom - sheet.top));
    }
}

TEST_F(PreviewHandling, EveryButtonOfTheBarIsWholeAndClickableInANarrowWindow) {
    for (int width : {520, 360}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, 600, SWP_NOZORDER | SWP_NOACTIVATE));
        PumpMessages();
        RECT client{};
        GetClientRect(preview->m_hWnd, &client);
        // A rectangle is passed as two points, and a null target means the screen. The buttons and
        // the pages are measured in screen coordinates too, so all can be compared directly.
        MapWindowPoints(preview->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT pages{};
        GetWindowRect(Window(), &pages);
        WindowDC dc(Button(AFX_ID_PREVIEW_CLOSE));
        // A fresh device context measures with the system font, so the font of a button is
        // selected for the widths below to be those of the text as drawn.
        SelectedObject font(dc.get(),
                            reinterpret_cast<HGDIOBJ>(SendMessageW(Button(AFX_ID_PREVIEW_CLOSE), WM_GETFONT, 0, 0)));
        for (int id : {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                       AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT, AFX_ID_PREVIEW_CLOSE}) {
            SCOPED_TRACE(id);
            RECT button{};
            ASSERT_TRUE(GetWindowRect(Button(id), &button));
            EXPECT_TRUE(button.left >= client.left && button.right <= client.right && button.top >= client.top)
                << "inside the window";
            EXPECT_LE(button.bottom, pages.top) << "above the pages";
            wchar_t text[64] = L"";
            GetWindowTextW(Button(id), text, 64);
            std::wstring shown(text);
            // The ampersand marks the access key and is not drawn; left in, it would make the text
            // seem wider than it is.
            std::erase(shown, L'&');
            SIZE extent{};
            GetTextExtentPoint32W(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &extent);
            EXPECT_GT(button.right - button.left, extent.cx) << "its whole text";
            // A disabled button lets the point through to the bar: the bar answers which child is there.
            const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
            // WindowFromPoint takes screen coordinates, but ChildWindowFromPointEx takes those of
            // the parent's client area.
            POINT inBar = centre;
            ScreenToClient(preview->ButtonBar(), &inBar);
            const HWND hit = WindowFromPoint(centre);
            EXPECT_TRUE(hit == Button(id) || (hit == preview->ButtonBar() &&
                                              ChildWindowFromPointEx(hit, inBar, CWP_SKIPINVISIBLE) == Button(id)))
                << "nothing covers it";
        }
        // A real press in the narrow window, undone just after so that the next width starts from
        // the whole page again.
        Press(AFX_ID_PREVIEW_ZOOMIN);
        EXPECT_EQ(preview->ZoomLevel(), 1) << "a button that works";
        Press(AFX_ID_PREVIEW_ZOOMOUT);
    }
}

TEST_F(PreviewHandling, TheScrollBarsStandBesideThePagesOnlyNeverBesideTheButtonBar) {
    Press(AFX_ID_PREVIEW_ZOOMIN);
    RECT bar{};
    GetWindowRect(preview->ButtonBar(), &bar);
    // The preview view and its direct children, which include the button bar and the pages window:
    // a bar on any of them is found.
    std::vector<HWND> windows{preview->m_hWnd};
    for (HWND child = GetWindow(preview->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        windows.push_back(child);
    int bars = 0;
    for (HWND window : windows) {
        for (LONG object : {OBJID_VSCROLL, OBJID_HSCROLL}) {
            SCROLLBARINFO info{};
            info.cbSize = sizeof info;
            // The call fails for a window without such a bar, and one that exists but is hidden is
            // marked invisible in the state of the bar as a whole, the first entry.
            if (!GetScrollBarInfo(window, object, &info) || (info.rgstate[0] & STATE_SYSTEM_INVISIBLE))
                continue;
            ++bars;
            EXPECT_GE(info.rcScrollBar.top, bar.bottom) << "a scroll bar beside the button bar";
        }
    }
    // Without this count the test would pass with no bar found at all, as the check above would
    // never run.
    EXPECT_EQ(bars, 2) << "the zoomed page scrolls both ways";
}

} // namespace

TEST_F(PreviewHandling, WithoutAPageCountNextPageStaysAndLeadsBackToPageOneInEitherMode) {
    // The view gives no page count and prints page 1 only: Next Page may always be asked, and
    // brings page 1 back; in two-page mode only the sheet with a page takes room.
    for (UINT pages : {1u, 2u}) {
        SCOPED_TRACE(pages);
        if (preview->PagesShown() != pages)
            Press(AFX_ID_PREVIEW_NUMPAGE);
        ASSERT_EQ(preview->PagesShown(), pages);
        EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_NEXT));
        EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_PREV));
        // Next Page is enabled, yet there is nothing after page 1: the view must come back to it
        // and leave Previous Page disabled.
        Key(VK_NEXT);
        EXPECT_EQ(preview->CurrentPage(), 1u);
        EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_PREV));
    }
    // The second round ended with two pages; this returns the view to one.
    Press(AFX_ID_PREVIEW_NUMPAGE);
}

// The toolbar and the status bar as the user moves them about: docked on each edge, floating in
// a tool frame, reshaped, hidden and shown from the View menu; the view always takes the rest.
#include "support.h"

#include "base/dpi.h"
#include "windows/dragloop.h"
#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

using namespace zeltest;

namespace {
class Bars : public ZelRunning {
protected:
    void SetUp() override {
        ZelRunning::SetUp();
        toolBar = ToolBar();
        statusBar = StatusBar();
        ASSERT_NE(toolBar, nullptr);
        ASSERT_NE(statusBar, nullptr);
    }

    // A window's rectangle in the frame's client coordinates.
    RECT InClient(HWND hwnd) const {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // What the docked bars and the status bar leave of the client area, worked out from them.
    RECT ExpectedViewRect() const {
        RECT rest{};
        GetClientRect(frame->m_hWnd, &rest);
        if (statusBar->IsVisible())
            rest.bottom = InClient(statusBar->m_hWnd).top;
        if (toolBar->IsVisible() && !toolBar->IsFloating()) {
            RECT bar = InClient(toolBar->GetDockBar()->m_hWnd);
            switch (toolBar->GetDockBar()->GetDlgCtrlID()) {
            case AFX_IDW_DOCKBAR_TOP:
                rest.top = bar.bottom;
                break;
            case AFX_IDW_DOCKBAR_BOTTOM:
                rest.bottom = bar.top;
                break;
            case AFX_IDW_DOCKBAR_LEFT:
                rest.left = bar.right;
                break;
            default:
                rest.right = bar.left;
                break;
            }
        }
        return rest;
    }
    void ExpectViewFillsTheRest() {
        RECT view = InClient(frame->GetActiveView()->m_hWnd);
        RECT expected = ExpectedViewRect();
        EXPECT_EQ(view.left, expected.left);
        EXPECT_EQ(view.top, expected.top);
        EXPECT_EQ(view.right, expected.right);
        EXPECT_EQ(view.bottom, expected.bottom);
    }
    // The rows of the toolbar's items, by their top edges; every item must lie inside the bar.
    std::set<LONG> ItemRows() {
        RECT client{};
        GetClientRect(toolBar->m_hWnd, &client);
        std::set<LONG> rows;
        for (int i = 0; i < toolBar->GetCount(); ++i) {
            RECT item{};
            EXPECT_TRUE(toolBar->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
            EXPECT_LE(item.right, client.right) << "item " << i << " sticks out";
            EXPECT_LE(item.bottom, client.bottom) << "item " << i << " sticks out";
            if (toolBar->GetItemID(i) != 0)
                rows.insert(item.top);
        }
        return rows;
    }
    bool ViewMenuChecked(UINT id) {
        HMENU popup = GetSubMenu(GetMenu(frame->m_hWnd), 2);
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(2, FALSE));
        return (GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    HWND FloatFrame() const { return toolBar->GetFloatFrame() ? toolBar->GetFloatFrame()->m_hWnd : nullptr; }

    CToolBar* toolBar = nullptr;
    CStatusBar* statusBar = nullptr;
};
} // namespace

TEST_F(Bars, EachEdgeMakesItsDockBarWhenTheToolbarFirstDocksThere) {
    // The frame's own children, not the dock site's record: what exists in the window tree.
    auto madeDockBars = [this] {
        std::set<UINT> made;
        for (HWND child = GetWindow(frame->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (UINT id = static_cast<UINT>(GetDlgCtrlID(child));
                id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM)
                made.insert(id);
        return made;
    };
    EXPECT_EQ(madeDockBars(), std::set<UINT>{AFX_IDW_DOCKBAR_TOP});
    for (UINT id : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        EXPECT_EQ(frame->GetDockBar(id), nullptr) << id;

    // Docking back on an edge uses the dock bar made there the first time.
    std::set<UINT> expected{AFX_IDW_DOCKBAR_TOP};
    for (UINT id : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_BOTTOM,
                    AFX_IDW_DOCKBAR_RIGHT}) {
        SCOPED_TRACE(id);
        CDockBar* before = frame->GetDockBar(id);
        frame->DockControlBar(toolBar, id);
        PumpMessages();
        expected.insert(id);
        EXPECT_EQ(madeDockBars(), expected);
        ASSERT_NE(frame->GetDockBar(id), nullptr);
        if (before) {
            EXPECT_EQ(frame->GetDockBar(id), before);
        }
        EXPECT_EQ(toolBar->GetDockBar(), frame->GetDockBar(id));
        ExpectViewFillsTheRest();
    }
}

TEST_F(Bars, ToolbarDocksOnEachEdgeInARowOrAColumn) {
    struct Case {
        UINT dockBar;
        bool horizontal;
    };
    for (Case edge : {Case{AFX_IDW_DOCKBAR_LEFT, false}, Case{AFX_IDW_DOCKBAR_RIGHT, false},
                      Case{AFX_IDW_DOCKBAR_BOTTOM, true}, Case{AFX_IDW_DOCKBAR_TOP, true}}) {
        SCOPED_TRACE(edge.dockBar);
        frame->DockControlBar(toolBar, edge.dockBar);
        PumpMessages();
        EXPECT_EQ(GetParent(toolBar->m_hWnd), frame->GetDockBar(edge.dockBar)->m_hWnd);
        EXPECT_EQ(toolBar->GetCount(), 10);
        std::set<LONG> rows = ItemRows();
        // Eight buttons: in one row, or one above the other.
        EXPECT_EQ(rows.size(), edge.horizontal ? 1u : 8u);
        ExpectViewFillsTheRest();
    }
}

TEST_F(Bars, DropPointChoosesTheEdgeOrFloating) {
    RECT window{}, client{};
    GetWindowRect(frame->m_hWnd, &window);
    GetClientRect(frame->m_hWnd, &client);
    MapWindowPoints(frame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const LONG midX = (client.left + client.right) / 2, midY = (client.top + client.bottom) / 2;
    struct Case {
        const char* where;
        POINT point;
        UINT dockBar;
    };
    const Case cases[] = {
        {"left edge", {client.left + 3, midY}, AFX_IDW_DOCKBAR_LEFT},
        {"right edge", {client.right - 3, midY}, AFX_IDW_DOCKBAR_RIGHT},
        {"on the toolbar at the top", {midX, client.top + 10}, AFX_IDW_DOCKBAR_TOP},
        {"on the status bar", {midX, client.bottom - 5}, AFX_IDW_DOCKBAR_BOTTOM},
        {"over the view", {midX, midY}, 0u},
        {"outside the frame", {window.right + 50, midY}, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->DockBarAtPoint(toolBar, c.point), c.dockBar) << c.where;
}

TEST_F(Bars, FloatingToolbarLivesInAToolFrameOwnedByTheMainFrame) {
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    HWND tool = FloatFrame();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(toolBar->IsFloating());
    EXPECT_EQ(GetParent(toolBar->m_hWnd), tool);
    EXPECT_EQ(GetWindow(tool, GW_OWNER), frame->m_hWnd);
    EXPECT_TRUE(GetWindowLongW(tool, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(tool, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
    EXPECT_TRUE(IsWindowVisible(tool));
    EXPECT_EQ(ItemRows().size(), 1u);
    EXPECT_EQ(frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->Bars().size(), 0u);
    ExpectViewFillsTheRest();

    // Docked again, the tool frame goes and the bar is back where it was.
    frame->DockControlBar(toolBar, toolBar->GetLastDockId());
    PumpMessages();
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_FALSE(toolBar->IsFloating());
    EXPECT_EQ(GetParent(toolBar->m_hWnd), frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->m_hWnd);
    ExpectViewFillsTheRest();
}

TEST_F(Bars, FloatingToolbarButtonsStillReachTheFrame) {
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    // The control tells its notification window about clicks, tooltips and the hot button.
    EXPECT_EQ(reinterpret_cast<HWND>(toolBar->SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(frame->m_hWnd))),
              frame->m_hWnd);
    // The enabled state is still kept up to date at idle time.
    PumpMessages();
    EXPECT_FALSE(toolBar->SendMessage(TB_ISBUTTONENABLED, ID_EDIT_CUT));
    EXPECT_TRUE(toolBar->SendMessage(TB_ISBUTTONENABLED, ID_APP_ABOUT));
}

TEST_F(Bars, TheToolFrameIsDisabledWhileAModalBoxIsUp) {
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    HWND tool = FloatFrame();
    ASSERT_NE(tool, nullptr);
    std::atomic<int> enabledWhileUp{-1};
    BoxWatcher watcher([&enabledWhileUp, tool](HWND box) {
        enabledWhileUp = IsWindowEnabled(tool) ? 1 : 0;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    AfxMessageBox(L"Une question");
    EXPECT_EQ(enabledWhileUp, 0);
    EXPECT_TRUE(IsWindowEnabled(tool));
}

TEST_F(Bars, PullingTheToolFrameNarrowerWrapsTheButtonsIntoRows) {
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    HWND tool = FloatFrame();
    ASSERT_NE(tool, nullptr);
    RECT wide{};
    GetWindowRect(tool, &wide);
    // The user pulls the right edge to a third of the width: the frame takes the size of the
    // nearest layout, and the buttons stand in several rows inside it.
    RECT pulled = wide;
    pulled.right = wide.left + (wide.right - wide.left) / 3;
    SendMessageW(tool, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&pulled));
    SetWindowPos(tool, nullptr, pulled.left, pulled.top, pulled.right - pulled.left, pulled.bottom - pulled.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    RECT narrow{};
    GetWindowRect(tool, &narrow);
    EXPECT_EQ(narrow.left, wide.left);
    EXPECT_LT(narrow.right - narrow.left, wide.right - wide.left);
    EXPECT_GT(narrow.bottom - narrow.top, wide.bottom - wide.top);
    EXPECT_GT(ItemRows().size(), 1u);

    // Pulled back to full width, one row again.
    RECT back = narrow;
    back.right = narrow.left + (wide.right - wide.left);
    SendMessageW(tool, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&back));
    SetWindowPos(tool, nullptr, back.left, back.top, back.right - back.left, back.bottom - back.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    EXPECT_EQ(ItemRows().size(), 1u);
}

TEST_F(Bars, ViewMenuHidesAndShowsEachBarWhereverTheToolbarIs) {
    struct Place {
        const char* name;
        UINT dockBar; // 0: floating
    };
    for (Place place :
         {Place{"top", AFX_IDW_DOCKBAR_TOP}, Place{"left", AFX_IDW_DOCKBAR_LEFT}, Place{"right", AFX_IDW_DOCKBAR_RIGHT},
          Place{"bottom", AFX_IDW_DOCKBAR_BOTTOM}, Place{"floating", 0}}) {
        SCOPED_TRACE(place.name);
        if (place.dockBar)
            frame->DockControlBar(toolBar, place.dockBar);
        else
            frame->FloatControlBar(toolBar, POINT{300, 300});
        PumpMessages();
        for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
            CControlBar* bar = frame->GetControlBar(id);
            EXPECT_TRUE(ViewMenuChecked(id));
            frame->SendMessage(WM_COMMAND, id);
            PumpMessages();
            EXPECT_FALSE(bar->IsVisible());
            EXPECT_FALSE(ViewMenuChecked(id));
            if (id == ID_VIEW_TOOLBAR && !place.dockBar) {
                EXPECT_FALSE(IsWindowVisible(FloatFrame())) << "a hidden floating bar hides its tool frame";
            }
            ExpectViewFillsTheRest();
            frame->SendMessage(WM_COMMAND, id);
            PumpMessages();
            EXPECT_TRUE(bar->IsVisible());
            EXPECT_TRUE(ViewMenuChecked(id));
            if (id == ID_VIEW_TOOLBAR && !place.dockBar) {
                EXPECT_TRUE(IsWindowVisible(FloatFrame()));
            }
            ExpectViewFillsTheRest();
        }
    }
}

TEST_F(Bars, ClosingTheToolFrameHidesTheToolbar) {
    frame->FloatControlBar(toolBar, POINT{300, 300});
    PumpMessages();
    HWND tool = FloatFrame();
    ASSERT_NE(tool, nullptr);
    SendMessageW(tool, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
    EXPECT_FALSE(toolBar->IsVisible());
    EXPECT_FALSE(IsWindowVisible(tool));
    EXPECT_FALSE(ViewMenuChecked(ID_VIEW_TOOLBAR));
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(tool));
}

TEST_F(Bars, PicturesAndTheirGreyedCopiesHaveAMask) {
    // The greyed copies are the bar's own, made from the pictures as shown.
    for (UINT message : {TB_GETIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
        SCOPED_TRACE(message);
        auto images = reinterpret_cast<HIMAGELIST>(toolBar->SendMessage(message));
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(ImageList_GetImageCount(images), 8);
        IMAGEINFO info{};
        ASSERT_TRUE(ImageList_GetImageInfo(images, 0, &info));
        EXPECT_NE(info.hbmMask, nullptr);
        const SIZE shown = toolBar->ShownImageSize();
        EXPECT_EQ(info.rcImage.right - info.rcImage.left, shown.cx);
        EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, shown.cy);
    }
}

TEST_F(Bars, StripColoursAreMappedToTheButtonColoursEntryByEntry) {
    UniqueBitmap strip(AfxLoadSysColorBitmap(AfxGetResourceHandle(), 128));
    ASSERT_TRUE(strip);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 128;
    info.bmiHeader.biHeight = -15; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(128 * 15);
    WindowDC screen(nullptr);
    ASSERT_EQ(GetDIBits(screen.get(), strip.get(), 0, 15, pixels.data(), &info, DIB_RGB_COLORS), 15);
    auto colourAt = [&pixels](int x, int y) {
        DWORD p = pixels[static_cast<std::size_t>(y * 128 + x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // Every image's corner is background: light grey in the resource, the button face here.
    for (int image = 0; image < 8; ++image)
        EXPECT_EQ(colourAt(image * 16, 0), GetSysColor(COLOR_BTNFACE)) << "image " << image;
    // No pixel keeps one of the four mapped colours unless a system colour happens to be it.
    std::set<COLORREF> allowed = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                                  GetSysColor(COLOR_BTNHIGHLIGHT)};
    for (COLORREF standard : {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)}) {
        if (allowed.count(standard))
            continue;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_NE(colourAt(x, y), standard) << "at " << x << "," << y;
    }
}

namespace {
// Whether a colour is nearer the active caption's than the inactive one's.
::testing::AssertionResult NearerActiveCaption(COLORREF c) {
    auto distance = [c](COLORREF to) {
        return std::abs(GetRValue(c) - GetRValue(to)) + std::abs(GetGValue(c) - GetGValue(to)) +
               std::abs(GetBValue(c) - GetBValue(to));
    };
    if (distance(GetSysColor(COLOR_ACTIVECAPTION)) < distance(GetSysColor(COLOR_INACTIVECAPTION)))
        return ::testing::AssertionSuccess() << std::hex << c;
    return ::testing::AssertionFailure() << "caption colour " << std::hex << c;
}
} // namespace

TEST_F(Bars, TheToolFramesCaptionIsActiveWhileTheMainFrameIs) {
    ASSERT_NE(GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION));
    SetActiveWindow(frame->m_hWnd);
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    HWND tool = FloatFrame();
    ASSERT_NE(tool, nullptr);
    // A point of the caption's ground near its left end, above the text.
    auto captionLooksActive = [tool] {
        RECT window{};
        GetWindowRect(tool, &window);
        POINT client{0, 0};
        ClientToScreen(tool, &client);
        NonClientDC dc(tool);
        return NearerActiveCaption(GetPixel(dc.get(), client.x - window.left + 2,
                                            client.y - window.top - GetSystemMetrics(SM_CYSMCAPTION) + 2));
    };
    EXPECT_TRUE(captionLooksActive()) << "the main frame is active";

    // Another window of the program takes the activation, then gives it back.
    HWND other =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    PumpMessages();
    EXPECT_FALSE(captionLooksActive()) << "the main frame is inactive";
    DestroyWindow(other);
    SetActiveWindow(frame->m_hWnd);
    PumpMessages();
    EXPECT_TRUE(captionLooksActive()) << "the main frame is active again";
}

TEST_F(Bars, ADoubleClickOnTheDockedGripFloatsTheBarWhereItLastFloated) {
    RECT docked{};
    GetWindowRect(toolBar->m_hWnd, &docked);
    // Never floated yet: it floats where it stands.
    toolBar->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(docked.left + 2, docked.top + 2));
    RECT floated{};
    ASSERT_NE(FloatFrame(), nullptr);
    GetWindowRect(FloatFrame(), &floated);
    EXPECT_EQ(floated.left, docked.left);
    EXPECT_EQ(floated.top, docked.top);

    // Moved away, docked again, then floated from the grip: back where it was moved to.
    ASSERT_TRUE(SetWindowPos(FloatFrame(), nullptr, 340, 280, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    frame->DockControlBar(toolBar);
    PumpMessages();
    ASSERT_EQ(FloatFrame(), nullptr);
    GetWindowRect(toolBar->m_hWnd, &docked);
    toolBar->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(docked.left + 2, docked.top + 2));
    ASSERT_NE(FloatFrame(), nullptr);
    GetWindowRect(FloatFrame(), &floated);
    EXPECT_EQ(floated.left, 340);
    EXPECT_EQ(floated.top, 280);
    frame->DockControlBar(toolBar);
}

namespace {
// The sizes of the status bar that follow its DPI.
struct StatusSizes {
    LONG fontHeight;        // the font's cell height
    std::vector<int> panes; // the fixed panes' widths
    int height;             // the bar's, as the frame lays it out
};

StatusSizes SizesOf(CStatusBar& bar) {
    StatusSizes sizes{};
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT)), sizeof font, &font);
    sizes.fontHeight = std::abs(font.lfHeight);
    int edges[8] = {};
    const int parts = static_cast<int>(bar.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
    for (int i = 1; i + 1 < parts; ++i)
        sizes.panes.push_back(edges[i] - edges[i - 1]);
    RECT window{};
    GetWindowRect(bar.m_hWnd, &window);
    sizes.height = window.bottom - window.top;
    return sizes;
}

BOOL CALLBACK CollectTipWindow(HWND hwnd, LPARAM found) {
    wchar_t name[64] = L"";
    GetClassNameW(hwnd, name, 64);
    if (CompareStringOrdinal(name, -1, TOOLTIPS_CLASSW, -1, TRUE) == CSTR_EQUAL)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
    return TRUE;
}

// The tip windows of this thread: the toolbar's, once made.
std::vector<HWND> TipWindows() {
    std::vector<HWND> tips;
    EnumThreadWindows(GetCurrentThreadId(), CollectTipWindow, reinterpret_cast<LPARAM>(&tips));
    return tips;
}
} // namespace

// The toolbar asks for its tip window when the pointer first moves over it, not at start-up.
// Made while the bar floats, the window still belongs to the frame: it outlives the tool frame
// when the bar docks again, and shows even over a bar in a frame that is not active.
TEST_F(Bars, TheTipWindowIsMadeAtThePointersFirstMoveAndOutlivesTheToolFrame) {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    PumpMessages();
    ASSERT_TRUE(TipWindows().empty()) << "a tip window made before the pointer came";
    frame->FloatControlBar(toolBar, POINT{300, 300});
    PumpMessages();
    ASSERT_NE(FloatFrame(), nullptr);
    toolBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    const std::vector<HWND> tips = TipWindows();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(toolBar->SendMessage(TB_GETTOOLTIPS)), tips[0]);
    EXPECT_TRUE(GetWindowLongW(tips[0], GWL_STYLE) & TTS_ALWAYSTIP);
    frame->DockControlBar(toolBar);
    PumpMessages();
    ASSERT_EQ(FloatFrame(), nullptr);
    EXPECT_TRUE(IsWindow(tips[0])) << "the tip window went with the tool frame";
    EXPECT_EQ(GetWindow(tips[0], GW_OWNER), frame->m_hWnd);
}

TEST_F(Bars, TheFrameAndTheToolFrameTakeTheRectangleADpiChangeSuggests) {
    // The system suggests where a window moved to a screen of another DPI should go, as large to
    // the eye; here the DPI stays, only the message is sent.
    frame->DockControlBar(toolBar, AFX_IDW_DOCKBAR_TOP);
    frame->FloatControlBar(toolBar, POINT{300, 300});
    PumpMessages();
    for (HWND window : {frame->m_hWnd, FloatFrame()}) {
        ASSERT_NE(window, nullptr);
        RECT before{};
        GetWindowRect(window, &before);
        RECT suggested{before.left + 10, before.top + 20, before.right + 70, before.bottom + 40};
        const UINT dpi = AfxDpiOfWindow(window);
        SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT after{};
        GetWindowRect(window, &after);
        EXPECT_TRUE(EqualRect(&after, &suggested)) << (window == frame->m_hWnd ? "frame" : "tool frame");
    }
}

TEST_F(Bars, TheStatusBarsFontPanesAndHeightFollowItsDpi) {
    // Only the bar is told of another DPI: the system cannot move a window to another here.
    const UINT dpi = statusBar->Dpi();
    ASSERT_EQ(dpi, AfxDpiOfWindow(statusBar->m_hWnd));
    const StatusSizes normal = SizesOf(*statusBar);
    ASSERT_FALSE(normal.panes.empty());
    statusBar->FollowDpi(dpi * 2);
    const StatusSizes doubled = SizesOf(*statusBar);
    EXPECT_NEAR(doubled.fontHeight, 2 * normal.fontHeight, 1);
    ASSERT_EQ(doubled.panes.size(), normal.panes.size());
    for (std::size_t i = 0; i < normal.panes.size(); ++i)
        EXPECT_NEAR(doubled.panes[i], 2 * normal.panes[i], normal.panes[i] / 8) << "pane " << i + 1;
    // The control's borders stay; the text and the margin around it double.
    int borders[3] = {};
    statusBar->SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    EXPECT_NEAR(doubled.height - 2 * borders[1], 2 * (normal.height - 2 * borders[1]), 2);
    ExpectViewFillsTheRest();
    // Back at its own DPI every size is as it was.
    statusBar->FollowDpi(dpi);
    const StatusSizes back = SizesOf(*statusBar);
    EXPECT_EQ(back.fontHeight, normal.fontHeight);
    EXPECT_EQ(back.panes, normal.panes);
    EXPECT_EQ(back.height, normal.height);
}

namespace {
// Adds the rectangle of each shown side of a drag outline to the std::vector<RECT> at `found`.
BOOL CALLBACK CollectOutlineSides(HWND hwnd, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    RECT side{};
    if (std::wstring(name) == L"ZelFw:DragOutline" && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &side))
        reinterpret_cast<std::vector<RECT>*>(found)->push_back(side);
    return TRUE;
}
} // namespace

TEST_F(Bars, TheDragOutlinesSidesAreThickerAtAHigherDpi) {
    const RECT rect{100, 100, 300, 200};
    for (auto [dpi, thickness] : {std::pair{96u, 3}, std::pair{144u, 5}, std::pair{192u, 6}}) {
        SCOPED_TRACE(dpi);
        DragOutline outline;
        outline.Show(rect, dpi);
        std::vector<RECT> sides;
        EnumThreadWindows(GetCurrentThreadId(), CollectOutlineSides, reinterpret_cast<LPARAM>(&sides));
        ASSERT_EQ(sides.size(), 4u);
        for (const RECT& side : sides) {
            const LONG across = std::min(side.right - side.left, side.bottom - side.top);
            EXPECT_EQ(across, thickness) << side.left << "," << side.top << " " << side.right << "," << side.bottom;
        }
    }
}

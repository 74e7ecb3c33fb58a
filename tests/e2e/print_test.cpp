// Printing as a user meets it in a real start of Zel.exe: the command-line print requests, the
// print preview seen from outside, and a machine without any printer. Pages are counted in the
// files the test printers of tools/wine-printer.sh write.
#include <gtest/gtest.h>

#include "driver.h"
#include "picture.h"
#include "story.h"
#include "xinput.h"
#include "../../framework/res/fwres.h"
#include "printer/test_printer.h"

#include <sstream>

using namespace zeltest;
using printer::PagesIn;

namespace {

// Runs the printer helper in this prefix: "install" or "remove".
bool RunPrinterSetup(const wchar_t* action) {
    return runProgram(std::wstring(L"\"") + printer::kSetupProgram + L"\" " + action) == 0u;
}

class PrintSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(printer::kDefaultOutput);
        DeleteFileW(printer::kSecondOutput);
        document = dir.file(L"lettre.txt");
        ASSERT_TRUE(writeFileBytes(document, "quelques mots"));
    }
    TempDir dir;
    std::wstring document;
};

class Preview : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reg::deleteTree()); }

    // Starts Zel and opens the preview; false when the preview did not come.
    bool Open(ZelProcess& zel) {
        if (!zel.waitMainWindow(L"Untitled - Zel"))
            return false;
        zel.postCommand(ID_FILE_PRINT_PREVIEW);
        return waitUntil([&] { return findControl(zel.mainWindow(), AFX_ID_PREVIEW_CLOSE) != nullptr; });
    }
    static HWND Button(const ZelProcess& zel, int id) { return findControl(zel.mainWindow(), id); }
    // A click on the grey ground beside the sheet gives the preview the keyboard.
    static bool ClickBesideTheSheet(const ZelProcess& zel) {
        RECT window{};
        GetWindowRect(zel.mainWindow(), &window);
        return xdotool("mousemove " + std::to_string(window.left + 20) + " " + std::to_string(window.bottom - 60) +
                       " click 1");
    }
    static void Click(const ZelProcess& zel, int id) {
        if (HWND button = Button(zel, id))
            PostMessageW(button, BM_CLICK, 0, 0);
    }
    static bool InPreview(const ZelProcess& zel) {
        return GetMenu(zel.mainWindow()) == nullptr && !IsWindowVisible(zel.toolbar()) &&
               IsWindowVisible(zel.statusBar());
    }
    static bool Restored(const ZelProcess& zel) {
        return GetMenu(zel.mainWindow()) != nullptr && IsWindowVisible(zel.toolbar()) &&
               Button(zel, AFX_ID_PREVIEW_CLOSE) == nullptr;
    }
};

// What the preview shows of the sheet, read from the screen along the middle row and column of
// the pages' part of the window: which of its edges are in sight, and where.
struct SheetInSight {
    bool top = false, bottom = false, left = false, right = false;
    int paperTop = 0, paperBottom = 0; // the white rows on the middle column, from the top of the area
    int paperWidth = 0;                // the white pixels on the middle row
};

class PreviewWindow {
public:
    // The pages window is the preview's own pane, below its button bar.
    explicit PreviewWindow(const ZelProcess& zel)
        : window_(GetDlgItem(GetDlgItem(zel.mainWindow(), story::kViewId), story::kViewId)) {}
    HWND Handle() const { return window_; }
    bool HasBar(DWORD style) const { return (GetWindowLongW(window_, GWL_STYLE) & style) != 0; }
    // The pages window's client area on the screen.
    RECT PagesOnScreen() const { return story::clientOnScreen(window_); }
    bool Look(SheetInSight& seen) const {
        const std::optional<Picture> picture = capture(PagesOnScreen());
        if (!picture)
            return false;
        auto white = [&](int x, int y) { return picture->at(x, y) == RGB(255, 255, 255); };
        const int width = picture->width, height = picture->height;
        const int column = width / 2;
        const int row = height / 2;
        seen = SheetInSight{};
        seen.top = !white(column, 0);
        seen.bottom = !white(column, height - 1);
        seen.left = !white(0, row);
        seen.right = !white(width - 1, row);
        seen.paperTop = -1;
        for (int y = 0; y < height; ++y)
            if (white(column, y)) {
                seen.paperTop = seen.paperTop < 0 ? y : seen.paperTop;
                seen.paperBottom = y;
            }
        for (int x = 0; x < width; ++x)
            seen.paperWidth += white(x, row) ? 1 : 0;
        return true;
    }
    // Waits until what the window shows passes the check; the last look in `seen`.
    bool WaitFor(SheetInSight& seen, const std::function<bool(const SheetInSight&)>& check) const {
        return waitUntil([&] { return Look(seen) && check(seen); }, 5s);
    }

private:
    HWND window_;
};

std::string Describe(const SheetInSight& s) {
    std::ostringstream text;
    text << "edges in sight:" << (s.top ? " top" : "") << (s.bottom ? " bottom" : "") << (s.left ? " left" : "")
         << (s.right ? " right" : "") << "; paper rows " << s.paperTop << "-" << s.paperBottom << ", width "
         << s.paperWidth;
    return text.str();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The command line

TEST_F(PrintSwitch, PrintsOnePageOnTheDefaultPrinterWithoutEverShowingTheWindow) {
    for (const wchar_t* mark : {L"/p", L"-p"}) {
        SCOPED_TRACE(std::string(mark, mark + 2));
        DeleteFileW(printer::kDefaultOutput);
        ZelProcess zel(std::wstring(mark) + L" \"" + document + L"\"");
        EXPECT_TRUE(zel.endsWithoutShowingAWindow()) << "the run ends by itself, its window never shown";
        EXPECT_TRUE(zel.dialogs().empty());
        EXPECT_EQ(PagesIn(printer::kDefaultOutput), 1);
        EXPECT_EQ(PagesIn(printer::kSecondOutput), -1);
    }
}

TEST_F(PrintSwitch, UpperCasePIsNoSwitchAndOnlyOpensTheFile) {
    ZelProcess zel(L"/P \"" + document + L"\"");
    ASSERT_NE(zel.waitMainWindow(L"lettre.txt - Zel"), nullptr);
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), -1);
}

TEST_F(PrintSwitch, PrintToPrintsOnThePrinterItNames) {
    ZelProcess zel(L"/pt \"" + document + L"\" \"" + printer::kSecondName + L"\" \"" + printer::kDriverName + L"\" \"" +
                   printer::kSecondOutput + L"\"");
    EXPECT_TRUE(zel.endsWithoutShowingAWindow());
    EXPECT_EQ(PagesIn(printer::kSecondOutput), 1);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), -1);
}

// ---------------------------------------------------------------------------------------------
// The preview, from outside

TEST_F(Preview, MenuBarAndToolbarGoStatusBarStaysAndCloseBringsThemBack) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    EXPECT_TRUE(waitUntil([&] { return InPreview(zel); }));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    EXPECT_EQ(windowText(Button(zel, AFX_ID_PREVIEW_NUMPAGE)), L"&Two Page");

    // "&Next Page" stays on the one page there is.
    Click(zel, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    EXPECT_TRUE(IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_NEXT)));

    Click(zel, AFX_ID_PREVIEW_CLOSE);
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); }));
    EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, TheWindowsCloseLeavesThePreviewNotTheProgram) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    zel.close();
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); }));
    EXPECT_TRUE(zel.running());
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, TheTwoPageChoiceIsStoredAtExitAndUsedAtTheNextStart) {
    {
        ZelProcess zel;
        ASSERT_TRUE(Open(zel));
        Click(zel, AFX_ID_PREVIEW_NUMPAGE);
        EXPECT_TRUE(waitUntil([&] { return windowText(Button(zel, AFX_ID_PREVIEW_NUMPAGE)) == L"&One Page"; }));
        Click(zel, AFX_ID_PREVIEW_CLOSE);
        ASSERT_TRUE(waitUntil([&] { return Restored(zel); }));
        zel.close();
        EXPECT_EQ(zel.waitExit(), 0u);
    }
    EXPECT_EQ(reg::readDword(kAppKey + L"\\Settings", L"PreviewPages"), 2u);

    ZelProcess again;
    ASSERT_TRUE(Open(again));
    EXPECT_EQ(windowText(Button(again, AFX_ID_PREVIEW_NUMPAGE)), L"&One Page");
    Click(again, AFX_ID_PREVIEW_CLOSE);
    ASSERT_TRUE(waitUntil([&] { return Restored(again); }));
    again.close();
    EXPECT_EQ(again.waitExit(), 0u);
}

TEST_F(Preview, ThePrintButtonClosesThePreviewAndPrintsOnePage) {
    DeleteFileW(printer::kDefaultOutput);
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    Click(zel, AFX_ID_PREVIEW_PRINT);
    HWND dialog = zel.waitDialog(L"Print");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Restored(zel)) << "the preview is gone before the print dialog shows";
    pressButton(dialog, IDOK);
    EXPECT_TRUE(waitUntil([] { return PagesIn(printer::kDefaultOutput) == 1; }));
    EXPECT_TRUE(waitUntil([&] { return zel.mainEnabled(); }));
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, RealKeysArePreviewKeysWhileItIsShownAndTheProgramsKeysAfter) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    ASSERT_TRUE(waitUntil([&] { return InPreview(zel); }));
    ASSERT_TRUE(ClickBesideTheSheet(zel));
    if (std::string folder = docImagesFolder(); !folder.empty())
        captureScreen(story::windowRect(zel.mainWindow()), folder + "/preview.png");

    ASSERT_TRUE(xdotool("key Next"));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1") << "Page Down stays on the one page there is";
    ASSERT_TRUE(xdotool("key ctrl+p"));
    EXPECT_EQ(zel.waitDialog(L"Print", 1500ms), nullptr) << "the program's Ctrl+P is not a preview key";

    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); }));
    EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    ASSERT_TRUE(xdotool("key ctrl+p"));
    HWND dialog = zel.waitDialog(L"Print");
    EXPECT_NE(dialog, nullptr) << "the program's keys are back";
    if (dialog)
        pressButton(dialog, IDCANCEL);
    EXPECT_TRUE(zel.waitNoDialog());
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, TheBarsUnderlinedLettersAndTabWorkFromTheKeyboard) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    ASSERT_TRUE(waitUntil([&] { return InPreview(zel); }));
    ASSERT_TRUE(ClickBesideTheSheet(zel));
    auto text = [&](int id) {
        wchar_t buffer[64]{};
        GetWindowTextW(Button(zel, id), buffer, 64);
        return std::wstring(buffer);
    };
    auto enabled = [&](int id) { return IsWindowEnabled(Button(zel, id)) != FALSE; };
    auto focus = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(zel.mainWindow(), nullptr), &info);
        return info.hwndFocus;
    };
    ASSERT_FALSE(enabled(AFX_ID_PREVIEW_ZOOMOUT));
    const HWND pages = PreviewWindow(zel).Handle();
    ASSERT_TRUE(waitUntil([&] { return focus() == pages; }, 5s)) << "the click gave the pages the keyboard";

    // A button's letter clicks it, which gives it the focus for a moment: the zoom is seen from
    // here before the bar hands the keyboard back, so the focus is waited for too.
    ASSERT_TRUE(xdotool("key alt+i"));
    EXPECT_TRUE(waitUntil([&] { return enabled(AFX_ID_PREVIEW_ZOOMOUT); }, 5s)) << "Alt+I zooms in";
    EXPECT_TRUE(waitUntil([&] { return focus() == pages; }, 5s))
        << "the pages keep the keyboard after a button's letter";
    ASSERT_TRUE(xdotool("key alt+o"));
    EXPECT_TRUE(waitUntil([&] { return !enabled(AFX_ID_PREVIEW_ZOOMOUT); }, 5s)) << "Alt+O zooms out";
    ASSERT_TRUE(xdotool("key alt+t"));
    EXPECT_TRUE(waitUntil([&] { return text(AFX_ID_PREVIEW_NUMPAGE) == L"&One Page"; }, 5s)) << "Alt+T: two pages";

    // Tab goes from the pages through the buttons that can take the keyboard, and round to the
    // pages; Enter presses the button with the focus.
    ASSERT_TRUE(xdotool("key Tab"));
    EXPECT_TRUE(waitUntil([&] { return focus() == Button(zel, AFX_ID_PREVIEW_PRINT); }, 5s));
    ASSERT_TRUE(xdotool("key shift+Tab"));
    EXPECT_TRUE(waitUntil([&] { return focus() == pages; }, 5s));
    ASSERT_TRUE(xdotool("key shift+Tab"));
    EXPECT_TRUE(waitUntil([&] { return focus() == Button(zel, AFX_ID_PREVIEW_CLOSE); }, 5s));
    ASSERT_TRUE(xdotool("key shift+Tab"));
    EXPECT_TRUE(waitUntil([&] { return focus() == Button(zel, AFX_ID_PREVIEW_ZOOMIN); }, 5s))
        << "the disabled Zoom Out is passed over";
    ASSERT_TRUE(xdotool("key Return"));
    EXPECT_TRUE(waitUntil([&] { return enabled(AFX_ID_PREVIEW_ZOOMOUT); }, 5s)) << "Enter pressed Zoom In";
    EXPECT_TRUE(waitUntil([&] { return focus() == pages; }, 5s)) << "and the pages have the keyboard again";

    ASSERT_TRUE(xdotool("key alt+c"));
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); })) << "Alt+C closes the preview";
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, TheWindowMenuOpenedAndClosedFromTheKeyboardLeavesThePageNumber) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    ASSERT_TRUE(waitUntil([&] { return InPreview(zel); }));
    ASSERT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    ASSERT_TRUE(ClickBesideTheSheet(zel));
    ASSERT_TRUE(xdotool("key alt+space"));
    ASSERT_NE(story::waitDropDown(zel), nullptr) << "no window menu";
    // The first Esc closes the drop-down, the second leaves the menu.
    ASSERT_TRUE(xdotool("key --delay 150 Escape Escape"));
    ASSERT_TRUE(story::waitNoDropDown(zel));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    EXPECT_FALSE(waitUntil([&] { return zel.statusText(0) != L"Page 1"; }, 1500ms))
        << "the preview's text gave way to \"" << story::narrowAscii(zel.statusText(0)) << "\"";
    EXPECT_TRUE(InPreview(zel));

    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); }));
    EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

TEST_F(Preview, ClickingTheSheetZoomsAndTheWheelAndKeysScrollTheZoomedPage) {
    ZelProcess zel;
    ASSERT_TRUE(Open(zel));
    ASSERT_TRUE(waitUntil([&] { return InPreview(zel); }));
    PreviewWindow preview(zel);
    const RECT pages = preview.PagesOnScreen();
    // A click on the grey ground beside the sheet gives the preview the keyboard, and no zoom.
    ASSERT_TRUE(story::click({pages.left + 3, pages.bottom - 3}));

    // The whole page: no scroll bars, every edge in sight.
    SheetInSight seen;
    ASSERT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return s.top && s.bottom && s.left && s.right; }))
        << Describe(seen);
    const SheetInSight whole = seen;
    EXPECT_FALSE(preview.HasBar(WS_HSCROLL | WS_VSCROLL));
    EXPECT_FALSE(IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_ZOOMOUT)));

    // A click near the foot of the page: twice the size, and the page taller than the window,
    // which the sheet filled from top to bottom: the clicked point stays under the pointer, and
    // neither the head nor the foot of the page is in sight.
    const POINT foot{(pages.left + pages.right) / 2,
                     pages.top + whole.paperTop + (whole.paperBottom - whole.paperTop) * 9 / 10};
    ASSERT_TRUE(story::click(foot));
    EXPECT_TRUE(waitUntil([&] { return preview.HasBar(WS_VSCROLL); }));
    ASSERT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return !s.bottom && !s.top; })) << Describe(seen);
    EXPECT_NEAR(seen.paperWidth, 2 * whole.paperWidth, 4) << Describe(seen);
    EXPECT_TRUE(IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_ZOOMIN)));
    EXPECT_TRUE(IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_ZOOMOUT)));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    EXPECT_TRUE(story::saveDocImage("preview-zoomed.png", story::windowRect(zel.mainWindow())));

    // End shows the foot; the wheel turned away brings the head nearer and the foot goes.
    ASSERT_TRUE(story::press("End"));
    ASSERT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return s.bottom && !s.top; })) << Describe(seen);
    const SheetInSight atTheFoot = seen;
    ASSERT_TRUE(xdotool("click 4"));
    EXPECT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return !s.bottom && !s.top; })) << Describe(seen);
    ASSERT_TRUE(story::press("Home"));
    EXPECT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return s.top && !s.bottom; })) << Describe(seen);
    ASSERT_TRUE(story::press("Down"));
    EXPECT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return !s.top; })) << Describe(seen);
    ASSERT_TRUE(story::press("End"));
    EXPECT_TRUE(preview.WaitFor(seen, [&](const SheetInSight& s) {
        return s.bottom && s.paperBottom == atTheFoot.paperBottom;
    })) << Describe(seen);
    ASSERT_TRUE(xdotool("click --repeat 3 --delay 100 5"));
    EXPECT_FALSE(preview.WaitFor(seen, [&](const SheetInSight& s) { return s.paperBottom != atTheFoot.paperBottom; }))
        << "the wheel does not scroll past the end: " << Describe(seen);
    ASSERT_TRUE(story::press("Next"));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1") << "Page Down still turns pages";

    // One step further with the bar's button: now the page is wider than the window too.
    ASSERT_TRUE(story::click(story::centre(story::windowRect(Button(zel, AFX_ID_PREVIEW_ZOOMIN)))));
    EXPECT_TRUE(waitUntil([&] { return preview.HasBar(WS_HSCROLL); }));
    EXPECT_TRUE(waitUntil([&] { return !IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_ZOOMIN)); }));
    ASSERT_TRUE(xdotool("mousemove " + xy(story::centre(pages))));
    ASSERT_TRUE(xdotool("keydown shift click --repeat 12 --delay 100 5 keyup shift"));
    EXPECT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return s.right && !s.left; })) << Describe(seen);
    EXPECT_TRUE(story::saveDocImage("preview-scrolled.png", story::windowRect(zel.mainWindow())));
    ASSERT_TRUE(story::press("Left"));
    EXPECT_TRUE(preview.WaitFor(seen, [](const SheetInSight& s) { return !s.right && !s.left; }))
        << "the keys work after the bar's button too: " << Describe(seen);

    // Back out to the whole page with the bar's button: the bars go, the sheet is whole again.
    for (int step = 0; step < 2; ++step) {
        HWND zoomOut = Button(zel, AFX_ID_PREVIEW_ZOOMOUT);
        ASSERT_TRUE(waitUntil([&] { return IsWindowEnabled(zoomOut) != FALSE; }));
        ASSERT_TRUE(story::click(story::centre(story::windowRect(zoomOut))));
    }
    EXPECT_TRUE(waitUntil([&] { return !preview.HasBar(WS_HSCROLL | WS_VSCROLL); }));
    EXPECT_TRUE(preview.WaitFor(seen, [&](const SheetInSight& s) {
        return s.top && s.bottom && s.left && s.right && s.paperWidth == whole.paperWidth;
    })) << Describe(seen);
    EXPECT_FALSE(IsWindowEnabled(Button(zel, AFX_ID_PREVIEW_ZOOMOUT)));
    EXPECT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");

    ASSERT_TRUE(story::press("Escape"));
    EXPECT_TRUE(waitUntil([&] { return Restored(zel); }));
    EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

namespace {
// The status bar as a user sees it: the message pane's text, and on the right the key-state
// panes and the size grip, not a blank block.
void ExpectStatusBarDrawn(const ZelProcess& zel) {
    Sleep(500);
    RECT bar{};
    GetWindowRect(zel.statusBar(), &bar);
    auto picture = capture(bar);
    ASSERT_TRUE(picture);
    int text = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width / 4; ++x)
            text += picture->at(x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(text, 20) << "no message text to be seen";
    // The right part is mostly button face, with the panes' edges and the grip's lines in it;
    // a block of the frame's white ground shows none.
    int face = 0, all = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = picture->width * 3 / 5; x < picture->width; ++x, ++all)
            face += picture->at(x, y) == GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(face, all / 2) << "the key-state panes are not drawn: " << face << " of " << all
                             << " pixels are button face";
}
} // namespace

TEST_F(Preview, TheStatusBarIsDrawnWholeWhenThePreviewComesAndGoes) {
    for (DWORD pages : {0u, 2u}) {
        SCOPED_TRACE(pages == 0 ? "first start" : "two pages");
        ASSERT_TRUE(reg::deleteTree());
        if (pages != 0) {
            ASSERT_TRUE(reg::writeDword(kAppKey + L"\\Settings", L"PreviewPages", pages));
        }
        ZelProcess zel;
        ASSERT_TRUE(Open(zel));
        ASSERT_TRUE(waitUntil([&] { return InPreview(zel); }));
        ASSERT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
        {
            SCOPED_TRACE("preview");
            ExpectStatusBarDrawn(zel);
        }
        if (pages != 0 && !docImagesFolder().empty()) {
            RECT window{};
            GetWindowRect(zel.mainWindow(), &window);
            captureScreen(window, docImagesFolder() + "/preview-two-pages.png");
        }
        zel.close();
        ASSERT_TRUE(waitUntil([&] { return Restored(zel); }));
        ASSERT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
        {
            SCOPED_TRACE("closed");
            ExpectStatusBarDrawn(zel);
        }
        zel.close();
        EXPECT_EQ(zel.waitExit(), 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// No printer at all

TEST(NoPrinter, PrintPreviewAndPrintSwitchTellTheUserAndPrintNothing) {
    const std::wstring message = L"No printers are installed. Install a printer and try again.";
    ASSERT_TRUE(RunPrinterSetup(L"remove"));
    struct Restore {
        ~Restore() { EXPECT_TRUE(RunPrinterSetup(L"install")); }
    } restore;

    {
        ZelProcess zel;
        ASSERT_NE(zel.waitMainWindow(L"Untitled - Zel"), nullptr);
        for (WORD command : {WORD(ID_FILE_PRINT), WORD(ID_FILE_PRINT_PREVIEW), WORD(ID_FILE_PRINT_SETUP)}) {
            SCOPED_TRACE(command);
            zel.postCommand(command);
            HWND box = zel.waitDialog(L"Zel");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(messageBoxText(box), message);
            pressButton(box, IDOK);
            EXPECT_TRUE(zel.waitNoDialog());
            EXPECT_NE(GetMenu(zel.mainWindow()), nullptr) << "no preview came up";
        }
        zel.close();
        EXPECT_EQ(zel.waitExit(), 0u);
    }

    TempDir dir;
    std::wstring document = dir.file(L"lettre.txt");
    ASSERT_TRUE(writeFileBytes(document, ""));
    ZelProcess zel(L"/p \"" + document + L"\"");
    HWND box = zel.waitDialog(L"Zel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), message);
    pressButton(box, IDOK);
    EXPECT_TRUE(zel.endsWithoutShowingAWindow());
}

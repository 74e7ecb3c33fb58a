// Zel at the screen's DPI, as a user sees it at 100 %, 150 % and 200 %: the toolbar's pictures
// scaled with it, and every button of the preview's bar whole and clickable in the default
// window. The DPI is the Wine prefix's, so tests/e2e/dpi-prefix.sh runs this at each DPI in a
// prefix of its own and says which in ZEL_DPI; without it the test has nothing to check.
#include "driver.h"
#include "picture.h"
#include "story.h"
#include "xinput.h"
#include "../../framework/res/fwres.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <utility>

using namespace zeltest;

namespace {

UINT ExpectedDpi() {
    char buffer[16];
    const DWORD n = GetEnvironmentVariableA("ZEL_DPI", buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? static_cast<UINT>(std::stoul(std::string(buffer, n))) : 0;
}

class HighDpi : public ::testing::Test {
protected:
    void SetUp() override {
        dpi = ExpectedDpi();
        if (!dpi)
            GTEST_SKIP() << "run by tests/e2e/dpi-prefix.sh, at a DPI it sets";
        // Coordinates of another program's windows as they are, not rescaled for this one.
        SetProcessDPIAware();
        ASSERT_TRUE(reg::deleteTree());
    }
    int Scaled(int atNormal) const { return MulDiv(atNormal, static_cast<int>(dpi), 96); }
    // How many neighbouring pixels of the button, across and down, differ in whether they are
    // the greyed pictures' shadow colour: the length of the lines a greyed picture draws, in
    // pixels at 100 %.
    int GreyedEdges(const ZelProcess& zel, int command) const {
        const std::optional<RECT> button = zel.toolbarButtonRect(command);
        const auto picture = button ? capture(*button) : std::nullopt;
        if (!picture)
            return -1;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        int edges = 0;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                const bool dark = picture->at(x, y) == shadow;
                edges += x + 1 < picture->width && dark != (picture->at(x + 1, y) == shadow);
                edges += y + 1 < picture->height && dark != (picture->at(x, y + 1) == shadow);
            }
        }
        return MulDiv(edges, 96, static_cast<int>(dpi));
    }
    std::string Name(const char* what) const { return std::string(what) + "-" + std::to_string(dpi) + ".png"; }

    UINT dpi = 0;
};

TEST_F(HighDpi, TheToolbarPicturesScaleAndEveryPreviewButtonIsWholeAndClickable) {
    HDC screen = GetDC(nullptr);
    const int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(screenDpi, static_cast<int>(dpi)) << "the prefix's DPI";
    ZelProcess zel;
    ASSERT_TRUE(zel.waitMainWindow(L"Untitled - Zel"));
    // Buttons of 16 x 15 pictures are 23 x 22 at 100 %.
    const LRESULT size = SendMessageW(zel.toolbar(), TB_GETBUTTONSIZE, 0, 0);
    EXPECT_NEAR(LOWORD(size), Scaled(16) + Scaled(7), 1);
    EXPECT_NEAR(HIWORD(size), Scaled(15) + Scaled(7), 1);
    // Copy and Paste are greyed at start; their pages' lines stay apart at every scale, so the
    // greyed pictures draw as many edges, for their size, as at 100 % (where Copy has 186 and
    // Paste 134; pictures whose lines merged into grey blocks keep little more than their outline).
    for (auto [command, atNormal] : {std::pair{ID_EDIT_COPY, 186}, std::pair{ID_EDIT_PASTE, 134}}) {
        const int edges = GreyedEdges(zel, command);
        EXPECT_GE(edges, atNormal * 9 / 10) << "button " << command;
    }
    const std::string folder = docImagesFolder();
    if (!folder.empty()) {
        captureScreen(story::windowRect(zel.mainWindow()), folder + "/" + Name("main"));
        // The bar alone, with Cut, Copy and Paste greyed, to compare the pictures at each scale.
        captureScreen(story::windowRect(zel.toolbar()), folder + "/" + Name("toolbar"));
    }

    zel.postCommand(ID_FILE_PRINT_PREVIEW);
    // The page number comes last, once the preview is laid out.
    ASSERT_EQ(zel.waitStatusText(0, L"Page 1"), L"Page 1");
    HWND preview = GetDlgItem(zel.mainWindow(), story::kViewId);
    HWND pages = GetDlgItem(preview, story::kViewId);
    ASSERT_TRUE(preview && pages);
    const RECT window = story::clientOnScreen(preview);
    const RECT pagesRect = story::windowRect(pages);
    RECT before{};
    for (int id : {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                   AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT, AFX_ID_PREVIEW_CLOSE}) {
        SCOPED_TRACE(id);
        const RECT button = story::windowRect(findControl(zel.mainWindow(), id));
        EXPECT_TRUE(button.left >= window.left && button.right <= window.right && button.top >= window.top)
            << "inside the window";
        EXPECT_LE(button.bottom, pagesRect.top) << "above the pages";
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &button, &before)) << "clear of the button before it";
        before = button;
    }
    if (!folder.empty())
        captureScreen(story::windowRect(zel.mainWindow()), folder + "/" + Name("preview"));

    // A real click on the last button reaches it.
    const RECT close = story::windowRect(findControl(zel.mainWindow(), AFX_ID_PREVIEW_CLOSE));
    ASSERT_TRUE(
        xdotool("mousemove " + xy({(close.left + close.right) / 2, (close.top + close.bottom) / 2}) + " click 1"));
    EXPECT_TRUE(waitUntil([&] { return findControl(zel.mainWindow(), AFX_ID_PREVIEW_CLOSE) == nullptr; }))
        << "Close closed the preview";
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

} // namespace

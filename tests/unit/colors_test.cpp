// The toolbar's pictures follow the system's button colours while the program runs.
#include "support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zeltest;

namespace {
// Every pixel of the toolbar as it is drawn on screen, buttons and background.
std::vector<COLORREF> ToolbarPixels(HWND toolbar) {
    RedrawWindow(toolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(toolbar, &client);
    WindowDC source(toolbar);
    UniqueMemoryDC copy(CreateCompatibleDC(source.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(source.get(), client.right, client.bottom));
    if (!copy || !bitmap)
        return {};
    {
        SelectedObject selected(copy.get(), bitmap.get());
        BitBlt(copy.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = client.right;
    format.bmiHeader.biHeight = -client.bottom;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    std::vector<COLORREF> pixels(static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom));
    GetDIBits(copy.get(), bitmap.get(), 0, static_cast<UINT>(client.bottom), pixels.data(), &format, DIB_RGB_COLORS);
    for (COLORREF& pixel : pixels)
        pixel = RGB(GetBValue(pixel), GetGValue(pixel), GetRValue(pixel)); // the DIB holds blue first
    return pixels;
}

// Puts a system colour back however the test ends.
class SysColorChange {
public:
    SysColorChange(int element, COLORREF colour) : m_element(element), m_old(GetSysColor(element)) {
        SetSysColors(1, &m_element, &colour);
    }
    SysColorChange(const SysColorChange&) = delete;
    SysColorChange& operator=(const SysColorChange&) = delete;
    ~SysColorChange() { SetSysColors(1, &m_element, &m_old); }

private:
    int m_element;
    COLORREF m_old;
};
} // namespace

TEST_F(ZelRunning, ToolbarFollowsTheButtonColoursAndNothingElseChanges) {
    HWND toolbar = ToolBar()->m_hWnd;
    const COLORREF oldFace = GetSysColor(COLOR_BTNFACE), oldShadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<COLORREF> before = ToolbarPixels(toolbar);
    ASSERT_FALSE(before.empty());

    // The face is the toolbar's background; the shadow colour is the pictures' dark grey.
    const COLORREF newFace = RGB(20, 140, 90), newShadow = RGB(90, 20, 140);
    SysColorChange faceChange(COLOR_BTNFACE, newFace);
    SysColorChange shadowChange(COLOR_BTNSHADOW, newShadow);
    // The system tells every top-level window; the frame passes it on to its bars.
    frame->SendMessage(WM_SYSCOLORCHANGE);
    PumpMessages();
    std::vector<COLORREF> after = ToolbarPixels(toolbar);
    ASSERT_EQ(after.size(), before.size());

    std::size_t background = 0, shadow = 0;
    for (std::size_t i = 0; i < before.size() && !::testing::Test::HasFailure(); ++i) {
        if (before[i] == oldFace) {
            ++background;
            EXPECT_EQ(after[i], newFace) << "background pixel " << i;
        } else if (before[i] == oldShadow) {
            ++shadow;
            EXPECT_EQ(after[i], newShadow) << "dark grey pixel " << i;
        } else {
            EXPECT_EQ(after[i], before[i]) << "pixel " << i << " of another colour";
        }
    }
    EXPECT_GT(background, before.size() / 4) << "most of the toolbar is background";
    EXPECT_GT(shadow, 0u) << "the pictures have dark grey in them";
}

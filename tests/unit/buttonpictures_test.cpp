// Button pictures scaled to the screen's DPI: whole factors replicate every pixel, crisp; between
// them no pixel is a blend of the picture with the ground, which the mask would leave as a fringe,
// and a one-pixel line stays unbroken. The greyed pictures of disabled buttons keep at every
// scale the lines they have at 100 %.
#include "framework.h"
#include "base/handles.h"
#include "resource.h"
#include "bars/sysbitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr std::uint32_t G = 0xC0C0C0; // the ground
constexpr std::uint32_t K = 0x000000;
constexpr std::uint32_t R = 0xFF0000;
constexpr std::uint32_t B = 0x0000FF;

// A 4 x 4 picture: a black line down the first column, a red and blue square, ground elsewhere.
const PixelImage kPicture{{4, 4},
                          {K, G, G, G, //
                           K, R, B, G, //
                           K, B, R, G, //
                           K, G, G, G}};

std::uint32_t At(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * image.size.cx + x)];
}

TEST(ButtonPictures, WholeFactorsReplicateEveryPixel) {
    for (int factor : {1, 2, 3}) {
        SCOPED_TRACE(factor);
        const PixelImage scaled = AfxScaleButtonPixels(kPicture, {4 * factor, 4 * factor}, G);
        for (int y = 0; y < 4 * factor; ++y)
            for (int x = 0; x < 4 * factor; ++x)
                ASSERT_EQ(At(scaled, x, y), At(kPicture, x / factor, y / factor)) << x << "," << y;
    }
}

TEST(ButtonPictures, AtOneAndAHalfNoPixelBlendsWithTheGroundAndALineStaysWhole) {
    // A black drawing on the ground, a one-pixel line down its left side.
    const PixelImage drawing{{4, 4},
                             {K, G, K, G, //
                              K, K, K, G, //
                              K, K, G, G, //
                              K, G, G, K}};
    const PixelImage scaled = AfxScaleButtonPixels(drawing, {6, 6}, G);
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(At(scaled, 0, y), K) << "the line down the left is unbroken";
        for (int x = 0; x < 6; ++x)
            EXPECT_TRUE(At(scaled, x, y) == K || At(scaled, x, y) == G) << x << ": no grey between black and ground";
    }
    EXPECT_EQ(At(scaled, 5, 5), K) << "a lone pixel in a corner stays";
    EXPECT_EQ(At(scaled, 5, 0), G);

    // Two colours of the picture side by side meet in a pixel of both.
    const PixelImage colours{{2, 1}, {R, B}};
    const PixelImage smoothed = AfxScaleButtonPixels(colours, {3, 1}, G);
    EXPECT_EQ(smoothed.pixels, (std::vector<std::uint32_t>{R, 0x800080, B}));
}

// The greyed colours, apart from any of the picture's.
constexpr GreyColours kGrey{G, 0xFFFFFE, 0x808081};

TEST(ButtonPictures, GreyingKeepsTheHighlightAndGroundLightAndEtchesTheRest) {
    constexpr std::uint32_t W = 0xFFFFFF, Y = 0xFFFF00, N = 0x000080;
    const PixelImage picture{{3, 3},
                             {G, W, G, //
                              K, Y, N, //
                              G, 0xF0F0F0, G}};
    constexpr std::uint32_t S = kGrey.shadow, H = kGrey.highlight;
    EXPECT_EQ(AfxGreyButtonPixels(picture, kGrey, 1).pixels, (std::vector<std::uint32_t>{G, G, G, //
                                                                                         S, S, S, //
                                                                                         G, H, H}))
        << "black, yellow and navy are dark, each etched one pixel down and right; white, near-white "
           "and ground are not";
}

// The picture `index` of the toolbar's strip, in the current button colours.
PixelImage ToolbarPicture(int index) {
    UniqueBitmap strip(AfxLoadSysColorBitmap(GetModuleHandleW(nullptr), IDR_MAINFRAME));
    const PixelImage all = AfxPixelsOfBitmap(strip.get());
    PixelImage picture{{16, 15}, {}};
    for (int y = 0; y < 15 && !all.pixels.empty(); ++y)
        for (int x = 0; x < 16; ++x)
            picture.pixels.push_back(At(all, index * 16 + x, y));
    return picture;
}

std::uint32_t Pixel(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// How many neighbours, across and down, differ in whether they are the greyed picture's shadow:
// the length of the edges its lines draw.
int ShadowEdges(const PixelImage& greyed, std::uint32_t shadow) {
    int edges = 0;
    for (int y = 0; y < greyed.size.cy; ++y) {
        for (int x = 0; x < greyed.size.cx; ++x) {
            const bool dark = At(greyed, x, y) == shadow;
            if (x + 1 < greyed.size.cx && dark != (At(greyed, x + 1, y) == shadow))
                ++edges;
            if (y + 1 < greyed.size.cy && dark != (At(greyed, x, y + 1) == shadow))
                ++edges;
        }
    }
    return edges;
}

TEST(ButtonPictures, AGreyedPictureKeepsItsLinesAtEveryScale) {
    // Edges grow with the scale: at 150 % a picture whose page lines stay apart has about 1.5
    // times the edges it has at 100 %; one whose lines merged into a block has far fewer. (Below
    // 150 % a one-pixel gap may cover no whole new pixel, and some lines do merge.)
    struct Case {
        const char* name;
        int index;
    };
    for (const Case& picture : {Case{"new", 0}, Case{"save", 2}, Case{"copy", 4}, Case{"paste", 5}, Case{"print", 6}}) {
        const PixelImage original = ToolbarPicture(picture.index);
        ASSERT_EQ(original.pixels.size(), 16u * 15u);
        const GreyColours grey{Pixel(GetSysColor(COLOR_BTNFACE)), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)),
                               Pixel(GetSysColor(COLOR_BTNSHADOW))};
        const std::uint32_t ground = grey.ground;
        const int atNormal = ShadowEdges(AfxGreyButtonPixels(original, grey, 1), grey.shadow);
        for (int percent : {150, 175, 200, 300}) {
            SCOPED_TRACE(std::string(picture.name) + " at " + std::to_string(percent) + " %");
            const PixelImage scaled = AfxScaleButtonPixels(original, {16 * percent / 100, 15 * percent / 100}, ground);
            const int edges = ShadowEdges(AfxGreyButtonPixels(scaled, grey, std::max(1, percent / 100)), grey.shadow);
            EXPECT_GE(edges * 100, atNormal * percent * 9 / 10) << edges << " edges, " << atNormal << " at 100 %";
        }
    }
}

TEST(ButtonPictures, AtTwiceTheSizeTheGreyedPictureIsTheOneAt100PercentDoubled) {
    const GreyColours grey{Pixel(GetSysColor(COLOR_BTNFACE)), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)),
                           Pixel(GetSysColor(COLOR_BTNSHADOW))};
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        const PixelImage original = ToolbarPicture(index);
        ASSERT_EQ(original.pixels.size(), 16u * 15u);
        const PixelImage greyedThenDoubled =
            AfxScaleButtonPixels(AfxGreyButtonPixels(original, grey, 1), {32, 30}, grey.ground);
        const PixelImage doubledThenGreyed =
            AfxGreyButtonPixels(AfxScaleButtonPixels(original, {32, 30}, grey.ground), grey, 2);
        EXPECT_EQ(doubledThenGreyed.pixels, greyedThenDoubled.pixels);
    }
}

} // namespace

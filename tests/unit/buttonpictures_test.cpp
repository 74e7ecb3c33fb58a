// Button pictures scaled to the screen's DPI: whole factors replicate every pixel, crisp; between
// them no pixel is a blend of the picture with the ground, which the mask would leave as a fringe,
// and a one-pixel line stays unbroken.
#include "framework.h"
#include "bars/sysbitmap.h"

#include <gtest/gtest.h>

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

} // namespace

// Button pictures in the user's colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Loads a 16-colour (or 256-colour) bitmap resource with black, dark grey, light grey and white
// replaced by the current button-text, button-shadow, button-face and button-highlight colours.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId);

// Pixels as a 32-bit bitmap holds them (0x00RRGGBB), rows from the top.
struct PixelImage {
    SIZE size{0, 0};
    std::vector<std::uint32_t> pixels;
};

// Scales button pictures drawn on `ground` (the colour the picture list leaves out) to `to`,
// each new pixel from the old pixels it covers, in proportion to the area covered. It stays
// ground where ground covers more than half of it; else it is the average of the picture's own
// pixels there, ground left out, so no edge is blended into the ground (which would leave a
// fringe the ground's mask no longer removes). At whole factors every old pixel becomes a square
// of new ones, crisp; between them edges stay sharp and inner details are smoothed.
PixelImage AfxScaleButtonPixels(const PixelImage& from, SIZE to, std::uint32_t ground);

// The bitmap's pixels scaled by AfxScaleButtonPixels into a new bitmap of `to`; null on failure.
HBITMAP AfxScaleButtonBitmap(HBITMAP bitmap, SIZE to, COLORREF ground);

// The colours of a greyed button picture: its dark parts in `shadow`, each with a copy in
// `highlight` `emboss` pixels down and right beneath it, as if etched; the rest `ground`.
struct GreyColours {
    std::uint32_t ground = 0;
    std::uint32_t highlight = 0;
    std::uint32_t shadow = 0;
};

// The greyed picture of a disabled button, made from the picture at the size it is shown. A pixel
// is dark unless it is ground or near the highlight colour, so a pixel that scaling made of a line
// and the white beside it belongs to the line, and the white between two lines stays light.
PixelImage AfxGreyButtonPixels(const PixelImage& picture, const GreyColours& colours, int emboss);

// AfxGreyButtonPixels on a bitmap, in the current button colours; null on failure.
HBITMAP AfxGreyButtonBitmap(HBITMAP bitmap, COLORREF ground, int emboss);

// A bitmap's pixels (empty on failure), and a new bitmap of given pixels (null on failure).
PixelImage AfxPixelsOfBitmap(HBITMAP bitmap);
HBITMAP AfxBitmapOfPixels(const PixelImage& image);

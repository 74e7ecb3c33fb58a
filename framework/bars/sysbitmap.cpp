/*
 * Prepares button pictures: loads them from resources in the system colours, scales them, and
 * draws their greyed look. Scaling and greying go through a plain array of 32-bit pixels: a bitmap
 * is read into a PixelImage, the pixel functions compute a new one without touching GDI, and that
 * becomes a fresh bitmap. The source bitmap is not altered, the caller owns each bitmap returned,
 * and null means that it could not be made. Both steps depend on a ground colour that marks the
 * empty part of a picture and is matched exactly.
 */
#include "bars/sysbitmap.h"
#include "base/handles.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2));
    if (!resource)
        return nullptr;
    // Resource memory belongs to the loaded module, so no path here has to free it.
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // Only uncompressed bitmaps with a palette get through, since the recolouring below edits
    // palette entries and not pixels. A negative height is allowed: it marks rows stored top
    // first.
    if (header.biSize < sizeof header || header.biBitCount > 8 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight == 0)
        return nullptr;
    // A zero biClrUsed means the full palette for the depth, so 4 bits give 16 entries.
    DWORD colours = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
    if (colours > 256)
        return nullptr;
    DWORD paletteBytes = colours * sizeof(RGBQUAD);
    // In 64 bits: a forged width or height must not wrap the size past the check.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    // The height is widened before it is negated, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::uint64_t rows = header.biHeight > 0
                                   ? static_cast<std::uint64_t>(header.biHeight)
                                   : static_cast<std::uint64_t>(-static_cast<std::int64_t>(header.biHeight));
    // Rows are padded to 4 bytes. A 16 by 15 picture at 4 bits with a 40-byte header needs 40 + 64
    // + 8 * 15 = 224 bytes.
    if (size < static_cast<std::uint64_t>(header.biSize) + paletteBytes + stride * rows)
        return nullptr;

    // A private copy of header and palette, with the four standard greys and black mapped.
    std::vector<BYTE> info(header.biSize + paletteBytes);
    std::memcpy(info.data(), data, info.size());
    // The palette follows the header's own stated size, which may be larger than BITMAPINFOHEADER.
    auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + header.biSize);
    struct Mapping {
        COLORREF from;
        int sysColor;
    };
    const Mapping mappings[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                {RGB(192, 192, 192), COLOR_BTNFACE},
                                {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    for (DWORD i = 0; i < colours; ++i) {
        COLORREF entry = RGB(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        for (const Mapping& mapping : mappings) {
            if (entry == mapping.from) {
                COLORREF to = GetSysColor(mapping.sysColor);
                // COLORREF keeps red in its low byte while RGBQUAD starts with blue, hence the
                // channel by channel copy. The break matters too: one entry is mapped at most
                // once.
                palette[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
                break;
            }
        }
    }
    // The bitmap takes the screen's format and the colours are fixed at this point, so after a
    // change of system colours the picture has to be loaded again.
    WindowDC screen(nullptr);
    return CreateDIBitmap(screen.get(), reinterpret_cast<BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                          data + header.biSize + paletteBytes, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS);
}

namespace {

// How much of each new pixel along one direction the old pixels cover: old pixel i spans
// [i * to, (i + 1) * to) and new pixel j spans [j * from, (j + 1) * from), in units of 1/(from*to).
struct Coverage {
    int first = 0; // the first old pixel
    // weights[k] belongs to old pixel first + k; together they add up to the old length.
    std::vector<int> weights;
};

// From 3 pixels to 2, the old ones span [0,2), [2,4), [4,6) and the new ones [0,3), [3,6). The
// first new pixel gets weights 2 and 1 from old pixel 0, the second 1 and 2 from old pixel 1.
std::vector<Coverage> Coverages(int from, int to) {
    std::vector<Coverage> result(static_cast<std::size_t>(to));
    for (int j = 0; j < to; ++j) {
        const long long start = static_cast<long long>(j) * from;
        const long long end = start + from;
        Coverage& c = result[static_cast<std::size_t>(j)];
        c.first = static_cast<int>(start / to);
        for (int i = c.first; i < from && static_cast<long long>(i) * to < end; ++i) {
            const long long overlap =
                std::min(end, static_cast<long long>(i + 1) * to) - std::max(start, static_cast<long long>(i) * to);
            c.weights.push_back(static_cast<int>(overlap));
        }
    }
    return result;
}

// Puts red in bits 16 to 23 and leaves the top byte zero, the layout of the pixel arrays, so that
// colours can be compared with masked pixels.
std::uint32_t ToPixel(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// The negative height puts the top row first, matching the index y * width + x. At 32 bits rows
// have no padding, so a whole image is one contiguous block.
BITMAPINFO TopDown32(SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

// Averages the old pixels under each new one by area, keeping ground out of the average so that
// edges do not fade into it. With one ground and one red pixel shrunk to a single pixel, the areas
// tie and the result is full red; ground wins only with more than half.
PixelImage AfxScaleButtonPixels(const PixelImage& from, SIZE to, std::uint32_t ground) {
    PixelImage result{to,
                      std::vector<std::uint32_t>(static_cast<std::size_t>(to.cx) * static_cast<std::size_t>(to.cy))};
    if (from.size.cx <= 0 || from.size.cy <= 0 || to.cx <= 0 || to.cy <= 0)
        return result;
    const std::vector<Coverage> across = Coverages(from.size.cx, to.cx);
    const std::vector<Coverage> down = Coverages(from.size.cy, to.cy);
    for (int y = 0; y < to.cy; ++y) {
        const Coverage& rows = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < to.cx; ++x) {
            const Coverage& columns = across[static_cast<std::size_t>(x)];
            long long groundArea = 0, pictureArea = 0, red = 0, green = 0, blue = 0;
            for (std::size_t r = 0; r < rows.weights.size(); ++r) {
                const std::size_t row = static_cast<std::size_t>(rows.first) + r;
                for (std::size_t c = 0; c < columns.weights.size(); ++c) {
                    const long long area = static_cast<long long>(rows.weights[r]) * columns.weights[c];
                    const std::uint32_t pixel = from.pixels[row * static_cast<std::size_t>(from.size.cx) +
                                                            static_cast<std::size_t>(columns.first) + c] &
                                                0xFFFFFFu;
                    if (pixel == ground) {
                        groundArea += area;
                        continue;
                    }
                    pictureArea += area;
                    red += area * ((pixel >> 16) & 0xFF);
                    green += area * ((pixel >> 8) & 0xFF);
                    blue += area * (pixel & 0xFF);
                }
            }
            // Rounds to nearest. The division is reached only when ground does not exceed picture;
            // the two areas add up to a positive total, so pictureArea is above zero there.
            const auto average = [&](long long sum) {
                return static_cast<std::uint32_t>((sum + pictureArea / 2) / pictureArea);
            };
            result.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(to.cx) + static_cast<std::size_t>(x)] =
                groundArea > pictureArea ? ground : (average(red) << 16) | (average(green) << 8) | average(blue);
        }
    }
    return result;
}

PixelImage AfxPixelsOfBitmap(HBITMAP bitmap) {
    BITMAP shape{};
    if (!GetObjectW(bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return {};
    PixelImage image{
        {shape.bmWidth, shape.bmHeight},
        std::vector<std::uint32_t>(static_cast<std::size_t>(shape.bmWidth) * static_cast<std::size_t>(shape.bmHeight))};
    WindowDC screen(nullptr);
    BITMAPINFO info = TopDown32(image.size);
    // GetDIBits returns the number of rows copied; a partial read counts as failure and gives an
    // empty image.
    if (!screen.get() || GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(image.size.cy), image.pixels.data(),
                                   &info, DIB_RGB_COLORS) != image.size.cy)
        return {};
    return image;
}

HBITMAP AfxBitmapOfPixels(const PixelImage& image) {
    // The pixel count must match the size exactly, because the copy below fills the whole section
    // from the array.
    if (image.size.cx <= 0 || image.size.cy <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.size.cx) * static_cast<std::size_t>(image.size.cy))
        return nullptr;
    WindowDC screen(nullptr);
    BITMAPINFO info = TopDown32(image.size);
    void* bits = nullptr;
    UniqueBitmap made(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!made || !bits)
        return nullptr;
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
    // Until here the wrapper owns the bitmap, so the early return above does not leak it.
    return made.release();
}

HBITMAP AfxScaleButtonBitmap(HBITMAP bitmap, SIZE to, COLORREF ground) {
    const PixelImage from = AfxPixelsOfBitmap(bitmap);
    if (from.pixels.empty() || to.cx <= 0 || to.cy <= 0)
        return nullptr;
    return AfxBitmapOfPixels(AfxScaleButtonPixels(from, to, ToPixel(ground)));
}

// Dark pixels turn into shadow, and each also casts a highlight `emboss` pixels right and down
// where no dark pixel stands. With an emboss of 1, a dark pixel at (2,2) gives shadow there and
// highlight at (3,3). The rest becomes ground.
PixelImage AfxGreyButtonPixels(const PixelImage& picture, const GreyColours& colours, int emboss) {
    // Near the highlight: no channel further from it than a quarter of the way to the opposite end,
    // so that a blend of the highlight with a line is dark, and only the highlight's own pixels
    // (and scaling's noise around them) are left out.
    constexpr int kNear = 64;
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    // One channel far enough away is sufficient. Against a white highlight, a channel of 200 is 55
    // away and counts as near, while 191 is 64 away and makes the pixel dark.
    const auto dark = [&](std::uint32_t pixel) {
        pixel &= 0xFFFFFFu;
        if (pixel == colours.ground)
            return false;
        for (int shift : {0, 8, 16})
            if (std::abs(channel(pixel, shift) - channel(colours.highlight, shift)) >= kNear)
                return true;
        return false;
    };
    const int width = picture.size.cx, height = picture.size.cy;
    const auto at = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };
    PixelImage result{picture.size, std::vector<std::uint32_t>(picture.pixels.size(), colours.ground)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Looks back at the source picture, not at the result, so pixels already written
            // cannot cast highlights of their own.
            const int fromX = x - emboss, fromY = y - emboss;
            if (dark(picture.pixels[at(x, y)]))
                result.pixels[at(x, y)] = colours.shadow;
            else if (fromX >= 0 && fromY >= 0 && dark(picture.pixels[at(fromX, fromY)]))
                result.pixels[at(x, y)] = colours.highlight;
        }
    }
    return result;
}

HBITMAP AfxGreyButtonBitmap(HBITMAP bitmap, COLORREF ground, int emboss) {
    const PixelImage picture = AfxPixelsOfBitmap(bitmap);
    if (picture.pixels.empty())
        return nullptr;
    // The system colours are read at each call, so a greyed bitmap made earlier keeps the old
    // ones.
    const GreyColours colours{ToPixel(ground), ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)),
                              ToPixel(GetSysColor(COLOR_BTNSHADOW))};
    return AfxBitmapOfPixels(AfxGreyButtonPixels(picture, colours, emboss));
}

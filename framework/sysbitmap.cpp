/*
 * Turns a palette bitmap resource into a bitmap for the screen, swapping four fixed palette
 * colours for system colours. Header and sizes are checked first, then a copy of header and
 * palette is recoloured, while the pixels are read straight from the resource. A missing,
 * truncated or unsupported resource gives null.
 */
#include "sysbitmap.h"
#include "handles.h"

#include <cstdint>
#include <cstring>
#include <vector>

HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2));
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.biSize < sizeof header || header.biBitCount > 8 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight == 0)
        return nullptr;
    // A zero count means the full palette for the depth: 4 bits give 16 entries.
    DWORD colours = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
    if (colours > 256)
        return nullptr;
    DWORD paletteBytes = colours * sizeof(RGBQUAD);
    // In 64 bits: a forged width or height must not wrap the size past the check.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down bitmap. It is negated in 64 bits because the lowest
    // 32-bit value has no positive counterpart.
    const std::uint64_t rows = header.biHeight > 0
                                   ? static_cast<std::uint64_t>(header.biHeight)
                                   : static_cast<std::uint64_t>(-static_cast<std::int64_t>(header.biHeight));
    // A 16 by 15 picture at 4 bits has a stride of 8, so it needs 40 + 64 + 120 = 224 bytes.
    if (size < static_cast<std::uint64_t>(header.biSize) + paletteBytes + stride * rows)
        return nullptr;

    // A private copy of header and palette, with the four standard greys and black mapped.
    std::vector<BYTE> info(header.biSize + paletteBytes);
    std::memcpy(info.data(), data, info.size());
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
                // RGBQUAD starts with blue, hence the order blue, green, red.
                palette[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
                break;
            }
        }
    }
    WindowDC screen(nullptr);
    // The pixels are palette indexes, so they take the new colours without being changed.
    return CreateDIBitmap(screen.get(), reinterpret_cast<BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                          data + header.biSize + paletteBytes, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS);
}

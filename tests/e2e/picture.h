// Pictures of the screen for end-to-end tests: a rectangle of the X display captured with
// ImageMagick (xinput.h) and read back as pixels, to check what a user would see there.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "xinput.h"

namespace zeltest {

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads a binary PPM (P6, 8 bits a channel), the plainest format ImageMagick writes.
inline std::optional<Picture> readPpm(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    if (!(file >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" || maxValue != 255)
        return std::nullopt;
    file.get(); // the one whitespace after the header
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < static_cast<size_t>(picture.width * picture.height * 3))
        return std::nullopt;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back(RGB(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
    return picture;
}

// What the screen shows in this rectangle (screen coordinates), or nothing when it cannot be read.
inline std::optional<Picture> capture(const RECT& r) {
    const std::string path = "/tmp/zel-capture-" + std::to_string(GetCurrentProcessId()) + ".ppm";
    if (!captureScreen(r, path))
        return std::nullopt;
    const std::wstring windowsPath = unixToWindows(path);
    auto picture = readPpm(windowsPath);
    DeleteFileW(windowsPath.c_str());
    return picture;
}

} // namespace zeltest

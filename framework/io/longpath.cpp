#include "io/longpath.h"

#include <windows.h>

std::wstring FullPath(const std::wstring& path) {
    if (path.empty() || path.size() >= kMaxLongPath)
        return {};
    std::wstring full(MAX_PATH, L'\0');
    // The first call tells the size when the buffer is too small; the second fits, unless the
    // current folder changed in between.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0 || length > kMaxLongPath)
            return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
    return {};
}

std::wstring FullPathOrAsGiven(const std::wstring& path) {
    std::wstring full = FullPath(path);
    return full.empty() ? path : full;
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\"))
        return path;
    // A short relative name can stand for a long full path: the full path decides.
    std::wstring full = FullPath(path);
    if (full.size() < MAX_PATH || full.starts_with(L"\\\\.\\"))
        return path; // short enough (or no full path at all); devices keep their own form
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Files and folders for tests, at any length: paths of MAX_PATH characters or more go through
// the extended-length form (\\?\), so every path given here must be full (C:\...).
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace zeltest {

inline std::wstring extendedPath(const std::wstring& path) {
    return path.size() < MAX_PATH || path.starts_with(L"\\\\?\\") ? path : L"\\\\?\\" + path;
}

// Makes `base`\dddd...\dddd, folders of at most 200 characters each, so that the deepest one's
// full path is exactly `length` characters long. Returns that path, or nothing on failure.
inline std::optional<std::wstring> makeFolderOfLength(const std::wstring& base, std::size_t length) {
    std::wstring path = base;
    if (length < base.size() + 2)
        return std::nullopt;
    while (path.size() < length) {
        std::size_t left = length - path.size() - 1; // characters for the next name
        std::size_t name = std::min<std::size_t>(left, 200);
        if (left - name == 1)
            --name; // or the last folder would have to be a bare separator
        path += L'\\' + std::wstring(name, L'd');
        if (!CreateDirectoryW(extendedPath(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return std::nullopt;
    }
    return path;
}

// The names in a folder (without "." and ".."), sorted.
inline std::vector<std::wstring> folderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(extendedPath(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a file or a folder with everything in it, read-only files included.
inline void removeTree(const std::wstring& path) {
    std::wstring extended = extendedPath(path);
    DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesW(extended.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!DeleteFileW(extended.c_str()))
            RemoveDirectoryW(extended.c_str()); // a link to a folder
        return;
    }
    for (const std::wstring& name : folderEntries(path))
        removeTree(path + L"\\" + name);
    RemoveDirectoryW(extended.c_str());
}

} // namespace zeltest

/*
 * Keeps the module handles and program name in file-level state and reads string resources through
 * them. A resource lookup falls back from the named resource module to the instance, and from
 * there to the executable. The formatting helper builds on the loader, so a missing string yields
 * empty text, not an error.
 */
#include "base/resources.h"

namespace {
HINSTANCE g_instance = nullptr;
HINSTANCE g_resources = nullptr;

// Inside a function, so that an application object made before main may already set it.
std::wstring& AppName() {
    static std::wstring name;
    return name;
}
} // namespace

// The pointer goes into the stored string, so a later AfxSetAppName can leave it dangling.
const wchar_t* AfxGetAppName() { return AppName().c_str(); }

void AfxSetAppName(std::wstring name) { AppName() = std::move(name); }

HINSTANCE AfxGetInstanceHandle() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }

void AfxSetInstanceHandle(HINSTANCE instance) { g_instance = instance; }

HINSTANCE AfxGetResourceHandle() { return g_resources ? g_resources : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE resources) { g_resources = resources; }

// Id 35 lies in block (35 >> 4) + 1 = 3, at index 35 & 15 = 3. On failure the caller's text stays
// untouched.
bool AfxLoadString(UINT id, std::wstring& text) {
    HINSTANCE instance = AfxGetResourceHandle();
    // Strings are stored sixteen to a block: each a length, then that many characters.
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6));
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* cursor = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (!cursor)
        return false;
    const WCHAR* end = cursor + SizeofResource(instance, resource) / sizeof(WCHAR);
    for (UINT index = 0; index < (id & 15); ++index) {
        if (cursor >= end)
            return false;
        // An unused slot is a lone zero length, so this steps over just one character.
        cursor += 1 + *cursor;
    }
    // A zero length counts as missing; the last test keeps the text inside the block.
    if (cursor >= end || *cursor == 0 || cursor + 1 + *cursor > end)
        return false;
    text.assign(cursor + 1, *cursor);
    return true;
}

std::wstring AfxLoadString(UINT id) {
    std::wstring text;
    AfxLoadString(id, text);
    return text;
}

std::wstring AfxReplacePlaceholder(std::wstring text, std::wstring_view placeholder, std::wstring_view value) {
    std::size_t at = text.find(placeholder);
    if (at != std::wstring::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

std::wstring AfxFormatString1(UINT id, const wchar_t* argument) {
    return AfxReplacePlaceholder(AfxLoadString(id), L"%1", argument ? argument : L"");
}

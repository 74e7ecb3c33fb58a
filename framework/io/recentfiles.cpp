#include "io/recentfiles.h"
#include "base/cmdtarget.h"
#include "io/longpath.h"
#include "io/profile.h"
#include "base/resources.h"

#include <algorithm>

namespace {
// Whether two names lead to one file, compared as the file system compares them: full, and
// without case.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    std::wstring fullA = FullPath(a), fullB = FullPath(b);
    const std::wstring& x = fullA.empty() ? a : fullA;
    const std::wstring& y = fullB.empty() ? b : fullB;
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring EntryName(const std::wstring& format, int number) {
    return AfxReplacePlaceholder(format, L"%1", std::to_wstring(number));
}
} // namespace

CRecentFileList::CRecentFileList(UINT start, const wchar_t* section, const wchar_t* entryFormat, int size,
                                 int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat), m_nMaxDisplayLength(maxDisplayLength),
      m_arrNames(static_cast<std::size_t>(size)) {}

bool CRecentFileList::IsEmpty() const { return m_arrNames.empty() || m_arrNames.front().empty(); }

void CRecentFileList::Add(const wchar_t* path) {
    if (!path || !*path || m_arrNames.empty())
        return;
    std::wstring name = path;
    std::size_t at = 0;
    while (at + 1 < m_arrNames.size() && !SamePath(m_arrNames[at], name))
        ++at;
    // The entries above the old position (or the last one) move down by one, and the new name
    // takes the top: by swaps and a move, which cannot fail half-way through.
    const auto begin = m_arrNames.begin();
    std::rotate(begin, begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(at) + 1);
    m_arrNames[0] = std::move(name);
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + index);
    m_arrNames.emplace_back();
}

bool CRecentFileList::ReadNames(const CRegistryProfile& profile, std::vector<std::wstring>& names) const {
    names.assign(m_arrNames.size(), std::wstring());
    bool whole = true;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (profile.ReadString(m_strSectionName.c_str(), EntryName(m_strEntryFormat, static_cast<int>(i) + 1).c_str(),
                               names[i]) == CRegistryProfile::Read::failed)
            whole = false;
    return whole;
}

void CRecentFileList::ReadList(const CRegistryProfile& profile) {
    // Read whole before the list changes: a read cut short (no memory left) leaves it as it was
    // and not read, so that the exit step does not write it over the stored one.
    std::vector<std::wstring> stored;
    const bool whole = ReadNames(profile, stored);
    std::vector<std::wstring> names(m_arrNames.size());
    std::size_t filled = 0;
    for (const std::wstring& name : stored) {
        // Only sensible paths are taken from the registry, each file once.
        if (name.empty() || name.size() >= kMaxLongPath)
            continue;
        auto taken = names.begin() + static_cast<std::ptrdiff_t>(filled);
        if (std::none_of(names.begin(), taken, [&](const std::wstring& kept) { return SamePath(kept, name); }))
            names[filled++] = name;
    }
    m_arrNames.swap(names);
    m_bReadWhole = whole;
}

void CRecentFileList::WriteList(CRegistryProfile& profile) const {
    if (!profile.IsSet() || !m_bReadWhole)
        return;
    std::vector<std::wstring> held;
    if (!ReadNames(profile, held))
        return; // what is there could not be put back
    if (!WriteNames(profile, m_arrNames))
        WriteNames(profile, held);
}

bool CRecentFileList::WriteNames(CRegistryProfile& profile, const std::vector<std::wstring>& names) const {
    const wchar_t* section = m_strSectionName.c_str();
    if (std::all_of(names.begin(), names.end(), [](const std::wstring& name) { return name.empty(); }))
        return profile.DeleteSection(section) != FALSE;
    // All that needs memory is made before the first change: a write cut short would leave a
    // mixture of the two lists.
    std::vector<std::wstring> entries;
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.push_back(EntryName(m_strEntryFormat, static_cast<int>(i) + 1));
    CRegistryProfile::Section opened = profile.OpenSection(section);
    if (!opened)
        return false;
    // The new names go over the old ones before any old one is removed: a process ended at any
    // step leaves a list in the registry, never an empty section.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && !opened.WriteString(entries[i].c_str(), names[i].c_str()))
            return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].empty() && !opened.DeleteValue(entries[i].c_str()))
            return false;
    return true;
}

namespace {

// The part of a path a shortened name keeps in front: "C:\", "\\server\share\", "\", or nothing
// for a relative path.
std::size_t RootLength(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && IsPathSeparator(path[2]))
        return 3;
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        const std::size_t server = path.find_first_of(L"\\/", 2);
        const std::size_t share = server == std::wstring::npos ? server : path.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? 0 : share + 1;
    }
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

} // namespace

std::wstring AfxAbbreviatePath(const std::wstring& path, int maxLength) {
    const std::size_t limit = static_cast<std::size_t>(maxLength);
    const std::size_t nameStart = path.find_last_of(L"\\/");
    if (path.size() <= limit || nameStart == std::wstring::npos)
        return path;
    // Folders after the root give way, the first ones first, until the rest fits; the file name
    // itself always stays whole, so that two similar names can be told apart.
    const std::size_t root = RootLength(path);
    for (std::size_t cut = path.find_first_of(L"\\/", root); cut != std::wstring::npos && cut <= nameStart;
         cut = path.find_first_of(L"\\/", cut + 1)) {
        std::wstring shortened = path.substr(0, root) + L"..." + path.substr(cut);
        if (shortened.size() < path.size() && (shortened.size() <= limit || cut == nameStart))
            return shortened;
    }
    return path;
}

std::wstring CRecentFileList::GetDisplayName(int index) const {
    return AfxAbbreviatePath(m_arrNames[static_cast<std::size_t>(index)], m_nMaxDisplayLength);
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
    HMENU menu = cmdUI->m_hMenu;
    if (!menu) {
        cmdUI->Enable(!IsEmpty());
        return;
    }
    if (m_strOriginal.empty()) {
        wchar_t text[256] = L"";
        GetMenuStringW(menu, cmdUI->m_nIndex, text, 255, MF_BYPOSITION);
        m_strOriginal = text;
    }
    if (IsEmpty()) {
        for (int i = 1; i < GetSize(); ++i)
            DeleteMenu(menu, m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
        cmdUI->SetText(m_strOriginal.c_str());
        cmdUI->Enable(FALSE);
        return;
    }
    // Remove the items this list put there last time (the placeholder's position holds the first).
    for (int i = 0; i < GetSize(); ++i)
        DeleteMenu(menu, m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    UINT position = cmdUI->m_nIndex;
    int added = 0;
    for (int i = 0; i < GetSize(); ++i) {
        if (m_arrNames[static_cast<std::size_t>(i)].empty())
            break;
        std::wstring label = L"&" + std::to_wstring(i + 1) + L" ";
        // An ampersand in a path would otherwise become a mnemonic.
        for (wchar_t c : GetDisplayName(i)) {
            label += c;
            if (c == L'&')
                label += L'&';
        }
        InsertMenuW(menu, position + static_cast<UINT>(added), MF_BYPOSITION | MF_STRING,
                    m_nStart + static_cast<UINT>(i), label.c_str());
        ++added;
    }
    cmdUI->m_nIndex = position + static_cast<UINT>(added) - 1;
    cmdUI->m_nIndexMax = static_cast<UINT>(GetMenuItemCount(menu));
    cmdUI->m_bEnableChanged = true;
}

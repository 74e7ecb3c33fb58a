// The recent-file list: the last documents opened or saved, shown in the File menu and kept in
// the registry profile it is given.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

class CCmdUI;
class CRegistryProfile;

class CRecentFileList {
public:
    // The entries are stored as the values named by entryFormat with %1 replaced by 1, 2, ...
    CRecentFileList(UINT start, const wchar_t* section, const wchar_t* entryFormat, int size,
                    int maxDisplayLength = 30);

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const std::wstring& operator[](int index) const { return m_arrNames[static_cast<std::size_t>(index)]; }
    bool IsEmpty() const;
    // Puts the path first; a path already in the list moves up instead of appearing twice.
    void Add(const wchar_t* path);
    void Remove(int index);
    void ReadList(const CRegistryProfile& profile);
    // Writes the entries over the stored ones, then removes those past the new list's end (the
    // section goes when the list is empty). The registry ends with the whole new list or the
    // list it held: a write that fails half-way puts the old one back, and a list that could not
    // be read whole is not written over. A process ended on the way leaves, at each step, as
    // many entries as the shorter of the two lists, each one from either.
    void WriteList(CRegistryProfile& profile) const;
    // Replaces the menu item of the command by one item per entry, or shows the placeholder
    // disabled when the list is empty.
    void UpdateMenu(CCmdUI* cmdUI);
    // The label of an entry in the menu, without its number.
    std::wstring GetDisplayName(int index) const;

    UINT m_nStart;
    std::wstring m_strSectionName;
    std::wstring m_strEntryFormat;
    int m_nMaxDisplayLength;
    std::wstring m_strOriginal; // the placeholder's own text

private:
    // The section's entries as stored, one for each place of the list; false when one could not
    // be read.
    bool ReadNames(const CRegistryProfile& profile, std::vector<std::wstring>& names) const;
    bool WriteNames(CRegistryProfile& profile, const std::vector<std::wstring>& names) const;

    std::vector<std::wstring> m_arrNames;
    bool m_bReadWhole = true;
};

// Shortens a path for a menu: drops folders after the root ("C:\...\folder\name"), as few as
// make it fit, and never cuts the file name.
std::wstring AfxAbbreviatePath(const std::wstring& path, int maxLength);

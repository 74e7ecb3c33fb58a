// The status bar: the message pane, where prompts and the idle text show, then one pane per
// indicator (the keyboard locks).
#pragma once

#include "docking.h"

#include <string>
#include <vector>

class CStatusBar : public CControlBar {
public:
    static const CRuntimeClass classCStatusBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    BOOL Create(CWnd* parent, DWORD style, UINT id = 0xE801);
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, const wchar_t* text, BOOL update = TRUE);
    std::wstring GetPaneText(int index) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const { return m_panes[static_cast<std::size_t>(index)].id; }
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    // Shows or hides a pane's text, keeping its width.
    void EnablePaneText(int index, BOOL enable);
    // Deletes the font the status bars share, once none is left (the program's end).
    static void ReleaseSharedFont();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pane {
        UINT id;
        std::wstring text;
        int width;
        bool enabled;
    };
    std::vector<Pane> m_panes;
    void UpdateParts();
    void ShowPane(int index);
};

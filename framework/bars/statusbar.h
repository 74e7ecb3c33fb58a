// The status bar: the message pane, where prompts and the idle text show, then one pane per
// indicator (the keyboard locks).
#pragma once

#include "bars/controlbar.h"
#include "base/handles.h"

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
    // The font, pane widths and margins for `dpi`, and the frame laid out again: when the system
    // moves the bar's window to a screen of another DPI.
    void FollowDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }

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
    UINT m_dpi = 0;
    UniqueFont m_font; // the status font at m_dpi
    HFONT Font() const;
    // The font, pane widths and margins for `dpi` (at creation, the window's own).
    void UseDpi(UINT dpi);
    // A fixed pane's width: its text and the margins around it.
    int PaneWidth(const Pane& pane) const;
    void UpdateParts();
    void ShowPane(int index);
};

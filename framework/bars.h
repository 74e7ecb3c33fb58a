// Control bars: the toolbar and the status bar of a frame, and the dock bars along its edges.
#pragma once

#include "wnd.h"

#include <commctrl.h>
#include "handles.h"

#include <string>
#include <vector>

class CFrameWnd;
class CDockBar;
class CMiniDockFrameWnd;

// Bar styles, kept in the bar object beside its window styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

class CControlBar : public CWnd {
public:
    static const CRuntimeClass classCControlBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD dockStyle);
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL IsVisible() const;

    // The size the bar wants when laid out along an edge (horizontal or vertical).
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // The size the bar takes when floating with its items wrapped to fit `length` pixels of
    // width (or of height, with byHeight); the bar lays itself out that way.
    virtual SIZE CalcDynamicLayout(int length, BOOL byHeight);
    // Lets the user drag the bar from this screen point: it docks or floats where it is dropped.
    void BeginDrag(POINT cursor);
    // Updates the state of the bar's commands by routing update requests to the frame.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;

    DWORD m_dwStyle = 0;     // CBRS_ bits
    DWORD m_dwDockStyle = 0; // edges the bar may dock to
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CMiniDockFrameWnd* m_pFloatFrame = nullptr; // the tool frame that holds the bar while it floats
    UINT m_nLastDockId = 0;                     // the dock bar the bar left when it began to float
    int m_nFloatLength = 32767;                 // the width its items wrap to while floating
    bool m_bAutoDelete = false;                 // made with new by the framework, deleted with its window

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    // Splits bar styles from window styles: the bar keeps the CBRS_ bits, the window the rest.
    static DWORD WindowStyleOf(DWORD style) { return style & ~CBRS_ALL; }
};

class CToolBar : public CControlBar {
public:
    static const CRuntimeClass classCToolBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id = 0xE800);
    // Reads toolbar resource (type 241) and bitmap of the same number.
    BOOL LoadToolBar(UINT resourceId);
    BOOL SetButtons(const UINT* ids, int count);
    BOOL LoadBitmap(UINT resourceId);
    int GetCount() const;
    UINT GetItemID(int index) const;
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    SIZE CalcDynamicLayout(int length, BOOL byHeight) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    SIZE m_sizeImage{16, 15};
    SIZE m_sizeButton{23, 22};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nBitmapId = 0;
    HIMAGELIST m_imageList = nullptr; // owned; the control only borrows it
    BOOL AddMappedBitmap();
    int GripSize() const;
    // The space the bar's frame (grip and border) takes around its buttons.
    SIZE BorderSize() const;
    // Wraps the items into rows no wider than `width` (0: one item a row) and returns the size
    // the buttons then cover.
    SIZE WrapItems(int width);
    void ReleaseImageList();
};

// Loads a 16-colour (or 256-colour) bitmap resource with black, dark grey, light grey and white
// replaced by the current button-text, button-shadow, button-face and button-highlight colours.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, UINT resourceId);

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
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // Shows or hides a pane's text, keeping its width.
    void EnablePaneText(int index, BOOL enable);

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

// A strip along one edge of the frame that holds docked bars.
class CDockBar : public CControlBar {
public:
    static const CRuntimeClass classCDockBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    BOOL Create(CFrameWnd* frame, DWORD alignStyle, UINT id);
    void DockBar(CControlBar* bar);
    void RemoveBar(CControlBar* bar);
    bool HasVisibleBars() const;
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // Places the docked bars inside the strip.
    void LayoutBars();

    std::vector<CControlBar*> m_arrBars;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

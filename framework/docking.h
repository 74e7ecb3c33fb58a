// Docking: the control bars of a frame and where they stand. A bar is docked on one of the dock
// bars along the frame's four edges, or floats in a small tool frame of its own; the user drags
// it from one place to the other. The frame keeps one CDockSite, and only the dock site moves a
// bar: bars, dock bars and tool frames ask it, never the frame.
#pragma once

#include <optional>

#include "wnd.h"

#include <vector>

class CDockBar;
class CDockSite;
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
    // The size the bar takes floating, wrapped as it was when it floated last.
    SIZE CalcFloatingLayout() { return CalcDynamicLayout(m_nFloatLength, FALSE); }
    // Lets the user drag the bar from this screen point: it docks or floats where it is dropped.
    void BeginDrag(POINT cursor);
    // Updates the state of the bar's commands by routing update requests to the target.
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;

    // Where the bar is: its frame's dock site, the dock bar that holds it (null while it
    // floats), the tool frame that holds it (null while docked), the dock bar it left last.
    CDockSite* GetDockSite() const { return m_pDockSite; }
    CDockBar* GetDockBar() const { return m_pDockBar; }
    CMiniDockFrameWnd* GetFloatFrame() const { return m_pFloatFrame; }
    UINT GetLastDockId() const { return m_nLastDockId; }

protected:
    // Joins the dock site of the parent, when the parent keeps one (a frame does).
    void JoinDockSite(CWnd* parent);
    void PostNcDestroy() override;
    // Splits bar styles from window styles: the bar keeps the CBRS_ bits, the window the rest.
    static DWORD WindowStyleOf(DWORD style) { return style & ~CBRS_ALL; }

    DWORD m_dwStyle = 0;        // CBRS_ bits
    int m_nFloatLength = 32767; // the width its items wrap to while floating

private:
    friend class CDockSite; // the one that moves bars
    DWORD m_dwDockStyle = 0;
    CDockSite* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CMiniDockFrameWnd* m_pFloatFrame = nullptr;
    UINT m_nLastDockId = 0;
    std::optional<POINT> m_lastFloatPlace; // its tool frame's top-left corner when it last docked
};

// A strip along one edge of the frame that holds docked bars. It frees itself with its window.
class CDockBar : public CControlBar {
public:
    static const CRuntimeClass classCDockBar;
    const CRuntimeClass* GetRuntimeClass() const override;

    BOOL Create(CDockSite& site, DWORD alignStyle, UINT id);
    const std::vector<CControlBar*>& Bars() const { return m_arrBars; }
    bool HasVisibleBars() const;
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CCmdTarget*, BOOL) override {}
    // Places the docked bars inside the strip.
    void LayoutBars();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend class CDockSite;
    std::vector<CControlBar*> m_arrBars;
};

// The small tool frame that holds a control bar while it floats. It frees itself with its
// window.
class CMiniDockFrameWnd : public CWnd {
public:
    static const CRuntimeClass classCMiniDockFrameWnd;
    const CRuntimeClass* GetRuntimeClass() const override;

    // Makes the frame, owned by the dock site's frame, with its top-left corner at `topLeft`, and
    // moves the bar into it. The frame starts hidden.
    BOOL Create(CDockSite& site, CControlBar* bar, POINT topLeft);
    // Fits the frame around the bar's floating layout.
    void RecalcLayout();
    // The size of a tool frame whose client area is `barSize`.
    static SIZE WindowSizeFor(SIZE barSize);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend class CDockSite;
    void OnSizing(WPARAM edge, RECT* rect);
    // Lets the user pull the given edge (a WMSZ_ value) from this screen point.
    void TrackSize(UINT edge, POINT start);
    // A press on the frame's border or caption: sizing, dragging, or docking back.
    bool OnNcLButtonDown(WPARAM hit, LPARAM lParam);
    void OnCaptionPressed(POINT point);
    bool IsSecondClick(POINT point, LONG time) const;
    void DockBack();
    void OnCloseBox();
    // A click on the frame or its bar: the program comes forward, the tool frame stays inactive.
    void OnMouseActivate();
    CDockSite* m_pDockSite = nullptr;
    CControlBar* m_pBar = nullptr;
    bool m_bCaptionActive = false; // as the main frame's: the tool frame itself is never active
    LONG m_lastClickTime = 0;      // a click on the caption that did not move the frame
    POINT m_lastClick{};
};

// The bars of one frame and the places they stand. The frame lays out what stands along its
// edges; when a bar moves, the dock site asks it to (WM_RECALCPARENT).
class CDockSite {
public:
    explicit CDockSite(CWnd& frame) : m_frame(frame) {}
    CDockSite(const CDockSite&) = delete;
    CDockSite& operator=(const CDockSite&) = delete;

    CWnd& Frame() const { return m_frame; }
    // Lets bars dock on the given edges (CBRS_ALIGN_ bits). An edge's dock bar is made when a
    // bar first docks there; an edge whose dock bar cannot be made takes no bars.
    void EnableDocking(DWORD dockStyle);
    // The dock bar of an edge, or null while no bar has docked there yet.
    CDockBar* GetDockBar(UINT dockBarId) const;
    // Where the frame's layout put the strip of an edge (client coordinates), dock bar or not:
    // a bar dropped near it docks there.
    void SetEdgeRect(UINT dockBarId, const RECT& clientRect);

    void AddControlBar(CControlBar* bar);
    // Forgets a bar that goes, wherever it stands.
    void RemoveControlBar(CControlBar* bar);
    const std::vector<CControlBar*>& ControlBars() const { return m_listControlBars; }
    // Enables or disables the tool frames of the floating bars, with the frame.
    void EnableFloatingFrames(bool enable);
    CControlBar* GetControlBar(UINT id) const;

    // Docks the bar on the given dock bar (0: the one of its alignment); a tool frame it
    // leaves goes.
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0);
    // Moves the bar into a tool frame of its own whose top-left corner is at this screen point.
    // Where that frame cannot be made, the bar stays where it was.
    void FloatControlBar(CControlBar* bar, POINT topLeft);
    // Floats the bar where it floated last, or where it stands when it never floated.
    void FloatAgain(CControlBar* bar);
    // The frame's activation changed: the tool frames' captions follow it, as palettes do.
    void OnFrameActivation(bool active);
    // The dock bar that takes a bar dropped at this screen point, or 0 when it would float.
    UINT DockBarAtPoint(const CControlBar* bar, POINT screenPoint) const;
    // Shows or hides the bar, with its tool frame while it floats; the frame is not laid out.
    void ShowControlBar(CControlBar* bar, BOOL show);
    // Asks the frame to lay out its edges again.
    void RecalcLayout();
    // Lets the user drag the bar from this screen point: it docks or floats where it is dropped.
    void TrackDrag(CControlBar* bar, POINT start);

private:
    void Undock(CControlBar* bar);
    // The dock bar of an edge where bars may dock, made now if it is not yet.
    CDockBar* MakeDockBar(UINT dockBarId);
    CWnd& m_frame;
    std::vector<CControlBar*> m_listControlBars;
    // The dock bars, top, left, right, bottom (by their ids' order); kept here because each
    // lookup of a child window by id is a round trip to the window server.
    CDockBar* m_dockBars[4] = {};
    RECT m_edgeRects[4] = {};
    DWORD m_dwDockEdges = 0; // CBRS_ALIGN_ bits of the edges where bars may dock
};

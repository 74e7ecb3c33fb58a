// Docking: where the control bars of a frame stand. A bar is docked on one of the dock bars along
// the frame's four edges, or floats in a small tool frame of its own; the user drags it from one
// place to the other. The frame keeps one CDockSite, and only the dock site moves a bar: bars, dock
// bars and tool frames ask it, never the frame.
#pragma once

#include "bars/controlbar.h"

#include <vector>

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

// The bars of one frame and the places they stand. The frame lays out what stands along its
// edges; when a bar moves, the dock site asks it to (WM_RECALCPARENT). What bars and tool frames
// ask of it (CBarSite) it answers with the members below.
class CDockSite final : public CBarSite {
public:
    explicit CDockSite(CWnd& frame);

    // Lets bars dock on the given edges (CBRS_ALIGN_ bits). An edge's dock bar is made when a
    // bar first docks there; an edge whose dock bar cannot be made takes no bars.
    void EnableDocking(DWORD dockStyle);
    // The dock bar of an edge, or null while no bar has docked there yet.
    CDockBar* GetDockBar(UINT dockBarId) const;
    // Where the frame's layout put the strip of an edge (client coordinates), dock bar or not:
    // a bar dropped near it docks there.
    void SetEdgeRect(UINT dockBarId, const RECT& clientRect);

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
    // The frame's activation changed: the tool frames' captions follow it, as palettes do.
    void OnFrameActivation(bool active);
    // The dock bar that takes a bar dropped at this screen point, or 0 when it would float.
    UINT DockBarAtPoint(const CControlBar* bar, POINT screenPoint) const;
    // Shows or hides the bar, with its tool frame while it floats; the frame is not laid out.
    void ShowControlBar(CControlBar* bar, BOOL show);
    // Asks the frame to lay out its edges again.
    void RecalcLayout();

private:
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    // Floats the bar where it floated last, or where it stands when it never floated.
    void FloatAgain(CControlBar* bar);
    void TrackDrag(CControlBar* bar, POINT start);
    void Undock(CControlBar* bar);
    // The dock bar of an edge where bars may dock, made now if it is not yet.
    CDockBar* MakeDockBar(UINT dockBarId);
    std::vector<CControlBar*> m_listControlBars;
    // The dock bars, top, left, right, bottom (by their ids' order); kept here because each
    // lookup of a child window by id is a round trip to the window server.
    CDockBar* m_dockBars[4] = {};
    RECT m_edgeRects[4] = {};
    DWORD m_dwDockEdges = 0; // CBRS_ALIGN_ bits of the edges where bars may dock
};

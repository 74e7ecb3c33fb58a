// The small tool frame that holds a control bar while it floats.
#pragma once

#include "bars/controlbar.h"

// The small tool frame that holds a control bar while it floats. It frees itself with its
// window.
class CMiniDockFrameWnd : public CWnd {
public:
    static const CRuntimeClass classCMiniDockFrameWnd;
    const CRuntimeClass* GetRuntimeClass() const override;

    // Makes the frame, owned by the dock site's frame, with its top-left corner at `topLeft`, and
    // moves the bar into it. The frame starts hidden.
    BOOL Create(CBarSite& site, CControlBar* bar, POINT topLeft);
    // Fits the frame around the bar's floating layout.
    void RecalcLayout();
    // The size of a tool frame whose client area is `barSize`.
    static SIZE WindowSizeFor(SIZE barSize);
    // The main frame became active or inactive: the caption follows, as a palette's does.
    void FollowFrameActivation(bool active);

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
    CBarSite* m_pDockSite = nullptr;
    CControlBar* m_pBar = nullptr;
    bool m_bCaptionActive = false; // as the main frame's: the tool frame itself is never active
    LONG m_lastClickTime = 0;      // a click on the caption that did not move the frame
    POINT m_lastClick{};
};

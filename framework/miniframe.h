// The small tool frame that holds a control bar while it floats.
#pragma once

#include "wnd.h"

class CControlBar;
class CFrameWnd;

class CMiniDockFrameWnd : public CWnd {
public:
    static const CRuntimeClass classCMiniDockFrameWnd;
    const CRuntimeClass* GetRuntimeClass() const override;

    // Makes the frame, owned by `dockSite`, with its top-left corner at `topLeft`, and moves the
    // bar into it. The frame starts hidden.
    BOOL Create(CFrameWnd* dockSite, CControlBar* bar, POINT topLeft);
    // Fits the frame around the bar's floating layout.
    void RecalcLayout();
    // The size of a tool frame whose client area is `barSize`.
    static SIZE WindowSizeFor(SIZE barSize);

    CFrameWnd* m_pDockSite = nullptr;
    CControlBar* m_pBar = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void OnSizing(WPARAM edge, RECT* rect);
    // Lets the user pull the given edge (a WMSZ_ value) from this screen point.
    void TrackSize(UINT edge, POINT start);
    void DockAgain();
    LONG m_lastClickTime = 0; // a click on the caption that did not move the frame
    POINT m_lastClick{};
};

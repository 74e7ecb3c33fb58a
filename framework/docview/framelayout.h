// The layout of a frame's client area: the dock bars along its edges and the status bar at the
// bottom, the pane in what is left.
#pragma once

#include "bars/docking.h"

// Places the edges (top, then the status bar and bottom, then left and right) and the pane,
// tells the dock site where each edge's strip now stands, draws again what moved, and lays out
// the bars inside each dock bar. `statusBar` and `pane` may be null.
void AfxLayOutFrame(HWND frame, CDockSite& site, CControlBar* statusBar, HWND pane);

#include "docview/framelayout.h"
#include "base/startupmarks.h"
#include "res/fwres.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Moves windows of the frame in one deferred batch, and remembers what each covered before.
class Placer {
public:
    explicit Placer(HWND frame) : m_frame(frame), m_positions(BeginDeferWindowPos(8)) {}
    Placer(const Placer&) = delete;
    Placer& operator=(const Placer&) = delete;

    void Place(HWND hwnd, const RECT& rect) {
        const int width = std::max<LONG>(rect.right - rect.left, 0);
        const int height = std::max<LONG>(rect.bottom - rect.top, 0);
        // A window already in its place is left alone: each move is a round trip to the server.
        RECT now = InFrame(hwnd);
        if (now.left == rect.left && now.top == rect.top && now.right - now.left == width &&
            now.bottom - now.top == height)
            return;
        m_moved.emplace_back(hwnd, now);
        if (m_positions)
            m_positions = DeferWindowPos(m_positions, hwnd, nullptr, rect.left, rect.top, width, height,
                                         SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Moves them all, then draws again whole, borders and children too, each window that
    // moved: the system moves its old picture along at best, and under Wine leaves the parts it
    // takes over from a bar that went (the view's edge where the toolbar stood, the status bar's
    // panes) unpainted.
    void Finish() {
        if (m_positions)
            EndDeferWindowPos(std::exchange(m_positions, nullptr));
        // A hidden frame is drawn whole, children and all, when it is shown.
        if (!IsWindowVisible(m_frame))
            m_moved.clear();
        for (const auto& [hwnd, before] : m_moved) {
            RECT after = InFrame(hwnd);
            if (!EqualRect(&before, &after))
                RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        m_moved.clear();
    }

private:
    RECT InFrame(HWND hwnd) const {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        MapWindowPoints(nullptr, m_frame, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    HWND m_frame;
    HDWP m_positions;
    std::vector<std::pair<HWND, RECT>> m_moved; // frame client coordinates
};

// The thickness of an edge's dock bar: what its visible bars need, none without a dock bar.
SIZE EdgeSize(CDockBar* dock, bool horizontal) {
    return dock && dock->HasVisibleBars() ? dock->CalcFixedLayout(TRUE, horizontal) : SIZE{0, 0};
}

// Gives the strip of an edge to its dock bar, if it has one, and tells the dock site.
void PlaceEdge(Placer& placer, CDockSite& site, UINT dockBarId, const RECT& strip) {
    site.SetEdgeRect(dockBarId, strip);
    if (CDockBar* dock = site.GetDockBar(dockBarId))
        placer.Place(dock->m_hWnd, strip);
}
} // namespace

void AfxLayOutFrame(HWND frame, CDockSite& site, CControlBar* statusBar, HWND pane) {
    AfxStartupMark("layout");
    RECT client{};
    GetClientRect(frame, &client);
    Placer placer(frame);
    SIZE top = EdgeSize(site.GetDockBar(AFX_IDW_DOCKBAR_TOP), true);
    PlaceEdge(placer, site, AFX_IDW_DOCKBAR_TOP, {client.left, client.top, client.right, client.top + top.cy});
    client.top += top.cy;
    if (statusBar && statusBar->IsVisible()) {
        SIZE size = statusBar->CalcFixedLayout(TRUE, TRUE);
        placer.Place(statusBar->m_hWnd, {client.left, client.bottom - size.cy, client.right, client.bottom});
        client.bottom -= size.cy;
    }
    SIZE bottom = EdgeSize(site.GetDockBar(AFX_IDW_DOCKBAR_BOTTOM), true);
    PlaceEdge(placer, site, AFX_IDW_DOCKBAR_BOTTOM,
              {client.left, client.bottom - bottom.cy, client.right, client.bottom});
    client.bottom -= bottom.cy;
    SIZE left = EdgeSize(site.GetDockBar(AFX_IDW_DOCKBAR_LEFT), false);
    PlaceEdge(placer, site, AFX_IDW_DOCKBAR_LEFT, {client.left, client.top, client.left + left.cx, client.bottom});
    client.left += left.cx;
    SIZE right = EdgeSize(site.GetDockBar(AFX_IDW_DOCKBAR_RIGHT), false);
    PlaceEdge(placer, site, AFX_IDW_DOCKBAR_RIGHT, {client.right - right.cx, client.top, client.right, client.bottom});
    client.right -= right.cx;
    if (pane)
        placer.Place(pane, client);
    placer.Finish();
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        if (CDockBar* dock = site.GetDockBar(id))
            dock->LayoutBars();
}

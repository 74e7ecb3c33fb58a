// The dock bars along the frame's edges, and the dock site that decides where each bar stands.
#include "bars/docking.h"
#include "bars/toolframe.h"
#include "base/dpi.h"
#include "windows/dragloop.h"
#include "base/startupmarks.h"
#include "res/fwres.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// CDockBar

const CRuntimeClass CDockBar::classCDockBar = {"CDockBar", 0xFFFF, nullptr, &CControlBar::classCControlBar};
const CRuntimeClass* CDockBar::GetRuntimeClass() const { return &classCDockBar; }

BOOL CDockBar::Create(CDockSite& site, DWORD alignStyle, UINT id) {
    m_dwStyle = alignStyle;
    const wchar_t* className =
        AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    if (!CWnd::CreateEx(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
                        &site.Frame(), id))
        return FALSE;
    return TRUE;
}

void CDockBar::PostNcDestroy() {
    // The bars it held went first (they are its children) and left it then.
    CControlBar::PostNcDestroy();
    delete this;
}

bool CDockBar::HasVisibleBars() const {
    return std::any_of(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* bar) { return bar->IsVisible(); });
}

SIZE CDockBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    SIZE size{0, 0};
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        SIZE barSize = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal)
            size.cy = std::max(size.cy, barSize.cy);
        else
            size.cx = std::max(size.cx, barSize.cx);
    }
    return size;
}

void CDockBar::LayoutBars() {
    bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    int offset = 0;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        SIZE size = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal)
            SetWindowPos(bar->m_hWnd, nullptr, offset, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(bar->m_hWnd, nullptr, 0, offset, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        offset += horizontal ? size.cx : size.cy;
    }
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Commands and notifications of the docked bars belong to the frame.
    CBarSite* site = GetDockSite();
    if ((message == WM_COMMAND || message == WM_NOTIFY) && site && site->Frame().m_hWnd)
        return site->Frame().SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// CDockSite, and the drag that lets the user move a bar

namespace {
// The edge of each dock bar, in the order of their numbers.
constexpr DWORD kEdgeAlign[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};

bool IsDockBarId(UINT id) { return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM; }
std::size_t IndexOf(UINT dockBarId) { return dockBarId - AFX_IDW_DOCKBAR_TOP; }
DWORD AlignOf(UINT dockBarId) { return kEdgeAlign[IndexOf(dockBarId)]; }

// Follows the mouse while the user drags a bar, shows where the bar would go and puts it there
// when the button is released: docked on the edge under the pointer, or floating.
class DragTracker {
public:
    DragTracker(CDockSite& site, CControlBar* bar) : m_site(site), m_bar(bar) {}
    void Run(POINT start);

private:
    // Answers one message of the capture loop; false for those it leaves to be dispatched.
    bool OnInput(const MSG& msg, POINT start);
    void Drop();
    RECT RectAt(POINT point, UINT dockBarId) const;
    void ShowOutline() {
        m_outline.Show(RectAt(m_at, m_site.DockBarAtPoint(m_bar, m_at)), AfxDpiOfWindow(m_site.Frame().m_hWnd));
    }
    CDockSite& m_site;
    CControlBar* m_bar;
    SIZE m_horizontal{}, m_vertical{}, m_floating{};
    POINT m_grab{}; // where the pointer holds the bar, from its top-left corner
    POINT m_at{};   // where the pointer is
    bool m_moved = false, m_dropped = false;
    DragOutline m_outline;
};

void DragTracker::Run(POINT start) {
    if (!m_site.Frame().m_hWnd || !m_bar->m_hWnd)
        return;
    // The three shapes the bar can take, measured once; then the bar goes back to its own.
    m_horizontal = m_bar->CalcFixedLayout(FALSE, TRUE);
    m_vertical = m_bar->CalcFixedLayout(FALSE, FALSE);
    m_floating = CMiniDockFrameWnd::WindowSizeFor(m_bar->CalcFloatingLayout());
    RECT current{};
    if (CMiniDockFrameWnd* floatFrame = m_bar->GetFloatFrame()) {
        floatFrame->RecalcLayout();
        GetWindowRect(floatFrame->m_hWnd, &current);
    } else {
        m_site.RecalcLayout();
        GetWindowRect(m_bar->m_hWnd, &current);
    }
    m_grab = {start.x - current.left, start.y - current.top};
    m_at = start;
    RunCaptureLoop(m_bar->m_hWnd, [this, start](const MSG& msg) { return OnInput(msg, start); });
    m_outline.Hide();
    if (m_dropped)
        Drop();
}

bool DragTracker::OnInput(const MSG& msg, POINT start) {
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        m_at = msg.pt;
        // Small moves of a click are not a drag.
        if (!m_moved && std::abs(m_at.x - start.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(m_at.y - start.y) <= GetSystemMetrics(SM_CYDRAG)) {
            if (msg.message == WM_LBUTTONUP)
                ReleaseCapture();
            return true;
        }
        m_moved = true;
        if (msg.message == WM_LBUTTONUP) {
            m_dropped = true;
            ReleaseCapture();
            return true;
        }
        ShowOutline();
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) {
            ReleaseCapture();
            return true;
        }
        if (m_moved && msg.wParam == VK_CONTROL) // Ctrl keeps the bar from docking
            ShowOutline();
        return true;
    case WM_RBUTTONDOWN:
        ReleaseCapture();
        return true;
    default:
        return false;
    }
}

void DragTracker::Drop() {
    UINT dockBarId = m_site.DockBarAtPoint(m_bar, m_at);
    if (dockBarId == 0) {
        RECT rect = RectAt(m_at, 0);
        m_site.FloatControlBar(m_bar, POINT{rect.left, rect.top});
    } else if (!m_bar->GetDockBar() || m_bar->GetDockBar()->GetDlgCtrlID() != dockBarId) {
        m_site.DockControlBar(m_bar, dockBarId);
    }
}

RECT DragTracker::RectAt(POINT point, UINT dockBarId) const {
    SIZE size = dockBarId == 0                                                              ? m_floating
                : (dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM) ? m_horizontal
                                                                                            : m_vertical;
    // The pointer keeps its hold on the bar, as far as the new shape allows.
    POINT grab{std::clamp<LONG>(m_grab.x, 0, std::max<LONG>(size.cx - 1, 0)),
               std::clamp<LONG>(m_grab.y, 0, std::max<LONG>(size.cy - 1, 0))};
    return RECT{point.x - grab.x, point.y - grab.y, point.x - grab.x + size.cx, point.y - grab.y + size.cy};
}
} // namespace

CDockSite::CDockSite(CWnd& frame) : CBarSite(frame) {
    join = [this](CControlBar* bar) { AddControlBar(bar); };
    leave = [this](CControlBar* bar) { RemoveControlBar(bar); };
    drag = [this](CControlBar* bar, POINT start) { TrackDrag(bar, start); };
    floatAgain = [this](CControlBar* bar) { FloatAgain(bar); };
    dockAgain = [this](CControlBar* bar) { DockControlBar(bar, bar->m_nLastDockId); };
    hide = [this](CControlBar* bar) {
        ShowControlBar(bar, FALSE);
        RecalcLayout();
    };
    layOut = [this] { RecalcLayout(); };
}

void CDockSite::RecalcLayout() { Frame().SendMessage(WM_RECALCPARENT); }

void CDockSite::EnableDocking(DWORD dockStyle) {
    // The dock bars themselves are made when a bar first docks on their edge.
    m_dwDockEdges |= dockStyle & CBRS_ALIGN_ANY;
    RecalcLayout();
}

CDockBar* CDockSite::GetDockBar(UINT dockBarId) const {
    return IsDockBarId(dockBarId) ? m_dockBars[IndexOf(dockBarId)] : nullptr;
}

CDockBar* CDockSite::MakeDockBar(UINT dockBarId) {
    if (!IsDockBarId(dockBarId) || !(m_dwDockEdges & AlignOf(dockBarId)))
        return nullptr;
    if (CDockBar* made = GetDockBar(dockBarId))
        return made;
    AfxStartupMark("dock bar: create");
    CDockBar* dock = AfxCreateOwned(std::unique_ptr<CDockBar>(DEBUG_NEW CDockBar),
                                    [&](CDockBar& made) { return made.Create(*this, AlignOf(dockBarId), dockBarId); });
    // Not in the list of bars: a dock bar holds bars, the user never moves it.
    if (dock) {
        dock->m_pDockSite = this;
        m_dockBars[IndexOf(dockBarId)] = dock;
    }
    return dock;
}

void CDockSite::SetEdgeRect(UINT dockBarId, const RECT& clientRect) {
    if (IsDockBarId(dockBarId))
        m_edgeRects[IndexOf(dockBarId)] = clientRect;
}

void CDockSite::AddControlBar(CControlBar* bar) { m_listControlBars.push_back(bar); }

void CDockSite::EnableFloatingFrames(bool enable) {
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_pFloatFrame && bar->m_pFloatFrame->m_hWnd)
            EnableWindow(bar->m_pFloatFrame->m_hWnd, enable);
}

void CDockSite::RemoveControlBar(CControlBar* bar) {
    for (CDockBar*& dock : m_dockBars)
        if (dock == bar)
            dock = nullptr;
    Undock(bar);
    if (CMiniDockFrameWnd* floatFrame = bar->m_pFloatFrame) {
        floatFrame->m_pBar = nullptr;
        bar->m_pFloatFrame = nullptr;
    }
    std::erase(m_listControlBars, bar);
    bar->m_pDockSite = nullptr;
}

CControlBar* CDockSite::GetControlBar(UINT id) const {
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

void CDockSite::Undock(CControlBar* bar) {
    if (CDockBar* dock = bar->m_pDockBar)
        std::erase(dock->m_arrBars, bar);
    bar->m_pDockBar = nullptr;
}

void CDockSite::DockControlBar(CControlBar* bar, UINT dockBarId) {
    if (dockBarId == 0) {
        // The dock bar that matches the bar's own alignment.
        DWORD style = bar->m_dwStyle;
        dockBarId = (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                    : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                    : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                                                  : AFX_IDW_DOCKBAR_RIGHT;
    }
    AfxStartupMark("dock: toolbar");
    // An edge whose dock bar cannot be made takes no bars: the bar stays where it was.
    CDockBar* dock = MakeDockBar(dockBarId);
    if (!dock)
        return;
    if (bar->m_pDockBar != dock) {
        Undock(bar);
        dock->m_arrBars.push_back(bar);
        bar->m_pDockBar = dock;
    }
    const DWORD style = bar->m_dwStyle;
    bar->m_dwStyle = (style & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (dock->m_dwStyle & CBRS_ALIGN_ANY);
    SetParent(bar->m_hWnd, dock->m_hWnd);
    // The bar's borders and grip follow its edge and whether it floats; the toolbar docked at
    // start-up, along the edge it was made for, keeps the ones it has.
    if (bar->m_dwStyle != style)
        SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CMiniDockFrameWnd* floatFrame = bar->m_pFloatFrame) {
        // The bar has left its tool frame, which goes now; floated again, it comes back there.
        RECT place{};
        if (GetWindowRect(floatFrame->m_hWnd, &place))
            bar->m_lastFloatPlace = POINT{place.left, place.top};
        bar->m_pFloatFrame = nullptr;
        floatFrame->m_pBar = nullptr;
        floatFrame->DestroyWindow();
    }
    RecalcLayout();
}

void CDockSite::FloatAgain(CControlBar* bar) {
    RECT rect{};
    GetWindowRect(bar->m_hWnd, &rect);
    FloatControlBar(bar, bar->m_lastFloatPlace.value_or(POINT{rect.left, rect.top}));
}

void CDockSite::OnFrameActivation(bool active) {
    for (CControlBar* bar : m_listControlBars)
        if (CMiniDockFrameWnd* floatFrame = bar->m_pFloatFrame)
            floatFrame->FollowFrameActivation(active);
}

void CDockSite::FloatControlBar(CControlBar* bar, POINT topLeft) {
    if (bar->m_pFloatFrame) {
        SetWindowPos(bar->m_pFloatFrame->m_hWnd, nullptr, topLeft.x, topLeft.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Laid out as it will float while the tool frame measures it.
    bar->m_dwStyle |= CBRS_FLOATING;
    CMiniDockFrameWnd* floatFrame =
        AfxCreateOwned(std::unique_ptr<CMiniDockFrameWnd>(DEBUG_NEW CMiniDockFrameWnd),
                       [&](CMiniDockFrameWnd& made) { return made.Create(*this, bar, topLeft); });
    if (!floatFrame) {
        bar->m_dwStyle &= ~CBRS_FLOATING;
        return;
    }
    CDockBar* from = bar->m_pDockBar;
    // Remembered so that a double click on the tool frame's caption docks the bar there again.
    bar->m_nLastDockId = from ? from->GetDlgCtrlID() : AFX_IDW_DOCKBAR_TOP;
    Undock(bar);
    bar->m_pFloatFrame = floatFrame;
    floatFrame->m_pBar = bar;
    SetParent(bar->m_hWnd, floatFrame->m_hWnd);
    SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floatFrame->RecalcLayout();
    if (bar->IsVisible())
        floatFrame->ShowWindow(SW_SHOWNOACTIVATE);
    RecalcLayout();
}

UINT CDockSite::DockBarAtPoint(const CControlBar* bar, POINT point) const {
    // How far into the client area an edge pulls a bar: 24 pixels at 100 %.
    const int reach = AfxScaleToDpi(24, AfxDpiOfWindow(Frame().m_hWnd));
    RECT window{};
    GetWindowRect(Frame().m_hWnd, &window);
    // Ctrl held down keeps the bar floating; so does dropping it outside the frame.
    if (!PtInRect(&window, point) || (GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        const DWORD align = AlignOf(id);
        if (!(m_dwDockEdges & align) || !(bar->m_dwDockStyle & align))
            continue;
        // The edge's strip, from the frame's outer edge to a little way into the client area;
        // the same whether its dock bar is made yet or not.
        RECT zone = m_edgeRects[IndexOf(id)];
        MapWindowPoints(Frame().m_hWnd, nullptr, reinterpret_cast<POINT*>(&zone), 2);
        switch (align) {
        case CBRS_ALIGN_TOP:
            zone.top = window.top;
            zone.bottom += reach;
            break;
        case CBRS_ALIGN_BOTTOM:
            zone.top -= reach;
            zone.bottom = window.bottom;
            break;
        case CBRS_ALIGN_LEFT:
            zone.left = window.left;
            zone.right += reach;
            break;
        default:
            zone.left -= reach;
            zone.right = window.right;
            break;
        }
        if (PtInRect(&zone, point))
            return id;
    }
    return 0;
}

void CDockSite::ShowControlBar(CControlBar* bar, BOOL show) {
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    // A floating bar comes and goes with its tool frame.
    if (bar->m_pFloatFrame)
        bar->m_pFloatFrame->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CDockSite::TrackDrag(CControlBar* bar, POINT start) {
    DragTracker tracker(*this, bar);
    tracker.Run(start);
}

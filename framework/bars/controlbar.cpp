/*
 * Connects a bar to its parent's dock site: it joins, passes drags on, and leaves once its window
 * is destroyed.
 */
#include "bars/controlbar.h"

const CRuntimeClass CControlBar::classCControlBar = {"CControlBar", 0xFFFF, nullptr, &CWnd::classCWnd};
const CRuntimeClass* CControlBar::GetRuntimeClass() const { return &classCControlBar; }

// Reads the bar's own style bit, so a hidden parent does not count.
BOOL CControlBar::IsVisible() const { return m_hWnd && (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE); }

// Only edge bits are kept: CBRS_TOP (0x2200) is stored as 0x2000.
void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

SIZE CControlBar::CalcFixedLayout(BOOL, BOOL) { return {0, 0}; }

SIZE CControlBar::CalcDynamicLayout(int, BOOL) { return CalcFixedLayout(FALSE, TRUE); }

void CControlBar::BeginDrag(POINT cursor) {
    if (m_pDockSite)
        m_pDockSite->drag(this, cursor);
}

void CControlBar::JoinDockSite(CWnd* parent) {
    m_pDockSite = parent ? parent->GetDockSiteForBars() : nullptr;
    if (m_pDockSite)
        m_pDockSite->join(this);
}

void CControlBar::PostNcDestroy() {
    // Otherwise the site's lists would keep a pointer to this bar.
    if (m_pDockSite)
        m_pDockSite->leave(this);
}

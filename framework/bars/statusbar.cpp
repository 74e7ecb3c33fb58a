#include "bars/statusbar.h"
#include "base/dpi.h"
#include "base/handles.h"
#include "base/resources.h"
#include "base/startupmarks.h"
#include "res/fwres.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace {
// At 100 %; the bar scales them to its DPI.
constexpr int kPaneMargin = 8; // space around a pane's text
constexpr int kTextMargin = 6; // above and below the text, with the control's borders

class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = true;
        static_cast<CStatusBar*>(m_pOther)->EnablePaneText(static_cast<int>(m_nIndex), on);
    }
    void SetCheck(int) override {}
    void SetText(const wchar_t* text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

SIZE TextExtent(HFONT font, const std::wstring& text) {
    WindowDC dc(nullptr);
    SIZE size{0, 0};
    if (!dc.get())
        return size;
    SelectedObject selected(dc.get(), font);
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

} // namespace

const CRuntimeClass CStatusBar::classCStatusBar = {"CStatusBar", 0xFFFF, nullptr, &CControlBar::classCControlBar};
const CRuntimeClass* CStatusBar::GetRuntimeClass() const { return &classCStatusBar; }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    AfxStartupMark("status bar: create");
    m_dwStyle = style & CBRS_ALL;
    DWORD windowStyle = WindowStyleOf(style) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (parent && (GetWindowLongW(parent->m_hWnd, GWL_STYLE) & WS_THICKFRAME))
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    JoinDockSite(parent);
    UseDpi(AfxDpiOfWindow(m_hWnd));
    return TRUE;
}

HFONT CStatusBar::Font() const { return m_font ? m_font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int CStatusBar::PaneWidth(const Pane& pane) const {
    return TextExtent(Font(), pane.text).cx + AfxScaleToDpi(kPaneMargin, m_dpi);
}

void CStatusBar::UseDpi(UINT dpi) {
    m_dpi = dpi;
    const NONCLIENTMETRICSW metrics = AfxNonClientMetrics(dpi);
    UniqueFont font(metrics.lfStatusFont.lfFaceName[0] ? CreateFontIndirectW(&metrics.lfStatusFont) : nullptr);
    // Never the old font where the new one could not be made: it goes just below.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font.get() : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    m_font = std::move(font); // the control no longer uses the old one
    for (Pane& pane : m_panes)
        if (pane.id != ID_SEPARATOR)
            pane.width = PaneWidth(pane);
    UpdateParts();
}

void CStatusBar::FollowDpi(UINT dpi) {
    UseDpi(dpi);
    if (CBarSite* site = GetDockSite())
        site->layOut(); // the bar's height follows its font
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    AfxStartupMark("status bar: panes");
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane pane{ids[i], L"", 0, true};
        if (pane.id != ID_SEPARATOR && !AfxLoadString(pane.id, pane.text))
            return FALSE;
        // The message pane starts at a quarter of the screen and stretches; the others fit their text.
        pane.width = pane.id == ID_SEPARATOR ? GetSystemMetrics(SM_CXSCREEN) / 4 : PaneWidth(pane);
        m_panes.push_back(pane);
    }
    UpdateParts();
    for (int i = 0; i < count; ++i)
        ShowPane(i);
    return TRUE;
}

void CStatusBar::UpdateParts() {
    if (m_panes.empty() || !m_hWnd)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    int grip = (GetWindowLongW(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) ? AfxSystemMetric(SM_CXVSCROLL, m_dpi) : 0;
    std::vector<int> edges(m_panes.size());
    int right = client.right - grip;
    // Fixed panes from the right; the message pane takes what is left.
    for (std::size_t i = m_panes.size(); i-- > 1;) {
        edges[i] = right;
        right -= m_panes[i].width;
    }
    edges[0] = std::max(right, 0);
    edges.back() = -1;
    // The control keeps the text of the parts it had; only new parts need theirs (each text set
    // repaints its part).
    int before = static_cast<int>(SendMessage(SB_GETPARTS, 0, 0));
    SendMessage(SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = std::max(before, 0); i < GetCount(); ++i)
        ShowPane(i);
}

void CStatusBar::ShowPane(int index) {
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    WPARAM part = static_cast<WPARAM>(index) | (index == 0 ? SBT_NOBORDERS : 0);
    SendMessage(SB_SETTEXTW, part, reinterpret_cast<LPARAM>(pane.enabled ? pane.text.c_str() : L""));
}

BOOL CStatusBar::SetPaneText(int index, const wchar_t* text, BOOL) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    std::wstring newText = text ? text : L"";
    if (pane.text == newText)
        return TRUE;
    pane.text = std::move(newText);
    ShowPane(index);
    return TRUE;
}

std::wstring CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetCount())
        return L"";
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    return pane.enabled ? pane.text : L"";
}

void CStatusBar::EnablePaneText(int index, BOOL enable) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    if (pane.enabled == (enable != FALSE))
        return;
    pane.enabled = enable != FALSE;
    ShowPane(index);
}

SIZE CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    // A font that could not be made is tried again at each layout: one failure (short of memory,
    // say) must not leave the bar the stock font for its life.
    if (!m_font && m_hWnd)
        UseDpi(m_dpi);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    int textHeight = TextExtent(Font(), L"").cy;
    return {32767, textHeight + 2 * borders[1] + AfxScaleToDpi(kTextMargin, m_dpi)};
}

void CStatusBar::OnUpdateCmdUI(CCmdTarget* target, BOOL) {
    // Panes are never disabled for lack of a handler: the message pane has none.
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(target, FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        UpdateParts();
        return result;
    }
    case kDpiChangedAfterParentMessage:
        FollowDpi(AfxDpiOfWindow(m_hWnd));
        return 0;
    default:
        return CControlBar::WindowProc(message, wParam, lParam);
    }
}

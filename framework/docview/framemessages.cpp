// The frame's status-bar messages: the prompt of the menu item or button under the pointer, the
// idle text, the preview's page number, and the tooltips. They are members of CFrameWnd defined
// in a file of their own: one concern, apart from the frame's creation, layout and command route,
// that shares with them only the prompt being tracked and the prompt shown.
#include "bars/statusbar.h"
#include "docview/frame.h"
#include "docview/prompts.h"
#include "windows/menus.h"

#include <commctrl.h>

CWnd* CFrameWnd::GetMessageBar() const { return GetControlBar(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(const wchar_t* text) {
    if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar()))
        bar->SetPaneText(0, text ? text : L"");
}

void CFrameWnd::SetMessageText(UINT id) {
    // Every way back to the idle text (a menu closing, a button left) passes here.
    if (id == AFX_IDS_IDLEMESSAGE && m_bInPrintPreview && !m_strPreviewIdleText.empty())
        SetMessageText(m_strPreviewIdleText.c_str());
    else
        SetMessageText(id ? GetMessageString(id).c_str() : L"");
    m_nIDLastMessage = id;
    m_nIDTracking = id;
}

void CFrameWnd::SetPreviewIdleText(const std::wstring& text) {
    m_strPreviewIdleText = text;
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

std::wstring CFrameWnd::GetMessageString(UINT id) const { return AfxLoadPrompt(id); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    UINT previous = m_nIDLastMessage;
    if (lParam) {
        SetMessageText(reinterpret_cast<const wchar_t*>(lParam));
        m_nIDLastMessage = m_nIDTracking = 0;
    } else {
        SetMessageText(static_cast<UINT>(wParam));
    }
    return previous;
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) {
        // The menu closed: back to the idle text.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    if (flags & (MF_SEPARATOR | MF_POPUP)) {
        m_nIDTracking = 0;
    } else if (item >= 0xF000 && item < 0xF1F0) {
        m_nIDTracking =
            (item == SC_CLOSE && m_bInPrintPreview) ? AFX_IDS_PREVIEW_CLOSE : AFX_IDS_SCFIRST + (item - 0xF000) / 16;
    } else {
        m_nIDTracking = item;
    }
}

BOOL CFrameWnd::OnToolTipText(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    UINT id = static_cast<UINT>(header->idFrom);
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    AfxFillTooltip(*info, id);
    *result = 0;
    SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
    return TRUE;
}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL isWindowMenu) {
    if (!isWindowMenu)
        AfxUpdateMenuItems(popup, *this, m_bAutoMenuEnable);
}

void CFrameWnd::OnUninitMenuPopup() {
    // A drop-down went: the prompt of its item goes with it (back on the menu bar nothing else
    // replaces it; a menu that closes altogether then shows the idle text).
    m_nIDTracking = 0;
    if (m_nIDLastMessage != 0)
        SetMessageText(0u);
}

void CFrameWnd::OnEnterIdle(WPARAM source) {
    // The prompt of the highlighted item appears once the menu has nothing else to do.
    if (source == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

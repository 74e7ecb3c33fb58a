#include "printing/previewbar.h"
#include "base/exception.h"
#include "base/handles.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// The bar is a plain dialog; its buttons' clicks go on to the preview window, its parent.
// The system calls it: nothing may unwind into its frames (exception.h).
INT_PTR CALLBACK PreviewBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) noexcept try {
    if (message == WM_INITDIALOG)
        return FALSE; // the focus stays with the preview
    if (message == WM_COMMAND) {
        HWND preview = GetParent(bar);
        SendMessageW(preview, WM_COMMAND, wParam, lParam);
        // A clicked button took the focus, or lost it when it was disabled: give it back, so that
        // the keys scroll the pages. (Close and Print have destroyed the bar by now.)
        HWND focus = GetFocus();
        if (IsWindow(bar) && (!focus || IsChild(bar, focus)))
            SetFocus(preview);
        return TRUE;
    }
    return FALSE;
} catch (...) {
    AfxReportCurrentException(bar);
    return TRUE;
}

int RowWidth(const std::vector<int>& widths, int gap) {
    return std::accumulate(widths.begin(), widths.end(), 0) + gap * std::max(static_cast<int>(widths.size()) - 1, 0);
}

// The width a button's text needs, its underline mark left out, with the bar's font.
int TextWidth(HWND button) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(button)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(button, text.data(), static_cast<int>(text.size()))));
    std::erase(text, L'&');
    WindowDC dc(button);
    if (!dc.get())
        return 0;
    SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    SIZE size{};
    return GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size) ? size.cx : 0;
}

} // namespace

BarPlacement PlaceBarButtons(const std::vector<BarButtonWidth>& widths, int width, const BarSpacing& spacing) {
    const int room = std::max(width - 2 * spacing.margin, 0);
    std::vector<int> chosen(widths.size());
    std::transform(widths.begin(), widths.end(), chosen.begin(),
                   [](const BarButtonWidth& w) { return std::max(w.preferred, w.least); });
    if (RowWidth(chosen, spacing.gap) > room) {
        std::vector<int> least(widths.size());
        std::transform(widths.begin(), widths.end(), least.begin(), [](const BarButtonWidth& w) { return w.least; });
        const int spare = room - RowWidth(least, spacing.gap);
        const int shrinkable = RowWidth(chosen, 0) - RowWidth(least, 0);
        for (std::size_t i = 0; i < chosen.size(); ++i)
            chosen[i] =
                spare > 0 && shrinkable > 0
                    ? least[i] + static_cast<int>(static_cast<long long>(chosen[i] - least[i]) * spare / shrinkable)
                    : least[i];
    }
    BarPlacement placement;
    int x = spacing.margin;
    int y = spacing.margin;
    for (int buttonWidth : chosen) {
        if (x > spacing.margin && x + buttonWidth > spacing.margin + room) {
            x = spacing.margin;
            y += spacing.buttonHeight + spacing.gap;
        }
        placement.buttons.push_back({x, y, x + buttonWidth, y + spacing.buttonHeight});
        x += buttonWidth + spacing.gap;
    }
    placement.height = y + spacing.buttonHeight + spacing.margin;
    return placement;
}

bool PreviewButtonBar::Create(HWND preview, HINSTANCE resources, UINT templateId) {
    m_hWnd = CreateDialogParamW(resources, MAKEINTRESOURCEW(templateId), preview, PreviewBarProc, 0);
    if (!m_hWnd)
        return false;
    // The template's own spacing and widths, as the dialog's font and DPI made them.
    RECT first{};
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        if (m_buttons.empty()) {
            m_spacing = {place.top, 0, place.bottom - place.top};
            first = place;
        } else if (m_buttons.size() == 1) {
            m_spacing.gap = place.left - first.right;
        }
        m_buttons.push_back(child);
        m_designedWidths.push_back(place.right - place.left);
    }
    return true;
}

int PreviewButtonBar::LayOut(int width) {
    if (!m_hWnd)
        return 0;
    // A button needs its text and the room a push button keeps around it: its edges and as much
    // again on either side, which the dialog's spacing gives at the bar's own scale.
    const int around = 2 * (GetSystemMetrics(SM_CXEDGE) + m_spacing.gap);
    std::vector<BarButtonWidth> widths;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        widths.push_back({m_designedWidths[i], TextWidth(m_buttons[i]) + around});
    const BarPlacement placement = PlaceBarButtons(widths, width, m_spacing);
    HDWP batch = BeginDeferWindowPos(static_cast<int>(m_buttons.size()) + 1);
    for (std::size_t i = 0; i < m_buttons.size() && batch; ++i) {
        const RECT& r = placement.buttons[i];
        batch = DeferWindowPos(batch, m_buttons[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (batch)
        batch = DeferWindowPos(batch, m_hWnd, nullptr, 0, 0, width, placement.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (batch)
        EndDeferWindowPos(batch);
    m_height = placement.height;
    return m_height;
}

/*
 * Computes where preview sheets lie and which part of them a window shows. Sheets are placed in
 * content coordinates, and a viewport shifts these to window coordinates by a scroll position or a
 * centring margin. A place on a page is kept as a slot plus fractions of the sheet's size, so it
 * survives a change of zoom: take it from the old layout, then build the new viewport around it.
 * Nothing here keeps state beyond the layout and viewport values themselves.
 */
#include "printing/previewlayout.h"

#include <algorithm>
#include <cmath>

PreviewLayout::PreviewLayout(PaperSize paper, SIZE area, int slots, int sheets, int zoomFactor, int gap)
    : m_slots(std::clamp(sheets, 1, std::max(slots, 1))), m_gap(std::max(gap, 0)) {
    const int sized = std::max(slots, 1);
    // Sized for all slots, even those without a page, so a lone last page keeps its scale. With
    // 1000 pixels, two slots and a gap of 10, each slot gets (1000 - 30) / 2 = 485.
    const int slotWidth = (area.cx - (sized + 1) * m_gap) / sized;
    const int slotHeight = area.cy - 2 * m_gap;
    if (slotWidth > 0 && slotHeight > 0 && paper.width > 0 && paper.height > 0) {
        const double scale = std::min(slotWidth / paper.width, slotHeight / paper.height) * zoomFactor;
        m_sheet = {std::max(static_cast<LONG>(paper.width * scale), LONG{1}),
                   std::max(static_cast<LONG>(paper.height * scale), LONG{1})};
    }
    m_content = {m_slots * m_sheet.cx + (m_slots + 1) * m_gap, m_sheet.cy + 2 * m_gap};
}

RECT PreviewLayout::SheetRect(int slot) const {
    const LONG left = m_gap + slot * (m_sheet.cx + m_gap);
    return {left, m_gap, left + m_sheet.cx, m_gap + m_sheet.cy};
}

int PreviewLayout::SlotAt(POINT content) const {
    for (int slot = 0; slot < m_slots; ++slot) {
        RECT sheet = SheetRect(slot);
        if (PtInRect(&sheet, content))
            return slot;
    }
    return -1;
}

PagePoint PreviewLayout::ToPage(POINT content) const {
    // The nearest sheet: each one owns half the gap on either side of it.
    const int pitch = m_sheet.cx + m_gap;
    // With sheets 100 wide and a gap of 10, the border between the first two is at 115: 114 gives
    // 109 / 110 = 0, 115 gives 110 / 110 = 1. Points in a gap yield fractions below 0 or above 1.
    const int fromFirst = content.x - m_gap / 2;
    const int slot = std::clamp(fromFirst >= 0 ? fromFirst / std::max(pitch, 1) : 0, 0, m_slots - 1);
    const RECT sheet = SheetRect(slot);
    return {slot, static_cast<double>(content.x - sheet.left) / std::max(m_sheet.cx, LONG{1}),
            static_cast<double>(content.y - sheet.top) / std::max(m_sheet.cy, LONG{1})};
}

POINT PreviewLayout::ToContent(const PagePoint& page) const {
    const RECT sheet = SheetRect(std::clamp(page.slot, 0, m_slots - 1));
    return {sheet.left + static_cast<LONG>(std::lround(page.x * m_sheet.cx)),
            sheet.top + static_cast<LONG>(std::lround(page.y * m_sheet.cy))};
}

void MapPageOntoSheet(HDC dc, SIZE paper, POINT printableOffset, const RECT& sheet) {
    // The mode comes first, since GDI ignores extents set under a fixed-scale mode such as
    // MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, paper.cx, paper.cy, nullptr);
    SetViewportExtEx(dc, sheet.right - sheet.left, sheet.bottom - sheet.top, nullptr);
    // The paper's corner, in the page's own coordinates, at the sheet's corner.
    SetWindowOrgEx(dc, -printableOffset.x, -printableOffset.y, nullptr);
    SetViewportOrgEx(dc, sheet.left, sheet.top, nullptr);
}

ScrollBarChoice ChooseScrollBars(SIZE content, SIZE area, SIZE barSizes) {
    ScrollBarChoice choice;
    choice.horizontal = content.cx > area.cx;
    choice.vertical = content.cy > area.cy;
    // One bar's thickness can make the other necessary: content 1000 x 795 in 990 x 800 with
    // 17-pixel bars leaves only 783 of height.
    if (choice.horizontal && !choice.vertical)
        choice.vertical = content.cy > area.cy - barSizes.cy;
    if (choice.vertical && !choice.horizontal)
        choice.horizontal = content.cx > area.cx - barSizes.cx;
    choice.view = {std::max(area.cx - (choice.vertical ? barSizes.cx : 0), LONG{0}),
                   std::max(area.cy - (choice.horizontal ? barSizes.cy : 0), LONG{0})};
    return choice;
}

PreviewViewport::PreviewViewport(SIZE content, SIZE view, POINT position) : m_content(content), m_view(view) {
    const SIZE range = Range();
    m_position = {std::clamp(position.x, LONG{0}, range.cx), std::clamp(position.y, LONG{0}, range.cy)};
}

SIZE PreviewViewport::Range() const {
    return {std::max(m_content.cx - m_view.cx, LONG{0}), std::max(m_content.cy - m_view.cy, LONG{0})};
}

POINT PreviewViewport::Origin() const {
    const SIZE range = Range();
    // Content narrower than the view is centred: 300 in 500 starts at 100.
    return {range.cx > 0 ? -m_position.x : (m_view.cx - m_content.cx) / 2,
            range.cy > 0 ? -m_position.y : (m_view.cy - m_content.cy) / 2};
}

POINT PreviewViewport::ToContent(POINT view) const {
    const POINT origin = Origin();
    return {view.x - origin.x, view.y - origin.y};
}

POINT PreviewViewport::ToView(POINT content) const {
    const POINT origin = Origin();
    return {content.x + origin.x, content.y + origin.y};
}

PreviewViewport ViewportShowing(const PreviewLayout& layout, SIZE view, const PagePoint& page, POINT at) {
    const POINT content = layout.ToContent(page);
    // The constructor clamps this position, so near the content's edges the point may land away
    // from `at`.
    return PreviewViewport(layout.Content(), view, {content.x - at.x, content.y - at.y});
}

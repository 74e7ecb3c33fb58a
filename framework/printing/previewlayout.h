// The print preview's geometry, apart from any window: the zoom steps, where the sheets lie at a
// zoom step, which point of a page a point of the window shows, and how far the pages scroll.
//
// Three kinds of coordinates, all in screen pixels:
//  - the content: every sheet with the gaps around them, 0,0 at its top left; at the whole-page
//    step it fits the area the pages are shown in, zoomed it may be larger;
//  - the view: the part of the window the pages are shown in (below the button bar, inside the
//    scroll bars), 0,0 at its top left;
//  - the page: a sheet and a place on it in fractions of its width and height, which stays the
//    same point of the paper whatever the zoom or the window's size.
#pragma once

#include <windows.h>

// The zoom steps: the whole page, then twice and three times that size.
class PreviewZoom {
public:
    static constexpr int kMaxLevel = 2;

    int Level() const { return m_level; }
    int Factor() const { return m_level + 1; }
    bool CanZoomIn() const { return m_level < kMaxLevel; }
    bool CanZoomOut() const { return m_level > 0; }
    void ZoomIn() { m_level = CanZoomIn() ? m_level + 1 : m_level; }
    void ZoomOut() { m_level = CanZoomOut() ? m_level - 1 : m_level; }
    // A click on a sheet: one step in, and from the last step back to the whole page.
    void Step() { m_level = CanZoomIn() ? m_level + 1 : 0; }

private:
    int m_level = 0;
};

// The paper's size in inches, which gives the sheets their proportions.
struct PaperSize {
    double width = 0;
    double height = 0;
};

// A point of the shown pages: which sheet (from 0, left to right) and where on it, in fractions
// of the sheet's width and height (below 0 or above 1 in the gaps around it).
struct PagePoint {
    int slot = 0;
    double x = 0;
    double y = 0;
};

// Where the sheets lie in the content for one zoom step. The whole-page sheet is the largest
// that fits `area` (the pages' part of the window without scroll bars) beside the others of
// `slots`; zoomed sheets are that size times the zoom factor, so scroll bars do not change them.
// Only the first `sheets` slots (those with a page) are laid out: the content ends with the
// last page, and no empty slot widens it.
class PreviewLayout {
public:
    static constexpr int kGapAtNormalDpi = 8; // the grey around and between the sheets, at 100 %

    PreviewLayout() = default;
    // `gap`: the grey around and between the sheets, in pixels at the window's DPI.
    PreviewLayout(PaperSize paper, SIZE area, int slots, int sheets, int zoomFactor, int gap);

    SIZE Sheet() const { return m_sheet; }
    SIZE Content() const { return m_content; }
    int Slots() const { return m_slots; }
    // The sheet of this slot, in content coordinates.
    RECT SheetRect(int slot) const;
    // The slot whose sheet holds this content point, or -1.
    int SlotAt(POINT content) const;
    // The page point at a content point: the nearest sheet's; and back.
    PagePoint ToPage(POINT content) const;
    POINT ToContent(const PagePoint& page) const;

private:
    SIZE m_sheet{0, 0};
    SIZE m_content{0, 0};
    int m_slots = 1; // laid out: the sheets with a page
    int m_gap = kGapAtNormalDpi;
};

// Sets `dc` so that a page drawn in printer pixels falls on `sheet` (device coordinates) where
// the printer puts it on the paper. The printer's 0,0 is the corner of its printable area,
// `printableOffset` in from the paper's edge; `paper` is the whole paper in printer pixels.
void MapPageOntoSheet(HDC dc, SIZE paper, POINT printableOffset, const RECT& sheet);

// Which scroll bars the content needs in an area, and the view that leaves: a bar takes room
// from the other direction, which may then need its bar too.
struct ScrollBarChoice {
    bool horizontal = false;
    bool vertical = false;
    SIZE view{0, 0};
};
ScrollBarChoice ChooseScrollBars(SIZE content, SIZE area, SIZE barSizes /* vertical's width, horizontal's height */);

// What the view shows of the content: the scroll position, always within range. Where the
// content fits the view it is centred and does not scroll.
class PreviewViewport {
public:
    PreviewViewport() = default;
    PreviewViewport(SIZE content, SIZE view, POINT position);

    SIZE Content() const { return m_content; }
    SIZE View() const { return m_view; }
    // How far it can scroll each way: 0 where the content fits.
    SIZE Range() const;
    POINT Position() const { return m_position; }
    // Where content 0,0 lies in the view.
    POINT Origin() const;
    POINT ToContent(POINT view) const;
    POINT ToView(POINT content) const;
    PreviewViewport ScrolledTo(POINT position) const { return {m_content, m_view, position}; }
    PreviewViewport ScrolledBy(int dx, int dy) const { return ScrolledTo({m_position.x + dx, m_position.y + dy}); }

private:
    SIZE m_content{0, 0};
    SIZE m_view{0, 0};
    POINT m_position{0, 0};
};

// The viewport on `layout` in a view of `view` that shows `page` at view point `at`, as nearly
// as the scroll range allows: a click keeps the clicked point under the pointer, a resize keeps
// the point at the centre at the centre.
PreviewViewport ViewportShowing(const PreviewLayout& layout, SIZE view, const PagePoint& page, POINT at);

// The print preview's pages: a child window under the button bar that shows the sheets, scrolls
// them with its own scroll bars and turns clicks, the wheel and the keys into zoom and scrolling.
// What is on the sheets, and what a click zooms, the preview it belongs to decides.
#pragma once

#include "printing/previewlayout.h"
#include "windows/wnd.h"

// What the sheets are made of: the paper, the places beside each other, how many of them show a
// page, the zoom factor.
struct PreviewSheets {
    PaperSize paper;
    int slots = 1;
    int sheets = 1;
    int zoomFactor = 1;
};

class CPreviewPages : public CWnd {
public:
    // What the pages window asks of the preview.
    class Owner {
    public:
        virtual PreviewSheets Sheets() const = 0;
        // Draws the page of `slot` onto `sheet` (device coordinates of `screen`).
        virtual void DrawPage(HDC screen, int slot, const RECT& sheet) = 0;
        // A click on a sheet, at `at` in the pages' client coordinates.
        virtual void ClickedSheet(POINT at) = 0;

    protected:
        ~Owner() = default;
    };

    explicit CPreviewPages(Owner& owner) : m_owner(owner) {}

    const MessageMap* GetMessageMap() const override;

    // Makes the window, hidden, as a child of the preview.
    BOOL Create(CWnd* preview, UINT id);
    void PostNcDestroy() override;

    // Lays the sheets out again after the zoom, the pages shown or the size changed, keeping the
    // page point seen at client point `from` at client point `to` (null: the centre).
    void Relayout(const POINT* from = nullptr, const POINT* to = nullptr);
    const PreviewLayout& Layout() const { return m_layout; }
    const PreviewViewport& Viewport() const { return m_viewport; }
    // The slot of a shown page under this client point, or -1.
    int PageSlotAt(POINT client) const;

private:
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeftButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHorizontalWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnHorizontalScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVerticalScroll(WPARAM wParam, LPARAM lParam);

    // The client area as if there were no scroll bars: it sizes the sheets.
    SIZE AreaWithoutScrollBars() const;
    SIZE ScrollBarSizes() const;
    // Pixels an arrow key or a line of the wheel scrolls.
    int Line() const;
    void ScrollTo(POINT position);
    void ScrollBy(int dx, int dy) { ScrollTo({m_viewport.Position().x + dx, m_viewport.Position().y + dy}); }
    void UpdateScrollBars(const ScrollBarChoice& bars);

    Owner& m_owner;
    HCURSOR m_hMagnifier = nullptr; // from the resources: nothing to free
    PreviewLayout m_layout;
    PreviewViewport m_viewport;
    bool m_bLayingOut = false; // scroll bars shown or hidden resize the window meanwhile
};

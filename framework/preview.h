// Print preview: a window that takes the view's place in the frame and shows the printed pages
// as white sheets, with its own button bar and keys.
#pragma once

#include "previewlayout.h"
#include "view.h"

#include <memory>

// The child id the print view wears while the preview holds AFX_IDW_PANE_FIRST.
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

class CPreviewView : public CView {
public:
    CPreviewView() = default;
    ~CPreviewView() override;

    static const CRuntimeClass classCPreviewView;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;

    enum class SetUpResult { Ready, Declined, Failed };
    // Gets the preview of printView ready, before any window: Declined when the view's
    // OnPreparePrinting said no (the user was told whatever there was to tell), Failed when
    // there is no frame to show it in.
    SetUpResult Prepare(CView* printView);
    // Makes the window and its button bar in the print view's place (through AfxCreateOwned):
    // false when either cannot be made, and then nothing changed in the frame.
    BOOL CreateWindows();
    // Puts the preview in the frame: its keys and bar instead of the frame's, the first page.
    void ShowInFrame();
    // Gives the frame back to the print view and destroys the preview; this object is gone after.
    void EndPreview();

    UINT CurrentPage() const { return m_info ? m_info->m_nCurPage : 0; }
    UINT PagesShown() const { return m_nPages; }
    int ZoomLevel() const { return m_zoom.Level(); }
    // The sheets' places for the current zoom step and window size, and what the window shows
    // of them; view coordinates start below the button bar.
    const PreviewLayout& Layout() const { return m_layout; }
    const PreviewViewport& Viewport() const { return m_viewport; }
    POINT ViewOrigin() const;

    void OnDraw(CDC* dc) override;
    void PostNcDestroy() override;
    // The bar is a dialog bar: Tab and its buttons' underlined letters work from the pages too.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Handlers of the bar's buttons and of the preview's keys.
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdatePrevPage(CCmdUI* cmdUI);
    void OnUpdateNextPage(CCmdUI* cmdUI);
    void OnUpdateZoomIn(CCmdUI* cmdUI);
    void OnUpdateZoomOut(CCmdUI* cmdUI);

private:
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeftButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHorizontalWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnHorizontalScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVerticalScroll(WPARAM wParam, LPARAM lParam);
    bool PageExists(UINT page);
    void ShowPage(UINT page);
    void UpdateBar();
    bool CanGoNext() const;
    // Moves the focus on from `from` (a button of the bar, or null for the pages): through the
    // bar's buttons that can take it, and from the last one (the first going back) to the pages.
    void TabFrom(HWND from, bool back);

    // Layout and scrolling.
    PaperSize Paper() const;
    // The pages' part of the client area as if there were no scroll bars: it sizes the sheets.
    SIZE AreaWithoutScrollBars() const;
    // Lays the sheets out again after the zoom, the pages shown or the size changed, keeping the
    // page point seen at view point `from` at view point `to` (null: the view's centre).
    void Relayout(const POINT* from = nullptr, const POINT* to = nullptr);
    void ScrollTo(POINT position);
    void ScrollBy(int dx, int dy) { ScrollTo({m_viewport.Position().x + dx, m_viewport.Position().y + dy}); }
    void UpdateScrollBars(const ScrollBarChoice& bars);
    // The slot of a shown page under this client point, or -1.
    int PageSlotAt(POINT client) const;
    void ZoomAt(POINT client);
    void Zoom(void (PreviewZoom::*change)());

    CView* m_pPrintView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CPrintInfo> m_info;
    CDC m_printerDC;                // the printer's attributes; the record owns the handle
    HWND m_hBar = nullptr;          // a child of the preview window: destroyed with it
    HACCEL m_hKeys = nullptr;       // from the resources: nothing to free
    HCURSOR m_hMagnifier = nullptr; // from the resources: nothing to free
    UINT m_nPages = 1;
    int m_nSheetsWithPages = 1; // of the m_nPages slots, how many show a page
    bool m_bNextExists = false; // a page past the ones shown
    PreviewZoom m_zoom;
    PreviewLayout m_layout;
    PreviewViewport m_viewport;
    bool m_bLayingOut = false; // scroll bars shown or hidden resize the window meanwhile
};

// Ends the preview shown in the frame, if one is, as its Close button does.
void AfxClosePrintPreview(CFrameWnd* frame);

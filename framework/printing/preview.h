// Print preview: a window that takes the view's place in the frame and shows the printed pages
// as white sheets, with its own button bar and keys.
#pragma once

#include "printing/previewbar.h"
#include "printing/previewpages.h"
#include "docview/view.h"

#include <memory>

// The child id the print view wears while the preview holds AFX_IDW_PANE_FIRST.
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

class CPreviewView : public CView, private CPreviewPages::Owner {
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
    // The window that shows the pages, below the button bar; the sheets' places for the current
    // zoom step and window size, and what that window shows of them.
    HWND PagesWindow() const { return m_pPages ? m_pPages->m_hWnd : nullptr; }
    HWND ButtonBar() const { return m_bar.Handle(); }
    const PreviewLayout& Layout() const { return m_pPages->Layout(); }
    const PreviewViewport& Viewport() const { return m_pPages->Viewport(); }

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
    LRESULT OnSetFocusMessage(WPARAM wParam, LPARAM lParam);
    bool PageExists(UINT page);
    void ShowPage(UINT page);
    void UpdateBar();
    bool CanGoNext() const;
    // Moves the focus on from `from` (a button of the bar, or null for the pages): through the
    // bar's buttons that can take it, and from the last one (the first going back) to the pages.
    void TabFrom(HWND from, bool back);

    // The pages window's questions.
    PaperSize Paper() const;
    PreviewSheets Sheets() const override;
    void DrawPage(HDC screen, int slot, const RECT& sheet) override;
    void ClickedSheet(POINT at) override;
    void Relayout();
    void Zoom(void (PreviewZoom::*change)());

    CView* m_pPrintView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CPrintInfo> m_info;
    CDC m_printerDC; // the printer's attributes; the record owns the handle
    PreviewButtonBar m_bar;
    CPreviewPages* m_pPages = nullptr; // a child of the preview window: frees itself with it
    HACCEL m_hKeys = nullptr;          // from the resources: nothing to free
    UINT m_nPages = 1;
    int m_nSheetsWithPages = 1; // of the m_nPages slots, how many show a page
    bool m_bNextExists = false; // a page past the ones shown
    PreviewZoom m_zoom;
};

// Ends the preview shown in the frame, if one is, as its Close button does.
void AfxClosePrintPreview(CFrameWnd* frame);

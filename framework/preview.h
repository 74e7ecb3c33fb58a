// Print preview: a window that takes the view's place in the frame and shows the printed pages
// as white sheets, with its own button bar and keys.
#pragma once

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
    int ZoomLevel() const { return m_nZoom; }

    void OnDraw(CDC* dc) override;
    void PostNcDestroy() override;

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
    static constexpr int kMaxZoom = 2; // sheets at 1, 2 or 3 times the size that fits

    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    bool PageExists(UINT page);
    bool CanGoNext() const;
    void ShowPage(UINT page);
    void UpdateBar();
    RECT PagesArea() const;

    CView* m_pPrintView = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<CPrintInfo> m_info;
    CDC m_printerDC;          // the printer's attributes; the record owns the handle
    HWND m_hBar = nullptr;    // a child of the preview window: destroyed with it
    HACCEL m_hKeys = nullptr; // from the resources: nothing to free
    UINT m_nPages = 1;
    int m_nZoom = 0;
};

// The frame's close request while the preview is shown: ends the preview.
void AfxClosePrintPreview(CFrameWnd* frame);

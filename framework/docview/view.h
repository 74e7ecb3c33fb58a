// Views: the window that shows a document inside a frame, draws it and prints it.
#pragma once

#include "windows/wnd.h"
#include "docview/document.h"

struct CPrinterNames;

// A device context handed to drawing code.
class CDC {
public:
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;
    BOOL IsPrinting() const { return m_bPrinting; }
    HDC GetSafeHdc() const { return m_hDC; }
};

// The state of one print or preview run.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const;
    UINT GetToPage() const;

    PRINTDLGW m_pd{};        // the print dialog's record; its device context is ours
    BOOL m_bDirect = FALSE;  // print without the dialog
    BOOL m_bPreview = FALSE; // running for the preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    RECT m_rectDraw{};
};

// The text of a page number, as the printing box and the preview show it.
std::wstring AfxPageNumberText(UINT page);

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    static const CRuntimeClass classCView;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    CDocument* GetDocument() const { return m_pDocument; }

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // Draws the document on the screen, and on the printer unless OnPrint does otherwise.
    virtual void OnDraw(CDC* dc);
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    // Printing.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* view);
    BOOL DoPreparePrinting(CPrintInfo* info);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Printing: with the print dialog, or directly on the current printer.
    void OnFilePrint();
    void OnFilePrintDirect();

    // Handlers of the base table.
    void OnFilePrintPreview();
    BOOL OnSplitCmd(UINT id);
    void OnUpdateSplitCmd(CCmdUI* cmdUI);
    BOOL OnNextPaneCmd(UINT id);
    void OnUpdateNextPaneMenu(CCmdUI* cmdUI);
    int OnCreate(LPCREATESTRUCTW cs);

    CDocument* m_pDocument = nullptr;

private:
    friend class CFrameWnd;
    void OnPaint();
    void PrintDocument(CPrintInfo& info);
    // The job itself, from the printing box to its end; answers whether it failed.
    bool PrintPages(CDC& dc, CPrintInfo& info, HWND owner, const CPrinterNames& printer,
                    const std::wstring& outputFile);
};

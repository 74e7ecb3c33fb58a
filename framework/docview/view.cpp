/*
 * Ties a window to a document inside a frame: the view joins the document when its window is
 * created and leaves it in the destructor. Painting wraps the screen's device context in a CDC and
 * passes it through OnPrepareDC and then OnDraw, the hooks a derived view overrides. Commands are
 * offered to the view first and to its document second. The print record at the end keeps the page
 * range and the printer's device context for one run.
 */
#include "docview/view.h"
#include "docview/frame.h"
#include "base/handles.h"
#include "base/resources.h"

#include <commdlg.h>

const CRuntimeClass CView::classCView = {"CView", 0xFFFF, nullptr, &CWnd::classCWnd};
const CRuntimeClass* CView::GetRuntimeClass() const { return &classCView; }

const MessageMap* CView::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCreateEntry(&CView::OnCreate),
        OnCommandRangeEx(ID_WINDOW_SPLIT, ID_WINDOW_SPLIT, &CView::OnSplitCmd),
        OnUpdateEntry(ID_WINDOW_SPLIT, &CView::OnUpdateSplitCmd),
        OnUpdateRange(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnUpdateNextPaneMenu),
        OnCommandRangeEx(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnNextPaneCmd),
    };
    static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CView::GetMessageMap() const { return ThisMessageMap(); }

// The document must drop this view before the object is gone; a view without a document has
// nothing to leave.
CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

#ifdef _DEBUG
void CView::AssertValid() const { CObject::AssertValid(); }
void CView::Dump(CDumpContext& dc) const {
    CObject::Dump(dc);
    dc << "document = " << static_cast<const void*>(m_pDocument) << "\n";
}
#endif

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxFrameOrViewClassName();
    // A plain border becomes a sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCTW cs) {
    // The context travels in the window's creation parameter. A view created without one, or
    // without a current document, stays unattached but still gets its window, since 0 lets the
    // creation go on.
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

// The object frees itself here, so a view must be made with new and not be touched once its window
// has been destroyed.
void CView::PostNcDestroy() { delete this; }

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_INITIALUPDATE:
        OnInitialUpdate();
        return 0;
    case WM_MOUSEACTIVATE: {
        // The default answer is taken first and returned unchanged, because it decides whether the
        // click activates the window and is passed on; making this the frame's active view is a
        // side effect.
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(this);
        return result;
    }
    case WM_DESTROY:
        // The frame must not keep a pointer to a view that is going away; when another view is the
        // active one, it is left in place.
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
            frame->SetActiveView(nullptr, FALSE);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CView::OnPaint() {
    PaintDC paint(m_hWnd);
    if (!paint.get())
        return;
    CDC dc;
    // The CDC only borrows the handle, which belongs to `paint`. Its m_bPrinting stays FALSE,
    // which is how drawing code tells the screen from the printer.
    dc.m_hDC = dc.m_hAttribDC = paint.get();
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnDraw(CDC*) {}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CView*) { OnEndPrinting(dc, info); }

// The flag is set anew on each printing call, so an override that decides it must do so after
// calling this one. With the maximum still 0xFFFF, page 1 gives TRUE and page 2 gives FALSE; with
// a maximum of 5 both give TRUE.
void CView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // Without a known page count only the first page prints.
    if (info && dc->IsPrinting())
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

// The first showing counts as an update with no sender and no hint, so an OnUpdate override must
// accept null pointers.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { InvalidateRect(m_hWnd, nullptr, TRUE); }

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

// The pane commands act only inside a splitter window; a frame's single view has none.
BOOL CView::OnSplitCmd(UINT) { return FALSE; }
void CView::OnUpdateSplitCmd(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
BOOL CView::OnNextPaneCmd(UINT) { return FALSE; }
void CView::OnUpdateNextPaneMenu(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

// ---------------------------------------------------------------------------------------------
// The print record

CPrintInfo::CPrintInfo() {
    m_pd.lStructSize = sizeof m_pd;
    m_pd.nMinPage = 1;
    // 0xFFFF stands for an unknown page count, and OnPrepareDC tests for this very value.
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC;
}

// The record owns the device context that PD_RETURNDC asks the dialog for; a copy would delete it
// a second time, hence no copying.
CPrintInfo::~CPrintInfo() {
    if (m_pd.hDC)
        DeleteDC(m_pd.hDC);
}

// The dialog's numbers count only when the user chose a range. For a document of pages 1 to 9 with
// 2 to 4 entered, the two getters give 2 and 4 with PD_PAGENUMS set, else 1 and 9.
UINT CPrintInfo::GetFromPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nFromPage : GetMinPage(); }

UINT CPrintInfo::GetToPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nToPage : GetMaxPage(); }

std::wstring AfxPageNumberText(UINT page) {
    // The framework's text says "Page %u", the printf way; it is filled in by replacement all
    // the same, like every resource text.
    return AfxReplacePlaceholder(AfxLoadString(AFX_IDS_PRINTPAGENUM), L"%u", std::to_wstring(page));
}

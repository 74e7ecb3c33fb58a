#include "zelview.h"
#include "zeldoc.h"

namespace {
CObject* CreateZelView() { return CreateTrackedObject<CZelView>(__FILE__, __LINE__); }
} // namespace

const CRuntimeClass CZelView::classCZelView = {"CZelView", 0xFFFF, CreateZelView, &CView::classCView};
const CRuntimeClass* CZelView::GetRuntimeClass() const { return &classCZelView; }

const MessageMap* CZelView::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(ID_FILE_PRINT, &CZelView::OnFilePrint),
        OnCommandEntry(ID_FILE_PRINT_DIRECT, &CZelView::OnFilePrintDirect),
        OnCommandEntry(ID_FILE_PRINT_PREVIEW, &CZelView::OnFilePrintPreview),
    };
    static const MessageMap map = MakeMessageMap(CView::ThisMessageMap(), entries);
    return &map;
}

CZelView::CZelView() = default;
CZelView::~CZelView() = default;

BOOL CZelView::PreCreateWindow(CREATESTRUCTW& cs) { return CView::PreCreateWindow(cs); }

void CZelView::OnDraw(CDC*) {
    CZelDoc* doc = GetDocument();
    ASSERT_VALID(doc);
    if (!doc)
        return;
}

BOOL CZelView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CZelView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CZelView::OnEndPrinting(CDC*, CPrintInfo*) {}

#ifdef _DEBUG
void CZelView::AssertValid() const { CView::AssertValid(); }
void CZelView::Dump(CDumpContext& dc) const { CView::Dump(dc); }
#endif

CZelDoc* CZelView::GetDocument() const {
    ASSERT(m_pDocument == nullptr || m_pDocument->IsKindOf(&CZelDoc::classCZelDoc));
    return static_cast<CZelDoc*>(m_pDocument);
}

#include "zeldoc.h"

namespace {
CObject* CreateZelDoc() { return CreateTrackedObject<CZelDoc>(__FILE__, __LINE__); }
} // namespace

const CRuntimeClass CZelDoc::classCZelDoc = {"CZelDoc", 0xFFFF, CreateZelDoc, &CDocument::classCDocument};
const CRuntimeClass* CZelDoc::GetRuntimeClass() const { return &classCZelDoc; }

const MessageMap* CZelDoc::GetMessageMap() const {
    static const MessageMap map{CDocument::ThisMessageMap(), nullptr, 0};
    return &map;
}

CZelDoc::CZelDoc() = default;
CZelDoc::~CZelDoc() = default;

BOOL CZelDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    return TRUE;
}

void CZelDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // nothing to write
    } else {
        // nothing to read
    }
}

#ifdef _DEBUG
void CZelDoc::AssertValid() const { CDocument::AssertValid(); }
void CZelDoc::Dump(CDumpContext& dc) const { CDocument::Dump(dc); }
#endif

#include "payloaddoc.h"

#include "framework.h"
#include "zel.h"

#include <algorithm>

namespace {
CObject* CreatePayloadDoc() { return CreateTrackedObject<CPayloadDoc>(__FILE__, __LINE__); }
} // namespace

// Derived from the program's document, so that the view's type check holds.
const CRuntimeClass CPayloadDoc::classCPayloadDoc = {"CPayloadDoc", 0xFFFF, CreatePayloadDoc, &CZelDoc::classCZelDoc};
const CRuntimeClass* CPayloadDoc::GetRuntimeClass() const { return &classCPayloadDoc; }

void CPayloadDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (std::size_t at = 0; at < m_content.size(); at += kPiece)
            ar.Write(m_content.data() + at, static_cast<UINT>(std::min<std::size_t>(kPiece, m_content.size() - at)));
    } else {
        char piece[kPiece];
        while (UINT read = ar.Read(piece, kPiece))
            m_content.append(piece, read);
    }
}

void CPayloadDoc::DeleteContents() { m_content.clear(); }

CPayloadDoc& UsePayloadDocument(const std::string& content) {
    CDocTemplate* docTemplate = theApp.DocTemplates().front().get();
    CDocument* old = docTemplate->GetOnlyDocument();
    docTemplate->m_pDocClass = &CPayloadDoc::classCPayloadDoc;
    // The template takes the new document as its only one; the old one gives it its views.
    auto* doc = static_cast<CPayloadDoc*>(docTemplate->CreateNewDocument());
    for (CView* view : old->Views())
        doc->AddView(view);
    old->m_viewList.clear();
    old->m_pDocTemplate = nullptr;
    doc->m_strTitle = old->GetTitle();
    doc->m_strPathName = old->GetPathName();
    delete old;
    doc->m_content = content;
    return *doc;
}

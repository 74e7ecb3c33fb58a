// The document: it holds no data, so files are written empty and read without looking inside.
#pragma once

#include "framework.h"

class CZelDoc : public CDocument {
public:
    CZelDoc();
    ~CZelDoc() override;

    static const CRuntimeClass classCZelDoc;
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& ar) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif
    const MessageMap* GetMessageMap() const override;
    BOOL OnNewDocument() override;
};

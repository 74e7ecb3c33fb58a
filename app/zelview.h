// The view: an empty client area that prints and previews one blank page.
#pragma once

#include "framework.h"

class CZelDoc;

class CZelView : public CView {
public:
    CZelView();
    ~CZelView() override;

    static const CRuntimeClass classCZelView;
    const CRuntimeClass* GetRuntimeClass() const override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif
    const MessageMap* GetMessageMap() const override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    CZelDoc* GetDocument() const;
};

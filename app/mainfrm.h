// The main window: a frame with a dockable toolbar and a status bar around the view.
#pragma once

#include "framework.h"

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    static const CRuntimeClass classCMainFrame;
    const CRuntimeClass* GetRuntimeClass() const override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif
    const MessageMap* GetMessageMap() const override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    int OnCreate(LPCREATESTRUCTW cs);

protected:
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
};

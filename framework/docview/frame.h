// The frame window: menu, accelerators, title, control bars around a view, and the command
// route (view, document, frame, application).
#pragma once

#include "bars/docking.h"
#include "base/handles.h"
#include "docview/document.h"
#include "res/fwres.h"

#include <vector>

class CView;

// Frame styles kept beside the window styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() { m_pDockSiteForBars = &m_dockSite; }
    ~CFrameWnd() override;

    static const CRuntimeClass classCFrameWnd;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
    CFrameWnd* AsFrame() override { return this; }
    static const MessageMap* ThisMessageMap();
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    // Creates the window from the resources of the given number: menu, accelerators, icon and
    // the title (field 0 of the string of that number).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context);
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCTW cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Lays out the bars and the view again; while the frame is hidden, once it is shown.
    virtual void RecalcLayout();

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();

    // Control bars: the frame's dock site keeps them (docking.h).
    void EnableDocking(DWORD dockStyle) { m_dockSite.EnableDocking(dockStyle); }
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0) { m_dockSite.DockControlBar(bar, dockBarId); }
    void FloatControlBar(CControlBar* bar, POINT topLeft) { m_dockSite.FloatControlBar(bar, topLeft); }
    UINT DockBarAtPoint(const CControlBar* bar, POINT screenPoint) const {
        return m_dockSite.DockBarAtPoint(bar, screenPoint);
    }
    CDockBar* GetDockBar(UINT dockBarId) const { return m_dockSite.GetDockBar(dockBarId); }
    CControlBar* GetControlBar(UINT id) const { return m_dockSite.GetControlBar(id); }
    // Shows or hides the bar; with delay the frame is laid out at the next idle moment.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);

    // The print preview's hold on the frame. With preview TRUE the frame shows no menu bar and
    // none of its bars but the status bar, takes the preview's keys, and its Close ends the
    // preview (AFX_ID_PREVIEW_CLOSE to the active view); with FALSE all is as it was before.
    void SetPreviewMode(BOOL preview, HACCEL previewKeys = nullptr);
    BOOL IsInPrintPreview() const { return m_bInPrintPreview; }
    // The preview's text for the status bar (its page number): shown now, and wherever the frame
    // would go back to its idle text while the preview is up.
    void SetPreviewIdleText(const std::wstring& text);
    HACCEL GetAccelTable() const { return m_hAccelTable; }

    // Status-bar messages.
    void SetMessageText(const wchar_t* text);
    void SetMessageText(UINT id);
    virtual std::wstring GetMessageString(UINT id) const;
    CWnd* GetMessageBar() const;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Handlers of the base table.
    int OnCreate(LPCREATESTRUCTW cs);
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    void OnUpdateKeyIndicator(CCmdUI* cmdUI);
    BOOL OnToolTipText(NMHDR* header, LRESULT* result);
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL isWindowMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // Updates the bars' commands; called at each idle moment.
    void OnIdleUpdateCmdUI();

    std::wstring m_strTitle;
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

private:
    void UpdateBeforeShow();
    void LayOut();
    void OnUninitMenuPopup();
    void OnEnterIdle(WPARAM source);
    void OnClose();
    // Whether the document lets the frame close (it may ask to save first).
    bool CanCloseDocument();
    // The session ends: the steps of a Close and of the program's exit, now.
    void OnEndSession();
    void OnDestroy();
    // Gives the keyboard focus to the active view; false when there is none.
    bool OnSetFocusToView();

    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDTracking = 0;    // the prompt that should be shown
    UINT m_nIDLastMessage = 0; // the prompt shown last
    DWORD m_dwFrameStyle = 0;  // FWS_ bits
    CView* m_pViewActive = nullptr;
    CDockSite m_dockSite{*this};
    bool m_layoutPending = false;
    // What the print preview took away, to be given back.
    bool m_bInPrintPreview = false;
    UniqueMenu m_savedMenu; // destroyed with the frame should the frame go first
    HACCEL m_hSavedAccelTable = nullptr;
    std::wstring m_strPreviewIdleText;
    std::vector<CControlBar*> m_hiddenBars;
};

// The single-document frame used by the template: the same as CFrameWnd.
using CSDIFrameWnd = CFrameWnd;

// The frame window: menu, accelerators, title, control bars around a view, and the command
// route (view, document, frame, application).
#pragma once

#include "wnd.h"
#include "document.h"
#include "res/fwres.h"

#include <vector>

class CControlBar;
class CDockBar;
class CView;

// Frame styles kept beside the window styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const CRuntimeClass classCFrameWnd;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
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
    virtual void RecalcLayout(BOOL notify = TRUE);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();

    // Control bars.
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CDockBar* GetDockBar(UINT dockBarId) const;
    // Moves the bar into a tool frame of its own whose top-left corner is at this screen point.
    void FloatControlBar(CControlBar* bar, POINT topLeft);
    // The dock bar that takes a bar dropped at this screen point, or 0 when it would float.
    UINT DockBarAtPoint(const CControlBar* bar, POINT screenPoint) const;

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

    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    std::wstring m_strTitle;
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDTracking = 0;    // the prompt that should be shown
    UINT m_nIDLastMessage = 0; // the prompt shown last
    DWORD m_dwFrameStyle = 0;  // FWS_ bits
    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    bool m_bInPrintPreview = false;
    // Set by the print preview while it is shown: the window's Close ends the preview instead.
    void (*m_lpfnCloseProc)(CFrameWnd* frame) = nullptr;

protected:
    HMENU m_hMenuDefault = nullptr;
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    void UpdateFrameTitleForDocument(const wchar_t* docName);
    bool m_layoutPending = false;
};

// The single-document frame used by the template: the same as CFrameWnd.
using CSDIFrameWnd = CFrameWnd;

#include "mainfrm.h"
#include "resource.h"

#include <commctrl.h>

namespace {
// The toolbar: along the top with a grip, tooltips and prompts, wrapping while it floats.
constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
// The status bar: along the bottom.
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
static_assert(kToolBarStyle == 0x50402834 && kStatusBarStyle == 0x50008200, "the bars keep the styles they had");

// The status bar's panes: the message pane, then the key-state indicators.
const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

CObject* CreateMainFrame() { return CreateTrackedObject<CMainFrame>(__FILE__, __LINE__); }
} // namespace

const CRuntimeClass CMainFrame::classCMainFrame = {"CMainFrame", 0xFFFF, CreateMainFrame, &CFrameWnd::classCFrameWnd};
const CRuntimeClass* CMainFrame::GetRuntimeClass() const { return &classCMainFrame; }

const MessageMap* CMainFrame::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnCreateEntry(&CMainFrame::OnCreate),
    };
    static const MessageMap map = MakeMessageMap(CFrameWnd::ThisMessageMap(), entries);
    return &map;
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCTW cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;

    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, RECT{0, 0, 0, 0}, AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME)) {
        TRACE(traceGeneral, 0, "%s", "Impossible de créer toolbar\n");
        return -1;
    }

    if (!m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(indicators, sizeof indicators / sizeof indicators[0])) {
        TRACE(traceGeneral, 0, "%s", "Impossible de créer la barre d'état\n");
        return -1;
    }

    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    return TRUE;
}

#ifdef _DEBUG
void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }
void CMainFrame::Dump(CDumpContext& dc) const { CFrameWnd::Dump(dc); }
#endif

#include "docview/frame.h"
#include "base/dpi.h"
#include "docview/framelayout.h"
#include "base/resources.h"
#include "base/startupmarks.h"
#include "docview/view.h"
#include "windows/menus.h"
#include "windows/winthread.h"

#include <commctrl.h>

#include <array>
#include <cwchar>
#include <span>
#include <string_view>
#include <utility>

const CRuntimeClass CFrameWnd::classCFrameWnd = {"CFrameWnd", 0xFFFF, nullptr, &CWnd::classCWnd};
const CRuntimeClass* CFrameWnd::GetRuntimeClass() const { return &classCFrameWnd; }

const MessageMap* CFrameWnd::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCreateEntry(&CFrameWnd::OnCreate),
        OnUpdateRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
        OnCommandRangeEx(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
        OnUpdateRange(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator),
    };
    static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CFrameWnd::GetMessageMap() const { return ThisMessageMap(); }

CFrameWnd::~CFrameWnd() = default;

#ifdef _DEBUG
void CFrameWnd::AssertValid() const { CObject::AssertValid(); }
void CFrameWnd::Dump(CDumpContext& dc) const {
    CObject::Dump(dc);
    dc << "title = " << m_strTitle.c_str() << "\n";
}
#endif

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    AfxStartupMark("frame: load");
    std::wstring docStrings = AfxLoadString(resourceId);
    m_strTitle = docStrings.substr(0, docStrings.find(L'\n'));

    HINSTANCE instance = AfxGetInstanceHandle();
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(resourceId));
    const wchar_t* className = icon ? AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon)
                                    : nullptr;
    UniqueMenu menu(LoadMenuW(instance, MAKEINTRESOURCEW(resourceId)));
    AfxDropRightOrderInDropDowns(menu.get());
    m_hAccelTable = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(resourceId));

    HMENU menuHandle = menu.get();
    AfxStartupMark("frame: create window");
    if (CreateEx(0, className, m_strTitle.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 parent ? parent->m_hWnd : nullptr, reinterpret_cast<UINT_PTR>(menuHandle), context)) {
        menu.release(); // the window's menu now, destroyed with it
        return TRUE;
    }
    // This object may be gone already (see AfxCreateOwned): only the menu is looked at. A window
    // that existed took its menu along when it was destroyed.
    if (!IsMenu(menuHandle))
        menu.release();
    return FALSE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass)
        cs.lpszClass =
            AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                LoadIconW(nullptr, IDI_APPLICATION));
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTW cs) {
    m_dwFrameStyle = cs->style & (FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    AfxStartupMark("frame: view");
    if (!OnCreateClient(cs, context))
        return -1;
    AfxStartupMark("frame: view made");
    // Posted, not sent: the status bar that shows it is made after this handler returns.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTW, CCreateContext* context) {
    if (context && context->m_pNewViewClass)
        return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CWnd* view = AfxCreateOwned(CreateObjectAs<CWnd>(context->m_pNewViewClass), [&](CWnd& made) {
        return made.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 0, 0}, this, id, context);
    });
    if (!view)
        return nullptr;
    // The view has its own sunken edge; the frame drops its own.
    if (GetWindowLongW(view->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
        SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    AfxStartupMark("frame: initial update");
    if (!m_pViewActive) {
        if (auto* view = dynamic_cast<CView*>(FromHandlePermanent(GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            SetActiveView(view, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0);
    // Title, bars and prompt are brought up to date before the frame is first shown, so that
    // its first painted picture is already the one that stays.
    if (doc)
        doc->UpdateFrameTitles();
    OnUpdateFrameTitle(TRUE);
    if (makeVisible) {
        if (!IsWindowVisible())
            UpdateBeforeShow();
        ActivateFrame();
    }
}

void CFrameWnd::UpdateBeforeShow() {
    // What the first idle moment would do: the bars' states and the idle prompt (its message is
    // still waiting in the queue, and finds the text already there).
    if (m_nIDLastMessage == 0)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    OnIdleUpdateCmdUI();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    if (cmdShow == -1) {
        CWinThread* thread = AfxGetThread();
        // The show state the process was started with applies the first time only.
        if (thread && thread->m_pMainWnd == this && thread->m_nCmdShow != -1) {
            cmdShow = thread->m_nCmdShow;
            thread->m_nCmdShow = -1;
        } else if (!IsWindowVisible()) {
            cmdShow = SW_SHOWNORMAL;
        } else if (IsIconic(m_hWnd)) {
            cmdShow = SW_RESTORE;
        }
    }
    AfxStartupMark("frame: show");
    if (cmdShow != -1)
        ShowWindow(cmdShow);
    AfxStartupMark("frame: shown");
    // A frame the show has just made the foreground window is on top already: moving it there
    // again would be one more window change as it is first drawn.
    if (IsWindowVisible() && GetForegroundWindow() != m_hWnd)
        BringWindowToTop(m_hWnd);
}

namespace {
// Appends what room there is for of `text`; the title stays terminated. Titles are made in a
// buffer of their own: one follows each save or open that has taken effect, and nothing after
// those may fail for want of memory.
void AppendToTitle(std::span<wchar_t> title, std::size_t& length, std::wstring_view text) {
    length += text.copy(title.data() + length, title.size() - 1 - length);
    title[length] = L'\0';
}
} // namespace

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    const LONG style = m_hWnd ? GetWindowLongW(m_hWnd, GWL_STYLE) : 0;
    if (!(style & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    std::array<wchar_t, 1024> title{}, shown{};
    std::size_t length = 0;
    const bool documentFirst = (style & FWS_PREFIXTITLE) != 0;
    AppendToTitle(title, length, addToTitle && doc && documentFirst ? doc->GetTitle() : m_strTitle);
    if (addToTitle && doc) {
        AppendToTitle(title, length, L" - ");
        AppendToTitle(title, length, documentFirst ? m_strTitle : doc->GetTitle());
    }
    // Set only when it changes: each setting repaints the caption.
    if (::GetWindowTextW(m_hWnd, shown.data(), static_cast<int>(shown.size())) == 0 ||
        std::wcscmp(shown.data(), title.data()) != 0)
        SetWindowText(title.data());
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    m_pViewActive = view;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    if (notify && view) {
        view->OnActivateView(TRUE, view, previous);
        ::SetFocus(view->m_hWnd);
    }
}

// ---------------------------------------------------------------------------------------------
// Layout and control bars

void CFrameWnd::RecalcLayout() {
    if (!m_hWnd || IsIconic(m_hWnd))
        return;
    // While the frame is hidden (as it is being built) the passes would only repeat each other:
    // it is laid out once, as it is about to be shown (WM_SHOWWINDOW).
    if (!IsWindowVisible()) {
        m_layoutPending = true;
        return;
    }
    LayOut();
}

void CFrameWnd::LayOut() {
    AfxLayOutFrame(m_hWnd, m_dockSite, GetControlBar(AFX_IDW_STATUS_BAR), GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    m_layoutPending = false;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    m_dockSite.ShowControlBar(bar, show);
    if (delay)
        m_layoutPending = true;
    else
        RecalcLayout();
}

void CFrameWnd::SetPreviewMode(BOOL preview, HACCEL previewKeys) {
    if (preview == static_cast<BOOL>(m_bInPrintPreview))
        return;
    if (preview) {
        m_savedMenu.reset(GetMenu(m_hWnd));
        SetMenu(m_hWnd, nullptr);
        m_hSavedAccelTable = std::exchange(m_hAccelTable, previewKeys);
        for (CControlBar* bar : m_dockSite.ControlBars()) {
            if (bar->GetDlgCtrlID() != AFX_IDW_STATUS_BAR && bar->IsVisible()) {
                m_hiddenBars.push_back(bar);
                ShowControlBar(bar, FALSE, TRUE);
            }
        }
    } else {
        SetMenu(m_hWnd, m_savedMenu.release());
        m_hAccelTable = std::exchange(m_hSavedAccelTable, nullptr);
        for (CControlBar* bar : m_hiddenBars)
            ShowControlBar(bar, TRUE, TRUE);
        m_hiddenBars.clear();
        m_strPreviewIdleText.clear();
    }
    m_bInPrintPreview = preview != FALSE;
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CControlBar* bar = GetControlBar(id);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) {
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(bar->IsVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI) {
    int key = cmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
              : cmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                 : VK_SCROLL;
    cmdUI->Enable((GetKeyState(key) & 1) != 0);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (m_layoutPending)
        RecalcLayout();
    for (CControlBar* bar : m_dockSite.ControlBars())
        if (bar->m_hWnd && bar->IsVisible())
            bar->OnUpdateCmdUI(this, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Commands and messages

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg);
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The route: the active view (and its document), then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinThread* app = AfxGetThread();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    if (code <= 1 && id != 0) {
        // Menu items, accelerators and toolbar buttons: a command disabled at this moment runs
        // nothing.
        if (!AfxIsCommandEnabled(*this, id))
            return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TTN_GETDISPINFOW)
        return OnToolTipText(header, result);
    if (header->code == TBN_HOTITEMCHANGE) {
        // The fly-by prompt of the button under the pointer, and the idle text once it leaves.
        auto* hot = reinterpret_cast<NMTBHOTITEM*>(lParam);
        CControlBar* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(header->hwndFrom));
        if (bar && (bar->GetBarStyle() & CBRS_FLYBY)) {
            if ((hot->dwFlags & HICF_LEAVING) || hot->idNew == 0)
                SetMessageText(AFX_IDS_IDLEMESSAGE);
            else
                SetMessageText(static_cast<UINT>(hot->idNew));
        }
        *result = 0;
        return TRUE;
    }
    return FALSE;
}

void CFrameWnd::OnClose() {
    if (CNestedLoop::Running()) {
        // A print job, a drag or a box runs a loop of its own under this message and goes on with
        // its windows afterwards: the close waits for it to end.
        CNestedLoop::DeferClose();
        return;
    }
    if (m_bInPrintPreview) {
        // Close leaves the preview, not the program.
        SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        return;
    }
    if (CanCloseDocument())
        DestroyWindow();
}

bool CFrameWnd::CanCloseDocument() {
    CDocument* doc = GetActiveDocument();
    return !doc || doc->CanCloseFrame(this);
}

void CFrameWnd::OnEndSession() {
    // The process ends once the session's end has been answered, and the message loop never
    // sees its quit message: the exit step runs here. With no loop of a box, a drag or a print
    // job running under this message, the frame first closes as at Close; otherwise nothing is
    // destroyed, since that code still uses its windows until the process goes.
    CWinThread* thread = AfxGetThread();
    if (!thread || thread->m_pMainWnd != this)
        return;
    if (!CNestedLoop::Running()) {
        if (m_bInPrintPreview)
            SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        DestroyWindow(); // this object goes with its window
    }
    thread->ExitOnce();
}

void CFrameWnd::OnDestroy() {
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this)
        PostQuitMessage(0);
}

bool CFrameWnd::OnSetFocusToView() {
    if (!m_pViewActive || !m_pViewActive->m_hWnd)
        return false;
    ::SetFocus(m_pViewActive->m_hWnd);
    return true;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_UNINITMENUPOPUP:
        OnUninitMenuPopup();
        return 0;
    case WM_ENTERIDLE:
        OnEnterIdle(wParam);
        return 0;
    case WM_SETMESSAGESTRING:
        return OnSetMessageString(wParam, lParam);
    case WM_IDLEUPDATECMDUI:
        OnIdleUpdateCmdUI();
        return 0;
    case WM_RECALCPARENT:
        RecalcLayout();
        return 0;
    case kDpiChangedMessage:
        // The children then follow, each told by the system (kDpiChangedAfterParentMessage).
        AfxTakeSuggestedRect(m_hWnd, lParam);
        return 0;
    case WM_SHOWWINDOW:
        if (wParam && m_layoutPending && !IsIconic(m_hWnd))
            LayOut();
        break;
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        return 0;
    case WM_NCACTIVATE:
        m_dockSite.OnFrameActivation(wParam != FALSE);
        break;
    case WM_SETFOCUS:
        if (OnSetFocusToView())
            return 0;
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_QUERYENDSESSION:
        // A job that is printing is not cut off: the system tells the user that Zel holds the
        // session, and the user may wait for the job or end the session anyway. Otherwise the
        // answer is Close's.
        if (CNestedLoop::PrintJobRunning())
            return FALSE;
        return CanCloseDocument();
    case WM_ENDSESSION:
        if (wParam)
            OnEndSession();
        return 0;
    case WM_ENABLE:
        // The system leaves owned popups enabled when their owner is disabled (by a modal box or
        // the printing box): the tool frames follow the frame, so nothing behind the box reacts.
        m_dockSite.EnableFloatingFrames(wParam != 0);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        SendMessageToDescendants(message, wParam, lParam, FALSE);
        RecalcLayout();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFrameWnd::PostNcDestroy() {
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this)
        thread->m_pMainWnd = nullptr;
    delete this;
}

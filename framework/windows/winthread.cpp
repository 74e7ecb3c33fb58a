#include "windows/winthread.h"
#include "base/exception.h"
#include "base/startupmarks.h"

namespace {
CWinThread* g_thread = nullptr;
int g_nestedLoops = 0;
int g_printJobs = 0;
bool g_closeDeferred = false;
} // namespace

CWinThread* AfxGetThread() { return g_thread; }
CWnd* AfxGetMainWnd() { return g_thread ? g_thread->m_pMainWnd : nullptr; }

CWinThread::CWinThread() { g_thread = this; }

CWinThread::~CWinThread() {
    if (g_thread == this)
        g_thread = nullptr;
}

BOOL CWinThread::InitInstance() { return TRUE; }

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    // Offer the message to each framework window from the target up to the top-level window.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    // -1 is a failure, not a message: the loop ends as it would on WM_QUIT.
    if (GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    bool translated = false;
    try {
        translated = PreTranslateMessage(&m_msgCur);
    } catch (...) {
        translated = true; // half handled: not handled again
        AfxReportCurrentException(m_msgCur.hwnd);
    }
    if (!translated) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

bool CWinThread::IsIdleMessage(const MSG& msg) {
    // Messages that come back on their own (a mouse that did not move, paints, the caret's
    // timer) must not start another idle round, or the loop would never rest.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        bool same = msg.pt.x == m_lastMousePoint.x && msg.pt.y == m_lastMousePoint.y && msg.message == m_lastMessage;
        m_lastMousePoint = msg.pt;
        m_lastMessage = msg.message;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */;
}

int CWinThread::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitOnce();
            if (IsIdleMessage(m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::OnIdle(LONG count) {
    AfxStartupMark("idle");
    if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd && IsWindowVisible(m_pMainWnd->m_hWnd))
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    AfxStartupMark("idle done");
    AfxWriteStartupMarks();
    return FALSE;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinThread::ExitOnce() {
    if (m_bExited)
        return CWinThread::ExitInstance(); // the code of the quit that ends the loop now
    m_bExited = true;
    return ExitInstance();
}

// ---------------------------------------------------------------------------------------------

CNestedLoop::CNestedLoop(Kind kind) : m_kind(kind) {
    ++g_nestedLoops;
    if (m_kind == Kind::printJob)
        ++g_printJobs;
}

CNestedLoop::~CNestedLoop() {
    if (m_kind == Kind::printJob)
        --g_printJobs;
    if (--g_nestedLoops > 0 || !g_closeDeferred)
        return;
    // Posted: the code that ran the loop still has to unwind before the window may go. A close
    // that cannot be posted stays kept for the end of the next loop.
    CWnd* main = AfxGetMainWnd();
    g_closeDeferred = main && main->m_hWnd && !PostMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
}

bool CNestedLoop::Running() { return g_nestedLoops > 0; }
bool CNestedLoop::PrintJobRunning() { return g_printJobs > 0; }
void CNestedLoop::DeferClose() { g_closeDeferred = true; }

// The user-interface thread: its main window, the show state that window first takes, and the
// message loop. The application object is this thread's object; documents, frames and views
// see the application only through this class, so that the application may drive them.
#pragma once

#include "wnd.h"

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    virtual BOOL InitInstance();
    virtual int Run();
    // Asks the main window to bring its bars' commands up to date (WM_IDLEUPDATECMDUI).
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);
    BOOL PumpMessage();

    CWnd* m_pMainWnd = nullptr;
    // How the main window is shown the first time; -1 once that has happened.
    int m_nCmdShow = SW_SHOWNORMAL;
    MSG m_msgCur{};

private:
    bool IsIdleMessage(const MSG& msg);
    POINT m_lastMousePoint{-1, -1};
    UINT m_lastMessage = 0;
};

// The thread's object: the application. Commands that nobody else takes end there.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

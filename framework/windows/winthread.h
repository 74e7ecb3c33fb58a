// The user-interface thread: its main window, the show state that window first takes, and the
// message loop. The application object is this thread's object; documents, frames and views
// see the application only through this class, so that the application may drive them.
#pragma once

#include "windows/wnd.h"

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    virtual BOOL InitInstance();
    virtual int Run();
    // Asks the main window to bring its bars' commands up to date (WM_IDLEUPDATECMDUI).
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();
    // The exit step of a run: ExitInstance the first time it is asked for, whichever end comes
    // first (the loop's quit, the session's end, a start that failed). Asked again, it writes
    // nothing and gives the code of the quit at hand.
    int ExitOnce();
    // A new run starts in this process: its exit step is still to come.
    void ResetExit() { m_bExited = false; }
    virtual BOOL PreTranslateMessage(MSG* msg);
    BOOL PumpMessage();

    CWnd* m_pMainWnd = nullptr;
    // How the main window is shown the first time; -1 once that has happened.
    int m_nCmdShow = SW_SHOWNORMAL;
    MSG m_msgCur{};

private:
    bool IsIdleMessage(const MSG& msg);
    bool m_bExited = false;
    POINT m_lastMousePoint{-1, -1};
    UINT m_lastMessage = 0;
};

// The thread's object: the application. Commands that nobody else takes end there.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// Held for the time a loop of messages runs inside a handler: a modal box, a common dialog, a
// message box, the print job, a mouse drag. The code under such a loop goes on with its windows
// once the loop returns, so while one runs the main window is not destroyed: a close request is
// kept and carried out (WM_CLOSE posted again) once the outermost loop has ended.
class CNestedLoop {
public:
    enum class Kind { other, printJob };
    explicit CNestedLoop(Kind kind = Kind::other);
    ~CNestedLoop();
    CNestedLoop(const CNestedLoop&) = delete;
    CNestedLoop& operator=(const CNestedLoop&) = delete;

    static bool Running();
    static bool PrintJobRunning();
    // Keeps a close of the main window asked for while a loop runs, for the end of the last one.
    static void DeferClose();

private:
    Kind m_kind;
};

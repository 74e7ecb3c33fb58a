// A close request or the end of the session that reaches the program while a loop of messages
// runs inside a handler (a message box, a modal dialog, a bar drag): nothing that loop's code
// uses is destroyed under it, the close is carried out once the loop has ended, and the exit
// step runs once whichever end comes first.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zeltest;

namespace {

// What another program (or the system) asks of the main window.
struct Request {
    const char* name;
    UINT message;
    WPARAM wParam;
};
const Request kClose{"a close", WM_CLOSE, 0};
const Request kExit{"Exit", WM_COMMAND, ID_APP_EXIT};
const Request kEndSession{"the end of the session", WM_ENDSESSION, TRUE};

// A loop run inside a handler; `during` runs once the loop is running, on whatever thread
// then runs (the messages it posts are handled inside the loop).
struct Loop {
    const char* name;
    std::function<void(CFrameWnd*, const std::function<void()>& during)> run;
};

const Loop kLoops[] = {
    {"a message box",
     [](CFrameWnd*, const std::function<void()>& during) {
         BoxWatcher watcher([&during](HWND box) {
             during();
             PostMessageW(box, WM_COMMAND, IDOK, 0);
         });
         AfxMessageBox(L"Attendez.");
     }},
    {"a modal dialog",
     [](CFrameWnd* frame, const std::function<void()>& during) {
         BoxWatcher watcher([&during](HWND box) {
             during();
             PostMessageW(box, WM_COMMAND, IDOK, 0);
         });
         frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
     }},
    {"a toolbar drag",
     [](CFrameWnd* frame, const std::function<void()>& during) {
         CControlBar* bar = frame->GetControlBar(AFX_IDW_TOOLBAR);
         RECT rect{};
         GetWindowRect(bar->m_hWnd, &rect);
         during();
         PostMessageW(bar->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1); // the drag ends where it began
         bar->BeginDrag(POINT{rect.left + 3, rect.top + 3});
     }},
};

class NestedLoops : public ZelRunning {
protected:
    bool SettingsWritten() const { return KeyExists(kAppKey + L"\\Settings"); }
    // The main loop as the entry point runs it, until its quit message; the exit code.
    static int RunToTheQuit() {
        PostQuitMessage(0);
        return theApp.Run();
    }
    // Runs this thread's messages as PumpMessages does; whether a quit was among them.
    static bool PumpSeeingQuit() {
        bool quit = false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                quit = true;
            else if (!theApp.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return quit;
    }
};

} // namespace

TEST_F(NestedLoops, ACloseAskedForInsideALoopIsCarriedOutOnceTheLoopHasEnded) {
    for (const Request& request : {kClose, kExit}) {
        for (const Loop& loop : kLoops) {
            SCOPED_TRACE(std::string(request.name) + " inside " + loop.name);
            if (!AfxGetMainWnd()) {
                ASSERT_TRUE(StartZel());
            }
            frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
            HWND window = frame->m_hWnd;
            loop.run(frame, [&] { PostMessageW(window, request.message, request.wParam, 0); });
            EXPECT_TRUE(IsWindow(window)) << "the window stays while the loop's code goes on";
            EXPECT_EQ(AfxGetMainWnd(), frame);
            EXPECT_TRUE(PumpSeeingQuit());
            EXPECT_FALSE(IsWindow(window)) << "then the close is carried out";
            EXPECT_EQ(AfxGetMainWnd(), nullptr);
            frame = nullptr;
            theApp.ExitInstance();
        }
    }
}

TEST_F(NestedLoops, TheEndOfTheSessionInsideALoopWritesTheSettingsOnceAndDestroysNothing) {
    for (const Loop& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        if (!AfxGetMainWnd()) {
            ASSERT_TRUE(StartZel());
        }
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        HWND window = frame->m_hWnd;
        theApp.SetPreviewPages(2);
        loop.run(frame, [&] { PostMessageW(window, kEndSession.message, kEndSession.wParam, 0); });
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(AfxGetMainWnd(), frame);
        EXPECT_TRUE(SettingsWritten());
        // Were the process not ended by the system, its loop would end later: no second exit.
        DeleteAppKey();
        RunToTheQuit();
        EXPECT_FALSE(SettingsWritten()) << "the exit step ran again";
        StopZel();
        DeleteAppKey();
    }
}

TEST_F(NestedLoops, TheEndOfTheSessionAndThenTheLoopsQuitRunTheExitStepOnce) {
    theApp.SetPreviewPages(2);
    frame->SendMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    frame = nullptr; // closed, as at Close
    EXPECT_TRUE(SettingsWritten());
    DeleteAppKey();
    // The frame's close posted the loop's quit; were the process still there, its loop ends.
    RunToTheQuit();
    EXPECT_FALSE(SettingsWritten()) << "the exit step ran again";
}

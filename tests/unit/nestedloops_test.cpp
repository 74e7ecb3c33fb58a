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
#include <thread>
#include <vector>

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

// A loop run inside a handler; `during` runs on a thread of its own once the loop is running, so
// that what it posts or sends is handled inside the loop.
struct Loop {
    const char* name;
    std::function<void(CFrameWnd*, const std::function<void()>& during)> run;
};

// The loop of a box the frame's command opens: `during`, then the box is answered.
Loop BoxOfCommand(const char* name, WORD command, WPARAM answer) {
    return {name, [command, answer](CFrameWnd* frame, const std::function<void()>& during) {
                BoxWatcher watcher([&during, answer](HWND box) {
                    during();
                    PostMessageW(box, WM_COMMAND, answer, 0);
                });
                frame->SendMessage(WM_COMMAND, command);
            }};
}

const Loop kLoops[] = {
    {"a message box",
     [](CFrameWnd*, const std::function<void()>& during) {
         BoxWatcher watcher([&during](HWND box) {
             during();
             PostMessageW(box, WM_COMMAND, IDOK, 0);
         });
         AfxMessageBox(L"Attendez.");
     }},
    BoxOfCommand("a modal dialog", ID_APP_ABOUT, IDOK),
    BoxOfCommand("the Open dialog", ID_FILE_OPEN, IDCANCEL),
    {"a toolbar drag",
     [](CFrameWnd* frame, const std::function<void()>& during) {
         CControlBar* bar = frame->GetControlBar(AFX_IDW_TOOLBAR);
         const HWND window = bar->m_hWnd;
         RECT rect{};
         GetWindowRect(window, &rect);
         std::thread dragging([&during, window, thread = GetCurrentThreadId()] {
             GUITHREADINFO info{};
             info.cbSize = sizeof info;
             for (int i = 0; i < 500 && !(GetGUIThreadInfo(thread, &info) && info.hwndCapture == window); ++i)
                 Sleep(10);
             during();
             PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1); // the drag ends where it began
         });
         bar->BeginDrag(POINT{rect.left + 3, rect.top + 3});
         dragging.join();
     }},
};

// A recent list as an earlier run left it in the registry.
const std::wstring kRecentSection = kAppKey + L"\\Recent File List";
const std::vector<std::wstring> kRecent{L"C:\\lettres\\un.zel", L"C:\\lettres\\deux.zel", L"C:\\trois.zel"};

void StoreRecent(const std::vector<std::wstring>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        RegSetKeyValueW(HKEY_CURRENT_USER, kRecentSection.c_str(), (L"File" + std::to_wstring(i + 1)).c_str(), REG_SZ,
                        names[i].c_str(), static_cast<DWORD>((names[i].size() + 1) * sizeof(wchar_t)));
}

std::vector<std::wstring> StoredRecent() {
    std::vector<std::wstring> names;
    wchar_t name[MAX_PATH];
    DWORD size = sizeof name;
    for (int i = 1; RegGetValueW(HKEY_CURRENT_USER, kRecentSection.c_str(), (L"File" + std::to_wstring(i)).c_str(),
                                 RRF_RT_REG_SZ, nullptr, name, &size) == ERROR_SUCCESS;
         ++i, size = sizeof name)
        names.push_back(name);
    return names;
}

class NestedLoops : public ZelRunning {
protected:
    bool SettingsWritten() const { return KeyExists(kAppKey + L"\\Settings"); }
    // Starts the program afresh over the stored recent list; the frame's window.
    HWND StartOverTheRecentList() {
        DeleteAppKey();
        StoreRecent(kRecent);
        if (!StartZel())
            return nullptr;
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        theApp.SetPreviewPages(2); // a setting the exit step writes
        return frame->m_hWnd;
    }
    // What the system sends at the end of the session: whether it may end, then that it ends.
    static bool EndTheSession(HWND window) {
        const bool allowed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        return allowed;
    }
    // The exit step ran: the settings and the recent list whole are in the registry. Taken away,
    // the rest of the run, up to the program's end, brings back nothing: the step ran once.
    void ExpectWrittenOnceUpToTheEnd() {
        EXPECT_TRUE(SettingsWritten());
        EXPECT_EQ(StoredRecent(), kRecent);
        DeleteAppKey();
        // Were the process not ended by the system: the user closes what is left, and the main
        // loop runs up to the quit of that close.
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_CLOSE);
        theApp.Run();
        frame = nullptr;
        EXPECT_FALSE(SettingsWritten()) << "the exit step ran again";
        EXPECT_FALSE(KeyExists(kRecentSection)) << "the exit step ran again";
        AfxWinTerm();
    }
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

// The system asks whether the session may end, then ends it, both sent while the loop runs: yes
// for a document with nothing to save, nothing destroyed, the exit step once, and the Debug
// allocator sees no block freed twice and none left at the program's end.
TEST_F(NestedLoops, TheSessionsEndAskedAndToldInsideALoopWritesEverythingOnceAndDestroysNothing) {
    StopZel();
    const std::size_t blocks = AfxTrackedBlockCount(), badFrees = AfxTrackedBadFreeCount();
    for (const Loop& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        HWND window = StartOverTheRecentList();
        ASSERT_NE(window, nullptr);
        bool allowed = false;
        loop.run(frame, [&] { allowed = EndTheSession(window); });
        EXPECT_TRUE(allowed);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(AfxGetMainWnd(), frame);
        ExpectWrittenOnceUpToTheEnd();
        EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees);
        EXPECT_EQ(AfxTrackedBlockCount(), blocks);
    }
}

// The preview is a mode of the main loop, no loop of its own: the session's end leaves it, closes
// the frame as at Close, and runs the exit step once.
TEST_F(NestedLoops, TheSessionsEndWithThePreviewShownClosesItThenTheFrameAndWritesEverythingOnce) {
    StopZel();
    const std::size_t blocks = AfxTrackedBlockCount(), badFrees = AfxTrackedBadFreeCount();
    HWND window = StartOverTheRecentList();
    ASSERT_NE(window, nullptr);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->IsInPrintPreview());
    EXPECT_TRUE(EndTheSession(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    ExpectWrittenOnceUpToTheEnd();
    EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees);
    EXPECT_EQ(AfxTrackedBlockCount(), blocks);
}

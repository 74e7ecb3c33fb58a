// A handler that throws, from a command, a paint or a timer: the user is told once, in the
// framework's words, and the program goes on. In the 32-bit build an exception that unwound
// into the system's frames would end the program instead.
#include "support.h"

#include "windows/dragloop.h"
#include "framework.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

using namespace zeltest;

namespace {
constexpr UINT kFailingCommand = 40100;
constexpr UINT kHarmlessCommand = 40101;
constexpr UINT_PTR kTimer = 7;

class FailingFrame : public CFrameWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {
            OnCommandEntry(kFailingCommand, &FailingFrame::OnFailingCommand),
            OnCommandEntry(kHarmlessCommand, &FailingFrame::OnHarmlessCommand),
            OnMessageEntry(WM_PAINT, &FailingFrame::OnPaint),
            OnMessageEntry(WM_TIMER, &FailingFrame::OnTimer),
        };
        static const MessageMap map = MakeMessageMap(CFrameWnd::ThisMessageMap(), entries);
        return &map;
    }
    void PostNcDestroy() override {} // owned by the test

    void OnFailingCommand() { fail(); }
    void OnHarmlessCommand() { ++harmlessRuns; }
    LRESULT OnPaint(WPARAM, LPARAM) {
        ++paints;
        if (failPaint)
            fail(); // before BeginPaint: the region is still to be painted
        PAINTSTRUCT ps;
        BeginPaint(m_hWnd, &ps);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    LRESULT OnTimer(WPARAM, LPARAM) {
        ++ticks;
        fail();
        return 0;
    }

    std::function<void()> fail;
    bool failPaint = false;
    int harmlessRuns = 0;
    int paints = 0;
    int ticks = 0;
};

struct Failure {
    const char* name;
    std::function<void()> raise;
    std::wstring message;
};

const Failure kFailures[] = {
    {"out of memory", [] { throw std::bad_alloc(); }, L"Insufficient memory to perform operation."},
    {"an unexpected file error",
     [] { throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, L"C:\\zel\\locked.zel"); },
     L"Access to C:\\zel\\locked.zel was denied."},
    {"anything else", [] { throw std::runtime_error("no"); }, L"Internal application error."},
};

class HandlerExceptions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, AfxFrameOrViewClassName(), L"failing", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                                   nullptr, 0));
        frame.ShowWindow(SW_SHOWNORMAL);
        frame.UpdateWindow();
    }
    void TearDown() override { frame.DestroyWindow(); }

    // Pumps this thread's messages until `done` or `limit` milliseconds have passed.
    static void PumpUntil(const std::function<bool()>& done, DWORD limit = 2000) {
        for (DWORD start = GetTickCount(); !done() && GetTickCount() - start < limit;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
    }

    // The window is still there and still does what it is asked.
    void ExpectStillWorking() {
        EXPECT_TRUE(IsWindow(frame.m_hWnd));
        int before = frame.harmlessRuns;
        frame.SendMessage(WM_COMMAND, MAKEWPARAM(kHarmlessCommand, 0), 0);
        EXPECT_EQ(frame.harmlessRuns, before + 1);
    }

    FailingFrame frame;
};
} // namespace

TEST_F(HandlerExceptions, ACommandThatThrowsIsToldAndTheProgramGoesOn) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        frame.fail = failure.raise;
        BoxWatcher watcher;
        frame.SendMessage(WM_COMMAND, MAKEWPARAM(kFailingCommand, 0), 0);
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, failure.message);
        EXPECT_EQ(seen[0].owner, frame.m_hWnd);
        EXPECT_TRUE(seen[0].ownerDisabled) << "the window stayed usable behind the box";
        ExpectStillWorking();
    }
}

TEST_F(HandlerExceptions, APaintThatThrowsIsToldOnceNotAtEveryRepaint) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        frame.fail = failure.raise;
        frame.failPaint = true;
        BoxWatcher watcher;
        InvalidateRect(frame.m_hWnd, nullptr, TRUE);
        frame.UpdateWindow();
        PumpUntil([] { return false; }, 300); // a paint left to do would come again here
        frame.failPaint = false;
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, failure.message);
        int paints = frame.paints;
        InvalidateRect(frame.m_hWnd, nullptr, TRUE);
        frame.UpdateWindow();
        EXPECT_EQ(frame.paints, paints + 1) << "the window no longer paints";
        ExpectStillWorking();
    }
}

TEST_F(HandlerExceptions, ATimerThatThrowsIsToldOnceAndStops) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        frame.fail = failure.raise;
        frame.ticks = 0;
        BoxWatcher watcher;
        ASSERT_NE(SetTimer(frame.m_hWnd, kTimer, 10, nullptr), 0u);
        PumpUntil([&] { return frame.ticks > 0; });
        PumpUntil([] { return false; }, 300); // further ticks, if the timer still ran
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, failure.message);
        EXPECT_EQ(frame.ticks, 1);
        ExpectStillWorking();
    }
}

namespace {
// An exception whose message cannot even be put together: out of memory while reporting.
class Unspeakable : public CException {
public:
    std::wstring GetErrorMessage() const override { throw std::bad_alloc(); }
};

// A view that throws from its drawing, and keeps the device context its paint gave it.
class ThrowingView : public CView {
public:
    void OnDraw(CDC* dc) override {
        drawnOn = dc->m_hDC;
        throw std::runtime_error("drawing");
    }
    HDC drawnOn = nullptr;
};
} // namespace

TEST_F(HandlerExceptions, AFailureUnderTheBoxIsNotToldAgainEvenWhenItsMessageCannotBeMade) {
    // The first failure's box is up; a command that fails without memory for its message comes
    // in under it, dispatched by the box's own loop.
    frame.fail = [] { throw std::runtime_error("first"); };
    {
        std::atomic<int> boxes{0};
        BoxWatcher watcher([&](HWND box) {
            if (boxes++ == 0) {
                frame.fail = [] { throw Unspeakable(); };
                PostMessageW(frame.m_hWnd, WM_COMMAND, MAKEWPARAM(kFailingCommand, 0), 0);
            }
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        frame.SendMessage(WM_COMMAND, MAKEWPARAM(kFailingCommand, 0), 0);
        PumpUntil([] { return false; }, 300);
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Internal application error.");
    }

    // With no box up, the same failure is told by the last resort.
    BoxWatcher next;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(kFailingCommand, 0), 0);
    ASSERT_EQ(next.Seen().size(), 1u);
    EXPECT_EQ(next.Seen()[0].text, L"Insufficient memory to perform operation.");
    ExpectStillWorking();
}

TEST_F(HandlerExceptions, AViewWhoseDrawingThrowsGivesItsPaintBack) {
    auto* view = new ThrowingView; // frees itself with its window
    ASSERT_TRUE(view->CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &frame, 1));
    BoxWatcher watcher;
    InvalidateRect(view->m_hWnd, nullptr, TRUE);
    view->UpdateWindow();
    ASSERT_NE(view->drawnOn, nullptr);
    EXPECT_EQ(watcher.Seen().size(), 1u);
    // A paint's device context still taken would be released here, and say so.
    EXPECT_FALSE(ReleaseDC(view->m_hWnd, view->drawnOn)) << "the paint was never ended";
    view->DestroyWindow();
    ExpectStillWorking();
}

TEST_F(HandlerExceptions, ACaptureLoopWhoseInputThrowsLetsGoOfTheMouse) {
    PostMessageW(frame.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_THROW(RunCaptureLoop(frame.m_hWnd, [](const MSG&) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(GetCapture(), nullptr) << "the mouse stays with the window after its drag";
    ExpectStillWorking();
}

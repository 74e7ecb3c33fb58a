// When a window cannot be made: the main frame, the toolbar's picture, the view, a dock bar, the
// floating frame. Each time the user is told what start-up could not do (or nothing, where the
// program goes on without the window), every object is freed exactly once, and in diagnostic
// builds no tracked block is left at the end.
#include "support.h"

#include "framework.h"
#include "mainfrm.h"
#include "resource.h"
#include "zel.h"
#include "zeldoc.h"
#include "zelview.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace zeltest;

namespace {

// How many objects of a class were made and freed.
struct Counts {
    int made = 0;
    int freed = 0;
};

template <class Base> class Counted : public Base {
public:
    static inline Counts counts;
    Counted() { ++counts.made; }
    ~Counted() override { ++counts.freed; }
};

// A run-time record that makes T through the tracked allocator, as the program's records do.
template <class T> const CRuntimeClass* RecordOf(const CRuntimeClass* base) {
    static const CRuntimeClass record = {"test class", 0xFFFF,
                                         [] { return CreateTrackedObject<T>(__FILE__, __LINE__); }, base};
    return &record;
}

using Document = Counted<CZelDoc>;
using MainFrame = Counted<CMainFrame>;
using View = Counted<CZelView>;

// What a window's WM_CREATE may throw, with what the user should be told; set, the failing
// windows below throw it instead of answering -1.
struct Thrown {
    const char* what;
    std::function<void()> raise;
    const wchar_t* message;
};
const Thrown kThrown[] = {
    {"out of memory", [] { throw std::bad_alloc(); }, L"Insufficient memory to perform operation."},
    {"anything else", [] { throw std::runtime_error("no"); }, L"Internal application error."},
};
std::function<void()> g_throwOnCreate;

// The main frame whose WM_CREATE answers -1: at once, or once it has made all it makes.
class FrameFailingOnCreate : public MainFrame {
public:
    static inline bool afterMakingEverything = false;
    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {OnCreateEntry(&FrameFailingOnCreate::OnCreateFailing)};
        static const MessageMap map = MakeMessageMap(CFrameWnd::ThisMessageMap(), entries);
        return &map;
    }
    int OnCreateFailing(LPCREATESTRUCTW cs) {
        if (g_throwOnCreate)
            g_throwOnCreate();
        if (afterMakingEverything) {
            EXPECT_EQ(CMainFrame::OnCreate(cs), 0);
        }
        return -1;
    }
};

// Views that fail in each of the ways a window can.
class ViewDeclining : public View {
public:
    BOOL PreCreateWindow(CREATESTRUCTW&) override { return FALSE; }
};

class ViewOfNoClass : public View {
public:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override {
        cs.lpszClass = L"ZelTest:NoSuchClass";
        return TRUE;
    }
};

class ViewFailingOnCreate : public View {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {OnCreateEntry(&ViewFailingOnCreate::OnCreateFailing)};
        static const MessageMap map = MakeMessageMap(CView::ThisMessageMap(), entries);
        return &map;
    }
    int OnCreateFailing(LPCREATESTRUCTW cs) {
        CView::OnCreate(cs); // joins the document first, as a view does
        if (g_throwOnCreate)
            g_throwOnCreate();
        return -1;
    }
};

// A hook of the test's own that refuses the windows it is told to, before they exist.
std::function<bool(const CREATESTRUCTW&)> g_refuse;

LRESULT CALLBACK RefuseWindows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_refuse && g_refuse(*reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Unhook(HHOOK hook) { UnhookWindowsHookEx(hook); }
using UniqueHook = UniqueHandle<HHOOK, Unhook>;

class Refusing {
public:
    explicit Refusing(std::function<bool(const CREATESTRUCTW&)> refuse)
        : m_hook(SetWindowsHookExW(WH_CBT, RefuseWindows, nullptr, GetCurrentThreadId())) {
        g_refuse = std::move(refuse);
        EXPECT_TRUE(m_hook);
    }
    ~Refusing() { g_refuse = nullptr; }

private:
    UniqueHook m_hook;
};

bool IsChildWithId(const CREATESTRUCTW& cs, UINT id) {
    return (cs.style & WS_CHILD) && cs.hMenu == reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
}

// Tracked blocks alive now; diagnostic builds only.
std::size_t LiveBlocks() { return AfxTrackedBlockCount(); }

class Failures : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAppKey();
        Document::counts = {};
        MainFrame::counts = {};
        View::counts = {};
        // StartWith's template must be the only one: a start left by an earlier test would make
        // the document instead.
        ASSERT_TRUE(theApp.DocTemplates().empty()) << "an earlier test left the program started";
        before = LiveBlocks();
    }
    void TearDown() override { DeleteAppKey(); }

    // The program's start-up with a template of the given classes: the plain start makes an
    // untitled document. Returns whether start-up goes on.
    bool StartWith(const CRuntimeClass* frame, const CRuntimeClass* view) {
        theApp.SetStartupState(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
        theApp.AddDocTemplate(
            DEBUG_NEW CSingleDocTemplate(IDR_MAINFRAME, RecordOf<Document>(&CZelDoc::classCZelDoc), frame, view));
        CCommandLineInfo plainStart;
        return theApp.ProcessShellCommand(plainStart);
    }

    // Start-up ended with the one message that says the document could not be made, and
    // everything made on the way was freed once.
    void ExpectStartupEndedCleanly(const std::vector<SeenBox>& seen) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, AfxLoadString(AFX_IDP_FAILED_TO_CREATE_DOC));
        EXPECT_EQ(seen[0].text, L"Failed to create empty document.");
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_EQ(Document::counts.made, 1);
        EXPECT_EQ(Document::counts.freed, 1);
        EXPECT_EQ(MainFrame::counts.made, 1);
        EXPECT_EQ(MainFrame::counts.freed, 1);
        EXPECT_EQ(View::counts.made, View::counts.freed);
        ExpectNothingLeftAtExit();
    }

    void ExpectNothingLeftAtExit() {
        AfxWinTerm();
#ifdef _DEBUG
        EXPECT_EQ(LiveBlocks(), before) << "see the debugger output for the blocks";
#endif
    }

    std::size_t before = 0;
};

} // namespace

TEST_F(Failures, MainFrameWhoseCreationFailsEndsStartUpWithItsMessage) {
    for (bool afterMakingEverything : {false, true}) {
        SCOPED_TRACE(afterMakingEverything ? "after making its view and bars" : "at once");
        SetUp();
        FrameFailingOnCreate::afterMakingEverything = afterMakingEverything;
        BoxWatcher watcher;
        EXPECT_FALSE(StartWith(RecordOf<FrameFailingOnCreate>(&CMainFrame::classCMainFrame),
                               RecordOf<View>(&CZelView::classCZelView)));
        ExpectStartupEndedCleanly(watcher.Seen());
        EXPECT_EQ(View::counts.made, afterMakingEverything ? 1 : 0);
    }
}

TEST_F(Failures, ToolbarPictureThatCannotBeLoadedEndsStartUpWithTheMessage) {
    // The program's resources, with the toolbar's picture (bitmap 128) cut to one byte.
    ScratchFolder folder;
    wchar_t self[MAX_PATH] = L"";
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring copy = folder.Path(L"image-coupee.exe");
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
    HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    char cut = 0;
    ASSERT_TRUE(UpdateResourceW(update, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), &cut, sizeof cut));
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    {
        UniqueLibrary resources(
            LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(resources);
        HRSRC picture = FindResourceW(resources.get(), MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(2));
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(SizeofResource(resources.get(), picture), sizeof cut);
        AfxSetResourceHandle(resources.get());
        BoxWatcher watcher;
        EXPECT_FALSE(
            StartWith(RecordOf<MainFrame>(&CMainFrame::classCMainFrame), RecordOf<View>(&CZelView::classCZelView)));
        std::vector<SeenBox> seen = watcher.Seen();
        AfxSetResourceHandle(nullptr);
        ExpectStartupEndedCleanly(seen);
        EXPECT_EQ(View::counts.made, 1);
    }
}

TEST_F(Failures, ViewThatCannotBeMadeEndsStartUpWithTheMessage) {
    struct Case {
        const char* how;
        const CRuntimeClass* view;
    };
    const Case cases[] = {
        {"PreCreateWindow says no", RecordOf<ViewDeclining>(&CZelView::classCZelView)},
        {"its window class does not exist", RecordOf<ViewOfNoClass>(&CZelView::classCZelView)},
        {"its WM_CREATE answers -1", RecordOf<ViewFailingOnCreate>(&CZelView::classCZelView)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        BoxWatcher watcher;
        EXPECT_FALSE(StartWith(RecordOf<MainFrame>(&CMainFrame::classCMainFrame), c.view));
        ExpectStartupEndedCleanly(watcher.Seen());
        EXPECT_EQ(View::counts.made, 1);
    }
}

TEST_F(Failures, AWindowThatThrowsWhileMadeIsToldOnceWithTheExceptionsOwnMessage) {
    struct Case {
        const char* window;
        const CRuntimeClass* frame;
        const CRuntimeClass* view;
    };
    const Case cases[] = {
        {"the main frame", RecordOf<FrameFailingOnCreate>(&CMainFrame::classCMainFrame),
         RecordOf<View>(&CZelView::classCZelView)},
        {"the view", RecordOf<MainFrame>(&CMainFrame::classCMainFrame),
         RecordOf<ViewFailingOnCreate>(&CZelView::classCZelView)},
    };
    for (const Case& c : cases) {
        for (const Thrown& thrown : kThrown) {
            SCOPED_TRACE(std::string(c.window) + ", " + thrown.what);
            SetUp();
            FrameFailingOnCreate::afterMakingEverything = false;
            g_throwOnCreate = thrown.raise;
            BoxWatcher watcher;
            EXPECT_FALSE(StartWith(c.frame, c.view));
            std::vector<SeenBox> seen = watcher.Seen();
            ASSERT_EQ(seen.size(), 1u) << "one failure, one message";
            EXPECT_EQ(seen[0].text, thrown.message);
            EXPECT_EQ(AfxGetMainWnd(), nullptr);
            EXPECT_EQ(Document::counts.freed, Document::counts.made);
            EXPECT_EQ(MainFrame::counts.freed, MainFrame::counts.made);
            EXPECT_EQ(View::counts.made, View::counts.freed);
            ExpectNothingLeftAtExit();
        }
    }
    g_throwOnCreate = nullptr;
}

namespace {
// The program running, with its frame and toolbar at hand, and the blocks alive at that moment.
class BarFailures : public Failures {
protected:
    void SetUp() override {
        Failures::SetUp();
        ASSERT_TRUE(StartZel());
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        ASSERT_NE(frame, nullptr);
        toolBar = dynamic_cast<CToolBar*>(frame->GetControlBar(AFX_IDW_TOOLBAR));
        ASSERT_NE(toolBar, nullptr);
        running = LiveBlocks();
    }
    CFrameWnd* frame = nullptr;
    CToolBar* toolBar = nullptr;
    std::size_t running = 0;
};
} // namespace

TEST_F(BarFailures, ADockBarThatCannotBeMadeLeavesTheBarWhereItWas) {
    {
        Refusing leftDockBar([](const CREATESTRUCTW& cs) { return IsChildWithId(cs, AFX_IDW_DOCKBAR_LEFT); });
        BoxWatcher watcher;
        frame->DockControlBar(toolBar, AFX_IDW_DOCKBAR_LEFT);
        PumpMessages();
        EXPECT_TRUE(watcher.Seen().empty());
    }
    EXPECT_EQ(frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT), nullptr);
    EXPECT_EQ(toolBar->GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(LiveBlocks(), running) << "the dock bar that was not made is freed";

    // Without the refusal the same request makes the dock bar and docks the bar there.
    frame->DockControlBar(toolBar, AFX_IDW_DOCKBAR_LEFT);
    PumpMessages();
    ASSERT_NE(frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT), nullptr);
    EXPECT_EQ(toolBar->GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(StopZel(), 0);
    ExpectNothingLeftAtExit();
}

TEST_F(BarFailures, AFloatingFrameThatCannotBeMadeLeavesTheBarDocked) {
    {
        Refusing toolFrames([](const CREATESTRUCTW& cs) { return (cs.dwExStyle & WS_EX_TOOLWINDOW) != 0; });
        BoxWatcher watcher;
        frame->FloatControlBar(toolBar, POINT{200, 200});
        PumpMessages();
        EXPECT_TRUE(watcher.Seen().empty());
    }
    EXPECT_FALSE(toolBar->IsFloating());
    EXPECT_EQ(toolBar->GetFloatFrame(), nullptr);
    EXPECT_EQ(toolBar->GetDockBar(), frame->GetDockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(LiveBlocks(), running) << "the tool frame that was not made is freed";

    // Without the refusal the same request floats the bar.
    frame->FloatControlBar(toolBar, POINT{200, 200});
    PumpMessages();
    EXPECT_TRUE(toolBar->IsFloating());
    EXPECT_EQ(StopZel(), 0);
    ExpectNothingLeftAtExit();
}

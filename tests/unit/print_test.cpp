// Printing and print preview with the program running in this process, on the test printers of
// tools/wine-printer.sh: what reaches the printer (pages counted in the PostScript file), what the
// user sees on the way, and what the view is asked to do.
#include "support.h"

#include "framework.h"
#include "printing/preview.h"
#include "zel.h"
#include "printer/test_printer.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zeltest;
using printer::PagesIn;

namespace {

std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = L"";
    GetWindowTextW(hwnd, text, 512);
    return text;
}

bool IsPrintingBox(HWND box) { return GetDlgItem(box, AFX_IDC_PRINT_DOCNAME) != nullptr; }

// Runs the messages of this thread until done() or about five seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    return done();
}

// A view that says what it is asked to do while it prints, and lets a test step in on a page.
class RecordingView : public CView {
public:
    std::vector<std::string> calls;
    UINT maxPage = 0;                  // a page count to declare, 0 for none
    std::function<void(UINT)> onPage;  // runs while a page is printed
    std::function<void(CDC*)> onBegin; // runs when printing begins
    HDC pageDC = nullptr;              // the device context the last page was drawn on

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        calls.push_back("prepare");
        if (maxPage)
            info->SetMaxPage(maxPage);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
        calls.push_back("begin");
        if (onBegin)
            onBegin(dc);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        calls.push_back("print " + std::to_string(info->m_nCurPage));
        pageDC = dc->m_hDC;
        if (onPage)
            onPage(info->m_nCurPage);
        CView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(printer::kDefaultOutput);
        DeleteFileW(printer::kSecondOutput);
        DeleteAppKey();
        ASSERT_TRUE(StartZel());
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The preview first: it may be the recording view's, and tells that view it ends.
        if (frame && frame->IsInPrintPreview())
            AfxClosePrintPreview(frame);
        if (recording) {
            recording->m_pDocument = nullptr; // lent for the title only
            recording->DestroyWindow();       // a view deletes itself with its window
        }
        if (AfxGetMainWnd())
            StopZel();
        DeleteAppKey();
    }

    // A second view in the frame, out of sight, that prints the document.
    RecordingView* MakeRecordingView() {
        recording = new RecordingView;
        EXPECT_TRUE(recording->CreateEx(0, nullptr, L"", WS_CHILD, RECT{0, 0, 10, 10}, frame, 0x1234));
        recording->m_pDocument = view->GetDocument();
        return recording;
    }

    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id); }

    CPreviewView* Preview() const { return dynamic_cast<CPreviewView*>(frame->GetActiveView()); }
    // A button of the preview's bar, the preview window's child.
    HWND PreviewButton(int id) const {
        CPreviewView* preview = Preview();
        return preview ? GetDlgItem(preview->ButtonBar(), id) : nullptr;
    }
    void Click(int id) { SendMessageW(PreviewButton(id), BM_CLICK, 0, 0); }
    // A key as the message loop would see it: through the program's pre-translation.
    void Key(UINT key) {
        HWND focus = GetFocus() ? GetFocus() : frame->m_hWnd;
        PostMessageW(focus, WM_KEYDOWN, key, 1);
        PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
        PumpMessages();
    }
    CStatusBar* StatusBar() const { return dynamic_cast<CStatusBar*>(frame->GetMessageBar()); }
    CControlBar* ToolBar() const { return frame->GetControlBar(AFX_IDW_TOOLBAR); }

    CFrameWnd* frame = nullptr;
    CView* view = nullptr;
    RecordingView* recording = nullptr;
};

// Answers the print dialog with OK (or as told) and every other box with OK.
std::function<void(HWND)> AnswerPrintDialog(int answer = IDOK) {
    return [answer](HWND box) { PostMessageW(box, WM_COMMAND, TextOf(box) == L"Print" ? answer : IDOK, 0); };
}

// Answers every dialog with OK but the printing box, which it hands over and leaves up.
std::function<void(HWND)> KeepThePrintingBox(std::atomic<HWND>& printingBox) {
    return [&printingBox](HWND dialog) {
        if (IsPrintingBox(dialog))
            printingBox = dialog;
        else
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

// The message boxes seen (not the dialogs), as "caption: text".
std::vector<std::wstring> MessagesSeen(BoxWatcher& watcher) {
    std::vector<std::wstring> messages;
    for (const SeenBox& box : watcher.Seen())
        if (!box.text.empty())
            messages.push_back(box.caption + L": " + box.text);
    return messages;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Printing

TEST_F(Printing, PrintThenOkSendsExactlyOneBlankPage) {
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    Command(ID_FILE_PRINT);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), 1);
    EXPECT_EQ(PagesIn(printer::kSecondOutput), -1);
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().caption, L"Print");
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Printing, CancelInThePrintDialogSendsNothingAndSaysNothing) {
    BoxWatcher watcher(AnswerPrintDialog(IDCANCEL));
    Command(ID_FILE_PRINT);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), -1);
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Print");
}

TEST_F(Printing, APageRangeNotStartingAtPageOneSendsAJobWithoutPages) {
    BoxWatcher watcher([](HWND box) {
        if (TextOf(box) != L"Print") {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        // Pages 2 to 3.
        SendMessageW(GetDlgItem(box, rad3), BM_CLICK, 0, 0);
        SetDlgItemInt(box, edt1, 2, FALSE);
        SetDlgItemInt(box, edt2, 3, FALSE);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(ID_FILE_PRINT);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), 0);
}

TEST_F(Printing, TheViewIsAskedInOrderAndOnlyPageOneIsPrintedWithoutAPageCount) {
    RecordingView* printing = MakeRecordingView();
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    printing->OnFilePrint();
    EXPECT_EQ(printing->calls, (std::vector<std::string>{"prepare", "begin", "print 1", "end"}));
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), 1);
}

TEST_F(Printing, ThePrintingBoxNamesDocumentPrinterAndPortWhileTheMainWindowIsDisabled) {
    RecordingView* printing = MakeRecordingView();
    std::atomic<HWND> printingBox{nullptr};
    BoxWatcher watcher(KeepThePrintingBox(printingBox));
    // What the box shows while page 1 is on its way.
    std::vector<std::wstring> texts;
    bool ownerDisabled = false;
    printing->onPage = [&](UINT) {
        if (!PumpUntil([&printingBox] { return printingBox.load() != nullptr; }))
            return;
        for (int id : {AFX_IDC_PRINT_DOCNAME, AFX_IDC_PRINT_PRINTERNAME, AFX_IDC_PRINT_PORTNAME, AFX_IDC_PRINT_PAGENUM})
            texts.push_back(TextOf(GetDlgItem(printingBox, id)));
        HWND owner = GetWindow(printingBox, GW_OWNER);
        ownerDisabled = owner && !IsWindowEnabled(owner);
    };
    printing->OnFilePrint();
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Untitled", printer::kDefaultName,
                                                std::wstring(L"on ") + printer::kDefaultOutput, L"Page 1"}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Printing, CancelInThePrintingBoxAbortsTheJob) {
    RecordingView* printing = MakeRecordingView();
    printing->maxPage = 3; // three pages, were the job not cancelled
    std::atomic<HWND> printingBox{nullptr};
    BoxWatcher watcher(KeepThePrintingBox(printingBox));
    // The user presses Cancel while page 1 is on its way.
    printing->onPage = [&printingBox](UINT page) {
        if (page != 1 || !PumpUntil([&printingBox] { return printingBox.load() != nullptr; }))
            return;
        PostMessageW(printingBox, WM_COMMAND, IDCANCEL, 0);
        PumpUntil([&printingBox] { return !IsWindowVisible(printingBox); });
    };
    printing->OnFilePrint();
    EXPECT_EQ(printing->calls, (std::vector<std::string>{"prepare", "begin", "print 1", "end"}));
    EXPECT_LE(PagesIn(printer::kDefaultOutput), 0) << "an aborted job prints nothing";
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Printing, NothingBehindThePrintingBoxStartsASecondJobOrRevivesACancelledOne) {
    frame->FloatControlBar(ToolBar(), POINT{200, 200});
    PumpMessages();
    HWND toolFrame = ToolBar()->GetFloatFrame()->m_hWnd;
    RecordingView* printing = MakeRecordingView();
    printing->maxPage = 3; // three pages, were the job not cancelled
    std::atomic<HWND> printingBox{nullptr};
    BoxWatcher watcher(KeepThePrintingBox(printingBox));
    bool toolFrameDisabled = false, steppedIn = false;
    // While page 1 is on its way the user cancels, and a print command gets through anyway.
    printing->onPage = [&](UINT) {
        if (steppedIn || !PumpUntil([&printingBox] { return printingBox.load() != nullptr; }))
            return;
        steppedIn = true;
        toolFrameDisabled = !IsWindowEnabled(toolFrame);
        PostMessageW(printingBox, WM_COMMAND, IDCANCEL, 0);
        PumpUntil([&printingBox] { return !IsWindowVisible(printingBox); });
        printing->OnFilePrint();
    };
    printing->OnFilePrint();
    EXPECT_TRUE(toolFrameDisabled);
    EXPECT_EQ(printing->calls, (std::vector<std::string>{"prepare", "begin", "print 1", "end"}));
    int printDialogs = 0;
    for (const SeenBox& box : watcher.Seen())
        printDialogs += box.caption == L"Print";
    EXPECT_EQ(printDialogs, 1);
    EXPECT_LE(PagesIn(printer::kDefaultOutput), 0) << "the cancelled job prints nothing";
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(toolFrame));
}

// A close request, Exit, the end of the session or a quit that reaches the program while a job
// prints: the messages come through the printing box's loop, under the view that prints.
TEST_F(Printing, WhatArrivesWhileAJobPrintsWaitsForTheJobOrEndsItAsCancelDoes) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<std::string> calls; // what the view is asked to do
        int pages;                      // pages in the printer's file; 0 or less for none
        bool frameCloses;               // once the job is over
        bool quitLeft;                  // a quit left for the main loop
    };
    const std::vector<std::string> whole{"prepare", "begin", "print 1", "print 2", "end"};
    const std::vector<std::string> cancelled{"prepare", "begin", "print 1", "end"};
    const Case cases[] = {
        {"a close", WM_CLOSE, 0, whole, 2, true, true},
        {"Exit", WM_COMMAND, ID_APP_EXIT, whole, 2, true, true},
        {"the end of the session", WM_ENDSESSION, TRUE, whole, 2, false, false},
        {"a quit", WM_QUIT, 3, cancelled, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!AfxGetMainWnd()) {
            DeleteFileW(printer::kDefaultOutput);
            ASSERT_TRUE(StartZel());
            frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
            view = frame->GetActiveView();
        }
        HWND window = frame->m_hWnd;
        theApp.SetPreviewPages(2); // a setting the exit step writes
        RecordingView* printing = MakeRecordingView();
        printing->maxPage = 2;
        BoxWatcher watcher(AnswerPrintDialog(IDOK));
        bool sessionHeld = false;
        printing->onPage = [&](UINT page) {
            if (page != 1)
                return;
            // Asked first whether the session may end: not while the job prints.
            sessionHeld = frame->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == FALSE;
            if (c.message == WM_QUIT)
                PostQuitMessage(static_cast<int>(c.wParam));
            else
                PostMessageW(window, c.message, c.wParam, 0);
        };
        printing->OnFilePrint();
        EXPECT_TRUE(sessionHeld);
        EXPECT_EQ(printing->calls, c.calls);
        EXPECT_EQ(std::max(PagesIn(printer::kDefaultOutput), 0), c.pages);
        EXPECT_TRUE(IsWindow(window)) << "the frame stays while the job goes on";
        EXPECT_TRUE(MessagesSeen(watcher).empty());
        // The settings are written at the end of the session, and only then.
        EXPECT_EQ(theApp.GetProfileInt(L"Settings", L"PreviewPages", 0), c.message == WM_ENDSESSION ? 2u : 0u);
        // The view out of the document, before the frame may take it along.
        recording->m_pDocument = nullptr;
        recording->DestroyWindow();
        recording = nullptr;
        MSG msg;
        bool quit = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                EXPECT_EQ(msg.wParam, c.frameCloses ? 0u : c.wParam);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        EXPECT_EQ(!IsWindow(window), c.frameCloses);
        EXPECT_EQ(quit, c.quitLeft);
        if (!IsWindow(window)) {
            frame = nullptr;
            theApp.ExitInstance();
        } else {
            StopZel();
        }
        DeleteAppKey();
    }
}

TEST_F(Printing, AJobThatCannotStartIsReportedAndEndsCleanly) {
    RecordingView* printing = MakeRecordingView();
    // The view swaps the printer for a memory device context, on which no job can start.
    UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
    printing->onBegin = [&memory](CDC* dc) { dc->m_hDC = memory.get(); };
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    printing->OnFilePrint();
    EXPECT_EQ(MessagesSeen(watcher), std::vector<std::wstring>{L"Zel: Could not start print job."});
    EXPECT_EQ(printing->calls.back(), "end");
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Printing, AJobThatBreaksOffAfterItStartedIsReportedAndEndsCleanly) {
    RecordingView* printing = MakeRecordingView();
    printing->maxPage = 2;
    // While page 1 is drawn the view swaps the printer for a memory device context, on which no
    // page can end: the job breaks off after it started.
    UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
    CDC* printerDC = nullptr;
    printing->onBegin = [&printerDC](CDC* dc) { printerDC = dc; };
    printing->onPage = [&printerDC, &memory](UINT) { printerDC->m_hDC = memory.get(); };
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    printing->OnFilePrint();
    EXPECT_EQ(MessagesSeen(watcher), std::vector<std::wstring>{L"Zel: Could not start print job."});
    EXPECT_EQ(printing->calls, (std::vector<std::string>{"prepare", "begin", "print 1", "end"}));
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

namespace {
// The device contexts whose jobs were cancelled (AbortDoc), in order. Wine's PostScript driver
// cancels nothing and answers 0, so a job left open is seen here only.
std::vector<HDC> g_cancelled;
const void* g_realAbortDoc = nullptr;
int WINAPI RecordAbortDoc(HDC dc) {
    g_cancelled.push_back(dc);
    return reinterpret_cast<int(WINAPI*)(HDC)>(const_cast<void*>(g_realAbortDoc))(dc);
}
} // namespace

TEST_F(Printing, AViewThatThrowsWhilePrintingHasItsJobCancelledAndHearsOfTheEnd) {
    RecordingView* printing = MakeRecordingView();
    printing->maxPage = 2;
    printing->onPage = [](UINT page) {
        if (page == 2)
            throw std::runtime_error("page 2");
    };
    HDC printerDC = nullptr;
    printing->onBegin = [&printerDC](CDC* dc) { printerDC = dc->m_hDC; };
    g_cancelled.clear();
    ImportReplaced abortDoc(L"gdi32.dll", "AbortDoc", reinterpret_cast<const void*>(&RecordAbortDoc));
    ASSERT_TRUE(abortDoc.Found());
    g_realAbortDoc = abortDoc.Original();
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    EXPECT_THROW(printing->OnFilePrint(), std::runtime_error);
    EXPECT_EQ(printing->calls, (std::vector<std::string>{"prepare", "begin", "print 1", "print 2", "end"}));
    EXPECT_EQ(g_cancelled, std::vector<HDC>{printerDC}) << "the broken job was left open at the printer";
    EXPECT_LE(PagesIn(printer::kDefaultOutput), 0) << "the broken job printed";
    EXPECT_TRUE(MessagesSeen(watcher).empty()) << "whoever catches the exception tells the user";
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(Printing, PrintToFileAsksForTheFileProposingOutputPrn) {
    ScratchFolder folder;
    const std::wstring target = folder.Path(L"copie.prn");
    std::wstring proposed;
    BoxWatcher watcher([&](HWND box) {
        std::wstring caption = TextOf(box);
        if (caption == L"Print") {
            SendMessageW(GetDlgItem(box, chx1), BM_CLICK, 0, 0); // Print to file
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        } else if (caption == L"Print to File") {
            HWND name = GetDlgItem(box, cmb13) ? GetDlgItem(box, cmb13) : GetDlgItem(box, edt1);
            proposed = TextOf(name);
            SetWindowTextW(name, target.c_str());
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        } else {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    Command(ID_FILE_PRINT);
    EXPECT_EQ(proposed, L"Output.prn");
    EXPECT_EQ(PagesIn(target), 1);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), -1);
}

TEST_F(Printing, ThePrinterChosenInPrintSetupIsTheOneTheNextPrintUses) {
    const wchar_t* chosen = printer::kSecondName;
    BoxWatcher watcher([&chosen](HWND box) {
        if (TextOf(box) == L"Print Setup") {
            HWND printers = GetDlgItem(box, cmb1);
            LRESULT index =
                SendMessageW(printers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(chosen));
            SendMessageW(printers, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(printers));
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(ID_FILE_PRINT_SETUP);
    Command(ID_FILE_PRINT);
    EXPECT_EQ(PagesIn(printer::kSecondOutput), 1);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), -1);
    // The application keeps its printer for the life of the process: the tests that follow in
    // this one print to the default printer again.
    chosen = printer::kDefaultName;
    Command(ID_FILE_PRINT_SETUP);
}

// ---------------------------------------------------------------------------------------------
// Print preview

TEST_F(Printing, PreviewTakesTheViewsPlaceWithoutMenuBarOrToolbarButKeepsTheStatusBar) {
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(frame->IsInPrintPreview());
    EXPECT_EQ(GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), preview->m_hWnd);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(GetMenu(frame->m_hWnd), nullptr);
    EXPECT_FALSE(ToolBar()->IsVisible());
    EXPECT_TRUE(StatusBar()->IsVisible());
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_EQ(preview->PagesShown(), 1u);

    std::vector<std::wstring> buttons;
    for (int id : {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                   AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT, AFX_ID_PREVIEW_CLOSE})
        buttons.push_back(TextOf(PreviewButton(id)));
    EXPECT_EQ(buttons, (std::vector<std::wstring>{L"&Print...", L"&Next Page", L"Pre&v Page", L"&Two Page", L"Zoom &In",
                                                  L"Zoom &Out", L"&Close"}));

    // The preview's own keys stand in for the frame's table: Page Down, Page Up, Escape.
    std::vector<ACCEL> keys(8);
    keys.resize(static_cast<std::size_t>(CopyAcceleratorTableW(frame->GetAccelTable(), keys.data(), 8)));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, VK_NEXT);
    EXPECT_EQ(keys[0].cmd, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(keys[1].key, VK_PRIOR);
    EXPECT_EQ(keys[1].cmd, AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(keys[2].key, VK_ESCAPE);
    EXPECT_EQ(keys[2].cmd, AFX_ID_PREVIEW_CLOSE);
}

TEST_F(Printing, EveryWayOutOfThePreviewRestoresMenuToolbarKeysAndView) {
    struct Case {
        const char* way;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Escape", [this] { Key(VK_ESCAPE); }},
        {"the Close button", [this] { Click(AFX_ID_PREVIEW_CLOSE); }},
        {"the window's Close", [this] { frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    HMENU menu = GetMenu(frame->m_hWnd);
    HACCEL keys = frame->GetAccelTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_NE(Preview(), nullptr);
        PumpMessages();
        c.close();
        PumpMessages();
        ASSERT_NE(AfxGetMainWnd(), nullptr) << "closing the preview leaves the program running";
        EXPECT_FALSE(frame->IsInPrintPreview());
        EXPECT_EQ(frame->GetActiveView(), view);
        EXPECT_EQ(GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
        EXPECT_TRUE(view->IsWindowVisible());
        EXPECT_EQ(GetMenu(frame->m_hWnd), menu);
        EXPECT_EQ(frame->GetAccelTable(), keys);
        EXPECT_TRUE(ToolBar()->IsVisible());
        EXPECT_EQ(StatusBar()->GetPaneText(0), L"Prêt");
    }
}

TEST_F(Printing, NextPageLeadsBackToPageOneSinceOnlyPageOneExists) {
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_NEXT)));
    EXPECT_FALSE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_PREV)));
    Click(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_TRUE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_NEXT)));
    Key(VK_NEXT);
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_EQ(StatusBar()->GetPaneText(0), L"Page 1");
}

TEST_F(Printing, WithAPageCountNextPageIsDisabledOnceTheLastPageIsShown) {
    struct Case {
        UINT pageCount;
        bool twoPages;
        UINT lastFirstPage; // the first page shown once Next Page is disabled
    };
    const Case cases[] = {{1, false, 1}, {1, true, 1}, {3, false, 3}, {3, true, 2}, {2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pageCount) + (c.twoPages ? " pages, two shown" : " pages, one shown"));
        RecordingView* printed = MakeRecordingView();
        printed->maxPage = c.pageCount;
        AfxGetApp()->SetPreviewPages(c.twoPages ? 2 : 1);
        printed->OnFilePrintPreview();
        CPreviewView* preview = Preview();
        ASSERT_NE(preview, nullptr);
        for (int clicks = 0; clicks < 5 && IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_NEXT)); ++clicks)
            Click(AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(preview->CurrentPage(), c.lastFirstPage);
        EXPECT_FALSE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_NEXT)));
        Key(VK_NEXT);
        EXPECT_EQ(preview->CurrentPage(), c.lastFirstPage) << "Page Down stays on the last page too";
        AfxClosePrintPreview(frame);
        recording->m_pDocument = nullptr;
        recording->DestroyWindow();
        recording = nullptr;
    }
}

TEST_F(Printing, TheTwoPageToggleSwitchesItsTextAndIsKeptForTheProfile) {
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    Click(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(Preview()->PagesShown(), 2u);
    EXPECT_EQ(TextOf(PreviewButton(AFX_ID_PREVIEW_NUMPAGE)), L"&One Page");
    EXPECT_EQ(theApp.GetPreviewPages(), 2);
    Click(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(TextOf(PreviewButton(AFX_ID_PREVIEW_NUMPAGE)), L"&Two Page");
    Click(AFX_ID_PREVIEW_NUMPAGE);
    Click(AFX_ID_PREVIEW_CLOSE);

    // Stored at exit; the next preview starts with two pages.
    EXPECT_EQ(StopZel(), 0);
    EXPECT_EQ(theApp.GetProfileInt(L"Settings", L"PreviewPages", 0), 2u);
}

TEST_F(Printing, AStoredTwoPageChoiceIsUsedByTheNextPreview) {
    theApp.SetPreviewPages(2); // as read from "PreviewPages" at start
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(Preview()->PagesShown(), 2u);
    EXPECT_EQ(TextOf(PreviewButton(AFX_ID_PREVIEW_NUMPAGE)), L"&One Page");
}

TEST_F(Printing, ZoomInAndOutStepBetweenTheirLimits) {
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_ZOOMOUT)));
    Click(AFX_ID_PREVIEW_ZOOMIN);
    Click(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(Preview()->ZoomLevel(), 2);
    EXPECT_FALSE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_ZOOMIN)));
    EXPECT_TRUE(IsWindowEnabled(PreviewButton(AFX_ID_PREVIEW_ZOOMOUT)));
    Click(AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(Preview()->ZoomLevel(), 1);
}

TEST_F(Printing, ThePreviewsPrintButtonClosesThePreviewAndPrintsOnePage) {
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    BoxWatcher watcher(AnswerPrintDialog(IDOK));
    Click(AFX_ID_PREVIEW_PRINT);
    EXPECT_FALSE(frame->IsInPrintPreview());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(PagesIn(printer::kDefaultOutput), 1);
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().caption, L"Print");
}

TEST_F(Printing, ThePreviewShowsAWhiteSheetOnADarkerGround) {
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    RedrawWindow(preview->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(preview->m_hWnd, &client);
    WindowDC dc(preview->m_hWnd);
    const COLORREF middle = GetPixel(dc.get(), client.right / 2, (client.bottom + 40) / 2);
    const COLORREF corner = GetPixel(dc.get(), 2, client.bottom - 2);
    if (middle == CLR_INVALID)
        GTEST_SKIP() << "no pixels on this display";
    EXPECT_EQ(middle, RGB(255, 255, 255));
    EXPECT_EQ(corner, GetSysColor(COLOR_APPWORKSPACE));
}

TEST_F(Printing, ThePreviewsCloseCommandHasItsOwnPromptWhileShown) {
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->IsInPrintPreview());
    HMENU systemMenu = GetSystemMenu(frame->m_hWnd, FALSE);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_SYSMENU), reinterpret_cast<LPARAM>(systemMenu));
    frame->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
    EXPECT_EQ(StatusBar()->GetPaneText(0), L"Ferme le mode Aperçu avant l'impression");
}

TEST_F(Printing, APreviewPageWhoseDrawingThrowsLeavesThePagesAndThePaintAsTheyWere) {
    theApp.SetPreviewPages(2);
    RecordingView* printing = MakeRecordingView();
    printing->maxPage = 4;
    printing->OnFilePrintPreview();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    HWND pages = preview->PagesWindow();
    // The frame lays out its own view's pane, not this second view's: the preview is given room.
    ASSERT_TRUE(SetWindowPos(preview->m_hWnd, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE));
    UpdateWindow(pages);

    printing->onPage = [](UINT page) {
        if (page == 2)
            throw std::runtime_error("page 2");
    };
    {
        BoxWatcher watcher;
        InvalidateRect(pages, nullptr, TRUE);
        UpdateWindow(pages);
        EXPECT_EQ(watcher.Seen().size(), 1u);
    }
    ASSERT_EQ(printing->calls.back(), "print 2") << "the second sheet was drawn";
    EXPECT_EQ(preview->CurrentPage(), 1u) << "the second sheet's page became the current one";
    EXPECT_FALSE(ReleaseDC(pages, printing->pageDC)) << "the paint was never ended";

    printing->onPage = nullptr;
    Click(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->CurrentPage(), 2u);
}

TEST_F(Printing, APreviewThatCannotBeSetUpSaysCommandFailed) {
    // A view outside any frame has no place to give to a preview.
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    auto* outside = new RecordingView;
    ASSERT_TRUE(outside->CreateEx(0, nullptr, L"", WS_CHILD, 0, 0, 10, 10, host, 1, nullptr));
    BoxWatcher watcher;
    outside->OnFilePrintPreview();
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Command failed.");
    EXPECT_FALSE(frame->IsInPrintPreview());
    outside->DestroyWindow(); // deletes the view
    DestroyWindow(host);
}

// The toolbar's pictures follow the system colours: when the button-face colour changes while
// the program runs, the toolbar's background takes the new colour and no other pixel changes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "driver.h"
#include "picture.h"

using namespace zeltest;

namespace {
// Sets the button-face colour from a helper process (zel_set_syscolor, beside this program), and
// puts the old one back however the test ends.
class FaceColourChange {
public:
    explicit FaceColourChange(COLORREF colour) : m_old(GetSysColor(COLOR_BTNFACE)) { m_set = set(colour); }
    ~FaceColourChange() { set(m_old); }
    FaceColourChange(const FaceColourChange&) = delete;
    FaceColourChange& operator=(const FaceColourChange&) = delete;
    bool made() const { return m_set; }

private:
    static bool set(COLORREF colour) {
        wchar_t arguments[32];
        swprintf(arguments, 32, L" %d %06lx", COLOR_BTNFACE, static_cast<unsigned long>(colour));
        return runProgram(L"\"" + helperPath(L"zel_set_syscolor.exe") + L"\"" + arguments) == 0u;
    }
    COLORREF m_old;
    bool m_set = false;
};

// A hidden window of the test's own, on a thread with its own message loop: what it reads of the
// button-face colour when told of a change is what any program here can know of a colour set by
// another process.
class ColourWitness {
public:
    ColourWitness() : m_thread([this] { run(); }) {
        waitUntil([this] { return m_ready.load(); }, 10s);
    }
    ~ColourWitness() {
        if (HWND window = m_window.load())
            PostMessageW(window, WM_CLOSE, 0, 0);
        m_thread.join();
    }
    ColourWitness(const ColourWitness&) = delete;
    ColourWitness& operator=(const ColourWitness&) = delete;
    bool ready() const { return m_window.load() != nullptr; }
    // Whether the window was told of a change and then read this colour.
    bool saw(COLORREF face) const { return m_told.load() && m_face.load() == face; }
    std::string said() const {
        char text[64];
        snprintf(text, sizeof text, "told of a change: %s, read %06lx", m_told.load() ? "yes" : "no",
                 static_cast<unsigned long>(m_face.load()));
        return text;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ColourWitness*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_SYSCOLORCHANGE:
            if (self) {
                self->m_face = GetSysColor(COLOR_BTNFACE);
                self->m_told = true;
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }
    void run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZelTestColourWitness";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            m_window = window;
        }
        m_ready = true;
        if (!window)
            return;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_ready{false}, m_told{false};
    std::atomic<COLORREF> m_face{CLR_INVALID};
    std::thread m_thread;
};
} // namespace

TEST(Colors, ToolbarBackgroundFollowsTheButtonFaceColourAndThePicturesKeepTheirs) {
    ZelProcess zel;
    HWND main = zel.waitMainWindow(L"Untitled - Zel");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    HWND toolbar = zel.toolbar();
    ASSERT_NE(toolbar, nullptr);
    RECT bar{};
    GetWindowRect(toolbar, &bar);
    // The pointer away from the buttons, so that none is drawn hot.
    RECT view{};
    GetWindowRect(GetDlgItem(main, 0xE900), &view);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string((view.left + view.right) / 2) + " " +
                        std::to_string((view.top + view.bottom) / 2)));
    Sleep(300); // let the toolbar repaint without a hot button
    const COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
    auto before = capture(bar);
    ASSERT_TRUE(before);
    size_t facePixels = 0;
    for (COLORREF pixel : before->pixels)
        facePixels += pixel == oldFace;
    ASSERT_GT(facePixels, before->pixels.size() / 2) << "the toolbar is mostly button face";

    const COLORREF newFace = RGB(0x40, 0x90, 0xD0);
    ColourWitness witness;
    ASSERT_TRUE(witness.ready());
    FaceColourChange change(newFace);
    ASSERT_TRUE(change.made());
    if (!waitUntil([&] { return witness.saw(newFace); }, 5s)) {
        // Measured under Wine 8: each process keeps its own copy of the system colours, so a
        // colour set by another process never reaches its GetSysColor, WM_SYSCOLORCHANGE or not.
        zel.close();
        zel.waitExit();
        GTEST_SKIP() << "a colour set by another process never reaches a window of this test (" << witness.said()
                     << "): this display keeps system colours per process";
    }
    std::optional<Picture> after;
    // The program repaints once it has heard of the change.
    waitUntil(
        [&] {
            after = capture(bar);
            return after && after->at(after->width - 1, after->height / 2) == newFace;
        },
        10s);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->width, before->width);
    ASSERT_EQ(after->height, before->height);
    int wrong = 0;
    for (int y = 0; y < before->height; ++y)
        for (int x = 0; x < before->width; ++x) {
            COLORREF was = before->at(x, y), now = after->at(x, y);
            COLORREF expected = was == oldFace ? newFace : was;
            if (now != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": was " << std::hex << was << ", now " << now
                              << ", expected " << expected;
        }
    EXPECT_EQ(wrong, 0);
    zel.close();
    EXPECT_EQ(zel.waitExit(), 0u);
}

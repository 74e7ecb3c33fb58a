// The creation hook: the object waiting for its window is attached to that window and to no
// other the thread makes meanwhile, and a creation that cannot set the hook makes no window.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {

// ---------------------------------------------------------------------------------------------
// A window made meanwhile: a hook of the test's own makes one when it sees the awaited window.

HWND g_intruder = nullptr;

LRESULT CALLBACK MakeAWindowMeanwhile(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !g_intruder) {
        const CREATESTRUCTW& cs = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if (!IS_INTRESOURCE(cs.lpszName) && cs.lpszName && std::wstring(cs.lpszName) == L"attendue") {
            g_intruder =
                CreateWindowExW(0, L"BUTTON", L"intruse", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NE(g_intruder, nullptr);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Unhook(HHOOK hook) { UnhookWindowsHookEx(hook); }
using UniqueHook = UniqueHandle<HHOOK, Unhook>;

UniqueHook HookMakingAWindowMeanwhile() {
    UniqueHook hook(SetWindowsHookExW(WH_CBT, MakeAWindowMeanwhile, nullptr, GetCurrentThreadId()));
    EXPECT_TRUE(hook);
    return hook;
}

// A window that makes the awaited child in its WM_CREATE, with the test's hook set either before
// the framework's (called after it) or, from inside the creation, after it (called first).
class Host : public CWnd {
public:
    bool hookInsideCreation = false;
    UniqueHook hook;
    CWnd child;

    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {OnCreateEntry(&Host::OnCreate)};
        static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
        return &map;
    }
    int OnCreate(LPCREATESTRUCTW) {
        if (hookInsideCreation)
            hook = HookMakingAWindowMeanwhile();
        return child.CreateEx(0, L"STATIC", L"attendue", WS_CHILD, RECT{0, 0, 10, 10}, this, 1) ? 0 : -1;
    }
};

// ---------------------------------------------------------------------------------------------
// No hook to be had: the executable's own calls to SetWindowsHookExW fail while this lives.

HHOOK WINAPI NoHook(int, HOOKPROC, HINSTANCE, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

class HooksRefused {
public:
    HooksRefused() : m_import(L"user32.dll", "SetWindowsHookExW", reinterpret_cast<const void*>(&NoHook)) {
        EXPECT_TRUE(m_import.Found()) << "the executable imports SetWindowsHookExW";
    }

private:
    ImportReplaced m_import;
};

struct Counts {
    int made = 0;
    int freed = 0;
};

class SelfFreeing : public CWnd {
public:
    static inline Counts counts;
    SelfFreeing() { ++counts.made; }
    ~SelfFreeing() override { ++counts.freed; }
    void PostNcDestroy() override { delete this; }
};

} // namespace

// The host and its child are of a class the common controls' manifest redirects: the hook is told
// the versioned name ("6.0.2600.2982!Static"), and must still know the window it awaits.
TEST(CreationHook, AWindowMadeMeanwhileIsNotTheOneAttached) {
    for (bool hookInsideCreation : {false, true}) {
        SCOPED_TRACE(hookInsideCreation ? "the other hook called before the framework's"
                                        : "the other hook called after the framework's");
        g_intruder = nullptr;
        UniqueHook outerHook;
        if (!hookInsideCreation)
            outerHook = HookMakingAWindowMeanwhile();
        Host host;
        host.hookInsideCreation = hookInsideCreation;
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"hôte", WS_POPUP, 0, 0, 50, 50, nullptr, 0, nullptr));
        ASSERT_NE(g_intruder, nullptr) << "the other hook made its window";
        EXPECT_EQ(CWnd::FromHandlePermanent(g_intruder), nullptr);
        ASSERT_NE(host.child.m_hWnd, nullptr);
        EXPECT_EQ(host.child.GetWindowText(), L"attendue");
        EXPECT_EQ(GetParent(host.child.m_hWnd), host.m_hWnd);
        EXPECT_EQ(CWnd::FromHandlePermanent(host.child.m_hWnd), &host.child);
        DestroyWindow(g_intruder);
    }
}

TEST(CreationHook, WithoutTheHookNoWindowIsMadeAndTheObjectIsFreedOnce) {
    SelfFreeing::counts = {};
    HooksRefused refused;
    SelfFreeing* made = AfxCreateOwned(std::make_unique<SelfFreeing>(), [](SelfFreeing& wnd) {
        return wnd.CreateEx(0, L"STATIC", L"sans crochet", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr);
    });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(FindWindowW(nullptr, L"sans crochet"), nullptr);
    EXPECT_EQ(SelfFreeing::counts.made, 1);
    EXPECT_EQ(SelfFreeing::counts.freed, 1);

    // A dialog is not shown either.
    BoxWatcher watcher(IDCANCEL);
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), -1);
    EXPECT_TRUE(watcher.Seen().empty());
}

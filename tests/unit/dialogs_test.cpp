// The About box and the thickness dialog, run as the program runs them.
#include "support.h"

#include "epaisseurdlg.h"
#include "base/dpi.h"
#include "framework.h"
#include "resource.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
using Dialogs = ZelRunning;

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The window that has the keyboard in the dialog's thread (the watcher's own thread has none).
HWND FocusOf(HWND box) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) ? info.hwndFocus : nullptr;
}

// A key pressed and released while the dialog is up: it goes to the control that has the focus.
void PressKey(HWND box, UINT key) {
    HWND focus = FocusOf(box);
    EXPECT_TRUE(focus && (focus == box || IsChild(box, focus))) << "the keyboard is not in the dialog";
    HWND target = focus ? focus : box;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// Ways a user ends a dialog: the button, the keyboard, the caption's close box.
const std::pair<const char*, std::function<void(HWND)>> kEndings[] = {
    {"OK button", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
    {"Enter", [](HWND box) { PressKey(box, VK_RETURN); }},
    {"Esc", [](HWND box) { PressKey(box, VK_ESCAPE); }},
    {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

// A user at the keyboard of the menu bar: Alt and a letter open a drop-down, then each further key
// is pressed once the menu loop of this thread waits for input, as a person reads the menu before
// the next key. Records the drop-down and item the loop highlighted last.
class MenuTypist {
public:
    MenuTypist() {
        s_menu = nullptr;
        s_item = 0;
        s_keys.clear();
        s_hook = SetWindowsHookExW(WH_CALLWNDPROC, Watch, nullptr, GetCurrentThreadId());
    }
    ~MenuTypist() { UnhookWindowsHookEx(s_hook); }
    MenuTypist(const MenuTypist&) = delete;
    MenuTypist& operator=(const MenuTypist&) = delete;
    bool Hooked() const { return s_hook != nullptr; }

    void Type(HWND frame, wchar_t letter, const std::vector<UINT>& keys) {
        s_keys.assign(keys.rbegin(), keys.rend());
        PostMessageW(frame, WM_SYSCHAR, letter, 1 | (1 << 29)); // the character of Alt+letter
    }
    static HMENU Menu() { return s_menu; }
    static UINT Item() { return s_item; }
    static std::size_t KeysLeft() { return s_keys.size(); }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_MENUSELECT && message->lParam &&
            !(HIWORD(message->wParam) & MF_POPUP)) {
            s_menu = reinterpret_cast<HMENU>(message->lParam);
            s_item = LOWORD(message->wParam);
        }
        if (code == HC_ACTION && message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU && !s_keys.empty()) {
            PostMessageW(message->hwnd, WM_KEYDOWN, s_keys.back(), 1);
            PostMessageW(message->hwnd, WM_KEYUP, s_keys.back(), 0xC0000001);
            s_keys.pop_back();
        }
        return CallNextHookEx(s_hook, code, wParam, lParam);
    }
    static inline HHOOK s_hook = nullptr;
    static inline HMENU s_menu = nullptr;
    static inline UINT s_item = 0;
    static inline std::vector<UINT> s_keys; // the keys still to press, the next one last
};
} // namespace

TEST_F(Dialogs, AboutBoxOpensFromItsThreePlacesCentredOverTheDisabledMainWindow) {
    // Both menu items are picked with the keys a user types, the toolbar button is clicked.
    HMENU menuBar = GetMenu(frame->m_hWnd);
    const HMENU optionMenu = GetSubMenu(menuBar, 3), aideMenu = GetSubMenu(menuBar, 4);
    HWND toolbar = ToolBar()->m_hWnd;
    const auto buttons = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    ASSERT_GT(buttons, 0);
    RECT lastButton{};
    ASSERT_TRUE(
        SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(buttons - 1), reinterpret_cast<LPARAM>(&lastButton)));
    const LPARAM onLastButton = MAKELPARAM(Centre(lastButton).x, Centre(lastButton).y);
    struct Place {
        const char* name;
        wchar_t letter;         // typed with Alt to open the menu bar's drop-down; 0: the toolbar
        std::vector<UINT> keys; // pressed in that drop-down
        HMENU menu;             // the drop-down the item is picked from
    };
    const Place places[] = {
        // "&Affichage" takes the shared A: "&Aide" is two drop-downs to the right of it, and its one
        // item is highlighted on arrival.
        {"Aide menu", L'a', {VK_RIGHT, VK_RIGHT, VK_RETURN}, aideMenu},
        // "Option 1" is highlighted on arrival, "Option 2" (greyed) next, then "Ajout Forme".
        {"Ajout Forme in the Option menu", L'o', {VK_DOWN, VK_DOWN, VK_RETURN}, optionMenu},
        {"last toolbar button", 0, {}, nullptr},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        MenuTypist typist;
        ASSERT_TRUE(typist.Hooked());
        BoxWatcher watcher;
        if (place.letter) {
            typist.Type(frame->m_hWnd, place.letter, place.keys);
        } else {
            PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, onLastButton);
            PostMessageW(toolbar, WM_LBUTTONUP, 0, onLastButton);
        }
        PumpMessages();
        EXPECT_EQ(MenuTypist::KeysLeft(), 0u) << "the menu closed before all keys were pressed";
        std::vector<SeenBox> seen = watcher.Seen();
        const HMENU last = MenuTypist::Menu();
        ASSERT_EQ(seen.size(), 1u) << "last highlighted: "
                                   << (last == aideMenu     ? "Aide, item " + std::to_string(MenuTypist::Item())
                                       : last == optionMenu ? "Option, item " + std::to_string(MenuTypist::Item())
                                       : last               ? std::string("another drop-down")
                                                            : std::string("no menu item"));
        EXPECT_EQ(last, place.menu) << "picked from another drop-down";
        if (place.menu) {
            EXPECT_EQ(MenuTypist::Item(), static_cast<UINT>(ID_APP_ABOUT));
        }
        EXPECT_EQ(seen[0].caption, L"À propos de Zel");
        EXPECT_EQ(seen[0].owner, frame->m_hWnd);
        EXPECT_TRUE(seen[0].ownerDisabled);
        POINT box = Centre(seen[0].rect), owner = Centre(seen[0].ownerRect);
        EXPECT_LE(std::abs(box.x - owner.x), 2);
        EXPECT_LE(std::abs(box.y - owner.y), 2);
        EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    }
}

TEST_F(Dialogs, AboutBoxClosesEveryWayAUserCloses) {
    for (const auto& [how, end] : kEndings) {
        BoxWatcher watcher(end);
        CAboutDlg about;
        about.DoModal();
        EXPECT_EQ(watcher.Seen().size(), 1u) << how;
        EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd)) << how;
    }
}

TEST_F(Dialogs, ADpiChangeIsLeftToTheSystemsDialogHandling) {
    // The framework takes the suggested rectangle for its frames only: a dialog's message goes on
    // to the dialog's default procedure, which under Wine leaves it where it is.
    RECT before{}, suggested{}, after{};
    BoxWatcher watcher([&](HWND box) {
        GetWindowRect(box, &before);
        suggested = RECT{before.left + 10, before.top + 20, before.right + 70, before.bottom + 40};
        const UINT dpi = AfxDpiOfWindow(box);
        SendMessageW(box, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        GetWindowRect(box, &after);
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    CAboutDlg about;
    about.DoModal();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(EqualRect(&after, &before)) << "moved to " << after.left << "," << after.top;
}

TEST_F(Dialogs, ThicknessDialogRunsModallyOverTheMainWindow) {
    const std::pair<const char*, INT_PTR> expected[] = {
        {"OK button", IDOK}, {"Enter", IDOK}, {"Esc", IDCANCEL}, {"close box", IDCANCEL}};
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<int> tabOrder;
        HWND owner = nullptr;
        std::wstring sliderClass;
        BoxWatcher watcher([&, i](HWND box) {
            owner = GetWindow(box, GW_OWNER);
            // Focus starts on OK; Tab goes on through "Annuler", the edit field and the slider.
            HWND focus = GetDlgItem(box, IDOK);
            for (int step = 0; step < 4; ++step) {
                tabOrder.push_back(GetDlgCtrlID(focus));
                focus = GetNextDlgTabItem(box, focus, FALSE);
            }
            wchar_t name[64] = L"";
            GetClassNameW(GetDlgItem(box, IDC_EPAISSEUR_SLIDER), name, 64);
            sliderClass = name;
            kEndings[i].second(box);
        });
        CEpaisseurDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), expected[i].second) << expected[i].first;
        EXPECT_EQ(owner, frame->m_hWnd);
        EXPECT_EQ(tabOrder, (std::vector<int>{IDOK, IDCANCEL, IDC_EPAISSEUR_EDIT, IDC_EPAISSEUR_SLIDER}));
        EXPECT_EQ(sliderClass, L"msctls_trackbar32");
        EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    }
}

TEST(ThicknessDialog, ItsRecordKnowsTheTypeButCannotCreateIt) {
    const CRuntimeClass& record = CEpaisseurDlg::classCEpaisseurDlg;
    EXPECT_STREQ(record.m_lpszClassName, "CEpaisseurDlg");
    EXPECT_EQ(record.m_wSchema, 0xFFFFu);
    EXPECT_EQ(record.CreateObject(), nullptr);
    EXPECT_TRUE(record.IsDerivedFrom(&CDialog::classCDialog));
    CEpaisseurDlg dialog(nullptr);
    EXPECT_TRUE(dialog.IsKindOf(&CEpaisseurDlg::classCEpaisseurDlg));
    EXPECT_TRUE(dialog.IsKindOf(&CDialog::classCDialog));
}

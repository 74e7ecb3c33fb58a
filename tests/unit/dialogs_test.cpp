// The About box and the thickness dialog, run as the program runs them.
#include "support.h"

#include "epaisseurdlg.h"
#include "framework.h"
#include "resource.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
using Dialogs = ZelRunning;

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Ways a user ends a dialog: the button, the keyboard, the caption's close box.
const std::pair<const char*, std::function<void(HWND)>> kEndings[] = {
    {"OK button", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
    {"Enter", [](HWND box) { PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, VK_RETURN, 0); }},
    {"Esc", [](HWND box) { PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); }},
    {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};
} // namespace

TEST_F(Dialogs, AboutBoxOpensFromItsThreePlacesCentredOverTheDisabledMainWindow) {
    // "À propos de Zel..." and "Ajout Forme" send the command as menu items, the last toolbar
    // button as a control.
    HWND toolbar = ToolBar()->m_hWnd;
    const std::pair<const char*, LPARAM> places[] = {
        {"Aide menu", 0}, {"Option menu", 0}, {"toolbar", reinterpret_cast<LPARAM>(toolbar)}};
    for (const auto& [place, control] : places) {
        BoxWatcher watcher;
        frame->SendMessage(WM_COMMAND, ID_APP_ABOUT, control);
        std::vector<SeenBox> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u) << place;
        EXPECT_EQ(seen[0].caption, L"À propos de Zel") << place;
        EXPECT_EQ(seen[0].owner, frame->m_hWnd) << place;
        EXPECT_TRUE(seen[0].ownerDisabled) << place;
        POINT box = Centre(seen[0].rect), owner = Centre(seen[0].ownerRect);
        EXPECT_LE(std::abs(box.x - owner.x), 2) << place;
        EXPECT_LE(std::abs(box.y - owner.y), 2) << place;
        EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd)) << place;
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

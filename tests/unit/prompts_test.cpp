// What the status bar and the tooltips say about the item under the pointer.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

namespace {
class Prompts : public ZelRunning {
protected:
    void SetUp() override {
        ZelRunning::SetUp();
        status = StatusBar();
        ASSERT_NE(status, nullptr);
    }

    // Highlights a menu item as the menu loop reports it, then lets the loop go idle.
    std::wstring Highlight(UINT item, UINT flags, HMENU menu) {
        frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
        frame->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
        return status->GetPaneText(0);
    }
    std::wstring Tooltip(UINT id) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFOW;
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return info.lpszText ? info.lpszText : L"";
    }

    CStatusBar* status = nullptr;
};
} // namespace

TEST_F(Prompts, HighlightedItemsShowTheirPromptThenTheIdleTextReturns) {
    HMENU menu = GetSubMenu(GetMenu(frame->m_hWnd), 3);
    struct Case {
        UINT item;
        UINT flags;
        const wchar_t* prompt;
    };
    const Case cases[] = {
        {32772, MF_HILITE, L"Testez moi"},
        {32773, MF_HILITE | MF_GRAYED | MF_DISABLED, L"Testez moi aussi"}, // disabled items too
        {ID_APP_ABOUT, MF_HILITE,
         L"Affiche des informations concernant le programme, le numéro de version et le copyright"},
        {ID_FILE_MRU_FILE1, MF_HILITE | MF_GRAYED, L"Ouvrir ce document"},
        {0, MF_SEPARATOR, L""},                 // separators blank the bar
        {3, MF_POPUP | MF_HILITE, L""},         // so do drop-down entries
        {ID_FILE_PRINT_DIRECT, MF_HILITE, L""}, // a command without a string
        {SC_SIZE, MF_HILITE | MF_SYSMENU, L"Modifie la taille de la fenêtre"},
        {SC_MOVE, MF_HILITE | MF_SYSMENU, L"Modifie la position de la fenêtre"},
        {SC_MINIMIZE, MF_HILITE | MF_SYSMENU, L"Affiche la fenêtre sous forme d'icône"},
        {SC_MAXIMIZE, MF_HILITE | MF_SYSMENU, L"Affiche la fenêtre en plein écran"},
        {SC_CLOSE, MF_HILITE | MF_SYSMENU,
         L"Ferme la fenêtre active et demande si les documents doivent être enregistrés"},
        {SC_RESTORE, MF_HILITE | MF_SYSMENU, L"Restaure la fenêtre à sa taille normale"},
        {SC_TASKLIST, MF_HILITE | MF_SYSMENU, L"Active la liste des tâches"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Highlight(c.item, c.flags, menu), c.prompt) << "item " << c.item;
    // The menu closes.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(status->GetPaneText(0), L"Prêt");
}

TEST_F(Prompts, ToolbarButtonsGiveTheirTooltipAndFlyByPrompt) {
    EXPECT_EQ(Tooltip(ID_APP_ABOUT), L"À propos de");
    EXPECT_EQ(Tooltip(ID_FILE_NEW), L"Nouveau");
    EXPECT_EQ(Tooltip(ID_EDIT_CUT), L"Couper");
    EXPECT_EQ(Tooltip(32772), L"");                // a prompt without a tooltip part
    EXPECT_EQ(Tooltip(ID_FILE_PRINT_DIRECT), L""); // no string at all

    CControlBar* toolBar = frame->GetControlBar(AFX_IDW_TOOLBAR);
    NMTBHOTITEM hot{};
    hot.hdr.hwndFrom = toolBar->m_hWnd;
    hot.hdr.idFrom = AFX_IDW_TOOLBAR;
    hot.hdr.code = TBN_HOTITEMCHANGE;
    hot.idNew = ID_FILE_PRINT;
    hot.dwFlags = HICF_MOUSE | HICF_ENTERING;
    frame->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_EQ(status->GetPaneText(0), L"Imprime le document actif");
    hot.idOld = ID_FILE_PRINT;
    hot.idNew = 0;
    hot.dwFlags = HICF_MOUSE | HICF_LEAVING;
    frame->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_EQ(status->GetPaneText(0), L"Prêt");
}

TEST_F(Prompts, RecentFilesReplaceThePlaceholderWithNumberedShortNames) {
    ScratchFolder folder;
    // Both paths are too long for the menu's 30 characters, and so are they with the scratch
    // folder's name alone kept: the menu shows the drive, "..." and the file's name.
    ASSERT_EQ(folder.Path().substr(0, 3), L"C:\\");
    std::wstring first = folder.Path(L"un premier.zel"), second = folder.Path(L"deux & trois.zel");
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_TRUE(doc->DoSave(first.c_str()));
    ASSERT_TRUE(doc->DoSave(second.c_str()));
    HMENU file = GetSubMenu(GetMenu(frame->m_hWnd), 0);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    auto label = [file](UINT id) {
        wchar_t text[256] = L"";
        GetMenuStringW(file, id, text, 256, MF_BYCOMMAND);
        return std::wstring(text);
    };
    EXPECT_EQ(label(ID_FILE_MRU_FILE1), L"&1 C:\\...\\deux && trois.zel"); // "&&" shows one ampersand
    EXPECT_EQ(label(ID_FILE_MRU_FILE1 + 1), L"&2 C:\\...\\un premier.zel");
    EXPECT_FALSE(GetMenuState(file, ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(GetMenuItemCount(file), 13); // one item more than the placeholder alone
    // Opening the drop-down again does not add the entries twice.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_EQ(GetMenuItemCount(file), 13);
}

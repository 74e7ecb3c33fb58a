// Zel as a person meets it: real keys typed into its window and real clicks on its menus and
// toolbar, the standard file dialogs filled in by typing, and what they see afterwards.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "driver.h"
#include "printer/test_printer.h"
#include "story.h"
#include "xinput.h"

using namespace zeltest;
using namespace zeltest::story;

namespace {
const std::wstring kRecent = kAppKey + L"\\Recent File List";
const std::wstring kAboutCaption = L"À propos de Zel";
constexpr int kNew = 57600, kCut = 57635, kCopy = 57634, kPaste = 57637, kAbout = 57664;

// A fresh start with no recent files, the keyboard in Zel's window.
class Story : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(reg::deleteTree());
        start();
    }
    void TearDown() override {
        if (zel && zel->running()) {
            zel->close();
            zel->waitExit();
        }
    }

    void start() {
        zel = std::make_unique<ZelProcess>();
        ASSERT_NE(zel->waitMainWindow(L"Untitled - Zel"), nullptr);
        // The click also takes the pointer off the toolbar, where it would show a button's prompt.
        ASSERT_TRUE(clickIntoView(*zel));
        ASSERT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
    }

    // Types a path into the file dialog that has just opened, over whatever it proposes, and presses Enter.
    void typeFileName(HWND dialog, const std::wstring& path) {
        ASSERT_TRUE(waitFocusIn(*zel, dialog));
        ASSERT_TRUE(press("End shift+Home"));
        ASSERT_TRUE(typeText(narrowAscii(path)));
        ASSERT_TRUE(press("Return"));
    }

    // A dialog that the keys opened: it must be up and have the keyboard before anything is typed.
    HWND waitBox(const std::wstring& caption) {
        HWND box = zel->waitDialog(caption);
        if (box) {
            EXPECT_TRUE(waitFocusIn(*zel, box)) << "the box \"" << narrowAscii(caption) << "\" has no keyboard";
        }
        return box;
    }

    // Where to click a title of the menu bar: its drop-down, opened by these keys, starts under it.
    POINT menuTitle(const std::string& keys) {
        POINT p{};
        EXPECT_TRUE(press(keys));
        HWND menu = waitDropDown(*zel);
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return p;
        RECT r = windowRect(menu);
        p = {r.left + 12, r.top - GetSystemMetrics(SM_CYMENU) / 2};
        EXPECT_TRUE(press("Escape Escape"));
        EXPECT_TRUE(waitNoDropDown(*zel));
        return p;
    }

    std::unique_ptr<ZelProcess> zel;
};
} // namespace

TEST_F(Story, SavesANewDocumentUnderATypedNameQuitsAndReopensItFromTheRecentList) {
    TempDir dir;
    const std::wstring path = dir.file(L"lettre.zel");

    // Ctrl+S on a new document asks for a name, proposing "Untitled".
    ASSERT_TRUE(press("ctrl+s"));
    HWND saveAs = waitBox(L"Save As");
    ASSERT_NE(saveAs, nullptr);
    EXPECT_NE(findChildWithText(saveAs, L"Untitled"), nullptr) << "the proposed name";
    EXPECT_FALSE(zel->mainEnabled());
    EXPECT_TRUE(saveDocImage("save-as.png", windowRect(saveAs)));
    typeFileName(saveAs, path);

    EXPECT_EQ(zel->waitTitle(L"lettre.zel - Zel"), L"lettre.zel - Zel");
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_EQ(readFileBytes(path), std::string()) << "a saved document is an empty file";

    // Something else writes into the file; Ctrl+S now saves under the name without asking.
    ASSERT_TRUE(writeFileBytes(path, "written by someone else"));
    ASSERT_TRUE(press("ctrl+s"));
    EXPECT_TRUE(waitUntil([&] { return readFileBytes(path) == std::string(); })) << "the file was not saved again";
    EXPECT_TRUE(zel->dialogs().empty());
    EXPECT_EQ(zel->title(), L"lettre.zel - Zel");

    // "&Quitter" from the keyboard ends the program, which leaves the file in its recent list.
    ASSERT_TRUE(press("alt+f q"));
    EXPECT_EQ(zel->waitExit(), 0u);
    EXPECT_EQ(reg::readString(kRecent, L"File1"), path);
    EXPECT_FALSE(reg::valueExists(kRecent, L"File2"));

    // Started again, the file is the first entry of "&Fichier": Alt+F, 1 opens it.
    start();
    ASSERT_TRUE(press("alt+f 1"));
    EXPECT_EQ(zel->waitTitle(L"lettre.zel - Zel"), L"lettre.zel - Zel");
    EXPECT_TRUE(zel->dialogs().empty());
    EXPECT_EQ(readFileBytes(path), std::string()) << "opening never writes";
}

TEST_F(Story, OpensAFileOfArbitraryBytesTypedIntoTheOpenDialog) {
    TempDir dir;
    const std::wstring path = dir.file(L"photo.bin");
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) & 0xFF);
    ASSERT_TRUE(writeFileBytes(path, bytes));

    ASSERT_TRUE(press("ctrl+o"));
    HWND open = waitBox(L"Open");
    ASSERT_NE(open, nullptr);
    typeFileName(open, path);

    EXPECT_EQ(zel->waitTitle(L"photo.bin - Zel"), L"photo.bin - Zel");
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_TRUE(readFileBytes(path) == bytes) << "opening never writes";
    EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
}

TEST_F(Story, TheOpenDialogRefusesAMissingFileAndNothingIsOpened) {
    TempDir dir;
    const std::wstring path = dir.file(L"absent.zel");

    ASSERT_TRUE(press("ctrl+o"));
    HWND open = waitBox(L"Open");
    ASSERT_NE(open, nullptr);
    typeFileName(open, path);

    // Wine's open dialog answers before Zel sees any name, with a box of its own, without a caption.
    HWND refusal = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (HWND box : zel->dialogs())
            if (box != open)
                refusal = box;
        return refusal != nullptr;
    })) << "no word about the missing file";
    EXPECT_EQ(windowText(refusal), L"");
    EXPECT_NE(messageBoxText(refusal).find(L"does not exist"), std::wstring::npos)
        << narrowAscii(messageBoxText(refusal));
    ASSERT_TRUE(waitFocusIn(*zel, refusal));
    ASSERT_TRUE(press("Return"));
    // Back in the dialog, which the user leaves with Esc.
    ASSERT_TRUE(waitUntil([&] { return zel->dialogs() == std::vector<HWND>{open}; }));
    ASSERT_TRUE(waitFocusIn(*zel, open));
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_EQ(zel->title(), L"Untitled - Zel");
    EXPECT_TRUE(zel->mainEnabled());
}

TEST_F(Story, ARecentFileThatWasDeletedIsReportedAsNotFoundAndLeavesTheList) {
    TempDir dir;
    const std::wstring path = dir.file(L"parti.zel");
    ASSERT_TRUE(writeFileBytes(path, ""));
    ASSERT_TRUE(press("ctrl+o"));
    HWND open = waitBox(L"Open");
    ASSERT_NE(open, nullptr);
    typeFileName(open, path);
    ASSERT_EQ(zel->waitTitle(L"parti.zel - Zel"), L"parti.zel - Zel");
    ASSERT_TRUE(press("ctrl+n"));
    ASSERT_EQ(zel->waitTitle(L"Untitled - Zel"), L"Untitled - Zel");

    // Someone deletes the file; the user picks it from "&Fichier" all the same.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(press("alt+f 1"));
    HWND box = waitBox(L"Zel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), path + L" was not found.");
    ASSERT_TRUE(press("Return"));
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_EQ(zel->title(), L"Untitled - Zel");

    ASSERT_TRUE(press("alt+f q"));
    EXPECT_EQ(zel->waitExit(), 0u);
    EXPECT_FALSE(reg::valueExists(kRecent, L"File1")) << "the entry that failed is dropped";
}

TEST_F(Story, OptionOneFromTheKeyboardShowsItsBoxAndEnterDismissesIt) {
    ASSERT_TRUE(press("alt+o 1"));
    HWND box = waitBox(L"Zel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), L"Option 1");
    EXPECT_FALSE(zel->mainEnabled()) << "the box is modal";
    EXPECT_TRUE(saveDocImage("option1.png", unite(windowRect(zel->mainWindow()), windowRect(box))));
    ASSERT_TRUE(press("Return"));
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_TRUE(waitUntil([&] { return zel->mainEnabled(); }));
    EXPECT_EQ(zel->title(), L"Untitled - Zel");
}

TEST_F(Story, TheAboutBoxOpensFromItsThreePlacesAndClosesEachTime) {
    const POINT aide = menuTitle("alt+o Right");
    const POINT option = menuTitle("alt+o");
    struct Way {
        const char* name;
        std::function<void()> open;
        const char* closeKeys;
    };
    const Way ways[] = {
        // "&Affichage" takes the shared A, so "&Aide" is two drop-downs to the right of it; its one
        // item is selected on arrival.
        {"Aide menu, keyboard", [&] { ASSERT_TRUE(press("alt+a Right Right Return")); }, "Return"},
        {"Aide menu, mouse",
         [&] {
             ASSERT_TRUE(click(aide));
             HWND menu = waitDropDown(*zel);
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(click(dropDownItem(menu, 0, 1)));
         },
         "Escape"},
        // The arrow keys pass over the greyed "Option 2".
        {"Ajout Forme in the Option menu, keyboard", [&] { ASSERT_TRUE(press("alt+o Down Down Return")); }, "space"},
        {"Ajout Forme in the Option menu, mouse",
         [&] {
             ASSERT_TRUE(click(option));
             HWND menu = waitDropDown(*zel);
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(click(dropDownItem(menu, 2, 3)));
         },
         "Escape"},
        {"last toolbar button, mouse",
         [&] {
             auto rects = toolbarItemRects(*zel);
             ASSERT_EQ(rects.size(), 10u);
             ASSERT_TRUE(click(centre(rects.back())));
         },
         "alt+F4"},
    };
    auto buttons = zel->toolbarButtons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back().idCommand, kAbout);
    bool pictured = false;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        HWND about = waitBox(kAboutCaption);
        ASSERT_NE(about, nullptr);
        EXPECT_NE(findChildWithText(about, L"Zel version\u00A01.0"), nullptr);
        EXPECT_FALSE(zel->mainEnabled());
        EXPECT_TRUE(dropDowns(*zel).empty());
        if (!pictured)
            pictured = saveDocImage("about.png", windowRect(about));
        ASSERT_TRUE(press(way.closeKeys));
        EXPECT_TRUE(zel->waitNoDialog());
        EXPECT_TRUE(waitUntil([&] { return zel->mainEnabled(); }));
        EXPECT_EQ(zel->title(), L"Untitled - Zel");
    }
}

TEST_F(Story, CutCopyPasteAndUndoAreGreyedAndTheirKeysDoNothing) {
    // A named document, so that a key that wrongly started a new one would show in the title.
    TempDir dir;
    const std::wstring path = dir.file(L"note.zel");
    ASSERT_TRUE(writeFileBytes(path, "x"));
    ASSERT_TRUE(press("ctrl+o"));
    HWND open = waitBox(L"Open");
    ASSERT_NE(open, nullptr);
    typeFileName(open, path);
    ASSERT_EQ(zel->waitTitle(L"note.zel - Zel"), L"note.zel - Zel");

    for (const ToolbarButton& button : zel->toolbarButtons()) {
        if (button.separator())
            continue;
        bool editing = button.idCommand == kCut || button.idCommand == kCopy || button.idCommand == kPaste;
        EXPECT_EQ(button.enabled(), !editing) << "button " << button.idCommand;
    }

    // Cut, copy, paste and undo by every key they have, and the keys the menu hints promise.
    ASSERT_TRUE(
        press("ctrl+x ctrl+v shift+Delete shift+Insert ctrl+Insert ctrl+e alt+BackSpace ctrl+z ctrl+c F6 shift+F6"));
    // Keys are taken in order: once "Option 1" shows, the keys before it have all been handled.
    ASSERT_TRUE(press("alt+o 1"));
    HWND box = waitBox(L"Zel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), L"Option 1");
    EXPECT_EQ(zel->dialogs().size(), 1u) << "another window came up";
    ASSERT_TRUE(press("Return"));
    EXPECT_TRUE(zel->waitNoDialog());

    EXPECT_EQ(zel->title(), L"note.zel - Zel");
    EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
    EXPECT_TRUE(IsWindowVisible(zel->toolbar()));
    EXPECT_TRUE(IsWindowVisible(zel->statusBar()));
    EXPECT_EQ(readFileBytes(path), std::string("x")) << "nothing was saved over it";
}

TEST_F(Story, CtrlPOpensThePrintDialogAndEscCancelsIt) {
    ASSERT_TRUE(press("ctrl+p"));
    HWND print = waitBox(L"Print");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(zel->dialogs().size(), 1u);
    EXPECT_FALSE(zel->mainEnabled());
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(zel->waitNoDialog());
    EXPECT_TRUE(waitUntil([&] { return zel->mainEnabled(); }));
    EXPECT_EQ(zel->title(), L"Untitled - Zel");
    EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
}

TEST_F(Story, AfterAPrintJobTheWindowIsActiveAndItsKeysWorkAgain) {
    DeleteFileW(printer::kDefaultOutput);
    ASSERT_TRUE(press("ctrl+p"));
    HWND print = waitBox(L"Print");
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(press("Return"));
    // The job shows its printing box while the page goes out; it is over once the page is written.
    ASSERT_TRUE(waitUntil([] { return printer::PagesIn(printer::kDefaultOutput) == 1; }));
    ASSERT_TRUE(zel->waitNoDialog());
    ASSERT_TRUE(waitUntil([&] { return zel->mainEnabled(); }));

    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == zel->mainWindow(); }, 3s))
        << "another window was activated when the printing box went";
    EXPECT_TRUE(waitFocusIn(*zel, zel->mainWindow(), 3s)) << "the window has no keyboard";
    // No click in between: the keys must reach the window as they are.
    ASSERT_TRUE(press("alt+f"));
    EXPECT_NE(waitDropDown(*zel, 3s), nullptr) << "Alt+F opened nothing after printing";
    ASSERT_TRUE(press("Escape Escape"));
    EXPECT_TRUE(waitNoDropDown(*zel));
    EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
}

TEST_F(Story, AToolbarButtonsPromptGoesWhenThePointerLeavesItWhetherGreyedOrNot) {
    const std::vector<RECT> rects = toolbarItemRects(*zel);
    const auto buttons = zel->toolbarButtons();
    ASSERT_EQ(rects.size(), buttons.size());
    // The gap after the editing buttons: still on the bar, but on no button.
    std::size_t gap = buttons.size();
    while (gap > 0 && !buttons[gap - 1].separator())
        --gap;
    ASSERT_GT(gap, 0u) << "no separator";
    const POINT separator = centre(rects[gap - 1]);
    const POINT view = centre(windowRect(GetDlgItem(zel->mainWindow(), kViewId)));

    struct Hover {
        int id;
        const wchar_t* prompt;
        bool enabled;
    };
    const Hover hovers[] = {{kNew, L"Crée un nouveau document", true},
                            {kCut, L"Coupe la sélection et la place dans le Presse-papiers", false},
                            {kCopy, L"Copie la sélection et la place dans le Presse-papiers", false},
                            {kPaste, L"Insère le contenu du presse-papiers", false}};
    const struct Away {
        const char* name;
        POINT to;
    } aways[] = {{"onto the view", view}, {"onto the separator after them", separator}};
    for (const Hover& hover : hovers) {
        std::size_t at = 0;
        while (at < buttons.size() && buttons[at].idCommand != hover.id)
            ++at;
        ASSERT_LT(at, buttons.size()) << "no button " << hover.id;
        ASSERT_EQ(buttons[at].enabled(), hover.enabled) << "button " << hover.id;
        for (const Away& away : aways) {
            SCOPED_TRACE("button " + std::to_string(hover.id) + ", then " + away.name);
            ASSERT_TRUE(xdotool("mousemove " + xy(centre(rects[at])) + " sleep 0.2 mousemove " +
                                xy(POINT{centre(rects[at]).x + 2, centre(rects[at]).y + 1})));
            EXPECT_EQ(zel->waitStatusText(0, hover.prompt), hover.prompt);
            ASSERT_TRUE(xdotool("mousemove " + xy(away.to) + " sleep 0.2 mousemove " +
                                xy(POINT{away.to.x + 2, away.to.y + 1})));
            EXPECT_EQ(zel->waitStatusText(0, L"Prêt", 3s), L"Prêt");
        }
    }
}

TEST_F(Story, BackOnTheMenuBarFromADropDownThePromptOfTheLastItemGoes) {
    struct Walk {
        const char* keys;          // from the menu bar into a drop-down
        const wchar_t* itemPrompt; // the prompt of the item selected in it
    };
    const Walk walks[] = {{"F10 Right Down", L"Annule la dernière action"}, {"F10 Down", L"Crée un nouveau document"}};
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.keys);
        ASSERT_TRUE(press(walk.keys));
        ASSERT_NE(waitDropDown(*zel), nullptr);
        EXPECT_EQ(zel->waitStatusText(0, walk.itemPrompt), walk.itemPrompt);
        // One Esc closes the drop-down and leaves its title highlighted on the menu bar.
        ASSERT_TRUE(press("Escape"));
        ASSERT_TRUE(waitNoDropDown(*zel));
        EXPECT_EQ(zel->waitStatusText(0, L"", 3s), L"") << "a menu-bar title has no prompt";
        ASSERT_TRUE(press("Escape"));
        EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
    }
}

TEST_F(Story, AltAOpensTheViewMenuWhoseBTogglesTheToolbarAndDownEnterTheStatusBar) {
    HWND toolbar = zel->toolbar();
    HWND status = zel->statusBar();
    ASSERT_TRUE(IsWindowVisible(toolbar));
    ASSERT_TRUE(IsWindowVisible(status));

    // Of "&Affichage" and "&Aide", Alt+A opens the first; of its two items that share b, b chooses the first.
    ASSERT_TRUE(press("alt+a b"));
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(toolbar); }));
    EXPECT_TRUE(IsWindowVisible(status));
    ASSERT_TRUE(press("alt+a b"));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(toolbar) != FALSE; }));

    // The status bar's item is the second one: Down, then Enter.
    ASSERT_TRUE(press("alt+a Down Return"));
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(status); }));
    EXPECT_TRUE(IsWindowVisible(toolbar));
    ASSERT_TRUE(press("alt+a Down Return"));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(status) != FALSE; }));
    EXPECT_TRUE(IsWindowVisible(toolbar));
    EXPECT_TRUE(dropDowns(*zel).empty());
}

TEST_F(Story, EachDropDownOpensFromItsKeyUnderItsTitleAndPromptsItsFirstItem) {
    EXPECT_TRUE(saveDocImage("main.png", windowRect(zel->mainWindow())));
    struct Menu {
        const char* keys;
        const char* picture;
        const wchar_t* firstPrompt; // the status bar's text for the first item, selected on opening
    };
    // "&Aide" shares its A with "&Affichage", which takes it: "&Aide" is reached from "&Option" with Right.
    const Menu menus[] = {{"alt+f", "menu-fichier.png", L"Crée un nouveau document"},
                          {"alt+e", "menu-edition.png", L"Annule la dernière action"},
                          {"alt+a", "menu-affichage.png", L"Affiche ou masque la barre d'outils"},
                          {"alt+o", "menu-option.png", L"Testez moi"},
                          {"alt+o Right", "menu-aide.png",
                           L"Affiche des informations concernant le programme, le numéro de version et le copyright"}};
    const RECT client = clientOnScreen(zel->mainWindow());
    LONG previousLeft = LONG_MIN;
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.keys);
        ASSERT_TRUE(press(menu.keys));
        HWND dropDown = nullptr;
        // After Right, the drop-down of "&Option" gives way to that of "&Aide".
        ASSERT_TRUE(waitUntil([&] {
            auto open = dropDowns(*zel);
            dropDown = open.size() == 1 ? open.front() : nullptr;
            return dropDown && windowRect(dropDown).left > previousLeft;
        })) << "no drop-down right of the previous one";
        RECT r = windowRect(dropDown);
        // It hangs from the menu bar, just above the client area.
        EXPECT_LE(r.top, client.top + 2);
        EXPECT_GE(r.top, client.top - GetSystemMetrics(SM_CYMENU));
        previousLeft = r.left;
        EXPECT_EQ(zel->waitStatusText(0, menu.firstPrompt), menu.firstPrompt);
        EXPECT_TRUE(saveDocImage(menu.picture, unite(windowRect(zel->mainWindow()), r)));
        ASSERT_TRUE(press("Escape Escape"));
        ASSERT_TRUE(waitNoDropDown(*zel));
        EXPECT_EQ(zel->waitStatusText(0, L"Prêt"), L"Prêt");
    }
    EXPECT_EQ(zel->title(), L"Untitled - Zel");
    EXPECT_TRUE(zel->dialogs().empty());
}

// Menu 128, accelerator table 128 and toolbar 128.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource_reader.h"

using namespace zeltest;

namespace {

// The menu tree is kept as a flat list in stored order, where depth alone tells which drop-down an
// item belongs to: the nearest entry of depth 0 before it.
struct MenuEntry {
    int depth; // 0: the menu bar, 1: inside a drop-down
    std::uint32_t type;
    std::uint32_t state;
    std::uint32_t id;
    std::uint16_t flags; // 0x01 opens a drop-down, 0x80 last of its level
    std::wstring text;
    std::uint32_t help_id; // drop-down entries only
};

bool operator==(const MenuEntry& a, const MenuEntry& b) {
    return a.depth == b.depth && a.type == b.type && a.state == b.state && a.id == b.id && a.flags == b.flags &&
           a.text == b.text && a.help_id == b.help_id;
}

// Serves both EXPECT_EQ and PrintToString. std::hex stays in force on the stream, so std::dec is
// restored before each decimal number.
void PrintTo(const MenuEntry& e, std::ostream* os) {
    *os << "{depth " << e.depth << ", type 0x" << std::hex << e.type << ", state 0x" << e.state << std::dec << ", id "
        << e.id << ", flags 0x" << std::hex << e.flags << std::dec << ", text \"" << utf8(e.text) << "\", help id "
        << e.help_id << "}";
}

constexpr std::uint16_t kDropDown = 0x01;
constexpr std::uint16_t kLast = 0x80;
constexpr std::uint32_t kSeparator = 0x0800;

// Flags given here replace the default, so a caller adding kLast has to repeat kDropDown, as the
// help menu does. 65535 is the id stored for an entry that opens a drop-down.
MenuEntry drop_down(const wchar_t* text, std::uint16_t flags = kDropDown) { return {0, 0, 0, 65535, flags, text, 0}; }
MenuEntry item(const wchar_t* text, std::uint32_t id, std::uint16_t flags = 0, std::uint32_t type = 0) {
    return {1, type, 0, id, flags, text, 0};
}
MenuEntry separator() { return {1, kSeparator, 0, 0, 0, L"", 0}; }

// Built on the first call and returned by reference. Each drop-down is followed at once by its
// items, the order in which read_menu_level appends them.
const std::vector<MenuEntry>& expected_menu() {
    static const std::vector<MenuEntry> menu = {
        drop_down(L"&Fichier"),
        item(L"&Nouveau\tCtrl+N", 57600),
        item(L"&Ouvrir...\tCtrl+O", 57601),
        item(L"&Enregistrer\tCtrl+S", 57603),
        item(L"Enregistrer &sous...", 57604),
        separator(),
        item(L"&Imprimer...\tCtrl+P", 57607),
        item(L"&Aperçu avant impression", 57609),
        item(L"&Configuration de l'impression...", 57606),
        separator(),
        item(L"Fichier récent", 57616),
        separator(),
        item(L"&Quitter", 57665, kLast),
        drop_down(L"&Edition"),
        item(L"&Annuler\tCtrl+Z", 57643),
        separator(),
        item(L"&Couper\tCtrl+X", 57635),
        item(L"C&opier\tCtrl+C", 57634),
        item(L"Co&ller\tCtrl+V", 57637, kLast),
        drop_down(L"&Affichage"),
        item(L"&barre d'outils", 59392),
        item(L"&barre d'état", 59393, kLast),
        drop_down(L"&Option"),
        item(L"A propos de Option &1\tCTRL+P", 32772),
        item(L"A propos de Option &2\tCTRL+O", 32773),
        item(L"Ajout Forme", 57664, kLast, 0x6000), // right-justify and right-to-left order
        drop_down(L"&Aide", kDropDown | kLast),
        item(L"&À propos de Zel...", 57664, kLast),
    };
    return menu;
}

// Reads one level of a MENUEX item list, appending the items in stored order.
void read_menu_level(Reader& r, int depth, std::vector<MenuEntry>& out) {
    for (;;) {
        MenuEntry e;
        e.depth = depth;
        e.type = r.u32();
        e.state = r.u32();
        e.id = r.u32();
        e.flags = r.u16();
        e.text = r.wstr();
        r.align4();
        // Stored only after an entry that opens a drop-down; reading it for a plain item would
        // swallow the next item's type.
        e.help_id = (e.flags & kDropDown) ? r.u32() : 0;
        // Leaves before the push, so a half-read entry is not kept. The cap ends the walk on data
        // that never sets kLast, and callers up the recursion stop at this same test.
        if (!r.ok() || out.size() > 100)
            return;
        out.push_back(e);
        // The children come before the kLast test because the last drop-down, with flags 0x81,
        // still has its own items to read.
        if (e.flags & kDropDown)
            read_menu_level(r, depth + 1, out);
        if (e.flags & kLast)
            return;
    }
}

} // namespace

TEST(Menu, Menu128) {
    auto data = load_resource(RT_MENU, 128);
    ASSERT_TRUE(data) << "menu 128 (French) is missing";
    Reader r(*data);
    EXPECT_EQ(r.u16(), 1) << "version (MENUEX)";
    EXPECT_EQ(r.u16(), 4) << "offset of the item list";
    EXPECT_EQ(r.u32(), 0u) << "help id of the menu";
    std::vector<MenuEntry> items;
    read_menu_level(r, 0, items);
    EXPECT_TRUE(r.ok()) << "menu data ends early";
    const auto& expected = expected_menu();
    // Runs to the longer of the two lists, so missing and extra items are each reported by name
    // and neither list is indexed past its end.
    for (std::size_t i = 0; i < std::max(items.size(), expected.size()); ++i) {
        if (i >= items.size()) {
            ADD_FAILURE() << "missing item " << i << ": " << testing::PrintToString(expected[i]);
        } else if (i >= expected.size()) {
            ADD_FAILURE() << "extra item " << i << ": " << testing::PrintToString(items[i]);
        } else {
            EXPECT_EQ(items[i], expected[i]) << "item " << i;
        }
    }
    EXPECT_EQ(r.pos(), data->size()) << "data after the last item";
}

TEST(Accelerators, Accelerators128) {
    struct Entry {
        std::uint16_t flags, key, command;
    };
    // The flag bits are 0x01 virtual key, 0x04 Shift, 0x08 Ctrl, 0x10 Alt and 0x80 last entry.
    // 0x85 with key 0x75 is thus Shift+F6 and closes the table.
    const Entry expected[14] = {
        {0x09, 'N', 57600},  {0x09, 'O', 57601},  {0x09, 'S', 57603},  {0x09, 'P', 57607},  {0x09, 'E', 57643},
        {0x09, 'X', 57635},  {0x09, 'P', 57634},  {0x09, 'V', 57637},  {0x11, 0x08, 57643}, {0x05, 0x2E, 57635},
        {0x09, 0x2D, 57634}, {0x05, 0x2D, 57637}, {0x01, 0x75, 57680}, {0x85, 0x75, 57681},
    };
    auto data = load_resource(RT_ACCELERATOR, 128);
    ASSERT_TRUE(data) << "accelerator table 128 (French) is missing";
    ASSERT_EQ(data->size(), 14u * 8);
    Reader r(*data);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        EXPECT_EQ(r.u16(), expected[i].flags) << "flags";
        EXPECT_EQ(r.u16(), expected[i].key) << "key";
        EXPECT_EQ(r.u16(), expected[i].command) << "command";
        EXPECT_EQ(r.u16(), 0) << "padding";
    }
}

// Four header words and ten items make 14 words, or 28 bytes. The item count includes the two
// separators; the other eight match the eight pictures in bitmap 128, each 16 x 15.
TEST(Toolbar, Toolbar128) {
    const std::uint16_t expected[14] = {
        1,     16,    15,    10, // version, image width, height, item count
        57600, 57601, 57603, 0,  // new, open, save, separator
        57635, 57634, 57637, 0,  // cut, copy, paste, separator
        57607, 57664,            // print, about
    };
    auto data = load_resource(MAKEINTRESOURCEW(241), 128);
    ASSERT_TRUE(data) << "toolbar 128 (type 241, French) is missing";
    ASSERT_EQ(data->size(), 28u);
    Reader r(*data);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(r.u16(), expected[i]) << "word " << i;
}

// Dialog templates 100 (About box) and 130 (thickness dialog), DLGTEMPLATEEX.
#include <gtest/gtest.h>

#include <sstream>

#include <optional>
#include <string>
#include <vector>

#include "resource_reader.h"

using namespace zeltest;

namespace {

// Holds the compiled dialog templates to tables of expected values. Each test passes one table to
// the checker, which loads the template of that number and walks its bytes from start to end with
// a single reader. Each read moves the reader on, so the checks must stay in the order in which
// the template stores its fields. Most mismatches are reported without stopping, while a missing
// resource or one that ends early stops the check of that dialog.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// A class or text field as a failure message shows it: a number, or the quoted name.
std::string describe(const NameOrOrdinal& field) {
    std::ostringstream out;
    if (field.is_ordinal)
        out << "number 0x" << std::hex << field.ordinal;
    else
        out << '"' << utf8(field.name) << '"';
    return out.str();
}

struct ExpectedControl {
    const char* what;
    std::uint32_t id;
    // Chooses how the class is compared: non-zero means the template must store this ordinal, 0
    // means it must store class_name, which then cannot be null.
    WORD class_ordinal;               // 0: a class name instead
    const wchar_t* class_name;        // used when class_ordinal is 0
    // When set, it takes precedence and text is not looked at.
    std::optional<WORD> text_ordinal; // a resource number as text (the icon)
    // L"" is not the same as nullptr: it demands an empty text, as for the edit field and the
    // slider.
    const wchar_t* text;              // nullptr: any non-empty text
    short x, y, cx, cy;
    std::uint32_t style;
};

struct ExpectedDialog {
    WORD number;
    std::uint32_t style;
    short cx, cy;
    const wchar_t* caption;
    WORD weight;
    std::vector<ExpectedControl> controls;
};

void check_dialog(const ExpectedDialog& d) {
    auto data = load_resource(RT_DIALOG, d.number);
    ASSERT_TRUE(data) << "dialog " << d.number << " (French) is missing";
    Reader r(*data);
    // Version 1 followed by 0xFFFF marks the extended layout, where help id and extended style
    // come before the style. The older DLGTEMPLATE begins with the style itself.
    EXPECT_EQ(r.u16(), 1) << "version (DLGTEMPLATEEX)";
    EXPECT_EQ(r.u16(), 0xFFFF) << "signature (DLGTEMPLATEEX)";
    EXPECT_EQ(r.u32(), 0u) << "help id";
    EXPECT_EQ(r.u32(), 0u) << "extended style";
    EXPECT_EQ(r.u32(), d.style) << "style";
    const WORD count = r.u16();
    EXPECT_EQ(count, d.controls.size()) << "control count";
    EXPECT_EQ(r.i16(), 0) << "x";
    EXPECT_EQ(r.i16(), 0) << "y";
    EXPECT_EQ(r.i16(), d.cx) << "width";
    EXPECT_EQ(r.i16(), d.cy) << "height";
    // A field that is absent reads as an empty name, so both an ordinal and a non-empty name count
    // as a menu here.
    NameOrOrdinal menu = read_name_or_ordinal(r);
    EXPECT_TRUE(!menu.is_ordinal && menu.name.empty()) << "the dialog has a menu";
    NameOrOrdinal window_class = read_name_or_ordinal(r);
    EXPECT_TRUE(!window_class.is_ordinal && window_class.name.empty()) << "the dialog has its own window class";
    EXPECT_EQ(r.wstr(), d.caption) << "caption";
    // The font fields exist only when the style includes DS_SETFONT (0x40), as 0x80C800C8 does.
    // For a dialog without it, everything from here on would be misread.
    EXPECT_EQ(r.u16(), 8) << "font size";
    EXPECT_EQ(r.u16(), d.weight) << "font weight";
    EXPECT_EQ(r.u8(), 0) << "italic";
    EXPECT_EQ(r.u8(), 1) << "character set";
    EXPECT_EQ(r.wstr(), L"MS Shell Dlg") << "font face";
    ASSERT_TRUE(r.ok()) << "header ends early";

    // The smaller count bounds the loop, so a wrong control count, already reported, neither
    // indexes past the table nor reads controls the template lacks.
    for (std::size_t i = 0; i < std::min<std::size_t>(count, d.controls.size()); ++i) {
        const ExpectedControl& c = d.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " (" + c.what + ")");
        // Controls start on 4-byte boundaries, and the variable-length strings before them can end
        // off one. Without this, padding would be read as the help id.
        r.align4();
        EXPECT_EQ(r.u32(), 0u) << "help id";
        EXPECT_EQ(r.u32(), 0u) << "extended style";
        EXPECT_EQ(r.u32(), c.style) << "style";
        EXPECT_EQ(r.i16(), c.x) << "x";
        EXPECT_EQ(r.i16(), c.y) << "y";
        EXPECT_EQ(r.i16(), c.cx) << "width";
        EXPECT_EQ(r.i16(), c.cy) << "height";
        EXPECT_EQ(r.u32(), c.id) << "identifier";
        NameOrOrdinal cls = read_name_or_ordinal(r);
        if (c.class_ordinal) {
            // The predefined classes are stored as their ordinals, as the system's own templates do.
            EXPECT_TRUE(cls.is_ordinal && cls.ordinal == c.class_ordinal)
                << "class: expected ordinal 0x" << std::hex << c.class_ordinal << ", got " << describe(cls);
        } else {
            EXPECT_FALSE(cls.is_ordinal) << "class stored as an ordinal";
            EXPECT_EQ(cls.name, c.class_name) << "class name";
        }
        NameOrOrdinal text = read_name_or_ordinal(r);
        if (c.text_ordinal) {
            EXPECT_TRUE(text.is_ordinal && text.ordinal == *c.text_ordinal)
                << "text: expected resource number " << *c.text_ordinal << ", got " << describe(text);
        } else if (c.text) {
            EXPECT_FALSE(text.is_ordinal) << "text stored as a number";
            EXPECT_EQ(text.name, c.text) << "text";
        } else {
            EXPECT_FALSE(text.is_ordinal || text.name.empty()) << "text is empty";
        }
        WORD extra = r.u16();
        EXPECT_EQ(extra, 0) << "creation data";
        // Skips any creation data, so that an unexpected block fails once and the next control is
        // still read from its start.
        r.seek(r.pos() + extra);
        ASSERT_TRUE(r.ok()) << "control data ends early";
    }
    r.align4();
    // Both sides are rounded up to 4, so padding at the end does not matter: an end at 118 matches
    // a size of 118 or 120 (both give 120), but not 121 (124).
    EXPECT_EQ((r.pos() + 3) & ~std::size_t{3}, (data->size() + 3) & ~std::size_t{3}) << "data after the last control";
}

} // namespace

TEST(Dialog, AboutBox100) {
    check_dialog({
        100,
        0x80C800C8, // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS
        235,
        55,
        L"À propos de Zel",
        0,
        {
            {"icon", 0xFFFFFFFF, kStatic, nullptr, WORD{128}, nullptr, 11, 17, 20, 20, 0x50000003},
            {"version line", 0xFFFFFFFF, kStatic, nullptr, std::nullopt, L"Zel version\u00A01.0", 40, 10, 119, 8,
             0x50020080},
            {"copyright line", 0xFFFFFFFF, kStatic, nullptr, std::nullopt, nullptr, 40, 25, 119, 8, 0x50020000},
            {"OK", 1, kButton, nullptr, std::nullopt, L"OK", 178, 7, 50, 16, 0x50030001},
        },
    });
}

// The slider has no predefined class ordinal, hence the 0 and the class name.
TEST(Dialog, Thickness130) {
    check_dialog({
        130,
        0x80C800C8,
        276,
        97,
        L"Dialog",
        400,
        {
            {"OK", 1, kButton, nullptr, std::nullopt, L"OK", 219, 7, 50, 14, 0x50010001},
            {"Annuler", 2, kButton, nullptr, std::nullopt, L"Annuler", 219, 24, 50, 14, 0x50010000},
            {"label", 0xFFFFFFFF, kStatic, nullptr, std::nullopt, L"Epaisseur", 30, 25, 32, 8, 0x50020000},
            {"edit field", 1000, kEdit, nullptr, std::nullopt, L"", 62, 22, 66, 12, 0x50810080},
            {"slider", 1001, 0, L"msctls_trackbar32", std::nullopt, L"", 69, 43, 58, 6, 0x50010018},
        },
    });
}

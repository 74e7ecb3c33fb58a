// The framework's standard resources beside the program's own: the cursors (context help, the
// preview's magnifier, panning with the wheel button), its two small pictures and the two dialog
// templates no other test reads.
#include <gtest/gtest.h>

#include "resource_reader.h"

using namespace zeltest;

namespace {

struct ExpectedCursor {
    const char* what;
    WORD number;
    WORD hot_x, hot_y;
};

const ExpectedCursor kCursors[] = {
    {"context help", 30977, 0, 0},
    {"magnifier", 30978, 10, 10},
    {"pan up", 30998, 15, 15},
    {"pan up-right", 30999, 15, 15},
    {"pan right", 31000, 15, 15},
    {"pan down-right", 31001, 15, 15},
    {"pan down", 31002, 15, 15},
    {"pan down-left", 31003, 15, 15},
    {"pan left", 31004, 15, 15},
    {"pan up-left", 31005, 15, 15},
    {"pan at rest, both ways", 31006, 15, 15},
    {"pan at rest, horizontal", 31007, 15, 15},
    {"pan at rest, vertical", 31008, 15, 15},
    {"pan origin, both ways", 31009, 15, 15},
    {"pan origin, horizontal", 31010, 15, 15},
    {"pan origin, vertical", 31011, 15, 15},
};

// A group of one 32 x 32 black-and-white image whose hot spot is the expected pixel.
TEST(FrameworkResources, CursorsAreOneBlackAndWhite32By32ImageWithTheirHotSpot) {
    for (const ExpectedCursor& cursor : kCursors) {
        SCOPED_TRACE(std::string(cursor.what) + " " + std::to_string(cursor.number));
        auto group = load_resource(RT_GROUP_CURSOR, cursor.number);
        ASSERT_TRUE(group) << "cursor group missing";
        Reader g(*group);
        EXPECT_EQ(g.u16(), 0) << "reserved";
        EXPECT_EQ(g.u16(), 2) << "type: cursor";
        ASSERT_EQ(g.u16(), 1) << "image count";
        EXPECT_EQ(g.u16(), 32) << "width";
        EXPECT_EQ(g.u16(), 64) << "height of colour and mask together";
        EXPECT_EQ(g.u16(), 1) << "planes";
        EXPECT_EQ(g.u16(), 1) << "bits per pixel";
        const std::uint32_t bytes = g.u32();
        const WORD image_number = g.u16();
        ASSERT_TRUE(g.ok());

        auto image = load_resource(RT_CURSOR, image_number);
        ASSERT_TRUE(image) << "cursor image " << image_number << " missing";
        EXPECT_EQ(image->size(), bytes) << "the group's size of its image";
        Reader r(*image);
        EXPECT_EQ(r.u16(), cursor.hot_x) << "hot spot x";
        EXPECT_EQ(r.u16(), cursor.hot_y) << "hot spot y";
        EXPECT_EQ(r.u32(), 40u) << "header size";
        EXPECT_EQ(r.u32(), 32u) << "width";
        EXPECT_EQ(r.u32(), 64u) << "height of colour and mask together";
        EXPECT_EQ(r.u16(), 1) << "planes";
        EXPECT_EQ(r.u16(), 1) << "bits per pixel";
        // Header, two colours, then 32 rows of colour bits and 32 rows of mask, 4 bytes each.
        EXPECT_EQ(image->size(), 4u + 40 + 8 + 2 * 32 * 4) << "image size";
        EXPECT_TRUE(r.ok());
    }
}

TEST(FrameworkResources, TwoSmallSixteenColourPictures) {
    for (WORD number : {30994, 30996}) {
        SCOPED_TRACE(number);
        auto bitmap = load_resource(RT_BITMAP, number);
        ASSERT_TRUE(bitmap) << "bitmap missing";
        Reader r(*bitmap);
        EXPECT_EQ(r.u32(), 40u) << "header size";
        EXPECT_EQ(r.u32(), 13u) << "width";
        EXPECT_EQ(r.u32(), 13u) << "height";
        EXPECT_EQ(r.u16(), 1) << "planes";
        EXPECT_EQ(r.u16(), 4) << "bits per pixel";
        // Header, sixteen colours, 13 rows of 8 bytes.
        EXPECT_EQ(bitmap->size(), 40u + 64 + 13 * 8);
        EXPECT_TRUE(r.ok());
    }
}

struct Control {
    std::uint32_t style;
    std::uint32_t id;
    NameOrOrdinal klass;
    NameOrOrdinal text;
};

struct Dialog {
    std::uint32_t style = 0;
    std::wstring caption;
    std::vector<Control> controls;
};

// Reads a DLGTEMPLATEEX with a font, as windres writes them.
std::optional<Dialog> read_dialog(WORD number) {
    auto data = load_resource(RT_DIALOG, number);
    if (!data)
        return std::nullopt;
    Reader r(*data);
    Dialog d;
    r.u16(), r.u16(), r.u32(), r.u32(); // version, signature, help id, extended style
    d.style = r.u32();
    const WORD count = r.u16();
    r.i16(), r.i16(), r.i16(), r.i16(); // x, y, cx, cy
    read_name_or_ordinal(r);            // menu
    read_name_or_ordinal(r);            // class
    d.caption = r.wstr();
    r.u16(), r.u16(), r.u8(), r.u8(); // point size, weight, italic, character set
    r.wstr();                         // face
    for (WORD i = 0; i < count; ++i) {
        r.align4();
        Control c;
        r.u32(), r.u32(); // help id, extended style
        c.style = r.u32();
        r.i16(), r.i16(), r.i16(), r.i16(); // x, y, cx, cy
        c.id = r.u32();
        c.klass = read_name_or_ordinal(r);
        c.text = read_name_or_ordinal(r);
        r.seek(r.pos() + r.u16()); // creation data
        d.controls.push_back(c);
    }
    if (!r.ok())
        return std::nullopt;
    return d;
}

TEST(FrameworkResources, DocumentTypeChoiceIsAListWithOkAndCancel) {
    auto dialog = read_dialog(30721);
    ASSERT_TRUE(dialog) << "dialog 30721 missing or unreadable";
    EXPECT_TRUE(dialog->style & WS_CAPTION);
    EXPECT_TRUE(dialog->style & DS_MODALFRAME);
    constexpr WORD kButton = 0x80, kListBox = 0x83;
    int lists = 0;
    bool ok = false, cancel = false;
    for (const Control& c : dialog->controls) {
        if (c.klass.is_ordinal && c.klass.ordinal == kListBox) {
            ++lists;
            EXPECT_TRUE(c.style & WS_TABSTOP) << "the list takes the keyboard";
        }
        if (c.klass.is_ordinal && c.klass.ordinal == kButton) {
            ok = ok || (c.id == IDOK && (c.style & 0xF) == BS_DEFPUSHBUTTON);
            cancel = cancel || c.id == IDCANCEL;
        }
    }
    EXPECT_EQ(lists, 1) << "one list of document types";
    EXPECT_TRUE(ok) << "OK, the default button";
    EXPECT_TRUE(cancel) << "Cancel";
}

TEST(FrameworkResources, EmptyTemplateHasNoControls) {
    auto dialog = read_dialog(30734);
    ASSERT_TRUE(dialog) << "dialog 30734 missing or unreadable";
    EXPECT_TRUE(dialog->controls.empty());
}

} // namespace

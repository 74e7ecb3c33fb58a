// Icons, the toolbar's picture strip, the version block and the manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "resource_reader.h"

using namespace zeltest;

namespace icon_cases {

// Each row is checked twice, by check_icon_group against the group's directory entry and by
// check_icon_image against the image, so a directory that disagrees with its image fails one of
// them.
struct IconImage {
    int width; // also the height
    int bits;
    // The directory keeps this in one byte: 16 fits for the 4-bit images, while those with 256
    // colours or more hold 0.
    int colour_count;
    std::uint32_t bytes;
    WORD icon_number;
    // Either 0, which an uncompressed bitmap may hold, or colour plus mask: for icon 10, 16 * 32 +
    // 4 * 32 = 640.
    std::uint32_t size_field; // image-size field of the BITMAPINFOHEADER
};

// Main icon, group 128: nine images in this order.
constexpr std::array<IconImage, 9> kMainIcon = {{
    {48, 4, 16, 1640, 1, 0},
    {32, 4, 16, 744, 2, 0},
    {16, 4, 16, 296, 3, 0},
    {48, 8, 0, 3752, 4, 0},
    {32, 8, 0, 2216, 5, 0},
    {16, 8, 0, 1384, 6, 0},
    {48, 24, 0, 7336, 7, 0},
    {32, 24, 0, 3240, 8, 0},
    {16, 24, 0, 872, 9, 0},
}};

// Document icon, group 129: its images' size field counts colour bitmap plus mask.
constexpr std::array<IconImage, 2> kDocumentIcon = {{
    {32, 4, 16, 744, 10, 640},
    {16, 4, 16, 296, 11, 192},
}};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IconImage; elsewhere a failing case would show the struct's raw bytes.
inline void PrintTo(const IconImage& e, std::ostream* os) {
    *os << "icon " << e.icon_number << ", " << e.width << "x" << e.width << " at " << e.bits << " bits, " << e.bytes
        << " bytes";
}

} // namespace icon_cases

using icon_cases::IconImage;
using icon_cases::kDocumentIcon;
using icon_cases::kMainIcon;

namespace {

// Bitmap rows are padded to whole 32-bit words. A mask row 48 pixels wide gives (48 + 31) / 32 = 2
// words, thus 8 bytes, though its bits would fit in 6.
std::uint32_t row_bytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// N comes from the table, so the expected count and size follow its rows. The function returns
// nothing because the ASSERT macros leave it with a plain return.
template <std::size_t N> void check_icon_group(WORD group, const std::array<IconImage, N>& expected) {
    auto data = load_resource(RT_GROUP_ICON, group);
    ASSERT_TRUE(data) << "icon group " << group << " (French) is missing";
    // 6 bytes of header and 14 for each entry: 132 bytes for the nine main images, 34 for the two
    // of the document icon. An exact match also rules out bytes after the last entry.
    ASSERT_EQ(data->size(), 6 + 14 * N) << "icon group " << group << " size";
    Reader r(*data);
    EXPECT_EQ(r.u16(), 0) << "reserved";
    EXPECT_EQ(r.u16(), 1) << "type (icon)";
    EXPECT_EQ(r.u16(), N) << "image count";
    for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const IconImage& e = expected[i];
        EXPECT_EQ(r.u8(), e.width) << "width";
        EXPECT_EQ(r.u8(), e.width) << "height";
        EXPECT_EQ(r.u8(), e.colour_count) << "colour count";
        EXPECT_EQ(r.u8(), 0) << "reserved";
        EXPECT_EQ(r.u16(), 1) << "planes";
        EXPECT_EQ(r.u16(), e.bits) << "bits per pixel";
        EXPECT_EQ(r.u32(), e.bytes) << "bytes";
        EXPECT_EQ(r.u16(), e.icon_number) << "icon resource";
    }
    EXPECT_TRUE(r.ok());
}

void check_icon_image(const IconImage& e) {
    auto data = load_resource(RT_ICON, e.icon_number);
    ASSERT_TRUE(data) << "icon " << e.icon_number << " (French) is missing";
    // Has to end the check before the comparison below, which reads four bytes from the start
    // without looking at the size.
    ASSERT_GE(data->size(), 8u);
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(std::equal(std::begin(kPng), std::end(kPng), data->begin())) << "stored as PNG";
    ASSERT_EQ(data->size(), e.bytes) << "byte count";

    // A palette takes 4 bytes a colour: 64 bytes at 4 bits, 1024 at 8 bits and none at 24 bits,
    // where the pixels hold their colours directly.
    const std::uint32_t palette = e.bits == 4 ? 16 * 4 : e.bits == 8 ? 256 * 4 : 0;
    const std::uint32_t colour = row_bytes(e.width, e.bits) * e.width;
    const std::uint32_t mask = row_bytes(e.width, 1) * e.width;
    // This tests the table above rather than the resource. Icon 1, 48 pixels at 4 bits, has 40 +
    // 64 + 24 * 48 + 8 * 48 = 1640 bytes.
    EXPECT_EQ(40 + palette + colour + mask, e.bytes) << "parts do not add up";

    Reader r(*data);
    EXPECT_EQ(r.u32(), 40u) << "header size";
    EXPECT_EQ(static_cast<std::int32_t>(r.u32()), e.width) << "width";
    EXPECT_EQ(static_cast<std::int32_t>(r.u32()), 2 * e.width) << "height (twice, with the mask)";
    EXPECT_EQ(r.u16(), 1) << "planes";
    EXPECT_EQ(r.u16(), e.bits) << "bits per pixel (no alpha channel)";
    EXPECT_EQ(r.u32(), 0u) << "compression";
    EXPECT_EQ(r.u32(), e.size_field) << "image size field";
    EXPECT_EQ(r.u32(), 0u) << "horizontal resolution";
    EXPECT_EQ(r.u32(), 0u) << "vertical resolution";
    EXPECT_EQ(r.u32(), 0u) << "colours used";
    EXPECT_EQ(r.u32(), 0u) << "colours important";
    EXPECT_TRUE(r.ok());
}

// Names may hold just letters, digits and underscores and must differ within a suite, which the
// icon number ensures. The first row becomes Icon1_48x48_4bpp.
std::string icon_case_name(const testing::TestParamInfo<IconImage>& info) {
    const IconImage& e = info.param;
    return "Icon" + std::to_string(e.icon_number) + "_" + std::to_string(e.width) + "x" + std::to_string(e.width) +
           "_" + std::to_string(e.bits) + "bpp";
}

} // namespace

// One fixture lets both tables run the same Layout test with each row as its own case, so a fatal
// check in one image leaves the others running.
class IconImageTest : public testing::TestWithParam<IconImage> {};

TEST(IconGroup, MainIcon128) { check_icon_group(128, kMainIcon); }

TEST(IconGroup, DocumentIcon129) { check_icon_group(129, kDocumentIcon); }

// Windows shows a program file with its first icon group, and numbered groups are kept in
// ascending order, so a new group below 128 would take the main icon's place.
TEST(IconGroup, MainIconIsTheLowestNumberedGroup) {
    auto numbers = resource_numbers(RT_GROUP_ICON);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), 128);
    EXPECT_EQ(std::set<WORD>(numbers.begin(), numbers.end()), (std::set<WORD>{128, 129}));
}

// Numbers 1 to 9 belong to the main icon, 10 and 11 to the document icon; an image that no table
// row covers would show up here.
TEST(IconGroup, NoIconBeyondEleven) {
    auto numbers = resource_numbers(RT_ICON);
    EXPECT_EQ(std::set<WORD>(numbers.begin(), numbers.end()), (std::set<WORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_P(IconImageTest, Layout) { check_icon_image(GetParam()); }

INSTANTIATE_TEST_SUITE_P(MainIcon, IconImageTest, testing::ValuesIn(kMainIcon), icon_case_name);
INSTANTIATE_TEST_SUITE_P(DocumentIcon, IconImageTest, testing::ValuesIn(kDocumentIcon), icon_case_name);

// The standard 16 colours as stored in a palette: blue, green, red, zero.
constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
}; // as 0x00RRGGBB, which is the little-endian reading of blue, green, red, 0

TEST(ToolbarBitmap, Bitmap128Header) {
    auto data = load_resource(RT_BITMAP, 128);
    ASSERT_TRUE(data) << "bitmap 128 (French) is missing";
    // 40 bytes of header, 16 * 4 of palette and 15 rows of 64 bytes: 40 + 64 + 960 = 1064.
    ASSERT_EQ(data->size(), 1064u);
    Reader r(*data);
    EXPECT_EQ(r.u32(), 40u) << "header size";
    EXPECT_EQ(static_cast<std::int32_t>(r.u32()), 128) << "width";
    EXPECT_EQ(static_cast<std::int32_t>(r.u32()), 15) << "height (positive: bottom row first)";
    EXPECT_EQ(r.u16(), 1) << "planes";
    EXPECT_EQ(r.u16(), 4) << "bits per pixel";
    EXPECT_EQ(r.u32(), 0u) << "compression";
    EXPECT_EQ(r.u32(), 960u) << "image size";
    EXPECT_EQ(r.u32(), 0u) << "horizontal resolution";
    EXPECT_EQ(r.u32(), 0u) << "vertical resolution";
    EXPECT_EQ(r.u32(), 0u) << "colours used";
    EXPECT_EQ(r.u32(), 0u) << "colours important";
    for (std::size_t i = 0; i < kStandardPalette.size(); ++i)
        EXPECT_EQ(r.u32(), kStandardPalette[i]) << "palette entry " << i;
    // Bitmap128Pixels indexes the bytes from 104 without parsing the header, so this offset has to
    // hold for it.
    EXPECT_EQ(r.pos(), 104u);
    EXPECT_TRUE(r.ok());
}

TEST(ToolbarBitmap, Bitmap128Pixels) {
    auto data = load_resource(RT_BITMAP, 128);
    ASSERT_TRUE(data) << "bitmap 128 (French) is missing";
    // This is the bounds check for the lambda below: its highest index, for pixel (127, 0), is 104
    // + 14 * 64 + 63 = 1063.
    ASSERT_EQ(data->size(), 1064u);
    // Pixel (x, y), y from the top; rows are stored bottom first, 64 bytes each,
    // the high half of a byte being the left pixel.
    auto pixel = [&](int x, int y) {
        // Pixel (17, 0) lies in the last stored row, at 104 + 14 * 64 + 8 = 1008, and being odd
        // takes the low half.
        std::uint8_t byte = (*data)[104 + (14 - y) * 64 + x / 2];
        return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    const std::set<int> allowed = {0, 3, 4, 7, 8, 11, 15};
    static const char* const kImages[] = {"new", "open", "save", "cut", "copy", "paste", "print", "about"};
    for (int image = 0; image < 8; ++image) {
        SCOPED_TRACE(std::string("toolbar image ") + std::to_string(image) + " (" + kImages[image] + ")");
        const int left = 16 * image;
        for (int y = 0; y < 15; ++y)
            for (int x = left; x < left + 16; ++x)
                EXPECT_TRUE(allowed.count(pixel(x, y)))
                    << "palette entry " << pixel(x, y) << " at (" << x << ", " << y << ")";
        // The background, light grey entry 7, shows in every corner.
        for (auto [x, y] : {std::pair{left, 0}, {left + 15, 0}, {left, 14}, {left + 15, 14}})
            EXPECT_EQ(pixel(x, y), 7) << "corner (" << x << ", " << y << ")";
    }
}

namespace {

// One node of the version tree: length, value length, type, key, then value and children.
struct VersionNode {
    std::size_t start = 0;
    WORD length = 0;
    // Counts bytes in a binary node (type 0) but characters in a text node (type 1).
    WORD value_length = 0;
    WORD type = 0;
    std::wstring key;
    std::size_t value_start = 0;
    // Leaves out the padding before the next node, so a reader placed here must be aligned before
    // it reads on.
    std::size_t end = 0; // start + length
};

// Leaves the reader at the value, or at the first child where there is no value. The FileVersion
// node has 6 bytes of numbers and 24 of key, padded from 30 to 32, then 16 of value: length 48. A
// short read shows up only in the reader's ok().
VersionNode read_node(Reader& r) {
    VersionNode n;
    n.start = r.pos();
    n.length = r.u16();
    n.value_length = r.u16();
    n.type = r.u16();
    n.key = r.wstr();
    r.align4();
    n.value_start = r.pos();
    n.end = n.start + n.length;
    return n;
}

} // namespace

// Walks the tree once in stored order with a single reader, so a node in another place fails even
// when its content is right.
TEST(VersionBlock, Version1) {
    auto data = load_resource(RT_VERSION, 1);
    ASSERT_TRUE(data) << "version resource 1 (French) is missing";
    Reader r(*data);

    VersionNode root = read_node(r);
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    EXPECT_EQ(root.length, data->size()) << "root length";
    EXPECT_EQ(root.value_length, 52) << "fixed part size";
    EXPECT_EQ(root.type, 0) << "root type (binary)";

    const std::uint32_t fixed[13] = {
        0xFEEF04BD,             // signature
        0x00010000,             // structure version
        0x00010000, 0x00000001, // file version 1.0.0.1
        0x00010000, 0x00000001, // product version 1.0.0.1
        0x3F,                   // flags mask
        0x1,                    // flags: debug
        0x4,                    // 32-bit Windows
        0x1,                    // application
        0,                      // subtype
        0,          0,          // date
    };
    static const char* const kFixedNames[13] = {"signature",
                                                "structure version",
                                                "file version (high)",
                                                "file version (low)",
                                                "product version (high)",
                                                "product version (low)",
                                                "flags mask",
                                                "flags",
                                                "operating system",
                                                "file type",
                                                "file subtype",
                                                "file date (high)",
                                                "file date (low)"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(r.u32(), fixed[i]) << kFixedNames[i];
    r.align4();

    VersionNode strings = read_node(r);
    EXPECT_EQ(strings.key, L"StringFileInfo");
    EXPECT_EQ(strings.value_length, 0);
    EXPECT_EQ(strings.type, 1);

    VersionNode table = read_node(r);
    // Language 0x040C and code page 0x04E4, which is 1252: the same pair that the Translation
    // value must give at the end.
    EXPECT_EQ(table.key, L"040c04e4") << "string table key";
    EXPECT_EQ(table.value_length, 0);
    EXPECT_EQ(table.type, 1);
    EXPECT_LE(table.end, strings.end) << "string table overruns StringFileInfo";

    struct Expected {
        const wchar_t* key;
        std::wstring value; // empty: only the length is fixed
        WORD length;        // characters with the terminating zero
    };
    // In stored order, since the loop reads each node once and does not search by key.
    const Expected expected[] = {
        {L"CompanyName", L"TODO\u00A0: <Nom de la soci\u00E9t\u00E9>", 27},
        {L"FileDescription", L"TODO\u00A0: <Description de fichier>", 32},
        {L"FileVersion", L"1.0.0.1", 8},
        {L"InternalName", L"Zel.exe", 8},
        {L"LegalCopyright", L"", 54},
        {L"OriginalFilename", L"Zel.exe", 8},
        {L"ProductName", L"TODO\u00A0: <Nom du produit>", 24},
        {L"ProductVersion", L"1.0.0.1", 8},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(utf8(e.key));
        r.align4();
        // Beyond the table's end lies VarFileInfo, so a missing string stops the test here instead
        // of having that node read as text.
        ASSERT_LT(r.pos(), table.end) << "value missing";
        VersionNode v = read_node(r);
        EXPECT_EQ(v.key, e.key);
        EXPECT_EQ(v.type, 1) << "type (text)";
        EXPECT_EQ(v.value_length, e.length) << "value length in characters";
        std::wstring value = r.wstr();
        EXPECT_EQ(r.pos() - v.value_start, 2u * v.value_length) << "value with its zero";
        EXPECT_EQ(v.length, r.pos() - v.start) << "node length";
        if (!e.value.empty()) {
            EXPECT_EQ(value, e.value);
        } else {
            // The copyright placeholder: "TODO", a no-break space, ": <", text, ">".
            EXPECT_EQ(value.rfind(L"TODO\u00A0: <", 0), 0u) << utf8(value);
            EXPECT_EQ(value.back(), L'>') << utf8(value);
            EXPECT_EQ(value.size(), 53u) << utf8(value);
        }
        // Goes on from the node's stated end even if its text was read differently, so that one
        // wrong value does not shift those after it.
        r.seek(v.end);
    }
    r.align4();
    EXPECT_EQ(r.pos(), (table.end + 3) & ~std::size_t{3}) << "extra values in the string table";

    // Restarts from the stated end of StringFileInfo, so surplus strings do not spoil the checks
    // of VarFileInfo.
    r.seek((strings.end + 3) & ~std::size_t{3});
    VersionNode var = read_node(r);
    EXPECT_EQ(var.key, L"VarFileInfo");
    EXPECT_EQ(var.value_length, 0);
    EXPECT_EQ(var.type, 1);
    VersionNode translation = read_node(r);
    EXPECT_EQ(translation.key, L"Translation");
    EXPECT_EQ(translation.type, 0) << "binary";
    EXPECT_EQ(translation.value_length, 4) << "one entry";
    EXPECT_EQ(r.u16(), 0x040C) << "translation language";
    EXPECT_EQ(r.u16(), 1252) << "translation code page";
    // The 4-byte value closes the resource, so the ends of both nodes and of the data must fall on
    // the same offset, with no padding after it.
    EXPECT_EQ(translation.end, r.pos());
    EXPECT_EQ(var.end, r.pos());
    EXPECT_EQ(data->size(), r.pos()) << "data after VarFileInfo";
    EXPECT_TRUE(r.ok());
}

// Common controls 6 of the executable's own architecture: Windows refuses to start a 64-bit
// program that asks for the x86 assembly. The 32-bit manifest's bytes are fixed as shipped.
TEST(Manifest, Manifest1NamesTheExecutablesArchitecture) {
    // The result is compared byte for byte, so the byte order mark, the CRLF line ends and the
    // absence of one after the last tag all count.
    auto manifest = [](const char* architecture) {
        return std::string("\xEF\xBB\xBF"
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
                           "  <dependency>\r\n"
                           "    <dependentAssembly>\r\n"
                           "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
                           "version=\"6.0.0.0\" processorArchitecture=\"") +
               architecture +
               "\" publicKeyToken=\"6595b64144ccf1df\" "
               "language=\"*\"></assemblyIdentity>\r\n"
               "    </dependentAssembly>\r\n"
               "  </dependency>\r\n"
               "</assembly>";
    };
    WORD machine = zel_machine();
    ASSERT_TRUE(machine == IMAGE_FILE_MACHINE_I386 || machine == IMAGE_FILE_MACHINE_AMD64) << "machine " << machine;
    std::string expected = manifest(machine == IMAGE_FILE_MACHINE_I386 ? "x86" : "amd64");
    // Guards the text built above, not the resource. With amd64 it is two characters longer, so
    // the count applies to x86 alone.
    if (machine == IMAGE_FILE_MACHINE_I386) {
        EXPECT_EQ(expected.size(), 422u) << "the shipped manifest's bytes";
    }
    auto data = load_resource(RT_MANIFEST, 1, kEnglishUs);
    ASSERT_TRUE(data) << "manifest 1 (English, United States) is missing";
    EXPECT_EQ(std::string(data->begin(), data->end()), expected);
}

// Every resource the program supplies is French (0x040C), except the manifest,
// which is English (United States, 0x0409); none exists in a second language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resource_reader.h"

using namespace zeltest;

namespace {

struct Resource {
    const char* what;
    LPCWSTR type;
    WORD number;
};

std::vector<Resource> french_resources() {
    std::vector<Resource> list = {
        {"menu", RT_MENU, 128},
        {"accelerator table", RT_ACCELERATOR, 128},
        {"toolbar", MAKEINTRESOURCEW(241), 128},
        {"bitmap", RT_BITMAP, 128},
        {"icon group", RT_GROUP_ICON, 128},
        {"icon group", RT_GROUP_ICON, 129},
        {"dialog", RT_DIALOG, 100},
        {"dialog", RT_DIALOG, 130},
        {"version", RT_VERSION, 1},
        // The framework's own, English in their texts but tagged like the rest.
        {"dialog", RT_DIALOG, 30721},
        {"dialog", RT_DIALOG, 30734},
        {"bitmap", RT_BITMAP, 30994},
        {"bitmap", RT_BITMAP, 30996},
        {"cursor group", RT_GROUP_CURSOR, 30977},
        {"cursor group", RT_GROUP_CURSOR, 30978},
    };
    for (WORD pan = 30998; pan <= 31011; ++pan)
        list.push_back({"cursor group", RT_GROUP_CURSOR, pan});
    for (WORD icon = 1; icon <= 11; ++icon)
        list.push_back({"icon", RT_ICON, icon});
    // String-table blocks hold sixteen strings each: string n is in block n / 16 + 1.
    std::set<WORD> strings = {100, 128, 57344, 57345, 32772, 32773, 59392, 59393, 61184, 61190, 61202, 61203, 61445};
    for (WORD n = 59136; n <= 59141; ++n)
        strings.insert(n);
    for (WORD n = 57600; n <= 57681; ++n)
        strings.insert(n);
    std::set<WORD> blocks;
    for (WORD n : strings)
        blocks.insert(static_cast<WORD>(n / 16 + 1));
    for (WORD block : blocks)
        list.push_back({"string block", RT_STRING, block});
    return list;
}

} // namespace

TEST(Languages, InventoryIsFrench) {
    for (const Resource& res : french_resources()) {
        EXPECT_EQ(resource_languages(res.type, res.number), std::vector<WORD>{kFrench})
            << res.what << " " << res.number;
    }
}

TEST(Languages, ManifestIsEnglish) { EXPECT_EQ(resource_languages(RT_MANIFEST, 1), std::vector<WORD>{kEnglishUs}); }

// Where a printed page lands on its preview sheet: the page's 0,0 is the printable area's corner,
// in from the paper's edge, on the sheet as on the paper.
#include "framework.h"
#include "previewlayout.h"

#include <gtest/gtest.h>

TEST(PreviewSheetMapping, ThePagesCornerLiesAsFarInOnTheSheetAsOnThePaper) {
    // Letter paper at 600 dots per inch on a sheet a tenth of its size, drawn at 8,8.
    const SIZE paper{5100, 6600};
    const RECT sheet{8, 8, 8 + 510, 8 + 660};
    struct Case {
        const char* what;
        POINT offset;  // the printable area's corner, from the paper's
        POINT page;    // a point the view draws at, in printer pixels
        POINT onSheet; // where it shows
    };
    const Case cases[] = {
        {"no margin, corner", {0, 0}, {0, 0}, {8, 8}},
        {"margin, corner", {100, 150}, {0, 0}, {18, 23}},
        {"margin, a point inside", {100, 150}, {1000, 2000}, {118, 223}},
        {"margin, the paper's own corner", {100, 150}, {-100, -150}, {8, 8}},
        {"margin, the paper's far corner", {100, 150}, {5000, 6450}, {518, 668}},
    };
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    for (const Case& c : cases) {
        MapPageOntoSheet(dc.get(), paper, c.offset, sheet);
        POINT point = c.page;
        ASSERT_TRUE(LPtoDP(dc.get(), &point, 1));
        EXPECT_EQ(point.x, c.onSheet.x) << c.what;
        EXPECT_EQ(point.y, c.onSheet.y) << c.what;
    }
}

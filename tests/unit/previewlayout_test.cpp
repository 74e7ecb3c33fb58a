// The preview's geometry from numbers alone: a slot without a page sizes the sheets as its
// neighbours do but takes no room, so the pages never scroll into empty grey; and a printed page
// lands on its sheet with its 0,0 at the printable area's corner, in from the paper's edge, on the
// sheet as on the paper.
#include "framework.h"
#include "printing/previewlayout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr PaperSize kLetter{8.5, 11};
constexpr SIZE kArea{800, 600};
constexpr int kGap = PreviewLayout::kGapAtNormalDpi;

struct SheetsCase {
    int slots;
    int sheets;
    int zoom;
    int laidOut; // the sheets the content holds
};

class SheetsWithPages : public ::testing::TestWithParam<SheetsCase> {};

TEST_P(SheetsWithPages, TheContentEndsWithTheLastSheetWithAPageWhateverTheSlots) {
    const SheetsCase c = GetParam();
    const PreviewLayout layout(kLetter, kArea, c.slots, c.sheets, c.zoom, kGap);
    const PreviewLayout allSlots(kLetter, kArea, c.slots, c.slots, c.zoom, kGap);
    EXPECT_EQ(layout.Sheet().cx, allSlots.Sheet().cx) << "the slots size the sheets, pages or not";
    EXPECT_EQ(layout.Sheet().cy, allSlots.Sheet().cy);
    EXPECT_EQ(layout.Slots(), c.laidOut);
    const RECT last = layout.SheetRect(c.laidOut - 1);
    EXPECT_EQ(layout.Content().cx, last.right + kGap);
    EXPECT_EQ(layout.Content().cy, last.bottom + kGap);
    // Nothing lies past the last sheet: a point there belongs to it.
    const POINT beyond{layout.Content().cx + 50, kGap + 10};
    EXPECT_EQ(layout.SlotAt({last.right + kGap + 10, kGap + 10}), -1);
    EXPECT_EQ(layout.ToPage(beyond).slot, c.laidOut - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetsWithPages,
                         ::testing::Values(SheetsCase{1, 1, 1, 1}, SheetsCase{2, 2, 1, 2}, SheetsCase{2, 1, 1, 1},
                                           SheetsCase{2, 1, 3, 1}, SheetsCase{2, 2, 3, 2},
                                           SheetsCase{1, 2, 2, 1},   // never more sheets than slots
                                           SheetsCase{2, 0, 1, 1})); // page 1 is always there

TEST(SheetsWithPages, AZoomedOnePageDocumentInTwoPagesScrollsNoFurtherThanItsSheet) {
    const PreviewLayout layout(kLetter, kArea, 2, 1, 3, kGap);
    const ScrollBarChoice bars = ChooseScrollBars(layout.Content(), kArea, {17, 17});
    const PreviewViewport end = PreviewViewport(layout.Content(), bars.view, {0, 0}).ScrolledTo({LONG_MAX, 0});
    const POINT sheetRight = end.ToView({layout.SheetRect(0).right, 0});
    EXPECT_EQ(sheetRight.x, bars.view.cx - kGap) << "scrolled right to the end, the sheet's edge shows, then the gap";
}

TEST(SheetsWithPages, TheGreyAroundAndBetweenTheSheetsIsTheGapOfTheWindowsDpi) {
    // 100 %, 150 % and 200 %: the gap scales with the screen, and the sheets give it room.
    int previousWidth = INT_MAX;
    for (const int gap : {kGap, kGap * 3 / 2, kGap * 2}) {
        const PreviewLayout layout(kLetter, kArea, 2, 2, 1, gap);
        const RECT first = layout.SheetRect(0);
        const RECT second = layout.SheetRect(1);
        EXPECT_EQ(first.left, gap);
        EXPECT_EQ(first.top, gap);
        EXPECT_EQ(second.left - first.right, gap);
        EXPECT_EQ(layout.Content().cx, second.right + gap);
        EXPECT_LE(layout.Content().cy, kArea.cy) << "the whole pages still fit at a gap of " << gap;
        EXPECT_LT(layout.Sheet().cx, previousWidth) << "a wider gap leaves narrower sheets";
        previousWidth = layout.Sheet().cx;
    }
}

} // namespace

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

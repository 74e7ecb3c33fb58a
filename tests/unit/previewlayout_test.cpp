// The preview's sheets laid out from numbers alone: a slot without a page sizes the sheets as
// its neighbours do but takes no room, so the pages never scroll into empty grey.
#include "previewlayout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr PaperSize kLetter{8.5, 11};
constexpr SIZE kArea{800, 600};
constexpr int kGap = PreviewLayout::kGap;

struct SheetsCase {
    int slots;
    int sheets;
    int zoom;
    int laidOut; // the sheets the content holds
};

class SheetsWithPages : public ::testing::TestWithParam<SheetsCase> {};

TEST_P(SheetsWithPages, TheContentEndsWithTheLastSheetWithAPageWhateverTheSlots) {
    const SheetsCase c = GetParam();
    const PreviewLayout layout(kLetter, kArea, c.slots, c.sheets, c.zoom);
    const PreviewLayout allSlots(kLetter, kArea, c.slots, c.slots, c.zoom);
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
    const PreviewLayout layout(kLetter, kArea, 2, 1, 3);
    const ScrollBarChoice bars = ChooseScrollBars(layout.Content(), kArea, {17, 17});
    const PreviewViewport end = PreviewViewport(layout.Content(), bars.view, {0, 0}).ScrolledTo({LONG_MAX, 0});
    const POINT sheetRight = end.ToView({layout.SheetRect(0).right, 0});
    EXPECT_EQ(sheetRight.x, bars.view.cx - kGap) << "scrolled right to the end, the sheet's edge shows, then the gap";
}

} // namespace

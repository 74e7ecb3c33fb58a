// The preview's button bar at any width: every button whole and in the bar, in one row while
// that fits, shrunk before it wraps, and never one left out.
#include "framework.h"
#include "printing/previewbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr BarSpacing kSpacing{5, 6, 20};
const std::vector<BarButtonWidth> kButtons(7, BarButtonWidth{66, 50});

int Rows(const BarPlacement& placement) {
    int rows = 0, top = -1;
    for (const RECT& r : placement.buttons)
        if (r.top != top) {
            ++rows;
            top = r.top;
        }
    return rows;
}

TEST(PreviewBarPlacement, EveryButtonIsWholeInsideTheBarAtEveryWidth) {
    struct Case {
        int width;
        int rows;
        int buttonWidth; // of the first button
    };
    // One row at the designed widths needs 7 * 66 + 6 * 6 + 2 * 5 = 508 pixels; at the least
    // widths 7 * 50 + 6 * 6 + 10 = 396.
    const Case cases[] = {
        {800, 1, 66}, {508, 1, 66}, {507, 1, 65}, {452, 1, 58}, {396, 1, 50},
        {395, 2, 50}, {160, 4, 50}, {62, 7, 50},  {40, 7, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        const BarPlacement placement = PlaceBarButtons(kButtons, c.width, kSpacing);
        ASSERT_EQ(placement.buttons.size(), kButtons.size()) << "no button is left out";
        EXPECT_EQ(Rows(placement), c.rows);
        EXPECT_EQ(placement.buttons.front().right - placement.buttons.front().left, c.buttonWidth);
        EXPECT_EQ(placement.height, 2 * kSpacing.margin + c.rows * kSpacing.buttonHeight + (c.rows - 1) * kSpacing.gap);
        for (std::size_t i = 0; i < placement.buttons.size(); ++i) {
            const RECT& r = placement.buttons[i];
            EXPECT_GE(r.right - r.left, kButtons[i].least) << "button " << i << " shows its whole text";
            EXPECT_GE(r.left, kSpacing.margin);
            EXPECT_LE(r.bottom, placement.height - kSpacing.margin);
            if (c.width >= kButtons[i].least + 2 * kSpacing.margin) {
                EXPECT_LE(r.right, c.width - kSpacing.margin) << "button " << i << " lies within the bar";
            }
            if (i > 0) {
                const RECT& before = placement.buttons[i - 1];
                const bool sameRow = r.top == before.top;
                EXPECT_TRUE(sameRow ? r.left == before.right + kSpacing.gap : r.top == before.bottom + kSpacing.gap)
                    << "button " << i << " follows the one before it, in order and apart";
            }
        }
    }
}

} // namespace

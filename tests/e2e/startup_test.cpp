// Zel starts on an empty document, says it is ready, and quits cleanly when its window closes.
#include <gtest/gtest.h>

#include "driver.h"

using namespace zeltest;

TEST(Startup, OpensUntitledDocumentReadyAndExitsCleanlyOnClose) {
    ASSERT_TRUE(reg::deleteTree()); // first start: no settings
    ZelProcess zel;
    ASSERT_NE(zel.waitMainWindow(L"Untitled - Zel"), nullptr) << "no window titled \"Untitled - Zel\"";
    EXPECT_TRUE(zel.mainVisible());
    EXPECT_TRUE(zel.mainEnabled());
    EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
    ASSERT_TRUE(zel.close());
    EXPECT_EQ(zel.waitExit(), 0u);
}

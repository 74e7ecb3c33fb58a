// The tracked allocator: diagnostic builds know every block made with DEBUG_NEW until it is
// freed, so a run that forgets one shows it at exit.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

using namespace zeltest;

TEST(TrackedAllocator, CountsTaggedBlocksUntilTheyAreFreed) {
#ifndef _DEBUG
    GTEST_SKIP() << "release builds keep no record";
#else
    std::size_t before = AfxTrackedBlockCount();
    auto* file = DEBUG_NEW CFile;
    EXPECT_EQ(AfxTrackedBlockCount(), before + 1);
    delete file;
    EXPECT_EQ(AfxTrackedBlockCount(), before);
#endif
}

TEST(TrackedAllocator, APlainRunLeavesNothingAllocated) {
#ifndef _DEBUG
    GTEST_SKIP() << "release builds keep no record";
#else
    DeleteAppKey();
    std::size_t before = AfxTrackedBlockCount();
    ASSERT_TRUE(StartZel());
    EXPECT_GT(AfxTrackedBlockCount(), before); // template, document, frame and view
    EXPECT_EQ(StopZel(), 0);
    AfxWinTerm();
    EXPECT_EQ(AfxTrackedBlockCount(), before);
    DeleteAppKey();
#endif
}

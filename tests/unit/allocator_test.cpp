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

TEST(TrackedAllocator, ABlockFreedTwiceIsReportedAndTheSecondFreeIgnored) {
#ifndef _DEBUG
    GTEST_SKIP() << "release builds keep no record";
#else
    std::size_t badFrees = AfxTrackedBadFreeCount();
    std::size_t live = AfxTrackedBlockCount();
    void* kept = AfxTrackedAlloc(16, __FILE__, __LINE__);
    void* block = AfxTrackedAlloc(24, __FILE__, __LINE__);
    AfxTrackedFree(block);
    AfxTrackedFree(block); // the fault under test: the allocator still holds the header's memory
    EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees + 1);
    // The list of live blocks is intact: the other block is still counted and frees once.
    EXPECT_EQ(AfxTrackedBlockCount(), live + 1);
    AfxTrackedFree(kept);
    EXPECT_EQ(AfxTrackedBlockCount(), live);
    EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees + 1);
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

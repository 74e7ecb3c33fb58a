// The tracked allocator: diagnostic builds know every block made with DEBUG_NEW until it is
// freed, so a run that forgets one shows it at exit.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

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

// The freed block's memory is not handed back at once: blocks of its size allocated since would
// otherwise reuse it, and the second free would free one of them.
TEST(TrackedAllocator, ABlockFreedTwiceIsCaughtAfterItsSizeWasAllocatedAgain) {
#ifndef _DEBUG
    GTEST_SKIP() << "release builds keep no record";
#else
    std::size_t badFrees = AfxTrackedBadFreeCount();
    void* block = AfxTrackedAlloc(40, __FILE__, __LINE__);
    AfxTrackedFree(block);
    std::vector<void*> since;
    for (int i = 0; i < 200; ++i)
        since.push_back(AfxTrackedAlloc(40, __FILE__, __LINE__));
    std::size_t live = AfxTrackedBlockCount();
    AfxTrackedFree(block);
    EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees + 1);
    EXPECT_EQ(AfxTrackedBlockCount(), live) << "the second free took a block allocated since";
    for (void* other : since)
        AfxTrackedFree(other);
    EXPECT_EQ(AfxTrackedBadFreeCount(), badFrees + 1);
#endif
}

// A stretch of work's blocks are counted tagged or not, on its own thread only, and the test's
// own records are left out.
TEST(TrackedAllocator, CountsEveryBlockAStretchLeavesAndFailsTheOnesAsked) {
#ifndef _DEBUG
    GTEST_SKIP() << "release builds keep no record";
#else
    static int asked = 0;
    asked = 0;
    AfxBeginCountedAllocations([] { return ++asked == 3; });
    auto untagged = std::make_unique<int>(1);
    auto tagged = std::unique_ptr<CFile>(DEBUG_NEW CFile);
    EXPECT_THROW(std::make_unique<int>(3), std::bad_alloc);
    auto freed = std::make_unique<int>(4);
    freed.reset();
    {
        AfxUncountedAllocations records;
        auto record = std::make_unique<int>(5);
        std::unique_ptr<int> fromOtherThread;
        std::thread([&fromOtherThread] { fromOtherThread = std::make_unique<int>(6); }).join();
        AfxEndCountedAllocations();
        EXPECT_EQ(AfxCountedBlocksAlive(), 2u);
    }
    EXPECT_EQ(asked, 4) << "asked for each counted allocation, the records and the other thread's left out";
    untagged.reset();
    EXPECT_EQ(AfxCountedBlocksAlive(), 1u);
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

// Freed page buffers kept for the next pages: reused by pages of their size, and given back once
// the pages coming are far smaller, so that one huge page does not hold its memory for the rest
// of a batch. A program of its own: keeping freed buffers is a setting of the whole process.
#include "imaging/PageBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PageBufferTest, AHugePagesBuffersAreGivenBackWhenSmallPagesFollow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer page buffers come from the heap and none are kept";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "under AddressSanitizer page buffers come from the heap and none are kept";
#endif
#endif
    imaging::KeepFreedPageMemory();
    constexpr qint64 kHugeBytes = qint64(8000) * 6000 * 4;
    {
        // A page and its scratch page, as a pass holds them.
        const QImage page = imaging::AllocatePage(8000, 6000);
        const QImage scratch = imaging::AllocatePage(8000, 6000);
        ASSERT_FALSE(page.isNull() || scratch.isNull());
    }
    EXPECT_GE(imaging::KeptPageMemory(), 2 * kHugeBytes);

    // The next page of that size takes a kept buffer rather than a new one.
    {
        const QImage again = imaging::AllocatePage(8000, 6000);
        ASSERT_FALSE(again.isNull());
        EXPECT_LT(imaging::KeptPageMemory(), 2 * kHugeBytes);
        EXPECT_GE(imaging::KeptPageMemory(), kHugeBytes);
    }

    // Small pages, one after another: the huge buffers are neither handed out for them nor kept.
    for (int i = 0; i < 12; ++i) {
        QImage small = imaging::AllocatePage(1000, 700);
        ASSERT_FALSE(small.isNull());
        small.fill(Qt::white);
    }
    EXPECT_LT(imaging::KeptPageMemory(), kHugeBytes / 4);
    EXPECT_GT(imaging::KeptPageMemory(), 0);  // the small pages' own buffers stay for the next
}

}  // namespace

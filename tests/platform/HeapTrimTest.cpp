// Large blocks are mapped on their own, also after one was freed, so that freeing them gives the
// memory back instead of leaving holes in the heap.

#include "platform/HeapTrim.h"

#include <malloc.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Written to, so that the compiler keeps the allocation.
void* touched(std::size_t bytes) {
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    for (std::size_t i = 0; i < bytes; i += 4096)
        block[i] = 1;
    return const_cast<char*>(block);
}

TEST(HeapTrimTest, LargeBlocksStayOutOfTheHeapAfterALargerOneIsFreed) {
    keepLargeBlocksOutOfHeap();
    // By default freeing this raises malloc's threshold to its size: the next blocks of a
    // quarter of a megabyte would then come from the heap.
    std::free(touched(4 << 20));
    const auto before = mallinfo2();
    void* later = touched(256 << 10);
    EXPECT_EQ(mallinfo2().hblks, before.hblks + 1) << "mapped on its own";
    std::free(later);
    EXPECT_EQ(mallinfo2().hblks, before.hblks) << "and unmapped when freed";
}

} // namespace
} // namespace kavri::test

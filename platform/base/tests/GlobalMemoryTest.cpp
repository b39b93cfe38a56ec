/*
 * Checks the global memory API: handles from GlobalAlloc are locked to get a pointer, unlocked,
 * reallocated and freed. Contents survive each step, and freed or invented handles are refused by
 * every call.
 */
#include "platform/base/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemoryTest, BlocksHoldTheirBytesAcrossLocksAndResizes)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The new block reads as zeros, even though GMEM_ZEROINIT is not among the flags.
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    std::memcpy(bytes, "a\0b", 4);
    // FALSE means the lock count is back to zero, not a failure.
    EXPECT_FALSE(GlobalUnlock(block));

    // While unlocked, the block can grow and keep the same handle, with its first bytes kept.
    ASSERT_EQ(GlobalReAlloc(block, 8192, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 8192u);
    bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "a\0b", 4), 0);
    // A locked block cannot grow away from the pointer its holder uses.
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), nullptr);
    GlobalUnlock(block);

    // GlobalFree returns null on success.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, FreedAndMadeUpHandlesAreRefused)
{
    const HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(block), nullptr);
    const HGLOBAL madeUp = reinterpret_cast<HGLOBAL>(std::uintptr_t{0x1234});
    for (const HGLOBAL stale : {block, madeUp}) {
        EXPECT_EQ(GlobalLock(stale), nullptr);
        EXPECT_FALSE(GlobalUnlock(stale));
        EXPECT_EQ(GlobalSize(stale), 0u);
        // On failure GlobalFree returns the handle it was given; the other calls return null,
        // FALSE or 0.
        EXPECT_EQ(GlobalFree(stale), stale);
        EXPECT_EQ(GlobalReAlloc(stale, 4, 0), nullptr);
    }
}

} // namespace

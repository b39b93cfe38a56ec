#include "model/UndoRecordStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace storage = vell::undo_storage;

struct TakenBlock {
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

TakenBlock TakeBlock(std::size_t size, unsigned char mark)
{
    auto* bytes = static_cast<unsigned char*>(storage::Allocate(size));
    std::memset(bytes, mark, size);
    return {bytes, size, mark};
}

bool IsIntact(const TakenBlock& block)
{
    return std::all_of(block.bytes, block.bytes + block.size, [&](unsigned char b) { return b == block.mark; });
}

// Each test starts and ends with every block given back, which no record of this program holds.
class UndoRecordStorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(storage::LiveBlocks(), 0u); }
};

} // namespace

// Sizes of every kind of record and around them, more blocks than a slab holds of each, interleaved
// as a history interleaves record kinds; given back in an order unlike the one they came in.
TEST_F(UndoRecordStorageTest, BlocksAreSeparateAlignedAndGoBackWithTheirSlabs)
{
    const std::size_t sizes[] = {1, 15, 16, 17, 200, 344, 456, 552, 2048, 2049, 10000};
    std::vector<TakenBlock> blocks;
    for (int round = 0; round < 200; ++round)
        for (std::size_t size : sizes)
            blocks.push_back(TakeBlock(size, static_cast<unsigned char>(blocks.size() % 251 + 1)));
    EXPECT_EQ(storage::LiveBlocks(), blocks.size() - 2 * 200) << "blocks beyond the largest size come from the heap";
    EXPECT_GT(storage::Slabs(), 0u);
    for (const TakenBlock& block : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.bytes) % alignof(std::max_align_t), 0u) << block.size;
        ASSERT_TRUE(IsIntact(block)) << "block of " << block.size << " overwritten by another";
    }

    // Every other block back, then as many again taken in their place: the survivors are untouched.
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        storage::Free(blocks[i].bytes, blocks[i].size);
        blocks[i] = TakeBlock(blocks[i].size, static_cast<unsigned char>(255 - i % 251));
    }
    for (const TakenBlock& block : blocks)
        ASSERT_TRUE(IsIntact(block)) << "block of " << block.size << " overwritten by another";

    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        storage::Free(block->bytes, block->size);
    EXPECT_EQ(storage::LiveBlocks(), 0u);
    EXPECT_EQ(storage::Slabs(), 0u) << "the last block back takes the slabs with it";
    storage::Free(nullptr, 100);
}

// Records may be released on a thread other than the main one; two threads taking and giving back
// at once never get the same block.
TEST_F(UndoRecordStorageTest, ThreadsTakingAndGivingBackAtOnceKeepTheirBlocks)
{
    auto work = [](unsigned char mark, bool* intact) {
        std::vector<TakenBlock> blocks;
        for (int i = 0; i < 4000; ++i) {
            blocks.push_back(TakeBlock(344, mark));
            if (i % 3 == 2) {
                *intact = *intact && IsIntact(blocks.front());
                storage::Free(blocks.front().bytes, blocks.front().size);
                blocks.erase(blocks.begin());
            }
        }
        for (const TakenBlock& block : blocks) {
            *intact = *intact && IsIntact(block);
            storage::Free(block.bytes, block.size);
        }
    };
    bool firstIntact = true;
    bool secondIntact = true;
    std::thread first(work, static_cast<unsigned char>(0x5A), &firstIntact);
    std::thread second(work, static_cast<unsigned char>(0xA5), &secondIntact);
    first.join();
    second.join();
    EXPECT_TRUE(firstIntact);
    EXPECT_TRUE(secondIntact);
    EXPECT_EQ(storage::LiveBlocks(), 0u);
}

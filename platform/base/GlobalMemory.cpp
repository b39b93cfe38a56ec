/*
 * Keeps every block in one process-wide map whose key is the block's own address, used as its
 * handle. Each call looks the handle up under the map's mutex and does nothing for a handle the
 * map lacks. A block's bytes live in a vector, whose resize zero-fills any new bytes. GlobalLock
 * counts locks and hands out the vector's data, and GlobalReAlloc refuses to grow a locked block
 * past its capacity, so that pointer stays put.
 */
#include "platform/base/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Block {
    // The size is the block's size. Shrinking keeps the capacity, so a locked block may later grow
    // again up to it.
    std::vector<BYTE> bytes;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<HGLOBAL, std::unique_ptr<Block>> live;
};

// Never destroyed: blocks may be freed while statics are torn down.
Blocks& TheBlocks()
{
    static Blocks* blocks = new Blocks;
    return *blocks;
}

Block* Find(Blocks& blocks, HGLOBAL handle)
{
    const auto found = blocks.live.find(handle);
    return found == blocks.live.end() ? nullptr : found->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    auto block = std::make_unique<Block>();
    block->bytes.resize(bytes);
    // Only ever a map key: every other call finds it in the map before touching the block.
    const auto handle = reinterpret_cast<HGLOBAL>(block.get());
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    blocks.live.emplace(handle, std::move(block));
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t bytes, UINT)
{
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    Block* block = Find(blocks, handle);
    // A locked block cannot move, and a pointer handed out must stay valid.
    if (!block || (block->locks > 0 && bytes > block->bytes.capacity()))
        return nullptr;
    block->bytes.resize(bytes);
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    Block* block = Find(blocks, handle);
    if (!block)
        return nullptr;
    ++block->locks;
    // A pointer for an empty block too, as the original does for a zero-byte moveable block.
    if (block->bytes.capacity() == 0)
        block->bytes.reserve(1);
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    Block* block = Find(blocks, handle);
    if (!block || block->locks == 0)
        return FALSE;
    --block->locks;
    // TRUE while other locks remain: with two locks, the first unlock returns TRUE and the second
    // FALSE.
    return block->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL handle)
{
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    const Block* block = Find(blocks, handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    return blocks.live.erase(handle) ? nullptr : handle;
}

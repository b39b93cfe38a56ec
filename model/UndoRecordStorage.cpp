#include "model/UndoRecordStorage.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free blocks stay poisoned, so that a record used after it was freed is still reported although
// the heap never saw it freed.
#define VELL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VELL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VELL_POISON(address, size) ((void)(address), (void)(size))
#define VELL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace vell::undo_storage {
namespace {

constexpr std::size_t kGranule = alignof(std::max_align_t);
// Records are a few hundred bytes; anything larger is rare enough for the heap.
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kGranule;
// Small enough for the heap to serve without mapping pages of its own, large enough that even the
// largest size class gets sixteen blocks.
constexpr std::size_t kSlabBytes = 32 * 1024;
// Slabs kept when the last record is freed, for the next sheet's history: handing everything back
// at once would have the heap give the pages to the system and take them again as soon as editing
// resumes.
constexpr std::size_t kSpareSlabs = 32;

struct FreeBlock {
    FreeBlock* next;
};

// One size of block: freed blocks first, most recently freed first, then the untouched rest of
// the slab last taken for this size.
struct SizeClass {
    FreeBlock* freeBlocks = nullptr;
    std::byte* unused = nullptr;
    std::byte* end = nullptr;
};

class Storage {
public:
    void* Allocate(std::size_t size)
    {
        const std::size_t rounded = Rounded(size);
        std::lock_guard lock(m_mutex);
        SizeClass& sizeClass = m_classes[rounded / kGranule - 1];
        void* block = nullptr;
        if (sizeClass.freeBlocks != nullptr) {
            block = sizeClass.freeBlocks;
            VELL_UNPOISON(block, rounded);
            sizeClass.freeBlocks = sizeClass.freeBlocks->next;
        } else {
            if (sizeClass.end - sizeClass.unused < static_cast<std::ptrdiff_t>(rounded))
                TakeSlab(sizeClass);
            block = sizeClass.unused;
            sizeClass.unused += rounded;
            VELL_UNPOISON(block, rounded);
        }
        ++m_live;
        return block;
    }

    void Free(void* block, std::size_t size) noexcept
    {
        const std::size_t rounded = Rounded(size);
        std::lock_guard lock(m_mutex);
        SizeClass& sizeClass = m_classes[rounded / kGranule - 1];
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = sizeClass.freeBlocks;
        sizeClass.freeBlocks = freed;
        VELL_POISON(block, rounded);
        if (--m_live == 0)
            ReleaseSlabs();
    }

    std::size_t LiveBlocks()
    {
        std::lock_guard lock(m_mutex);
        return m_live;
    }

    std::size_t Slabs()
    {
        std::lock_guard lock(m_mutex);
        return m_slabs.size();
    }

private:
    // Room for the spares from the start, so that keeping one never allocates while freeing.
    static std::vector<std::byte*> Reserved(std::size_t count)
    {
        std::vector<std::byte*> slabs;
        slabs.reserve(count);
        return slabs;
    }

    static std::size_t Rounded(std::size_t size) { return size == 0 ? kGranule : (size + kGranule - 1) / kGranule * kGranule; }

    void TakeSlab(SizeClass& sizeClass)
    {
        std::byte* slab = nullptr;
        if (!m_spare.empty()) {
            slab = m_spare.back();
            m_spare.pop_back();
        } else {
            // Reserved first, so that a failure leaves no slab unlisted.
            m_slabs.reserve(m_slabs.size() + 1);
            slab = static_cast<std::byte*>(::operator new(kSlabBytes));
            VELL_POISON(slab, kSlabBytes);
        }
        m_slabs.push_back(slab);
        // What was left of the previous slab is too small for this size and stays unused.
        sizeClass.unused = slab;
        sizeClass.end = slab + kSlabBytes;
    }

    // With no block handed out, every slab is free: all but a few spares go back at once.
    void ReleaseSlabs() noexcept
    {
        for (std::byte* slab : m_slabs) {
            if (m_spare.size() < kSpareSlabs) {
                m_spare.push_back(slab);
                continue;
            }
            VELL_UNPOISON(slab, kSlabBytes);
            ::operator delete(slab);
        }
        m_slabs.clear();
        m_classes = {};
    }

    std::mutex m_mutex;
    std::array<SizeClass, kClasses> m_classes{};
    // Slabs blocks were taken from, and whole free slabs kept for later.
    std::vector<std::byte*> m_slabs;
    std::vector<std::byte*> m_spare = Reserved(kSpareSlabs);
    std::size_t m_live = 0;
};

// Never destroyed: a record released while static objects are destroyed still finds its storage.
Storage& TheStorage()
{
    static Storage* storage = new Storage;
    return *storage;
}

} // namespace

void* Allocate(std::size_t size)
{
    if (size > kLargest)
        return ::operator new(size);
    return TheStorage().Allocate(size);
}

void Free(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    TheStorage().Free(block, size);
}

std::size_t LiveBlocks()
{
    return TheStorage().LiveBlocks();
}

std::size_t Slabs()
{
    return TheStorage().Slabs();
}

} // namespace vell::undo_storage

// The memory undo records live in. A sheet's history grows one record per edit for as long as the
// sheet is open, and the general heap scatters those records among everything else the editor
// allocates meanwhile; closing the sheet then frees them one cache miss after another, and the
// allocator's own bookkeeping of each freed block touches still more scattered memory. Records come
// instead from slabs of their own, handed out in the order they are asked for, so that a history's
// records lie close together, and a freed record only goes on its size's free list. When the last
// record is freed the slabs go back to the heap together, but for a few kept for the next history.
//
// Thread-safe; a record may be freed on another thread than the one that made it.
#pragma once

#include <cstddef>

namespace vell::undo_storage {

// A block of `size` bytes, aligned for any type.
void* Allocate(std::size_t size);
// Gives back a block from Allocate with the same size.
void Free(void* block, std::size_t size) noexcept;

// Blocks handed out and not given back, and slabs they are taken from (spares not counted).
std::size_t LiveBlocks();
std::size_t Slabs();

} // namespace vell::undo_storage

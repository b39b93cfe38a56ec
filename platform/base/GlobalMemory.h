// Movable global memory blocks, the currency of the clipboard: a block is handed over by its handle and
// read or written between GlobalLock and GlobalUnlock. Handles are checked against the live blocks,
// so a freed or made-up handle is refused rather than followed.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Blocks are always zero-filled: uninitialised bytes would otherwise reach the clipboard.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
// The block's bytes stay where they are until the lock count drops to 0 and the block is resized.
LPVOID GlobalLock(HGLOBAL block);
// FALSE once the block is no longer locked (also for a stale handle).
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null on success, the handle again when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// Enhanced metafiles in memory, named by HENHMETAFILE handles. Their bytes are checked once, when
// they come in (SetEnhMetaFileBits), and never change afterwards; a stale or made-up handle is
// refused by every call.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDC;

// Makes a metafile from a copy of `size` bytes, or answers null when they are not a well-formed
// metafile: header record first with the signature, every record a multiple of 4 bytes long and
// inside the byte count the header gives, that count within `size`, the end-of-file record last.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);

// With a null buffer, the size of the metafile's bytes; otherwise copies them when the buffer is
// large enough and answers how many were copied. 0 for an unknown handle or a short buffer.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT bufferSize, BYTE* buffer);

// With a null header, how much of ENHMETAHEADER the stored header fills (88 to 108 bytes);
// otherwise copies at most `bufferSize` bytes of ENHMETAHEADER (fields the stored header lacks read
// 0) and answers how many. 0 for an unknown handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT bufferSize, ENHMETAHEADER* header);

// A new handle to a copy of the metafile; with a file name the bytes are also written to that file
// (an .emf file, created or replaced whole: written beside it first). Null for an unknown handle, or
// with errno set for a file that cannot be written.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, LPCTSTR fileName);

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);

// Replays the records into `dc`, mapping the metafile's frame onto `rect` (logical units of the
// target). The target's state is saved before and restored after. FALSE for an unknown handle, a
// null target or rectangle, or a record whose fields overrun it (records before it were played).
BOOL PlayEnhMetaFile(CDC* dc, HENHMETAFILE metafile, const RECT* rect);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);

namespace vell {

// Registers bytes this layer produced itself (the metafile DC); they are trusted as well-formed.
HENHMETAFILE AdoptEnhMetaFile(std::vector<BYTE> bytes);

// The bytes behind a handle, shared so that a concurrent delete does not pull them away; null for
// an unknown handle.
std::shared_ptr<const std::vector<BYTE>> EnhMetaFileBytes(HENHMETAFILE metafile);

// The structural check SetEnhMetaFileBits applies, on its own.
bool IsWellFormedEnhMetaFile(const BYTE* data, std::size_t size);

} // namespace vell

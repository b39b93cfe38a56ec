// Device-independent bitmap sections and reading a bitmap as DIB rows. A DIB section is a bitmap
// that drawing can select and blit like any other and whose pixels the caller also reads as packed
// rows through the pointer CreateDIBSection hands out. As the original platform asks of its
// callers, GdiFlush brings what drawing put into the section to those rows before they are read;
// rows the caller writes there are not drawn from.
#pragma once

#include "platform/gdi/GdiTypes.h"

// A 24- or 32-bit uncompressed section of the header's size, black; `bits` receives its rows
// (bottom-up for a positive height, top-down for a negative one). The DC, the file mapping and the
// offset are not used. Null, with *bits null, for another format or a size whose rows cannot be held.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Brings every DIB section's rows up to date with what drawing did to it, and lets go of the rows
// of sections deleted since (CreateDIBSection does that too).
BOOL GdiFlush();

// Copies `lines` rows of the bitmap, from row `start` counted from the bottom for a bottom-up
// header (from the top for a top-down one), into `bits` as 24- or 32-bit packed rows. The header
// must give the bitmap's width and height (either sign) with BI_RGB; a null `bits` only fills in the
// header's image size. Answers the number of rows copied (the header's height for a null `bits`), 0
// on failure. The DC is not used. A null `bits` with a header whose biBitCount is 0 first has the
// header describe the bitmap: its size bottom-up, 1 plane, BI_RGB, 24 bits for a 24-bit bitmap and
// 32 for any other (the packed formats its rows can be read in).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

namespace vell {

// The packed row length of a DIB `width` pixels wide at `bitCount` bits per pixel; 0 when it does
// not fit.
std::size_t DibRowSize(LONG width, WORD bitCount);

// The rows CreateDIBSection handed out for the bitmap, or null when it is not a live DIB section
// (GetObject reports them as bmBits).
void* DibSectionBits(HBITMAP bitmap);

} // namespace vell

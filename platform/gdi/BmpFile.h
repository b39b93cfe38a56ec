// Bitmap files: the 14-byte file header beginning "BM" followed by a packed DIB. Reading accepts what
// DecodeDib accepts; writing produces 24- or 32-bit bottom-up files.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <vector>

namespace vell {

constexpr std::size_t BmpFileHeaderSize = 14;

// FALSE, with the reason in `error`, for anything that is not a complete bitmap file; the image is
// left as it was then.
BOOL ReadBmp(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);
BOOL ReadBmpFile(LPCTSTR path, PixelBuffer& image, CString* error = nullptr);

// The whole file image, its size field the total length. Empty for an empty image or a depth
// other than 24 and 32.
std::vector<BYTE> WriteBmp(const PixelBuffer& image, WORD bitCount = 24);
// Written beside `path` and moved over it whole, so a failure leaves the previous file or none.
// FALSE, with `error` naming the file and the cause, when it cannot be written; FALSE without a
// reason for an image WriteBmp cannot encode.
BOOL WriteBmpFile(LPCTSTR path, const PixelBuffer& image, WORD bitCount = 24, CString* error = nullptr);

} // namespace vell

// LoadImage types and flags.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Bitmap files only (IMAGE_BITMAP with LR_LOADFROMFILE, no module): a new bitmap of 32-bit pixels at
// the file's own size, so cx and cy must be 0. Null when the file cannot be read as a bitmap, and for
// anything else asked (resources, icons, cursors, scaling).
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);

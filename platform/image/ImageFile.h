// Pictures from files in any of the formats the picture box accepts, decoded into the pixel
// buffers the device contexts blit. Every reader refuses damaged input with a reason and bounds
// what it allocates by what the file can hold.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <cstdint>

namespace vell {

// Files above this size are refused unread.
constexpr std::uintmax_t kMaxImageFileSize = std::uintmax_t{256} << 20;
// No reader makes a picture of more pixels than this, whatever the file.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{16384} * 16384;

// Tries the readers in the order BMP, JPEG, PCX, Targa, GIF, TIFF and keeps the first that reads
// the data; the contents decide, never a file name. FALSE, with every reader's reason in `error`,
// when none does; the image is then left as it was.
BOOL ReadImage(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error = nullptr);
BOOL ReadImageFile(LPCTSTR path, PixelBuffer& image, CString* error = nullptr);

} // namespace vell

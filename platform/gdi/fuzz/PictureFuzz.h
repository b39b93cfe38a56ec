// What every picture reader owes the fuzzers: bytes from a user's disk end in a picture or in a
// refusal that says why, and a picture that was read survives being written and read again.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace vell::fuzz {

using PictureReader = BOOL (*)(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error);

// TRUE when `read` made a picture of the bytes; a refusal without a reason aborts.
inline bool ReadOrRefuse(PictureReader read, const BYTE* data, std::size_t size, PixelBuffer& image)
{
    CString error;
    if (read(data, size, image, &error))
        return true;
    if (error.IsEmpty())
        std::abort();
    return false;
}

// Aborts unless `file`, written from `image`, reads again at the same size and, with
// `sameColours`, the same colours. Alpha is left out: a 32-bit file whose alpha is all zero reads
// as opaque.
inline void CheckReadsAgain(PictureReader read, const std::vector<BYTE>& file, const PixelBuffer& image,
                            bool sameColours)
{
    PixelBuffer again;
    if (!read(file.data(), file.size(), again, nullptr))
        std::abort();
    if (again.Width() != image.Width() || again.Height() != image.Height())
        std::abort();
    if (!sameColours)
        return;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if ((again.At(x, y) ^ image.At(x, y)) & 0x00FFFFFFu)
                std::abort();
        }
    }
}

} // namespace vell::fuzz

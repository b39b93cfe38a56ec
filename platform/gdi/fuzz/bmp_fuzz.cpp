// Bitmap files come from users' disks: any bytes must end in an image or a refusal, never in a
// crash or an allocation the file cannot justify. An image that was read must also survive being
// written and read again.
#include "platform/gdi/BmpFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    CString error;
    if (!vell::ReadBmp(data, size, image, &error)) {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    const std::vector<BYTE> file = vell::WriteBmp(image, 32);
    vell::PixelBuffer again;
    if (!vell::ReadBmp(file.data(), file.size(), again))
        std::abort();
    // A 32-bit file whose alpha is all zero reads as opaque, so compare colours only.
    if (again.Width() != image.Width() || again.Height() != image.Height())
        std::abort();
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if ((again.At(x, y) ^ image.At(x, y)) & 0x00FFFFFFu)
                std::abort();
        }
    }
    return 0;
}

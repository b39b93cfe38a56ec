// TIFF files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash, a message from libtiff on stderr or an allocation the file cannot
// justify. A picture that was read must also come back with the same colours once written.
#include "platform/image/TiffFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    CString error;
    if (!vell::ReadTiff(data, size, image, &error)) {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    const std::vector<BYTE> file = vell::WriteTiff(image);
    vell::PixelBuffer again;
    if (!vell::ReadTiff(file.data(), file.size(), again))
        std::abort();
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

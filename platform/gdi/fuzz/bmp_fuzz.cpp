// Bitmap files come from users' disks: any bytes must end in an image or a refusal, never in a
// crash or an allocation the file cannot justify. An image that was read must also survive being
// written and read again.
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/fuzz/PictureFuzz.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    if (vell::fuzz::ReadOrRefuse(vell::ReadBmp, data, size, image))
        vell::fuzz::CheckReadsAgain(vell::ReadBmp, vell::WriteBmp(image, 32), image, true);
    return 0;
}

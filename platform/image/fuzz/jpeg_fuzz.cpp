// JPEG files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash, an exit from inside libjpeg or an allocation the file cannot justify.
// A picture that was read must also survive being written and read again.
#include "platform/gdi/fuzz/PictureFuzz.h"
#include "platform/image/JpegFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    if (vell::fuzz::ReadOrRefuse(vell::ReadJpeg, data, size, image))
        vell::fuzz::CheckReadsAgain(vell::ReadJpeg, vell::WriteJpeg(image), image, false);
    return 0;
}

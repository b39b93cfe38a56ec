// Targa files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash or an allocation the file cannot justify.
#include "platform/gdi/fuzz/PictureFuzz.h"
#include "platform/image/TgaFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    if (vell::fuzz::ReadOrRefuse(vell::ReadTga, data, size, image) && image.IsEmpty())
        std::abort();
    return 0;
}

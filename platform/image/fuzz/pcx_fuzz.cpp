// PCX files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash or an allocation the file cannot justify.
#include "platform/image/PcxFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    CString error;
    if (!vell::ReadPcx(data, size, image, &error)) {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    if (image.IsEmpty())
        std::abort();
    return 0;
}

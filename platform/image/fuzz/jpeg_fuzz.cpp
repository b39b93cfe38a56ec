// JPEG files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash, an exit from inside libjpeg or an allocation the file cannot justify.
// A picture that was read must also survive being written and read again.
#include "platform/image/JpegFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    CString error;
    if (!vell::ReadJpeg(data, size, image, &error)) {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    const std::vector<BYTE> file = vell::WriteJpeg(image);
    vell::PixelBuffer again;
    if (!vell::ReadJpeg(file.data(), file.size(), again))
        std::abort();
    if (again.Width() != image.Width() || again.Height() != image.Height())
        std::abort();
    return 0;
}

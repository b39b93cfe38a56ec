// TIFF files come from users' disks: any bytes must end in a picture or in a refusal with a
// reason, never in a crash, a message from libtiff on stderr or an allocation the file cannot
// justify. A picture that was read must also come back with the same colours once written.
#include "platform/gdi/fuzz/PictureFuzz.h"
#include "platform/image/TiffFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vell::PixelBuffer image;
    if (vell::fuzz::ReadOrRefuse(vell::ReadTiff, data, size, image))
        vell::fuzz::CheckReadsAgain(vell::ReadTiff, vell::WriteTiff(image), image, true);
    return 0;
}

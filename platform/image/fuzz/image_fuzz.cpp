// The picture box reads whatever file the user names, trying every reader in turn: any bytes must
// end in a picture or in a refusal that gives every reader's reason and leaves the caller's picture
// as it was, never in a crash or an allocation the file cannot justify. A reader that gives up part
// way must not hand its half-made picture on to the caller or to the readers tried after it.
#include "platform/image/ImageFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vell::PixelBuffer before(3, 2, 0x12345678u);
    vell::PixelBuffer image = before;
    CString error;
    if (!vell::ReadImage(data, size, image, &error)) {
        if (error.IsEmpty() || !(image == before))
            std::abort();
        return 0;
    }
    if (image.IsEmpty())
        std::abort();
    return 0;
}

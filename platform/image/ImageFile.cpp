#include "platform/image/ImageFile.h"

#include "platform/gdi/BmpFile.h"
#include "platform/image/GifFile.h"
#include "platform/image/ImageInput_p.h"
#include "platform/image/JpegFile.h"
#include "platform/image/PcxFile.h"
#include "platform/image/TgaFile.h"
#include "platform/image/TiffFile.h"

#include <string>
#include <vector>

namespace vell {

namespace {

using ImageReader = BOOL (*)(const BYTE*, std::size_t, PixelBuffer&, CString*);

struct NamedReader {
    const char* format;
    ImageReader read;
};

// The picture box's order. Targa has no signature, yet GIF and TIFF files tried after it cannot
// pass for Targa ones: their second byte ("GIF", "II", "MM") is no valid colour map type.
constexpr NamedReader kReaders[] = {
    {"BMP", ReadBmp},
    {"JPEG", ReadJpeg},
    {"PCX", ReadPcx},
    {"Targa", ReadTga},
    {"GIF", ReadGif},
    {"TIFF", ReadTiff},
};

} // namespace

BOOL ReadImage(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    std::string reasons;
    for (const NamedReader& reader : kReaders) {
        CString reason;
        if (reader.read(data, size, image, &reason))
            return TRUE;
        reasons += std::string(reasons.empty() ? "" : "; ") + reader.format + ": " + reason.str();
    }
    return RefuseImage(error, "not a picture in a format that can be read (" + reasons + ")");
}

BOOL ReadImageFile(LPCTSTR path, PixelBuffer& image, CString* error)
{
    std::vector<BYTE> bytes;
    if (!ReadImageBytes(path, bytes, error))
        return FALSE;
    return ReadImage(bytes.data(), bytes.size(), image, error);
}

} // namespace vell

// Metafiles arrive inside project files and from the clipboard: any bytes must be refused or
// played, never crash, read out of bounds or run away, whatever their records claim. What is
// accepted must give back exactly the bytes it was made from.
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/RecordingDC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    if (!metafile)
        return 0;
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    if (bytes.empty() || bytes.size() > size || GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size()
        || std::memcmp(bytes.data(), data, bytes.size()) != 0)
        std::abort();
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0 || header.nBytes != bytes.size())
        std::abort();

    vell::RecordingDC recorder;
    const RECT into{-7, 3, 193, 103};
    PlayEnhMetaFile(&recorder, metafile, &into);
    // The player restores what it changed: the last call is always the final restore.
    if (recorder.Calls().empty() || recorder.Calls().back().op != "RestoreDC")
        std::abort();

    vell::BitmapDC image(24, 16);
    const RECT mirrored{24, 0, 0, 16};
    PlayEnhMetaFile(&image, metafile, &mirrored);

    DeleteEnhMetaFile(metafile);
    return 0;
}

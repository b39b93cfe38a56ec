// Feeds arbitrary bytes to the palette's two readers: the first byte chooses the archive form (even)
// or the palette text file (odd), the rest is the input.
#include "trivista/CGD_Palette.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace trivista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<BYTE> bytes(data + 1, data + size);
    CGD_Palette palette;
    if (data[0] % 2 == 0) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        try {
            CArchive ar(&file, CArchive::load);
            palette.Serialize(ar);
        } catch (CException* e) {
            e->Delete();
        }
        return 0;
    }
    const std::string path = (vell::test::RunDirectory("palette_fuzz") / "palette.plt").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    palette.LoadPaletteFile(path.c_str());
    unlink(path.c_str());
    return 0;
}

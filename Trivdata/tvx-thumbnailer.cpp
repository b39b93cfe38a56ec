// tvx-thumbnailer -s SIZE INPUT OUTPUT.png: the picture of a ".tvx" data file for file browsers,
// SIZE pixels square, through the same extractor the data object server offers.
#include "Trivdata/DOThumbnail.h"
#include "Trivdata/PngWriter.h"
#include "Trivdata/TrivdataServer.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/Gdi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Browsers ask for up to 1024; anything far beyond is a mistake, not a picture to allocate.
constexpr long kMaxSize = 4096;

int Usage()
{
    std::fputs("usage: tvx-thumbnailer -s SIZE INPUT OUTPUT.png\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], "-s") != 0)
        return Usage();
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size <= 0 || size > kMaxSize)
        return Usage();

    auto* extractor = new DOThumbnail(trivdata::Module());
    extractor->AddRef();
    const std::u16string input = vell::Utf16FromUtf8(argv[3]);
    const SIZE requested{static_cast<LONG>(size), static_cast<LONG>(size)};
    HBITMAP bitmap = nullptr;
    HRESULT hr = extractor->Load(input.c_str(), 0);
    if (SUCCEEDED(hr))
        hr = extractor->GetLocation(nullptr, 0, nullptr, &requested, DOThumbnail::kInternalColorDepth, nullptr);
    if (SUCCEEDED(hr))
        hr = extractor->Extract(&bitmap);
    extractor->Release();
    if (FAILED(hr)) {
        std::fprintf(stderr, "tvx-thumbnailer: %s: cannot read the data file (0x%08X)\n", argv[3],
                     static_cast<unsigned>(hr));
        return 1;
    }
    const auto data = vell::BitmapOf(bitmap);
    const bool written = data && vell::WritePngFile(data->pixels, argv[4]);
    DeleteObject(bitmap);
    if (!written) {
        std::fprintf(stderr, "tvx-thumbnailer: %s: cannot write the picture\n", argv[4]);
        return 1;
    }
    return 0;
}

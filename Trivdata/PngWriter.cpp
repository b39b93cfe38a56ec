#include "Trivdata/PngWriter.h"

#include "platform/base/AsideFile.h"

#include <zlib.h>

namespace vell {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColorTypeRgb = 2;
constexpr std::uint8_t kFilterNone = 0;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> EncodePng(const PixelBuffer& pixels)
{
    if (pixels.IsEmpty())
        return {};
    const auto width = static_cast<std::size_t>(pixels.Width());
    std::vector<std::uint8_t> raw;
    raw.reserve((width * 3 + 1) * static_cast<std::size_t>(pixels.Height()));
    for (int y = 0; y < pixels.Height(); ++y) {
        raw.push_back(kFilterNone);
        const Pixel* row = pixels.Row(y);
        for (std::size_t x = 0; x < width; ++x) {
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<std::uint8_t>(row[x]));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(pixels.Width()));
    PutU32(header, static_cast<std::uint32_t>(pixels.Height()));
    header.insert(header.end(), {kBitDepth, kColorTypeRgb, 0, 0, 0});

    std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

bool WritePngFile(const PixelBuffer& pixels, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = EncodePng(pixels);
    if (bytes.empty())
        return false;
    AsideFile aside;
    return aside.Reserve(path) && aside.Write(bytes.data(), bytes.size())
           && aside.Commit(AsideFile::Permissions::AsCreated);
}

} // namespace vell

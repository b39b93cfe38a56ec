/*
 * Shared helpers for the image readers. RefuseImage records a reason and yields FALSE, so readers
 * return its result directly. CheckImageSize rejects a picture's dimensions before any buffer is
 * allocated, bounding them both by kMaxImagePixels and, through MaxPixelsForFile, by what the
 * file's size can encode. ReadImageBytes loads a whole file after checking its size against
 * kMaxImageFileSize.
 */
#include "platform/image/ImageInput_p.h"

#include "platform/image/ImageFile.h"

#include <filesystem>
#include <fstream>

namespace vell {

namespace {

// Headers, palettes and small pictures fit in files of any size.
constexpr std::uint64_t kPixelsAnyFileMayClaim = std::uint64_t{1} << 20;

} // namespace

BOOL RefuseImage(CString* error, const std::string& reason)
{
    // A null error is allowed; the reason is then dropped.
    if (error)
        *error = CString(reason);
    return FALSE;
}

std::uint64_t MaxPixelsForFile(std::size_t fileSize, std::uint64_t pixelsPerByte)
{
    // For example, a 1000-byte file at 4096 pixels per byte allows 1048576 + 4096000 = 5144576
    // pixels.
    const std::uint64_t bound = kPixelsAnyFileMayClaim + pixelsPerByte * fileSize;
    return bound < kMaxImagePixels ? bound : kMaxImagePixels;
}

BOOL CheckImageSize(const char* format, std::uint64_t width, std::uint64_t height, std::size_t fileSize,
    std::uint64_t pixelsPerByte, CString* error)
{
    const std::string picture = std::string(format) + " picture of " + std::to_string(width) + " x "
                              + std::to_string(height) + " pixels";
    // Empty sizes are refused first, so a zero side never passes the bounds below.
    if (width == 0 || height == 0)
        return RefuseImage(error, picture + " is empty");
    // Either side alone past the limit would make the product overflow.
    if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
        return RefuseImage(error, picture + " is larger than the " + std::to_string(kMaxImagePixels)
                                      + " pixels a picture may have");
    // The product fits here, since the previous check held it within kMaxImagePixels.
    if (width * height > MaxPixelsForFile(fileSize, pixelsPerByte))
        return RefuseImage(error, picture + " cannot be held in a file of " + std::to_string(fileSize) + " bytes");
    return TRUE;
}

BOOL ReadImageBytes(LPCTSTR path, std::vector<BYTE>& bytes, CString* error)
{
    const std::string name = path ? path : "";
    std::error_code failure;
    // The error_code overload reports a missing or unreadable file through `failure` instead of
    // throwing.
    const std::uintmax_t length = std::filesystem::file_size(name, failure);
    if (failure)
        return RefuseImage(error, "cannot read image file \"" + name + "\": " + failure.message());
    if (length > kMaxImageFileSize)
        return RefuseImage(error, "image file \"" + name + "\" is " + std::to_string(length)
                                      + " bytes, more than the " + std::to_string(kMaxImageFileSize)
                                      + " an image may have");
    std::ifstream in(name, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open and a read that came back short.
    if (!in)
        return RefuseImage(error, "cannot read image file \"" + name + "\"");
    return TRUE;
}

} // namespace vell

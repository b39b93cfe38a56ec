/*
 * Reads and writes bitmap files: this code checks or writes the 14-byte file header, and the DIB
 * that follows is left to MeasureDib and DecodeDib for reading and EncodeDib for writing.
 * ReadBmpFile loads a whole file into memory, up to a size limit, and hands the bytes to ReadBmp.
 * ReadBmp checks the signature and the pixel offset before decoding. WriteBmp puts the header in
 * front of the encoded DIB, and WriteBmpFile passes those bytes to WriteThroughAsideFile.
 * LoadImage exposes the reading path as a Win32-style entry point that turns decoded pixels into a
 * bitmap handle.
 */
#include "platform/gdi/BmpFile.h"

#include "platform/base/ArchiveSave.h"
#include "platform/gdi/ByteOrder_p.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Gdi.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vell {

namespace {

constexpr WORD kBmpSignature = 0x4D42; // "BM"
// Files larger than this are not bitmaps we read; it bounds what a path can make us load.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 31;

// Stores the message only when an error string was given, and always returns FALSE, so each
// failure path is a single return.
BOOL Fail(CString* error, const std::string& message)
{
    if (error)
        *error = CString(message);
    return FALSE;
}

} // namespace

BOOL ReadBmp(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    // Checking the size first keeps the fixed reads at offsets 0 and 10 inside the 14-byte header.
    // A null pointer is reported using the size it came with.
    if (data == nullptr || size < BmpFileHeaderSize)
        return Fail(error, "bitmap file is " + std::to_string(size) + " bytes, shorter than its header");
    if (le::Word(data) != kBmpSignature)
        return Fail(error, "bitmap file does not begin with \"BM\"");
    // Offset 10 holds where the pixel bits start, counted from the start of the file. Only the
    // real buffer size is used as a bound; the size field at offset 2 is never read. bitsOffset ==
    // size passes here and leaves zero pixel bytes for DecodeDib to judge. For example, with size
    // 100, offset 120 fails and offset 100 passes.
    const DWORD bitsOffset = le::Dword(data + 10);
    if (bitsOffset < BmpFileHeaderSize || bitsOffset > size)
        return Fail(error, "bitmap pixels start at " + std::to_string(bitsOffset) + ", outside the "
                               + std::to_string(size) + "-byte file");

    // The info header follows the file header directly. MeasureDib is given only the bytes after
    // the file header as its bound, and it fills in layout.infoSize.
    const BYTE* info = data + BmpFileHeaderSize;
    DibLayout layout;
    if (!MeasureDib(info, size - BmpFileHeaderSize, layout, error))
        return FALSE;
    // The pixels may not start inside the headers counted in infoSize. For example, an infoSize of
    // 40 needs bitsOffset >= 54.
    if (bitsOffset < BmpFileHeaderSize + layout.infoSize)
        return Fail(error, "bitmap pixels start at " + std::to_string(bitsOffset) + ", inside the "
                               + std::to_string(BmpFileHeaderSize + layout.infoSize) + " bytes of headers");
    // Headers and pixels go to DecodeDib as separate ranges, so any gap between them is skipped.
    // Only DecodeDib writes to image, so every earlier failure leaves the image untouched.
    return DecodeDib(info, layout.infoSize, data + bitsOffset, size - bitsOffset, image, error);
}

BOOL ReadBmpFile(LPCTSTR path, PixelBuffer& image, CString* error)
{
    std::error_code failure;
    // The non-throwing file_size reports a missing path through failure, and a null path becomes
    // "", which fails the same way. Files above the limit are refused before any byte is read.
    const std::uintmax_t length = std::filesystem::file_size(path ? path : "", failure);
    if (failure || length > kMaxFileSize)
        return Fail(error, std::string("cannot read bitmap file \"") + (path ? path : "") + "\"");
    std::ifstream in(path, std::ios::binary);
    // The whole file is copied into memory in one pass. The extra parentheses around the first
    // iterator stop the line from being parsed as a function declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open is false without being at end of file, so it is reported here.
    // An empty file goes on with zero bytes, and ReadBmp then rejects it as shorter than the
    // header.
    if (!in && !in.eof())
        return Fail(error, std::string("cannot read bitmap file \"") + path + "\"");
    return ReadBmp(bytes.data(), bytes.size(), image, error);
}

std::vector<BYTE> WriteBmp(const PixelBuffer& image, WORD bitCount)
{
    // EncodeDib reports in infoSize how many of its leading bytes are headers, and that number
    // gives the pixel offset written below.
    std::size_t infoSize = 0;
    const std::vector<BYTE> dib = EncodeDib(image, bitCount, &infoSize);
    std::vector<BYTE> file;
    // Empty output from EncodeDib means the image or depth could not be encoded. No header is
    // written, and the empty vector is the failure signal.
    if (dib.empty())
        return file;
    file.reserve(BmpFileHeaderSize + dib.size());
    // Fields are appended in file order: signature, total size, two reserved zero words, pixel
    // offset, then the DIB itself.
    le::Writer out(file);
    out.Word(kBmpSignature);
    // For example, a 52-byte DIB whose first 40 bytes are headers gives a size of 14 + 52 = 66 and
    // an offset of 14 + 40 = 54.
    out.Dword(static_cast<DWORD>(BmpFileHeaderSize + dib.size()));
    out.Word(0);
    out.Word(0);
    out.Dword(static_cast<DWORD>(BmpFileHeaderSize + infoSize));
    out.Bytes(dib.data(), dib.size());
    return file;
}

BOOL WriteBmpFile(LPCTSTR path, const PixelBuffer& image, WORD bitCount, CString* error)
{
    const std::vector<BYTE> bytes = WriteBmp(image, bitCount);
    // Both of these cases return FALSE without touching error.
    if (bytes.empty() || path == nullptr)
        return FALSE;
    // The result is empty on success. Otherwise it is an error object whose message is copied out
    // when the caller asked for one.
    const auto failure = WriteThroughAsideFile(path, AsideFile::Permissions::KeepTarget, bytes.data(), bytes.size());
    if (failure && error)
        *error = failure->GetErrorMessage();
    return failure ? FALSE : TRUE;
}

} // namespace vell

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Only one narrow form of the Win32 call is served: no module, IMAGE_BITMAP, LR_LOADFROMFILE
    // set and no requested size. Other flag bits are not looked at, and name is used as a file
    // path.
    if (module != nullptr || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || cx != 0 || cy != 0)
        return nullptr;
    vell::PixelBuffer image;
    // An image that decodes to nothing is rejected as well, so no zero-size bitmap is made. The
    // decoded pixels are moved into the new bitmap.
    if (!vell::ReadBmpFile(name, image) || image.IsEmpty())
        return nullptr;
    return vell::CreateBitmapFromPixels(std::move(image));
}

// What the image readers share: refusals with a reason, the size bound, bounded reads of a
// byte range and of a file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// Sets the reason and answers FALSE, so a reader can `return RefuseImage(error, "...")`.
BOOL RefuseImage(CString* error, const std::string& reason);

// The pixels a file of `fileSize` bytes may decode to: `pixelsPerByte` is the densest coding the
// format allows in practice, and every file may claim a small picture whatever its size.
std::uint64_t MaxPixelsForFile(std::size_t fileSize, std::uint64_t pixelsPerByte);

// TRUE when a `width` x `height` picture is not empty, within kMaxImagePixels and within what
// the file can hold; otherwise FALSE with the reason, before anything is allocated for it.
BOOL CheckImageSize(const char* format, std::uint64_t width, std::uint64_t height, std::size_t fileSize,
    std::uint64_t pixelsPerByte, CString* error);

// The whole file, refused above kMaxImageFileSize.
BOOL ReadImageBytes(LPCTSTR path, std::vector<BYTE>& bytes, CString* error);

inline WORD LittleEndianWord(const BYTE* bytes)
{
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

// Reads through a byte range; a read past its end fails and leaves the position where it was.
class ByteReader {
public:
    ByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::size_t Remaining() const { return m_size - m_position; }

    // The next `count` bytes, or nullptr when fewer are left.
    const BYTE* Take(std::size_t count)
    {
        if (count > Remaining())
            return nullptr;
        const BYTE* taken = m_data + m_position;
        m_position += count;
        return taken;
    }
    bool Byte(BYTE& value)
    {
        const BYTE* taken = Take(1);
        if (taken)
            value = *taken;
        return taken != nullptr;
    }
    bool Word(WORD& value)
    {
        const BYTE* taken = Take(2);
        if (taken)
            value = LittleEndianWord(taken);
        return taken != nullptr;
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace vell

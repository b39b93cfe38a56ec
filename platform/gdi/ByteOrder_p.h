// Little-endian reading and writing of the fixed-size fields that bitmap and metafile formats use.
// Readers check bounds before these are called; they never look past what they are given.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace vell::le {

// Byte 0 is the least significant, so bytes 34 12 give 0x1234. in[1] is promoted to int before the
// shift, and the cast narrows the result back to 16 bits.
inline WORD Word(const BYTE* in) { return static_cast<WORD>(in[0] | (in[1] << 8)); }
inline DWORD Dword(const BYTE* in)
{
    // Each byte is widened to DWORD before its shift. This keeps a shift by 24 of a byte with its
    // top bit set in unsigned range rather than overflowing int.
    return static_cast<DWORD>(in[0]) | (static_cast<DWORD>(in[1]) << 8) | (static_cast<DWORD>(in[2]) << 16)
         | (static_cast<DWORD>(in[3]) << 24);
}
// The signed forms reinterpret the same bits, so the bytes FF FF FF FF read as -1.
inline LONG Long(const BYTE* in) { return static_cast<LONG>(Dword(in)); }
inline SHORT Short(const BYTE* in) { return static_cast<SHORT>(Word(in)); }
inline float Float(const BYTE* in)
{
    const DWORD bits = Dword(in);
    float value;
    // memcpy moves the raw 32 bits into the float without a pointer cast, so the stored pattern is
    // taken exactly as it is.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutWord(BYTE* out, WORD value)
{
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
}
inline void PutDword(BYTE* out, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

// Appends fields to a growing byte vector.
class Writer {
public:
    // Holds a reference, so the vector must outlive the Writer. Every call appends at the end.
    explicit Writer(std::vector<BYTE>& out) : m_out(out) {}

    void Byte(BYTE value) { m_out.push_back(value); }
    void Word(WORD value) { Byte(static_cast<BYTE>(value)); Byte(static_cast<BYTE>(value >> 8)); }
    void Short(SHORT value) { Word(static_cast<WORD>(value)); }
    // Low word first, and within each word the low byte first: the same order that Dword reads
    // back.
    void Dword(DWORD value) { Word(static_cast<WORD>(value)); Word(static_cast<WORD>(value >> 16)); }
    void Long(LONG value) { Dword(static_cast<DWORD>(value)); }
    void Float(float value)
    {
        DWORD bits;
        std::memcpy(&bits, &value, sizeof bits);
        Dword(bits);
    }
    void Bytes(const void* data, std::size_t size)
    {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }
    // Appends count zero bytes, for padding and reserved fields.
    void Zeros(std::size_t count) { m_out.insert(m_out.end(), count, 0); }
    std::size_t Size() const { return m_out.size(); }

private:
    std::vector<BYTE>& m_out;
};

} // namespace vell::le

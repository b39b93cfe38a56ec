/*
 * Implements the BSTR API and the vell::Bstr owner on malloc. Each string is a single block: a
 * 32-bit byte length, the data padded to an even length, then a two-byte zero, with the BSTR
 * pointing just past the length. Allocation goes through AllocateBytes and copying through
 * AllocateBytesFrom. Freeing and length reads step back to the block through BlockOf, so every
 * BSTR passed in must come from these functions. Bstr holds one such pointer: Attach frees the old
 * string before taking the new, Detach hands the string off, and Receive empties the slot for an
 * out parameter.
 */
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using LengthPrefix = std::uint32_t;

unsigned char* BlockOf(BSTR bstr)
{
    // Valid only for a non-null BSTR made here; the result is the pointer malloc returned.
    return reinterpret_cast<unsigned char*>(bstr) - sizeof(LengthPrefix);
}

// The data is padded to a whole character before the terminator, so even an odd byte length is
// followed by two zero bytes and by an aligned 16-bit NUL.
BSTR AllocateBytes(std::size_t byteLength)
{
    // A length the 32-bit prefix cannot hold is refused, so the stored length always equals the
    // one requested.
    if (byteLength > std::numeric_limits<LengthPrefix>::max())
        return nullptr;
    // Worked example: 5 bytes pad to 6, the block is 4 + 6 + 2 = 12 bytes, and the memset zeroes
    // data bytes 5 to 7 (one pad byte plus the terminator). The data bytes themselves are left for
    // the caller to fill.
    const std::size_t padded = byteLength + (byteLength & 1);
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(LengthPrefix) + padded + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto prefix = static_cast<LengthPrefix>(byteLength);
    std::memcpy(block, &prefix, sizeof prefix);
    unsigned char* const data = block + sizeof(LengthPrefix);
    std::memset(data + byteLength, 0, padded - byteLength + sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(data);
}

BSTR AllocateBytesFrom(const void* source, std::size_t byteLength)
{
    BSTR const bstr = AllocateBytes(byteLength);
    if (!bstr)
        return nullptr;
    // A null source gives a zero-filled string of the requested length.
    if (source)
        std::memcpy(bstr, source, byteLength);
    else
        std::memset(bstr, 0, byteLength);
    return bstr;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    // Counts characters up to the first NUL, so nothing after an embedded NUL is copied.
    return AllocateBytesFrom(text, std::char_traits<OLECHAR>::length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The product is taken in size_t, so a large UINT length cannot wrap. A length of 0x80000000
    // gives 2^32 bytes, which AllocateBytes then refuses.
    return AllocateBytesFrom(text, std::size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return AllocateBytesFrom(bytes, byteLength);
}

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length)
{
    if (!bstr)
        return FALSE;
    const std::size_t byteLength = std::size_t{length} * sizeof(OLECHAR);
    // The new block exists before the old one is freed, so `text` may point into the old string,
    // and a failed allocation leaves *bstr untouched.
    BSTR const replacement = AllocateBytes(byteLength);
    if (!replacement)
        return FALSE;
    if (text) {
        std::memcpy(replacement, text, byteLength);
    } else {
        // Example: an old string of 3 characters (6 bytes) grown to 5 keeps its 6 bytes and zeroes
        // the 4 after them. A null *bstr reads as length 0, so nothing is kept.
        const std::size_t kept = std::min<std::size_t>(byteLength, SysStringByteLen(*bstr));
        if (kept)
            std::memcpy(replacement, *bstr, kept);
        std::memset(reinterpret_cast<unsigned char*>(replacement) + kept, 0, byteLength - kept);
    }
    SysFreeString(*bstr);
    *bstr = replacement;
    return TRUE;
}

INT SysReAllocString(BSTR* bstr, const OLECHAR* text)
{
    // A null text becomes an empty string of length 0.
    if (!text)
        return SysReAllocStringLen(bstr, u"", 0);
    const std::size_t length = std::char_traits<OLECHAR>::length(text);
    if (length > std::numeric_limits<UINT>::max())
        return FALSE;
    return SysReAllocStringLen(bstr, text, static_cast<UINT>(length));
}

void SysFreeString(BSTR bstr)
{
    if (bstr)
        std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    LengthPrefix prefix;
    std::memcpy(&prefix, BlockOf(bstr), sizeof prefix);
    return prefix;
}

UINT SysStringLen(BSTR bstr)
{
    // An odd byte length rounds down: 5 bytes count as 2 characters.
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

namespace vell {

BSTR BstrFromString(const char* text)
{
    if (!text)
        return nullptr;
    return BstrFromString(std::string_view(text));
}

BSTR BstrFromString(std::string_view text)
{
    const std::u16string wide = Utf16FromUtf8(text);
    if (wide.size() > std::numeric_limits<UINT>::max())
        return nullptr;
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

BSTR AllocSysString(const CString& text)
{
    return BstrFromString(text.view());
}

CString StringFromBstr(BSTR bstr)
{
    if (!bstr)
        return CString();
    // The view is bounded by the stored length, so embedded NULs survive the conversion.
    return CString(Utf8FromUtf16(std::u16string_view(bstr, SysStringLen(bstr))));
}

BSTR CopyBstr(BSTR bstr)
{
    if (!bstr)
        return nullptr;
    // The copy goes by byte length, not by character count, so an odd last byte is copied too.
    return AllocateBytesFrom(bstr, SysStringByteLen(bstr));
}

Bstr::Bstr(const Bstr& other) : m_bstr(CopyBstr(other.m_bstr)) {}

Bstr& Bstr::operator=(const Bstr& other)
{
    // The copy is made before Attach frees the current string; if the copy fails, this object is
    // left null.
    if (this != &other)
        Attach(CopyBstr(other.m_bstr));
    return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept
{
    if (this != &other)
        Attach(other.Detach());
    return *this;
}

BSTR Bstr::Copy() const
{
    return CopyBstr(m_bstr);
}

void Bstr::Attach(BSTR bstr)
{
    SysFreeString(m_bstr);
    m_bstr = bstr;
}

BSTR Bstr::Detach()
{
    BSTR const bstr = m_bstr;
    m_bstr = nullptr;
    return bstr;
}

BSTR* Bstr::Receive()
{
    // Freeing first keeps the previous string from leaking when the callee writes a new pointer
    // into the slot.
    Attach(nullptr);
    return &m_bstr;
}

} // namespace vell

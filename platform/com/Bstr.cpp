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
    return reinterpret_cast<unsigned char*>(bstr) - sizeof(LengthPrefix);
}

// The data is padded to a whole character before the terminator, so even an odd byte length is
// followed by two zero bytes and by an aligned 16-bit NUL.
BSTR AllocateBytes(std::size_t byteLength)
{
    if (byteLength > std::numeric_limits<LengthPrefix>::max())
        return nullptr;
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
    if (source)
        std::memcpy(bstr, source, byteLength);
    else
        std::memset(bstr, 0, byteLength);
    return bstr;
}

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// How a lead byte starts a sequence: its total length and the range its second byte must fall in,
// which is what excludes overlong forms, encoded surrogates and values past U+10FFFF.
struct LeadByte {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadByte ClassifyLead(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return AllocateBytesFrom(text, std::char_traits<OLECHAR>::length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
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
    BSTR const replacement = AllocateBytes(byteLength);
    if (!replacement)
        return FALSE;
    if (text) {
        std::memcpy(replacement, text, byteLength);
    } else {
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
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

namespace vell {

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const LeadByte kind = ClassifyLead(lead);
        if (kind.length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (kind.length == 0) {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        char32_t codePoint = lead & (0xFF >> (kind.length + 1));
        int consumed = 1;
        for (; consumed < kind.length && i + consumed < text.size(); ++consumed) {
            const auto next = static_cast<unsigned char>(text[i + consumed]);
            const unsigned char low = consumed == 1 ? kind.secondLow : 0x80;
            const unsigned char high = consumed == 1 ? kind.secondHigh : 0xBF;
            if (next < low || next > high)
                break;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // A broken sequence is replaced as a whole up to the offending byte, which starts afresh.
        AppendUtf16(out, consumed == kind.length ? codePoint : kReplacement);
        i += consumed;
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
            continue;
        }
        AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : char32_t{unit});
    }
    return out;
}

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
    return CString(Utf8FromUtf16(std::u16string_view(bstr, SysStringLen(bstr))));
}

BSTR CopyBstr(BSTR bstr)
{
    if (!bstr)
        return nullptr;
    return AllocateBytesFrom(bstr, SysStringByteLen(bstr));
}

Bstr::Bstr(const Bstr& other) : m_bstr(CopyBstr(other.m_bstr)) {}

Bstr& Bstr::operator=(const Bstr& other)
{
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
    Attach(nullptr);
    return &m_bstr;
}

} // namespace vell

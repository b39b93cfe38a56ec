/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. DecodeUtf8 reads a code point
 * from the front of a UTF-8 view, and AppendUtf8 writes one back out. Malformed input is never
 * refused: each bad sequence becomes U+FFFD. A lone surrogate on the UTF-16 side also becomes
 * U+FFFD. As a result, both conversions accept any input and both are total.
 */
#include "platform/gdi/Utf16_p.h"

namespace vell::utf16 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSupplementaryFirst = 0x10000;

// One code point from the front of text; `length` receives the bytes it took.
char32_t DecodeUtf8(std::string_view text, std::size_t& length)
{
    // The caller must pass non-empty text, because byte(0) is read unchecked. FromUtf8's loop and
    // FirstCharacterLength's empty check both keep this rule.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3;
        value = lead & 0x07;
        minimum = kSupplementaryFirst;
    } else {
        return kReplacement;
    }
    // A truncated sequence leaves length at 1. The next call then retries the byte after the lead
    // as a lead of its own, so a cut-off character never swallows a valid character that follows
    // it.
    if (text.size() <= count)
        return kReplacement;
    for (std::size_t i = 1; i <= count; ++i) {
        // A bad continuation byte also leaves length at 1. Only the lead byte is replaced, and the
        // stray byte is decoded next.
        if ((byte(i) & 0xC0) != 0x80)
            return kReplacement;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    length = count + 1;
    const bool surrogate = value >= kSurrogateFirst && value <= kSurrogateLast;
    // Here the whole sequence is consumed but replaced. For example, C0 80 gives value 0, which is
    // below minimum 0x80 (an overlong form), so the result is U+FFFD with length 2. Likewise F4 90
    // 80 80 gives 0x110000, which is above kLastCodePoint.
    return value < minimum || value > kLastCodePoint || surrogate ? kReplacement : value;
}

// The input must be at most 0x10FFFF. DecodeUtf8 and the surrogate pairing in ToUtf8 never produce
// anything larger, so c >> 18 is at most 4.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < kSupplementaryFirst) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    while (!text.empty()) {
        std::size_t length = 0;
        const char32_t c = DecodeUtf8(text, length);
        text.remove_prefix(length);
        if (c < kSupplementaryFirst) {
            out += static_cast<char16_t>(c);
            continue;
        }
        // This splits into a surrogate pair. For example, U+1F600 gives offset 0xF600, which
        // splits into high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
        const char32_t offset = c - kSupplementaryFirst;
        out += static_cast<char16_t>(kSurrogateFirst + (offset >> 10));
        out += static_cast<char16_t>(kLowSurrogateFirst + (offset & 0x3FF));
    }
    return out;
}

std::size_t FirstCharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    std::size_t length = 0;
    DecodeUtf8(text, length);
    return length;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= kSurrogateFirst && c < kLowSurrogateFirst;
        const bool low = c >= kLowSurrogateFirst && c <= kSurrogateLast;
        // A high surrogate combines only with a low surrogate that immediately follows it. For
        // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips past the
        // low half.
        if (high && i + 1 < text.size() && text[i + 1] >= kLowSurrogateFirst && text[i + 1] <= kSurrogateLast) {
            c = kSupplementaryFirst + ((c - kSurrogateFirst) << 10) + (text[i + 1] - kLowSurrogateFirst);
            ++i;
        } else if (high || low) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace vell::utf16

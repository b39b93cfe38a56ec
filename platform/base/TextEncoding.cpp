/*
 * Converts between UTF-8 and UTF-16 and measures characters without splitting them. DecodeSequence
 * checks one sequence against the lead-byte ranges from ClassifyLead. Utf16FromUtf8 then either
 * appends the code point as one or two UTF-16 units, or reads the single offending byte as
 * Windows-1252 and moves on by one byte. CharacterLength, CutToBytes and FirstCharacters share
 * that notion of a character, so a cut never lands inside a sequence that the converter would
 * decode. Utf8FromUtf16 joins surrogate pairs and encodes each code point with AppendUtf8.
 */
#include "platform/base/TextEncoding.h"

namespace vell {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kSupplementaryFirst = 0x10000;

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves undefined keep their C1
// control, as the system's own conversion does. From 0xA0 up the code page is Latin-1.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromWindows1252(unsigned char byte)
{
    // Bytes 0x80 to 0x9F index the table from 0, so 0x85 reads entry 5. Any other byte, such as
    // 'A' or 0xE9, keeps its number as the UTF-16 unit.
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : char16_t{byte};
}

struct Sequence {
    char32_t codePoint = 0;
    // 0 when the first byte does not start a well-formed sequence.
    std::size_t length = 0;
};

// The range of the byte after a lead byte is what excludes overlong forms, encoded surrogates and
// values past U+10FFFF; the bytes after it are any continuation byte.
struct LeadByte {
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadByte ClassifyLead(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    // 0xC0 and 0xC1 fall through to 0, because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    // After 0xE0 the second byte must be at least 0xA0, which rejects three-byte encodings of
    // values below 0x800.
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    // After 0xED the second byte stops at 0x9F, which keeps out encoded surrogates U+D800 to
    // U+DFFF.
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    // After 0xF0 the second byte from 0x90 rejects overlong four-byte forms; after 0xF4 it stops
    // at 0x8F, so nothing passes U+10FFFF.
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

Sequence DecodeSequence(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const LeadByte kind = ClassifyLead(lead);
    // A sequence cut short by the end of the text counts as malformed, so its lead byte is read
    // alone.
    if (kind.length == 0 || kind.length > text.size())
        return {};
    if (kind.length == 1)
        return {lead, 1};
    // The lead keeps its low 7 - length bits. For example, with C3 A9: 0xC3 & 0x1F = 3, then (3 <<
    // 6) | 0x29 = 0xE9.
    char32_t codePoint = lead & (0xFF >> (kind.length + 1));
    for (std::size_t i = 1; i < kind.length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? kind.secondLow : 0x80;
        const unsigned char high = i == 1 ? kind.secondHigh : 0xBF;
        if (next < low || next > high)
            return {};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, kind.length};
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < kSupplementaryFirst) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Worked example for U+1F600: subtracting 0x10000 leaves 0xF600. Then 0xF600 >> 10 = 0x3D
    // gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
    codePoint -= kSupplementaryFirst;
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
    } else if (codePoint < kSupplementaryFirst) {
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

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    // Each byte yields at most one UTF-16 unit, since a four-byte sequence yields two, so the byte
    // count bounds the result.
    out.reserve(text.size());
    while (!text.empty()) {
        const Sequence sequence = DecodeSequence(text);
        // The lone byte is read as Windows-1252 and decoding restarts at the next byte, so one bad
        // byte never swallows the bytes after it.
        if (sequence.length == 0) {
            out.push_back(FromWindows1252(static_cast<unsigned char>(text.front())));
            text.remove_prefix(1);
            continue;
        }
        AppendUtf16(out, sequence.codePoint);
        text.remove_prefix(sequence.length);
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    // Reserves one byte per unit, which ASCII text fills exactly; anything longer grows the
    // string.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate pairs only with a low surrogate directly after it. Any other surrogate
        // is written as U+FFFD.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, kSupplementaryFirst + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
            continue;
        }
        AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : char32_t{unit});
    }
    return out;
}

std::size_t CharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const std::size_t length = DecodeSequence(text).length;
    // A byte that starts no well-formed sequence counts as a one-byte character, as Utf16FromUtf8
    // reads it.
    return length == 0 ? 1 : length;
}

std::string_view CutToBytes(std::string_view text, std::size_t maxBytes)
{
    std::size_t kept = 0;
    while (kept < text.size()) {
        // For example, with 'a' then C3 A9 and maxBytes 2: 'a' ends at 1, the next character would
        // end at 3, so only 'a' is kept.
        const std::size_t next = kept + CharacterLength(text.substr(kept));
        if (next > maxBytes)
            break;
        kept = next;
    }
    return text.substr(0, kept);
}

std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters)
{
    // No character is shorter than a byte: a text of no more bytes than that is whole, and labels
    // cut this way on every repaint mostly are.
    if (text.size() <= maxCharacters)
        return text;
    std::size_t kept = 0;
    // Stops at whichever limit comes first, so a text with fewer than maxCharacters characters
    // comes back whole.
    for (std::size_t count = 0; count < maxCharacters && kept < text.size(); ++count)
        kept += CharacterLength(text.substr(kept));
    return text.substr(0, kept);
}

} // namespace vell

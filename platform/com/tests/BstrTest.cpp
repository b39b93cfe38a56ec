/*
 * Tests the BSTR allocation functions and vell's Bstr helpers. They cover odd byte lengths, null
 * treated as empty, zero filling, embedded nuls, reallocation from the string's own buffer, and
 * UTF-8/UTF-16 conversion, where stray bytes read as Windows-1252. Each test frees what it
 * allocates itself, or leaves that to a Bstr owner.
 */
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads raw bytes from the start of the text; callers ask for the byte length plus two so that the
// terminator is included.
std::vector<unsigned char> BytesOf(BSTR bstr, std::size_t count)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(bstr);
    return std::vector<unsigned char>(bytes, bytes + count);
}

TEST(BstrTest, CarriesOddLengthBinaryWithTwoZeroBytesAfterIt)
{
    const char data[] = {'a', '\0', 'b', '\xFF', '\0'};
    // Five bytes make two whole 16-bit characters and one odd byte, so SysStringLen rounds down to
    // 2 while SysStringByteLen keeps 5.
    BSTR const bstr = SysAllocStringByteLen(data, 5);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringByteLen(bstr), 5u);
    EXPECT_EQ(SysStringLen(bstr), 2u);
    EXPECT_EQ(BytesOf(bstr, 7), (std::vector<unsigned char>{'a', 0, 'b', 0xFF, 0, 0, 0}));
    // The terminator of the last whole character is aligned, so the text can be read as wide.
    EXPECT_EQ(bstr[3], u'\0');

    // The copy is checked by byte length, so a copy made from the 2-character length would lose
    // the fifth byte and fail.
    BSTR const copy = vell::CopyBstr(bstr);
    EXPECT_EQ(SysStringByteLen(copy), 5u);
    EXPECT_EQ(BytesOf(copy, 7), BytesOf(bstr, 7));
    SysFreeString(copy);
    SysFreeString(bstr);
}

TEST(BstrTest, NullReadsAsEmptyEverywhere)
{
    // A null BSTR is a valid empty string: both lengths are 0, conversion gives "", and copying or
    // freeing it is allowed.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(vell::StringFromBstr(nullptr), "");
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(vell::CopyBstr(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(BstrTest, AllocationsWithoutSourceAreZeroFilled)
{
    // Three characters with no source are three zero characters; the byte variant gives 3 zero
    // bytes plus the two-byte terminator, 5 in all.
    BSTR const chars = SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(std::u16string(chars, SysStringLen(chars)), std::u16string(3, u'\0'));
    BSTR const bytes = SysAllocStringByteLen(nullptr, 3);
    EXPECT_EQ(BytesOf(bytes, 5), std::vector<unsigned char>(5, 0));
    SysFreeString(chars);
    SysFreeString(bytes);
}

TEST(BstrTest, LengthCountsEmbeddedNuls)
{
    // The length comes from the argument rather than from the first nul, so all 3 characters
    // survive, including the embedded nul, and convert back that way.
    BSTR const bstr = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(bstr), 3u);
    EXPECT_EQ(vell::StringFromBstr(bstr), CString(std::string("a\0b", 3)));
    SysFreeString(bstr);
}

TEST(BstrTest, ReallocationMayReadFromTheOldString)
{
    BSTR bstr = SysAllocString(u"hello world");
    // The source points into bstr itself, at offset 6 of "hello world", so the old text has to be
    // read before its buffer is replaced.
    ASSERT_TRUE(SysReAllocStringLen(&bstr, bstr + 6, 5));
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), u"world");

    ASSERT_TRUE(SysReAllocString(&bstr, bstr + 1));
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), u"orld");

    // Without a source the characters that still fit stay and the rest is zeroed.
    ASSERT_TRUE(SysReAllocStringLen(&bstr, nullptr, 6));
    // "orld" is 4 characters; growing to 6 keeps them and zeroes the 2 new ones.
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), std::u16string(u"orld\0\0", 6));
    SysFreeString(bstr);
}

TEST(BstrTest, Utf8RoundTripsThroughBstr)
{
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } rows[] = {
        {"ascii", "Signal 1", u"Signal 1"},
        {"latin", "Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
        {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
        {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"empty", "", u""},
    };
    // Each row is converted to a BSTR and back, so both directions are checked; SCOPED_TRACE names
    // the row when a check fails.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BSTR const bstr = vell::AllocSysString(CString(row.utf8));
        ASSERT_NE(bstr, nullptr);
        EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), row.utf16);
        EXPECT_EQ(vell::StringFromBstr(bstr).str(), row.utf8);
        SysFreeString(bstr);
    }
}

// Text from single-byte files of older versions reaches us as Windows-1252 bytes inside otherwise
// UTF-8 strings: every byte that does not belong to a well-formed sequence is one such character.
TEST(BstrTest, BytesOutsideUtf8SequencesAreWindows1252)
{
    const struct {
        const char* name;
        std::string bytes;
        std::u16string utf16;
    } rows[] = {
        {"accented word", "Caf\xE9 na\xEFve", u"Caf\u00E9 na\u00EFve"},
        {"quotes and euro", "\x93" "5 \x80\x94", u"\u201C" "5 \u20AC\u201D"},
        {"undefined in the code page", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"mixed with UTF-8", "\xC3\xA9\xE9", u"\u00E9\u00E9"},
        {"stray continuation", "a\x80z", u"a\u20ACz"},
        {"truncated at end", "a\xC3", u"a\u00C3"},
        {"truncated before ascii", "\xE2\x82x", u"\u00E2\u201Ax"},
        {"truncated four-byte", "\xF0\x9F\x98", u"\u00F0\u0178\u02DC"},
        {"overlong slash", "\xC0\xAF", u"\u00C0\u00AF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        {"invalid lead", "\xFF", u"\u00FF"},
    };
    // Each row is checked three ways: direct conversion, a Bstr built from the bytes, and the
    // Bstr's UTF-8 form converted once more, which must give the same UTF-16.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vell::Utf16FromUtf8(row.bytes), row.utf16);
        vell::Bstr bstr{CString(row.bytes)};
        EXPECT_EQ(std::u16string(bstr.Get(), bstr.Length()), row.utf16);
        // Stored again, the text keeps its characters, now as UTF-8.
        EXPECT_EQ(bstr.ToString().str(), vell::Utf8FromUtf16(row.utf16));
        EXPECT_EQ(vell::Utf16FromUtf8(bstr.ToString().view()), row.utf16);
    }
    // A lone byte outside a sequence is stored back as a two-byte UTF-8 sequence, so the 4-byte
    // input comes back as 5 bytes.
    EXPECT_EQ(vell::Bstr(CString("Caf\xE9")).ToString(), "Caf\xC3\xA9");
}

TEST(BstrTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // Neither surrogate has a partner, so each turns into its own three-byte replacement sequence
    // while x and y pass through.
    const std::u16string text{u'x', char16_t(0xD800), u'y', char16_t(0xDC00)};
    EXPECT_EQ(vell::Utf8FromUtf16(text), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(BstrTest, OwnerCopiesDeeplyAndHandsOver)
{
    vell::Bstr original("Gr\xC3\xBC\xC3\x9F" "e");
    // A copy allocates its own buffer: the pointers differ while the text is equal.
    vell::Bstr copy(original);
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_EQ(copy.ToString(), original.ToString());

    vell::Bstr moved(std::move(copy));
    // The moved-from owner holds null and reads as empty.
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    // Length counts UTF-16 units, 5 here, not the 7 UTF-8 bytes of the source.
    EXPECT_EQ(moved.Length(), 5u);

    // Detach empties the owner without freeing the string; the caller now owns it, and Attach
    // hands that same pointer to original.
    BSTR const handedOut = moved.Detach();
    EXPECT_EQ(moved.Get(), nullptr);
    original.Attach(handedOut);
    EXPECT_EQ(original.Get(), handedOut);

    // A callee fills the slot; the previous string is freed first (the leak checker sees it).
    *original.Receive() = SysAllocString(u"filled");
    EXPECT_EQ(original.ToString(), "filled");
}

} // namespace

#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> BytesOf(BSTR bstr, std::size_t count)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(bstr);
    return std::vector<unsigned char>(bytes, bytes + count);
}

TEST(BstrTest, CarriesOddLengthBinaryWithTwoZeroBytesAfterIt)
{
    const char data[] = {'a', '\0', 'b', '\xFF', '\0'};
    BSTR const bstr = SysAllocStringByteLen(data, 5);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringByteLen(bstr), 5u);
    EXPECT_EQ(SysStringLen(bstr), 2u);
    EXPECT_EQ(BytesOf(bstr, 7), (std::vector<unsigned char>{'a', 0, 'b', 0xFF, 0, 0, 0}));
    // The terminator of the last whole character is aligned, so the text can be read as wide.
    EXPECT_EQ(bstr[3], u'\0');

    BSTR const copy = vell::CopyBstr(bstr);
    EXPECT_EQ(SysStringByteLen(copy), 5u);
    EXPECT_EQ(BytesOf(copy, 7), BytesOf(bstr, 7));
    SysFreeString(copy);
    SysFreeString(bstr);
}

TEST(BstrTest, NullReadsAsEmptyEverywhere)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(vell::StringFromBstr(nullptr), "");
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(vell::CopyBstr(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(BstrTest, AllocationsWithoutSourceAreZeroFilled)
{
    BSTR const chars = SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(std::u16string(chars, SysStringLen(chars)), std::u16string(3, u'\0'));
    BSTR const bytes = SysAllocStringByteLen(nullptr, 3);
    EXPECT_EQ(BytesOf(bytes, 5), std::vector<unsigned char>(5, 0));
    SysFreeString(chars);
    SysFreeString(bytes);
}

TEST(BstrTest, LengthCountsEmbeddedNuls)
{
    BSTR const bstr = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(bstr), 3u);
    EXPECT_EQ(vell::StringFromBstr(bstr), CString(std::string("a\0b", 3)));
    SysFreeString(bstr);
}

TEST(BstrTest, ReallocationMayReadFromTheOldString)
{
    BSTR bstr = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocStringLen(&bstr, bstr + 6, 5));
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), u"world");

    ASSERT_TRUE(SysReAllocString(&bstr, bstr + 1));
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), u"orld");

    // Without a source the characters that still fit stay and the rest is zeroed.
    ASSERT_TRUE(SysReAllocStringLen(&bstr, nullptr, 6));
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BSTR const bstr = vell::AllocSysString(CString(row.utf8));
        ASSERT_NE(bstr, nullptr);
        EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), row.utf16);
        EXPECT_EQ(vell::StringFromBstr(bstr).str(), row.utf8);
        SysFreeString(bstr);
    }
}

TEST(BstrTest, IllFormedUtf8BecomesReplacementCharacters)
{
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } rows[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xC3", u"a\uFFFD"},
        {"truncated before ascii", "\xE2\x82x", u"\uFFFDx"},
        {"truncated four-byte", "\xF0\x9F\x98", u"\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vell::Utf16FromUtf8(row.utf8), row.utf16);
    }
}

TEST(BstrTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const std::u16string text{u'x', char16_t(0xD800), u'y', char16_t(0xDC00)};
    EXPECT_EQ(vell::Utf8FromUtf16(text), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(BstrTest, OwnerCopiesDeeplyAndHandsOver)
{
    vell::Bstr original("Gr\xC3\xBC\xC3\x9F" "e");
    vell::Bstr copy(original);
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_EQ(copy.ToString(), original.ToString());

    vell::Bstr moved(std::move(copy));
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(moved.Length(), 5u);

    BSTR const handedOut = moved.Detach();
    EXPECT_EQ(moved.Get(), nullptr);
    original.Attach(handedOut);
    EXPECT_EQ(original.Get(), handedOut);

    // A callee fills the slot; the previous string is freed first (the leak checker sees it).
    *original.Receive() = SysAllocString(u"filled");
    EXPECT_EQ(original.ToString(), "filled");
}

} // namespace

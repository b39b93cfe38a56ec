/*
 * Tests cutting mixed text without splitting a character, by byte budget (CutToBytes) and by
 * character count (FirstCharacters), and measuring the length of the first character
 * (CharacterLength). Multi-byte sequences that are well formed stay whole, and anything else
 * counts as one byte.
 */
#include "platform/base/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cuts count characters as the conversion to UTF-16 reads them: a well-formed sequence, or one byte
// of single-byte text.
TEST(TextEncodingTest, CutsNeverSplitACharacter)
{
    const std::string text = "a\xC3\xA9" "b\xE2\x82\xAC\xE9\xF0\x9F\x98\x80"; // a é b € é(1252) 😀
    struct Row {
        const char* name;
        std::string_view result;
        std::string expected;
    };
    // The bytes sit at index 0 for a, 1–2 for the two-byte character, 3 for b, 4–6 for the euro
    // sign, 7 for the single byte and 8–11 for the four-byte character. A budget of 6 ends inside
    // the euro sign, so the cut falls back to 4 bytes. A budget of 8 ends just after the single
    // byte. A budget of 11 stops one byte short of the end of the last character, so the cut falls
    // back to 8.
    const std::vector<Row> rows = {
        {"bytes inside a two-byte character", vell::CutToBytes(text, 2), "a"},
        {"bytes after it", vell::CutToBytes(text, 3), "a\xC3\xA9"},
        {"bytes inside the euro sign", vell::CutToBytes(text, 6), "a\xC3\xA9" "b"},
        {"single-byte character", vell::CutToBytes(text, 8), "a\xC3\xA9" "b\xE2\x82\xAC\xE9"},
        {"bytes inside a four-byte character", vell::CutToBytes(text, 11), "a\xC3\xA9" "b\xE2\x82\xAC\xE9"},
        {"bytes beyond the end", vell::CutToBytes(text, 100), text},
        {"no bytes", vell::CutToBytes(text, 0), ""},
        {"characters", vell::FirstCharacters(text, 4), "a\xC3\xA9" "b\xE2\x82\xAC"},
        {"characters with single-byte text", vell::FirstCharacters(text, 5), "a\xC3\xA9" "b\xE2\x82\xAC\xE9"},
        {"characters beyond the end", vell::FirstCharacters(text, 100), text},
        {"truncated sequence is single bytes", vell::FirstCharacters("\xE2\x82x", 1), "\xE2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(row.result), row.expected) << row.name;
    EXPECT_EQ(vell::CharacterLength(""), 0u);
    EXPECT_EQ(vell::CharacterLength("\xF0\x9F\x98\x80"), 4u);
    // An incomplete four-byte sequence counts as a single one-byte character, the same rule as the
    // truncated row in the table.
    EXPECT_EQ(vell::CharacterLength("\xF0\x9F\x98"), 1u);
}

} // namespace

/*
 * Checks the 24-byte placeable metafile header. WritePlaceableHeader lays the fields out in
 * little-endian order, ReadPlaceableHeader turns bytes back into the same fields, and
 * PlaceableChecksum XORs the words the seal covers. SealPlaceableHeader stores that checksum, so a
 * header built by HalfInchHighPicture carries the checksum worked out in the expected bytes.
 */
#include "platform/gdi/PlaceableHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using vell::PlaceableHeader;

// An inch-based picture of 1 x 0.5 inches.
PlaceableHeader HalfInchHighPicture()
{
    // At 1440 units per inch, a box 1440 by 720 is one inch by half an inch. Sealing comes last so
    // the checksum covers the finished fields.
    PlaceableHeader header;
    header.right = 1440;
    header.bottom = 720;
    header.unitsPerInch = 1440;
    vell::SealPlaceableHeader(header);
    return header;
}

TEST(PlaceableHeaderTest, WritesTheTwentyFourBytesLittleEndianWithChecksum)
{
    // Each 16-bit value is written low byte first: 1440 is 0x05A0, so A0 05, and 720 is 0x02D0, so
    // D0 02.
    const std::array<BYTE, 24> expected = {
        0xD7, 0xCD, 0xC6, 0x9A, // key
        0x00, 0x00,             // handle
        0x00, 0x00, 0x00, 0x00, 0xA0, 0x05, 0xD0, 0x02, // box 0, 0, 1440, 720
        0xA0, 0x05,             // units per inch
        0x00, 0x00, 0x00, 0x00, // reserved
        0xC1, 0x55,             // checksum: 0xCDD7 ^ 0x9AC6 ^ 0x05A0 ^ 0x02D0 ^ 0x05A0
        0x00, 0x00,             // padding
    };
    EXPECT_EQ(vell::WritePlaceableHeader(HalfInchHighPicture()), expected);
}

TEST(PlaceableHeaderTest, ReadingKeepsEveryFieldIncludingUnusedAndSignedOnes)
{
    PlaceableHeader original;
    original.key = 0x01020304;
    original.metafileHandle = 0xBEEF;
    original.left = -32768;
    original.top = -1;
    original.right = 32767;
    original.bottom = 7;
    original.unitsPerInch = 0xFFFF;
    original.reserved = 0xDEADBEEF;
    original.checksum = 0x1234; // deliberately wrong: kept, not judged
    original.padding = 0xA5A5;
    const auto bytes = vell::WritePlaceableHeader(original);

    PlaceableHeader read;
    ASSERT_TRUE(vell::ReadPlaceableHeader(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read, original);
    // Writing what was read gives back the same bytes, so no field is changed on the way through.
    EXPECT_EQ(vell::WritePlaceableHeader(read), bytes);
}

TEST(PlaceableHeaderTest, ChecksumCoversOnlyTheFirstTenWords)
{
    PlaceableHeader header = HalfInchHighPicture();
    const WORD sealed = header.checksum;
    // Padding lies past the ten covered words, so changing it leaves the sealed checksum as it
    // was.
    header.padding = 0xFFFF;
    EXPECT_EQ(vell::PlaceableChecksum(header), sealed);
    // The high word of reserved is the tenth covered word, so setting it to 1 flips the low bit of
    // the checksum.
    header.reserved = 0x00010000;
    EXPECT_EQ(vell::PlaceableChecksum(header), sealed ^ 0x0001);
}

TEST(PlaceableHeaderTest, ShortInputIsRefused)
{
    const std::vector<BYTE> bytes(23, 0);
    PlaceableHeader header;
    header.unitsPerInch = 9;
    EXPECT_FALSE(vell::ReadPlaceableHeader(bytes.data(), bytes.size(), header));
    // A null buffer is refused even when its stated size is large enough.
    EXPECT_FALSE(vell::ReadPlaceableHeader(nullptr, 24, header));
    // A refused read leaves the output header untouched.
    EXPECT_EQ(header.unitsPerInch, 9);
}

} // namespace

/*
 * Tests the stream that CreateMemoryStream builds. It starts from a copy of the given bytes, grows
 * when written past its end and fills the gaps with zeros. It refuses any size of 4 GB or more
 * with STG_E_MEDIUMFULL without changing its size.
 */
#include "StorageTestSupport.h"

#include "platform/storage/IStorage.h"
#include "platform/storage/MemoryStream.h"
#include "platform/storage/StorageErrors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace storage_test;

namespace {

TEST(MemoryStreamTest, StartsWithACopyAndSeeksLikeEveryStream)
{
    const std::vector<BYTE> original = Pattern(100);
    std::vector<BYTE> content = original;
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(content.data(), content.size(), stream.Receive()), S_OK);
    // Changing the caller's buffer after creation does not show in the stream, which holds its own
    // copy.
    content[0] ^= 0xFF;
    ExpectSeekSemantics(stream.Get(), original);

    Ref<ISequentialStream> sequential;
    EXPECT_EQ(stream->QueryInterface(IID_ISequentialStream, sequential.ReceiveVoid()), S_OK);
    Ref<IStorage> storage;
    // A memory stream answers for stream interfaces but not for IStorage, and it leaves the output
    // empty when it refuses.
    EXPECT_EQ(stream->QueryInterface(IID_IStorage, storage.ReceiveVoid()), E_NOINTERFACE);
    EXPECT_FALSE(storage);
}

TEST(MemoryStreamTest, WritesGrowTheStreamAndFillGapsWithZeros)
{
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(stream.Receive()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("ab", 2, &written), S_OK);
    EXPECT_EQ(written, 2u);
    // Seeking 3 past the end of the 2 bytes written puts the next write at 5, so "c" lands at
    // index 5 and indices 2 to 4 read as zeros.
    ASSERT_EQ(stream->Seek(Move(3), STREAM_SEEK_CUR, nullptr), S_OK);
    ASSERT_EQ(stream->Write("c", 1, nullptr), S_OK);
    ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream.Get()), (std::vector<BYTE>{'a', 'b', 0, 0, 0, 'c'}));

    // Resizing leaves the position where it was.
    ULARGE_INTEGER size{};
    size.QuadPart = 1;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    ULARGE_INTEGER position{};
    ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    size.QuadPart = 3;
    // Growing back from 1 to 3 bytes fills with zeros, so the cut-off "b" and zero do not return.
    ASSERT_EQ(stream->SetSize(size), S_OK);
    ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream.Get()), (std::vector<BYTE>{'a', 0, 0}));

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // A memory stream has no name, even with STATFLAG_DEFAULT.
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
}

TEST(MemoryStreamTest, WritesBeyondTheLargestStreamAreRefusedWithoutAllocating)
{
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(stream.Receive()), S_OK);
    struct Case {
        const char* name;
        LONGLONG position;
    };
    const Case cases[] = {
        {"at 4 GB", 0x100000000LL},
        {"one byte short of 4 GB", 0xFFFFFFFFLL},
        {"at the largest position", std::numeric_limits<LONGLONG>::max()},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(stream->Seek(Move(c.position), STREAM_SEEK_SET, nullptr), S_OK) << c.name;
        ULONG written = 99;
        EXPECT_EQ(stream->Write("xy", 2, &written), STG_E_MEDIUMFULL) << c.name;
        // Nothing is written in part: the count goes from 99 to 0.
        EXPECT_EQ(written, 0u) << c.name;
    }
    ULARGE_INTEGER huge{};
    huge.QuadPart = 0x100000000ULL;
    EXPECT_EQ(stream->SetSize(huge), STG_E_MEDIUMFULL);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The size is still 0 after every refused write and resize.
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    const LONGLONG largest = std::numeric_limits<LONGLONG>::max();
    // The last case left the position at 2^63 - 1, and adding the same again gives 2^64 - 2, which
    // still fits. The next 2 bytes would reach 2^64.
    ASSERT_EQ(stream->Seek(Move(largest), STREAM_SEEK_CUR, nullptr), S_OK);
    EXPECT_EQ(stream->Seek(Move(2), STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION)
        << "a position past 2^64 - 1 is refused";
}

} // namespace

/*
 * Tests the compound-file storage against a real file in a fresh temporary directory for each
 * test. Most tests first build a sample with WriteSample, then reopen it by path or from its bytes
 * in memory and compare streams, classes and the summary with the fixture's patterns. Other tests
 * check the error codes for bad names, flags, paths and damaged input. They also check that a
 * read-only open and a failed commit leave the file's bytes as they were, and that objects still
 * open after their root is released are reverted.
 */
#include "StorageTestSupport.h"

#include "platform/base/Log.h"
#include "platform/com/Com.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

using namespace storage_test;

namespace {

constexpr CLSID kFileClass{0x8D5D1D92, 0x6199, 0x4AEC, {0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0}};
constexpr CLSID kInnerClass{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// Streams and child storages are opened with STGM_SHARE_EXCLUSIVE because a stream opened with
// STGM_SHARE_DENY_NONE is refused with STG_E_INVALIDFLAG, as
// StreamsOpenExclusivelyAndAreReplacedOnlyWithCreate shows.
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kStreamRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStreamWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The title ends in a two-byte UTF-8 character, so every summary round trip also checks text that
// is not ASCII.
const char* const kTitle = "Grid \xCE\xB1";
const char* const kComments = "Size: 3x2, Range: 0.000000 to 4.000000";

class CompoundFileTest : public ::testing::Test {
protected:
    // Nothing reaches m_file until the storage commits or is released:
    // FailedWriteKeepsThePreviousFile checks the first, and ObjectsLeftOpenAfterTheRootAreReverted
    // the second.
    HRESULT Create(Ref<IStorage>& storage, DWORD mode = kCreateMode)
    {
        return StgCreateDocfile(Wide(m_file).c_str(), mode, 0, storage.Receive());
    }
    HRESULT Open(Ref<IStorage>& storage, DWORD mode = kReadMode)
    {
        return StgOpenStorage(Wide(m_file).c_str(), nullptr, mode, nullptr, 0, storage.Receive());
    }

    // A big stream (past the small-stream limit), a small one, a storage with a class and a stream
    // of its own, and the summary information.
    void WriteSample()
    {
        // The ASSERTs here return only from WriteSample, so a test that calls it goes on after a
        // failure and reports its own mismatches too.
        Ref<IStorage> root;
        ASSERT_EQ(Create(root), S_OK);
        ASSERT_EQ(WriteClassStg(root.Get(), kFileClass), S_OK);
        ASSERT_EQ(CreateStreamWith(root.Get(), u"TrivistaDataObject", m_data), S_OK);
        ASSERT_EQ(CreateStreamWith(root.Get(), u"Notes", m_notes), S_OK);
        Ref<IStorage> inner;
        ASSERT_EQ(root->CreateStorage(u"Sub", kCreateMode, 0, 0, inner.Receive()), S_OK);
        ASSERT_EQ(WriteClassStg(inner.Get(), kInnerClass), S_OK);
        ASSERT_EQ(CreateStreamWith(inner.Get(), u"Inner", m_inner), S_OK);
        // The root is never committed explicitly; releasing it at the end of this scope writes the
        // file that the tests then reopen.
        ASSERT_EQ(WriteSummary(root.Get(), kTitle, kComments), S_OK);
    }

    // Sorting compares UTF-16 code units, so u"\005SummaryInformation" (first unit 0x05) comes
    // before u"Notes" (0x4E), and the expected lists are written in that order.
    static std::vector<std::u16string> Sorted(std::vector<std::u16string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDirectory m_directory;
    std::filesystem::path m_file = m_directory / "grid.tvx";
    const std::vector<BYTE> m_data = Pattern(5000);
    const std::vector<BYTE> m_notes = Pattern(100, 9);
    const std::vector<BYTE> m_inner = Pattern(40, 77);
};

TEST_F(CompoundFileTest, WrittenFileReadsBackWithStreamsClassesAndSummary)
{
    WriteSample();
    // Only grid.tvx exists after writing, so the writer leaves no temporary or side file in the
    // directory.
    ASSERT_EQ(m_directory.FileNames(), std::vector<std::string>{"grid.tvx"});

    Ref<IStorage> root;
    ASSERT_EQ(Open(root), S_OK);
    // ElementNames marks storages with a trailing slash ("Sub/"). The names are sorted first
    // because enumeration order is not part of what is checked.
    EXPECT_EQ(Sorted(ElementNames(root.Get())),
              (std::vector<std::u16string>{u"\005SummaryInformation", u"Notes", u"Sub/", u"TrivistaDataObject"}));
    EXPECT_EQ(StreamBytes(root.Get(), u"TrivistaDataObject"), m_data);
    EXPECT_EQ(StreamBytes(root.Get(), u"Notes"), m_notes);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStg(root.Get(), &clsid), S_OK);
    EXPECT_EQ(clsid, kFileClass);
    EXPECT_EQ(ReadSummary(root.Get()), (std::map<PROPID, std::string>{{PIDSI_TITLE, kTitle}, {PIDSI_COMMENTS, kComments}}));

    Ref<IStorage> inner;
    ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kStreamRead, nullptr, 0, inner.Receive()), S_OK);
    EXPECT_EQ(StreamBytes(inner.Get(), u"Inner"), m_inner);
    ASSERT_EQ(ReadClassStg(inner.Get(), &clsid), S_OK);
    EXPECT_EQ(clsid, kInnerClass);

    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"TrivistaDataObject", nullptr, kStreamRead, 0, stream.Receive()), S_OK);
    STATSTG stat{};
    // With STATFLAG_DEFAULT the name is allocated for the caller, which frees it with
    // CoTaskMemFree at the end.
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"TrivistaDataObject");
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, m_data.size());
    // The reported mode is the one the stream was opened with.
    EXPECT_EQ(stat.grfMode, kStreamRead);
    CoTaskMemFree(stat.pwcsName);
}

TEST_F(CompoundFileTest, FileInMemoryReadsLikeTheFile)
{
    WriteSample();
    const std::vector<BYTE> bytes = FileBytes(m_file);
    Ref<IStorage> root;
    // Opening the same bytes from memory must give the same streams and summary as opening the
    // file.
    ASSERT_EQ(vell::StgOpenStorageOnMemory(bytes.data(), bytes.size(), root.Receive()), S_OK);
    EXPECT_EQ(StreamBytes(root.Get(), u"TrivistaDataObject"), m_data);
    EXPECT_EQ(ReadSummary(root.Get())[PIDSI_TITLE], kTitle);
    // A storage opened from memory is read-only, so any creation is refused.
    EXPECT_EQ(root->CreateStream(u"New", kCreateMode, 0, 0, Ref<IStream>().Receive()), STG_E_ACCESSDENIED);

    const char text[] = "not a compound file";
    // Bytes that are not a compound file give STG_E_FILEALREADYEXISTS, the same code as opening a
    // text file by path. root held a storage before this call, and a failed open leaves it empty.
    EXPECT_EQ(vell::StgOpenStorageOnMemory(text, sizeof text, root.Receive()), STG_E_FILEALREADYEXISTS);
    EXPECT_FALSE(root);
}

TEST_F(CompoundFileTest, SeekSemanticsHoldForStreamsInTheFileAndInMemory)
{
    WriteSample();
    {
        Ref<IStorage> root;
        ASSERT_EQ(Open(root), S_OK);
        // The big and the small stream are both checked, so seeking is covered for both kinds of
        // stream.
        for (const auto& [name, content] : {std::pair{u"TrivistaDataObject", m_data}, std::pair{u"Notes", m_notes}}) {
            SCOPED_TRACE(vell::Utf8FromUtf16(name));
            Ref<IStream> stream;
            ASSERT_EQ(root->OpenStream(name, nullptr, kStreamRead, 0, stream.Receive()), S_OK);
            ExpectSeekSemantics(stream.Get(), content);
        }
    }
    // The same seek rules must hold for a stream that is still being written and has never been
    // committed.
    SCOPED_TRACE("being written");
    Ref<IStorage> root;
    ASSERT_EQ(Create(root), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Data", kCreateMode, 0, 0, stream.Receive()), S_OK);
    ASSERT_EQ(stream->Write(m_notes.data(), static_cast<ULONG>(m_notes.size()), nullptr), S_OK);
    ExpectSeekSemantics(stream.Get(), m_notes);
}

TEST_F(CompoundFileTest, MissingElementsAreNotFoundAndNamesIgnoreCase)
{
    WriteSample();
    Ref<IStorage> root;
    ASSERT_EQ(Open(root), S_OK);
    Ref<IStream> stream;
    Ref<IStorage> storage;
    EXPECT_EQ(root->OpenStream(u"Missing", nullptr, kStreamRead, 0, stream.Receive()), STG_E_FILENOTFOUND);
    // Asking for an element of the wrong kind gives STG_E_FILENOTFOUND, just as for a missing
    // name: "Sub" is a storage and "Notes" is a stream.
    EXPECT_EQ(root->OpenStream(u"Sub", nullptr, kStreamRead, 0, stream.Receive()), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage(u"Notes", nullptr, kStreamRead, nullptr, 0, storage.Receive()), STG_E_FILENOTFOUND);
    EXPECT_FALSE(stream);
    EXPECT_FALSE(storage);
    // Name lookup ignores case, so "nOTES" finds "Notes".
    EXPECT_EQ(StreamBytes(root.Get(), u"nOTES"), m_notes);
}

TEST_F(CompoundFileTest, ReadOnlyFileRefusesEveryChange)
{
    WriteSample();
    const std::vector<BYTE> before = FileBytes(m_file);
    {
        Ref<IStorage> root;
        ASSERT_EQ(Open(root), S_OK);
        Ref<IStream> stream;
        ASSERT_EQ(root->OpenStream(u"Notes", nullptr, kStreamRead, 0, stream.Receive()), S_OK);
        Ref<IPropertySetStorage> sets;
        ASSERT_EQ(root->QueryInterface(IID_IPropertySetStorage, sets.ReceiveVoid()), S_OK);
        const BYTE byte = 0;
        // Each change is a lambda, so every one is tried against the same open root, stream and
        // property-set objects. A temporary Ref discards any output.
        const std::pair<const char*, std::function<HRESULT()>> changes[] = {
            {"create a stream", [&] { return root->CreateStream(u"New", kCreateMode, 0, 0, Ref<IStream>().Receive()); }},
            {"open a stream for writing",
             [&] { return root->OpenStream(u"TrivistaDataObject", nullptr, kStreamWrite, 0, Ref<IStream>().Receive()); }},
            {"create a storage", [&] { return root->CreateStorage(u"S", kCreateMode, 0, 0, Ref<IStorage>().Receive()); }},
            {"set the class", [&] { return root->SetClass(kInnerClass); }},
            {"write to a stream", [&] { return stream->Write(&byte, 1, nullptr); }},
            {"resize a stream", [&] { return stream->SetSize(ULARGE_INTEGER{}); }},
            {"create the summary",
             [&] {
                 return sets->Create(FMTID_SummaryInformation, nullptr, 0, kCreateMode, Ref<IPropertyStorage>().Receive());
             }},
        };
        for (const auto& [name, change] : changes)
            EXPECT_EQ(change(), STG_E_ACCESSDENIED) << name;
        // Committing a read-only root succeeds, and the byte comparison below shows that it writes
        // nothing.
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    EXPECT_EQ(FileBytes(m_file), before);
    EXPECT_EQ(m_directory.FileNames(), std::vector<std::string>{"grid.tvx"});
}

TEST_F(CompoundFileTest, FailedWriteKeepsThePreviousFile)
{
    WriteSample();
    const std::vector<BYTE> before = FileBytes(m_file);

    Ref<IStorage> root;
    ASSERT_EQ(Create(root), S_OK);
    // 200000 bytes is far more than the 64 KiB file-size limit set below, so the commit must fail
    // part-way through.
    ASSERT_EQ(CreateStreamWith(root.Get(), u"Big", Pattern(200000)), S_OK);
    EXPECT_EQ(FileBytes(m_file), before) << "nothing is written before a commit";

    // A file-size limit fails the write part-way, as a full disk would.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // process.
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit small = previousLimit;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT failed = root->Commit(STGC_DEFAULT);
    // The limit and the handler are restored right after the commit, so the retry below and later
    // tests can write freely.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failed, STG_E_MEDIUMFULL);
    // The failed commit leaves the previous sample byte for byte.
    EXPECT_EQ(FileBytes(m_file), before);
    // Once the cause is gone, the same storage writes.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Reset();
    EXPECT_EQ(m_directory.FileNames(), std::vector<std::string>{"grid.tvx"});
    ASSERT_EQ(Open(root), S_OK);
    // Only "Big" is left, so the successful commit replaced the sample as a whole.
    EXPECT_EQ(ElementNames(root.Get()), std::vector<std::u16string>{u"Big"});
    EXPECT_EQ(StreamBytes(root.Get(), u"Big"), Pattern(200000));
}

TEST_F(CompoundFileTest, CreateAndOpenReportFileErrors)
{
    WriteSample();
    const auto textFile = m_directory / "notes.txt";
    std::ofstream(textFile) << "plain text, long enough to have a header's worth of bytes in it";
    const auto damaged = m_directory / "damaged.tvx";
    {
        std::vector<BYTE> bytes = FileBytes(m_file);
        // Keeping only the first 600 bytes gives the start of a real compound file with the rest
        // cut off. Opening it must give STG_E_DOCFILECORRUPT, not the code for a file that is not
        // a compound file at all.
        bytes.resize(600);
        std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 600);
    }
    const auto missingDirectory = m_directory / "missing" / "grid.tvx";
    // Each helper also checks that a storage comes back exactly when the call returns S_OK.
    const auto create = [](const std::filesystem::path& path, DWORD mode) {
        Ref<IStorage> storage;
        const HRESULT hr = StgCreateDocfile(Wide(path).c_str(), mode, 0, storage.Receive());
        EXPECT_EQ(hr == S_OK, static_cast<bool>(storage));
        return hr;
    };
    const auto open = [](const std::filesystem::path& path, DWORD mode) {
        Ref<IStorage> storage;
        const HRESULT hr = StgOpenStorage(Wide(path).c_str(), nullptr, mode, nullptr, 0, storage.Receive());
        EXPECT_EQ(hr == S_OK, static_cast<bool>(storage));
        return hr;
    };
    struct Case {
        const char* name;
        HRESULT result;
        HRESULT expected;
    };
    // The braced initializer runs every call from left to right before any check. The three flag
    // cases aimed at m_file must leave it untouched for the next calls.
    const Case cases[] = {
        {"create over a file without STGM_CREATE", create(m_file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE),
         STG_E_FILEALREADYEXISTS},
        {"create in a missing directory", create(missingDirectory, kCreateMode), STG_E_PATHNOTFOUND},
        {"create over a directory", create(m_directory.Path(), kCreateMode), STG_E_ACCESSDENIED},
        {"create transacted", create(m_file, kCreateMode | STGM_TRANSACTED), STG_E_INVALIDFLAG},
        {"create without write access", create(m_file, STGM_CREATE | STGM_SHARE_EXCLUSIVE), STG_E_INVALIDFLAG},
        {"open a missing file", open(m_directory / "none.tvx", kReadMode), STG_E_FILENOTFOUND},
        {"open in a missing directory", open(missingDirectory, kReadMode), STG_E_PATHNOTFOUND},
        {"open a directory", open(m_directory.Path(), kReadMode), STG_E_ACCESSDENIED},
        {"open a text file", open(textFile, kReadMode), STG_E_FILEALREADYEXISTS},
        {"open a truncated compound file", open(damaged, kReadMode), STG_E_DOCFILECORRUPT},
        {"open with STGM_CREATE", open(m_file, kReadMode | STGM_CREATE), STG_E_INVALIDFLAG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    // No failed create or open left a file behind.
    EXPECT_EQ(m_directory.FileNames(), (std::vector<std::string>{"damaged.tvx", "grid.tvx", "notes.txt"}));
}

// The file with the size in the directory entry of stream `name` replaced.
std::vector<BYTE> WithStreamSize(std::vector<BYTE> file, const std::u16string& name, DWORD size)
{
    // The name sits at the start of its directory entry, so the match found below is the entry's
    // start, and the four size bytes are written 0x78 further on, low byte first. For example,
    // 7000 = 0x1B58 is written as 58 1B 00 00.
    constexpr size_t kSizeOffset = 0x78;
    const auto* nameBytes = reinterpret_cast<const BYTE*>(name.data());
    const auto entry = std::search(file.begin(), file.end(), nameBytes, nameBytes + 2 * name.size());
    EXPECT_NE(entry, file.end());
    for (size_t i = 0; i < 4; ++i)
        entry[kSizeOffset + i] = static_cast<BYTE>(size >> (8 * i));
    return file;
}

TEST_F(CompoundFileTest, SizeClaimsBeyondTheFileAreRefused)
{
    WriteSample();
    const vell::LogCapture log;
    const std::vector<BYTE> file = FileBytes(m_file);
    // The file is under 10000 bytes, so the 4 GB claim is far beyond its length.
    ASSERT_LT(file.size(), 10000u);
    struct Case {
        const char* name;
        DWORD claim;
    };
    const Case refused[] = {
        {"4 GB", 0xFFFFFFF0},
        {"more small blocks than the stream has", 4000},
    };
    for (const Case& c : refused) {
        const std::vector<BYTE> hostile = WithStreamSize(file, u"TrivistaDataObject", c.claim);
        Ref<IStorage> root;
        // These claims are refused when the storage opens, before any stream is read.
        EXPECT_EQ(vell::StgOpenStorageOnMemory(hostile.data(), hostile.size(), root.Receive()), STG_E_DOCFILECORRUPT)
            << c.name;
    }

    // A claim within the file's length but past the stream's own sectors fails when read.
    const std::vector<BYTE> hostile = WithStreamSize(file, u"TrivistaDataObject", 7000);
    Ref<IStorage> root;
    // 7000 passes the checks at open time, so the damage shows only when the stream is read.
    ASSERT_EQ(vell::StgOpenStorageOnMemory(hostile.data(), hostile.size(), root.Receive()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"TrivistaDataObject", nullptr, kStreamRead, 0, stream.Receive()), S_OK);
    std::vector<BYTE> buffer(7000);
    ULONG read = 99;
    // The read fails as a whole: read is set to 0 (it was 99) and does not count whatever bytes
    // were readable.
    EXPECT_EQ(stream->Read(buffer.data(), 7000, &read), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(log.Entries().empty()) << "the library's complaints reach our log";
}

TEST_F(CompoundFileTest, ElementNamesAreChecked)
{
    Ref<IStorage> root;
    ASSERT_EQ(Create(root), S_OK);
    // 31 characters is the longest name accepted, and 32 is refused.
    const std::u16string longest(31, u'x');
    const std::u16string tooLong(32, u'x');
    // The null name is printed as "null" in the failure message below, because Utf8FromUtf16 is
    // not given a null pointer.
    const char16_t* const invalid[] = {u"", tooLong.c_str(), u"a/b", u"a\\b", u"a:b", u"a!b", nullptr};
    for (const char16_t* name : invalid) {
        EXPECT_EQ(root->CreateStream(name, kCreateMode, 0, 0, Ref<IStream>().Receive()), STG_E_INVALIDNAME)
            << (name ? vell::Utf8FromUtf16(name) : "null");
    }
    EXPECT_EQ(root->CreateStream(longest.c_str(), kCreateMode, 0, 0, Ref<IStream>().Receive()), S_OK);
}

TEST_F(CompoundFileTest, StreamsOpenExclusivelyAndAreReplacedOnlyWithCreate)
{
    Ref<IStorage> root;
    ASSERT_EQ(Create(root), S_OK);
    ASSERT_EQ(CreateStreamWith(root.Get(), u"Data", m_notes), S_OK);
    Ref<IStream> first;
    ASSERT_EQ(root->OpenStream(u"Data", nullptr, kStreamRead, 0, first.Receive()), S_OK);
    // While the first stream is open, a second open and a replacing create of the same stream are
    // both refused.
    EXPECT_EQ(root->OpenStream(u"Data", nullptr, kStreamRead, 0, Ref<IStream>().Receive()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream(u"Data", kCreateMode, 0, 0, Ref<IStream>().Receive()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(u"Data", nullptr, STGM_READ | STGM_SHARE_DENY_NONE, 0, Ref<IStream>().Receive()),
              STG_E_INVALIDFLAG);
    first.Reset();
    // kStreamWrite has no STGM_CREATE, so the existing name, matched regardless of case, gives
    // STG_E_FILEALREADYEXISTS and the content stays. With kCreateMode the stream is replaced by an
    // empty one.
    EXPECT_EQ(root->CreateStream(u"DATA", kStreamWrite, 0, 0, Ref<IStream>().Receive()), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StreamBytes(root.Get(), u"Data"), m_notes);
    EXPECT_EQ(root->CreateStream(u"Data", kCreateMode, 0, 0, Ref<IStream>().Receive()), S_OK);
    EXPECT_EQ(StreamBytes(root.Get(), u"Data"), std::vector<BYTE>());
}

TEST_F(CompoundFileTest, OpeningForWritingKeepsWhatIsNotChanged)
{
    WriteSample();
    {
        Ref<IStorage> root;
        // The file is reopened read/write and bytes 50 to 52 of the 100-byte Notes stream are
        // overwritten. Releasing at the end of the scope writes the change.
        ASSERT_EQ(Open(root, STGM_READWRITE | STGM_SHARE_EXCLUSIVE), S_OK);
        Ref<IStream> notes;
        ASSERT_EQ(root->OpenStream(u"Notes", nullptr, kStreamWrite, 0, notes.Receive()), S_OK);
        ASSERT_EQ(notes->Seek(Move(50), STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(notes->Write("XYZ", 3, nullptr), S_OK);
    }
    std::vector<BYTE> notes = m_notes;
    std::copy_n("XYZ", 3, notes.begin() + 50);
    Ref<IStorage> root;
    ASSERT_EQ(Open(root), S_OK);
    EXPECT_EQ(StreamBytes(root.Get(), u"Notes"), notes);
    // Everything the write did not touch reads back as written by WriteSample.
    EXPECT_EQ(StreamBytes(root.Get(), u"TrivistaDataObject"), m_data);
    EXPECT_EQ(ReadSummary(root.Get())[PIDSI_COMMENTS], kComments);
    Ref<IStorage> inner;
    ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kStreamRead, nullptr, 0, inner.Receive()), S_OK);
    EXPECT_EQ(StreamBytes(inner.Get(), u"Inner"), m_inner);
}

TEST_F(CompoundFileTest, ObjectsLeftOpenAfterTheRootAreReverted)
{
    Ref<IStorage> root;
    ASSERT_EQ(Create(root), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Data", kCreateMode, 0, 0, stream.Receive()), S_OK);
    ASSERT_EQ(stream->Write("abc", 3, nullptr), S_OK);
    // Releasing the root writes what the stream held up to then, and reverts the stream: any later
    // call on it gives STG_E_REVERTED.
    root.Reset();
    EXPECT_EQ(stream->Write("d", 1, nullptr), STG_E_REVERTED);
    BYTE buffer[4];
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, nullptr), STG_E_REVERTED);
    stream.Reset();

    ASSERT_EQ(Open(root), S_OK);
    // The three bytes written before the release are kept, and the refused "d" is not.
    EXPECT_EQ(StreamBytes(root.Get(), u"Data"), (std::vector<BYTE>{'a', 'b', 'c'}));
}

} // namespace

/*
 * Helpers shared by the storage tests: temporary directories, byte patterns, and small wrappers
 * over IStream, IStorage and the summary property set. Most of them report problems through gtest
 * expectations and still return a value, empty when the call failed, so a test keeps running and
 * shows every mismatch. ExpectSeekSemantics checks a stream against the content its caller says it
 * holds.
 */
#include "StorageTestSupport.h"

#include "platform/com/Com.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace storage_test {

TempDirectory::TempDirectory()
{
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vell-storage-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary directory";
    m_path = pattern;
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    // Removal errors are swallowed through error_code, so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDirectory::FileNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Sorted because directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string Wide(const std::filesystem::path& path) { return vell::Utf16FromUtf8(path.string()); }

std::vector<BYTE> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the first iterator from being parsed as a function declaration.
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<BYTE> Pattern(size_t size, BYTE seed)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + seed + i / 251);
    return bytes;
}

std::vector<BYTE> ReadRest(IStream* stream)
{
    std::vector<BYTE> bytes;
    BYTE chunk[1000];
    ULONG read = 0;
    // Reads from the current position in 1000-byte chunks until a read fails or returns nothing; a
    // failure simply ends the data returned.
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
}

HRESULT CreateStreamWith(IStorage* storage, const char16_t* name, const std::vector<BYTE>& bytes)
{
    Ref<IStream> stream;
    // STGM_CREATE replaces any stream of that name, so a test can rewrite one stream inside a
    // loop.
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                       stream.Receive());
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // A write that succeeds but stores fewer bytes than asked becomes E_FAIL.
    if (SUCCEEDED(hr) && written != bytes.size())
        return E_FAIL;
    return hr;
}

std::vector<BYTE> StreamBytes(IStorage* storage, const char16_t* name)
{
    Ref<IStream> stream;
    const HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Receive());
    EXPECT_EQ(hr, S_OK) << vell::Utf8FromUtf16(name);
    // Empty when the stream could not be opened, with the failure already recorded above.
    return stream ? ReadRest(stream.Get()) : std::vector<BYTE>();
}

std::vector<std::u16string> ElementNames(IStorage* storage)
{
    std::vector<std::u16string> names;
    Ref<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, elements.Receive()), S_OK);
    if (!elements)
        return names;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        // Storages get a trailing slash, so tests can tell them from streams by name alone.
        names.push_back(std::u16string(stat.pwcsName) + (stat.type == STGTY_STORAGE ? u"/" : u""));
        // Next allocates each name with the task allocator, and the caller must free it.
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

// Writes the title and comments as BSTRs; a null argument becomes a null BSTR, which reads back as
// an empty string.
HRESULT WriteSummary(IStorage* storage, const char* title, const char* comments)
{
    Ref<IPropertySetStorage> sets;
    HRESULT hr = storage->QueryInterface(IID_IPropertySetStorage, sets.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    Ref<IPropertyStorage> properties;
    hr = sets->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_DEFAULT, STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                      properties.Receive());
    if (FAILED(hr))
        return hr;
    PROPSPEC specs[2]{};
    specs[0].ulKind = specs[1].ulKind = PRSPEC_PROPID;
    specs[0].propid = PIDSI_TITLE;
    specs[1].propid = PIDSI_COMMENTS;
    PROPVARIANT values[2];
    PropVariantInit(&values[0]);
    PropVariantInit(&values[1]);
    values[0].vt = values[1].vt = VT_BSTR;
    values[0].bstrVal = title ? vell::BstrFromString(title) : nullptr;
    values[1].bstrVal = comments ? vell::BstrFromString(comments) : nullptr;
    hr = properties->WriteMultiple(2, specs, values, 2);
    // Frees both BSTRs whether or not the write succeeded.
    FreePropVariantArray(2, values);
    return hr;
}

std::map<PROPID, std::string> ReadSummary(IStorage* storage)
{
    std::map<PROPID, std::string> strings;
    Ref<IPropertySetStorage> sets;
    Ref<IPropertyStorage> properties;
    // A storage without the interface or without a summary set gives an empty map rather than a
    // failure.
    if (FAILED(storage->QueryInterface(IID_IPropertySetStorage, sets.ReceiveVoid()))
        || FAILED(sets->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, properties.Receive())))
        return strings;
    const PROPID ids[] = {PIDSI_TITLE, PIDSI_SUBJECT, PIDSI_AUTHOR, PIDSI_KEYWORDS, PIDSI_COMMENTS};
    for (const PROPID id : ids) {
        PROPSPEC spec{};
        spec.ulKind = PRSPEC_PROPID;
        spec.propid = id;
        PROPVARIANT value;
        // S_FALSE for a missing property and any error both skip that identifier.
        if (properties->ReadMultiple(1, &spec, &value) != S_OK)
            continue;
        // Strings of every kind are expected back narrow; any other type is reported and left out
        // of the map.
        EXPECT_EQ(value.vt, VT_LPSTR);
        if (value.vt == VT_LPSTR)
            strings[id] = value.pszVal;
        PropVariantClear(&value);
    }
    return strings;
}

// Builds the distance argument that Seek takes by value.
LARGE_INTEGER Move(LONGLONG value)
{
    LARGE_INTEGER move{};
    move.QuadPart = value;
    return move;
}

} // namespace storage_test

namespace storage_test {

void ExpectSeekSemantics(IStream* stream, const std::vector<BYTE>& content)
{
    const auto size = static_cast<LONGLONG>(content.size());
    struct Case {
        const char* name;
        LONGLONG move;
        DWORD origin;
        HRESULT result;
        ULONGLONG position;
    };
    // Every case starts from position 10, so 10 + 5 = 15 and 10 - 10 = 0. In the before-the-start
    // case, 10 - 11 would be -1, so that seek fails and leaves the stream at 10. The unknown
    // origin 3 also fails and leaves it at 10.
    const Case cases[] = {
        {"from the start", 20, STREAM_SEEK_SET, S_OK, 20},
        {"forward from here", 5, STREAM_SEEK_CUR, S_OK, 15},
        {"back to the start", -10, STREAM_SEEK_CUR, S_OK, 0},
        {"back from the end", -3, STREAM_SEEK_END, S_OK, static_cast<ULONGLONG>(size - 3)},
        {"past the end", 5, STREAM_SEEK_END, S_OK, static_cast<ULONGLONG>(size + 5)},
        {"before the start", -11, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 10},
        {"unknown origin", 0, 3, STG_E_INVALIDFUNCTION, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(stream->Seek(Move(10), STREAM_SEEK_SET, nullptr), S_OK);
        ULARGE_INTEGER position{};
        // Prefilled so that a case expecting 0 proves Seek really wrote the position.
        position.QuadPart = 12345;
        EXPECT_EQ(stream->Seek(Move(c.move), c.origin, &position), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(position.QuadPart, c.position);
        }
        // Reading shows where the stream really is: fewer bytes near the end, none past it.
        BYTE buffer[10] = {};
        // Prefilled for the same reason: the count must be written even when it is zero.
        ULONG read = 99;
        EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
        // Past the end the read starts at the content size and must return 0 bytes with S_OK; with
        // 40 bytes of content, position 45 reads nothing and position 37 reads 3.
        const ULONGLONG at = std::min<ULONGLONG>(c.position, content.size());
        const ULONGLONG expected = std::min<ULONGLONG>(sizeof buffer, content.size() - at);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + read),
                  std::vector<BYTE>(content.begin() + at, content.begin() + at + expected));
    }
}

} // namespace storage_test

/*
 * Tests the data object in process: its stream layout and the streams it refuses, cell addressing
 * and the dirty flag, default names, file saves and loads with their error descriptions,
 * thumbnails, and registration. Helpers build VT_R8 grids in memory order ix * nY + iy, fill an
 * object with a grid and counting ticks, and write sample files into a private temporary
 * directory. Several tests take a snapshot with HeldBy before and after a failing call, to require
 * that a failure leaves the object and any existing file unchanged. HalfSavingObject writes part
 * of a storage and then fails, so the file writer's handling of a failed replacement can be
 * checked.
 */
#include "FifoGuard.h"
#include "Trivdata/DOThumbnail.h"
#include "Trivdata/DataFile.h"
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/TrivdataServer.h"
#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/base/testing/UnwritableTargets.h"
#include "platform/base/tests/ScopedLocale.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ErrorInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/MemoryStream.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Holds one reference to a new data object.
struct Object {
    DataObjectTVX* p;
    // The object starts with the reference taken here, and the holder releases it when it goes out
    // of scope.
    Object() : p(new DataObjectTVX(trivdata::Module())) { p->AddRef(); }
    ~Object() { p->Release(); }
    DataObjectTVX* operator->() const { return p; }
    // The IPersistStream interface used to save and load in memory.
    IPersistStream* stream() const { return static_cast<IPersistStream*>(p); }
};

// values must hold nX * nY numbers in memory order ix * nY + iy, the first array bound being
// dimension one.
SAFEARRAY* Grid(ULONG nX, ULONG nY, const std::vector<double>& values)
{
    SAFEARRAYBOUND bounds[2] = {{nY, 0}, {nX, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 2, bounds);
    std::memcpy(array->pvData, values.data(), values.size() * sizeof(double));
    return array;
}

SAFEARRAY* Ticks(ULONG n)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, n);
    for (ULONG i = 0; i < n; ++i)
        static_cast<double*>(array->pvData)[i] = i;
    return array;
}

// The grid goes in before the ticks, so each tick array matches an existing grid size. An ASSERT
// failure here returns only from Fill, not from the calling test.
void Fill(DataObjectTVX* object, ULONG nX, ULONG nY, const std::vector<double>& values)
{
    SAFEARRAY* grid = Grid(nX, nY, values);
    SAFEARRAY* tx = Ticks(nX);
    SAFEARRAY* ty = Ticks(nY);
    ASSERT_EQ(object->putref_Data(grid), S_OK);
    ASSERT_EQ(object->putref_TicksX(tx), S_OK);
    ASSERT_EQ(object->putref_TicksY(ty), S_OK);
    SafeArrayDestroy(grid);
    SafeArrayDestroy(tx);
    SafeArrayDestroy(ty);
}

// Reads from the start and rewinds again afterwards, so the same stream can be loaded next without
// a seek.
std::vector<BYTE> StreamBytes(IStream* stream)
{
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return bytes;
}

std::u16string Text(BSTR text)
{
    // Takes ownership of text and frees it; a null BSTR reads as empty.
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"";
    SysFreeString(text);
    return result;
}

// A string property as the object hands it out; absent strings read as "<absent>".
std::u16string Read(DataObjectTVX* object, HRESULT (DataObjectTVX::*get)(BSTR*))
{
    BSTR text = nullptr;
    (object->*get)(&text);
    // Tells an absent string apart from an empty one, which Text alone would merge.
    return text ? Text(text) : u"<absent>";
}

void Put(DataObjectTVX* object, HRESULT (DataObjectTVX::*put)(BSTR), const char16_t* value)
{
    // The caller keeps ownership of the string it passes, so Put frees its copy after the call.
    BSTR text = SysAllocString(value);
    (object->*put)(text);
    SysFreeString(text);
}

// A directory of its own for one test, removed with everything in it.
class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dataobject-XXXXXX").string();
        // mkdtemp fills in the Xs in place; if it fails, the path stays empty.
        m_path = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        // Errors are ignored, so the destructor never throws.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::filesystem::path operator/(const char* name) const { return m_path / name; }
    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        // Sorted, so tests can compare against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

std::vector<char> FileBytes(const std::filesystem::path& path)
{
    std::vector<char> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0; an unopenable file gives an empty
        // vector.
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// Saves a small valid grid as a data file at `path`.
void SaveSample(const std::filesystem::path& path)
{
    Object object;
    Fill(object.p, 3, 2, {0, 1, 2, 3, 4, 5});
    const std::u16string file = vell::Utf16FromUtf8(path.string());
    // fRemember FALSE: the object does not take this path as its current file.
    ASSERT_EQ(static_cast<IPersistFile*>(object.p)->Save(file.c_str(), FALSE), S_OK);
}

// An object whose storage save writes part of its content and then fails, as a full disk or a lack of
// memory would make it.
class HalfSavingObject final : public IPersistStorage {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Reference counting does nothing, since the object lives on the test's stack.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_DataObjectTVX;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
    HRESULT Load(IStorage*) override { return E_NOTIMPL; }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        IStream* stream = nullptr;
        // Creates the data stream and writes only the class id before reporting a full medium,
        // leaving a partly written storage behind.
        const HRESULT hr = storage->CreateStream(DataObjectTVX::kStreamName,
                                                 STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &stream);
        if (FAILED(hr))
            return hr;
        WriteClassStm(stream, CLSID_DataObjectTVX);
        stream->Release();
        return STG_E_MEDIUMFULL;
    }
    HRESULT SaveCompleted(IStorage*) override { return E_NOTIMPL; }
    HRESULT HandsOffStorage() override { return S_OK; }
};

} // namespace

TEST(DataObjectStreamTest, SavesTheLayoutByteForByte)
{
    Object object;
    Fill(object.p, 2, 3, {1, 2, 3, 4, 5, 6});
    BSTR name = SysAllocString(u"A");
    object->put_Name(name);
    SysFreeString(name);

    IStream* stream = nullptr;
    ASSERT_EQ(vell::CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(object.stream()->Save(stream, TRUE), S_OK);
    // Header: X count 2, then Y count 3, each as four little-endian bytes.
    std::vector<BYTE> expected = {2, 0, 0, 0, 3, 0, 0, 0};
    const auto putDouble = [&](double v) {
        BYTE b[8];
        std::memcpy(b, &v, 8);
        expected.insert(expected.end(), b, b + 8);
    };
    // Then the six grid values, the two X ticks and the three Y ticks, all as eight-byte doubles:
    // 11 * 8 = 88 bytes.
    for (double v : {1, 2, 3, 4, 5, 6, 0, 1, 0, 1, 2})
        putDouble(v);
    expected.insert(expected.end(), {1, 0, 0, 0, 'A', 0, 0, 0});
    // Three absent labels of six zero bytes each; with the 8-byte name entry this gives 8 + 88 + 8
    // + 18 = 122 bytes.
    for (int label = 0; label < 3; ++label)
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(expected.size(), 122u);
    EXPECT_EQ(StreamBytes(stream), expected);
    ULARGE_INTEGER size{};
    EXPECT_EQ(object.stream()->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 123u);
    // A save with fClearDirty TRUE leaves the object clean.
    EXPECT_EQ(object->IsDirty(), S_FALSE);

    Object loaded;
    // StreamBytes rewound the stream, so Load reads from the start.
    ASSERT_EQ(loaded.stream()->Load(stream), S_OK);
    BSTR text = nullptr;
    loaded->get_Name(&text);
    EXPECT_EQ(Text(text), u"A");
    double cell = 0;
    // Cell (2, 1) of the 2-by-3 grid is memory index 1 * 3 + 2 = 5, which holds 6.
    EXPECT_EQ(loaded->get_DataCell(2, 1, &cell), S_OK);
    EXPECT_EQ(cell, 6.0);
    stream->Release();
}

TEST(DataObjectStreamTest, RefusesHostileStreams)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The first header is 2 by 2 and promises four doubles, but only four bytes follow. The second
    // is 65536 by 65536, whose product 2^32 is 0 in 32 bits. The third is an empty grid followed
    // by a string count of 0xFFFFFFFF, and the fourth has no bytes at all.
    const std::vector<Case> cases = {
        {"header promises more values than follow", {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"counts whose product wraps in 32 bits", {0, 0, 1, 0, 0, 0, 1, 0}},
        {"string count of 0xFFFFFFFF", {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty stream", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IStream* stream = nullptr;
        ASSERT_EQ(vell::CreateMemoryStream(c.bytes.data(), c.bytes.size(), &stream), S_OK);
        Object object;
        EXPECT_EQ(object.stream()->Load(stream), E_FAIL);
        SAFEARRAY* data = nullptr;
        object->get_DataDirect(&data);
        // A refused stream leaves the new object without data.
        EXPECT_EQ(data, nullptr);
        stream->Release();
    }
}

TEST(DataObjectTest, RefusesArraysOfTheWrongShape)
{
    Object object;
    SAFEARRAY* vector = Ticks(3);
    // A one-dimensional array is refused as data, and a two-dimensional one as ticks.
    EXPECT_EQ(object->putref_Data(vector), E_INVALIDARG);
    SAFEARRAY* grid = Grid(2, 2, {0, 0, 0, 0});
    EXPECT_EQ(object->putref_TicksX(grid), E_INVALIDARG);
    SafeArrayDestroy(vector);
    SafeArrayDestroy(grid);
    double value = 0;
    // Without data there is no range to report.
    EXPECT_EQ(object->get_MinZVal(&value), E_UNEXPECTED);
    EXPECT_EQ(object->get_MaxZVal(&value), E_UNEXPECTED);
}

TEST(DataObjectTest, DataCellAddressesDimensionOneFirstAndMarksDirty)
{
    Object object;
    Fill(object.p, 3, 2, {0, 1, 2, 3, 4, 5});
    double value = 0;
    EXPECT_EQ(object->get_DataCell(1, 2, &value), S_OK);
    EXPECT_EQ(value, 5.0); // memory position 2 * 2 + 1
    // Index 2 on the first dimension, which holds 2 cells, is out of range.
    EXPECT_EQ(object->get_DataCell(2, 0, &value), E_INVALIDARG);
    IStream* stream = nullptr;
    vell::CreateMemoryStream(&stream);
    object.stream()->Save(stream, TRUE);
    stream->Release();
    ASSERT_EQ(object->IsDirty(), S_FALSE);
    // Writing a cell marks the object dirty and moves its maximum to 9.
    EXPECT_EQ(object->put_DataCell(0, 0, 9.0), S_OK);
    EXPECT_EQ(object->IsDirty(), S_OK);
    object->get_MaxZVal(&value);
    EXPECT_EQ(value, 9.0);
}

TEST(DataObjectTest, DefaultNamesCountAcrossObjects)
{
    // The counter is shared by all objects, so it is reset to make the numbers known.
    DataObjectTVX::ResetDefaultNameCounter();
    Object first;
    Object second;
    BSTR text = nullptr;
    first->get_Name(&text);
    EXPECT_EQ(Text(text), u"Graph 1");
    second->get_Name(&text);
    EXPECT_EQ(Text(text), u"Graph 2");
    first->get_Name(&text);
    EXPECT_EQ(Text(text), u"Graph 1");
    BSTR empty = SysAllocString(u"");
    // An empty name is replaced by a fresh default that takes the next number, 3, and not the
    // object's earlier 1.
    first->put_Name(empty);
    SysFreeString(empty);
    first->get_Name(&text);
    EXPECT_EQ(Text(text), u"Graph 3");
}

TEST(DataObjectFileTest, WritesTheSummaryAndReadsBack)
{
    // The summary's numbers are written with a decimal point whatever the locale.
    const ScopedLocale german(kCommaLocale);
    // Without an installed comma locale the test stops here.
    ASSERT_TRUE(german.HasDecimalComma()) << kCommaLocale << " is not installed";
    const TempDirectory directory;
    const auto path = directory / "surface.tvx";
    Object object;
    Fill(object.p, 3, 2, {0, 1, 2, 3, 4, 0});
    BSTR name = SysAllocString(u"Surface");
    object->put_Name(name);
    SysFreeString(name);
    const std::u16string file = vell::Utf16FromUtf8(path.string());
    IPersistFile* persist = static_cast<IPersistFile*>(object.p);
    ASSERT_EQ(persist->Save(file.c_str(), TRUE), S_OK);

    IStorage* storage = nullptr;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage), S_OK);
    IPropertySetStorage* sets = nullptr;
    ASSERT_EQ(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets)), S_OK);
    IPropertyStorage* summary = nullptr;
    ASSERT_EQ(sets->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, &summary), S_OK);
    PROPSPEC specs[2]{};
    specs[0].ulKind = PRSPEC_PROPID;
    specs[0].propid = PIDSI_TITLE;
    specs[1].ulKind = PRSPEC_PROPID;
    specs[1].propid = PIDSI_COMMENTS;
    PROPVARIANT values[2];
    ASSERT_EQ(summary->ReadMultiple(2, specs, values), S_OK);
    EXPECT_STREQ(values[0].pszVal, "Surface");
    // The range 0 to 4 comes from the grid values, printed with six decimals and a decimal point
    // despite the comma locale.
    EXPECT_STREQ(values[1].pszVal, "Size: 3x2, Range: 0.000000 to 4.000000");
    FreePropVariantArray(2, values);
    summary->Release();
    sets->Release();
    storage->Release();

    // An outside check with Python's olefile module, run only where /usr/bin/python3 exists: the
    // storage must hold the data stream and carry the summary title.
    if (std::FILE* python = std::fopen("/usr/bin/python3", "rb")) {
        std::fclose(python);
        const std::string command = "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                    "assert o.exists('TrivistaDataObject'); "
                                    "assert o.get_metadata().title == b'Surface'\" "
                                    + path.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    Object loaded;
    ASSERT_EQ(static_cast<IPersistFile*>(loaded.p)->Load(file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE), S_OK);
    double maximum = 0;
    loaded->get_MaxZVal(&maximum);
    EXPECT_EQ(maximum, 4.0);
}

TEST(DataObjectFileTest, InvalidObjectLeavesTheOldFile)
{
    const TempDirectory directory;
    const auto path = directory / "keep.tvx";
    const std::u16string file = vell::Utf16FromUtf8(path.string());
    Object good;
    Fill(good.p, 2, 2, {0, 1, 2, 3});
    ASSERT_EQ(static_cast<IPersistFile*>(good.p)->Save(file.c_str(), FALSE), S_OK);
    const auto size = std::filesystem::file_size(path);
    Object empty;
    // Saving an object that holds no data fails with this code, and the existing file keeps its
    // size.
    EXPECT_EQ(static_cast<IPersistFile*>(empty.p)->Save(file.c_str(), FALSE), static_cast<HRESULT>(0x80040210u));
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST(ThumbnailTest, PaintsTheColourScale)
{
    Object object;
    Fill(object.p, 2, 2, {0, 1, 2, 3});
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(object->ExtractThumbnail(2, 2, &bitmap), S_OK);
    // The values 0, 1, 2 and 3 map in rising order to blue, two mixes of green, and red.
    const auto pixels = vell::BitmapOf(bitmap)->pixels;
    EXPECT_EQ(vell::PixelToColor(pixels.At(0, 1)), RGB(0, 0, 255));
    EXPECT_EQ(vell::PixelToColor(pixels.At(0, 0)), RGB(0, 255, 170));
    EXPECT_EQ(vell::PixelToColor(pixels.At(1, 1)), RGB(170, 255, 0));
    EXPECT_EQ(vell::PixelToColor(pixels.At(1, 0)), RGB(255, 0, 0));
    DeleteObject(bitmap);
    // A zero width is refused.
    EXPECT_EQ(object->ExtractThumbnail(0, 2, &bitmap), E_INVALIDARG);
}

TEST(ThumbnailTest, FlatGridIsBlueAndMissingValuesBlack)
{
    Object object;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a single finite value the range is flat and paints blue, while the NaN cell paints
    // black.
    Fill(object.p, 2, 1, {5, nan});
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(object->ExtractThumbnail(2, 1, &bitmap), S_OK);
    const auto pixels = vell::BitmapOf(bitmap)->pixels;
    EXPECT_EQ(vell::PixelToColor(pixels.At(0, 0)), RGB(0, 0, 255));
    EXPECT_EQ(vell::PixelToColor(pixels.At(1, 0)), RGB(0, 0, 0));
    DeleteObject(bitmap);
}

TEST(ThumbnailTest, ExtractBeforeGetLocationIsUnexpected)
{
    auto* extractor = new DOThumbnail(trivdata::Module());
    extractor->AddRef();
    HBITMAP bitmap = nullptr;
    // Extract needs a successful GetLocation first.
    EXPECT_EQ(extractor->Extract(&bitmap), E_UNEXPECTED);
    extractor->Release();
}

TEST(DataObjectStreamTest, LoadReplacesAllFourStrings)
{
    Object source;
    Fill(source.p, 2, 2, {0, 1, 2, 3});
    Put(source.p, &DataObjectTVX::put_Name, u"New");
    Put(source.p, &DataObjectTVX::put_ZLabel, u"Height");
    IStream* stream = nullptr;
    ASSERT_EQ(vell::CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(source.stream()->Save(stream, FALSE), S_OK);
    LARGE_INTEGER start{};
    // Save leaves the position at the end, so the stream is rewound before loading.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);

    Object loaded;
    // The target holds all four strings beforehand, so the load must replace or clear each of
    // them.
    Put(loaded.p, &DataObjectTVX::put_Name, u"Old");
    Put(loaded.p, &DataObjectTVX::put_XLabel, u"x");
    Put(loaded.p, &DataObjectTVX::put_YLabel, u"y");
    Put(loaded.p, &DataObjectTVX::put_ZLabel, u"z");
    ASSERT_EQ(loaded.stream()->Load(stream), S_OK);
    stream->Release();
    // What the object held before is not part of the stream: labels the stream leaves absent go.
    EXPECT_EQ(Read(loaded.p, &DataObjectTVX::get_Name), u"New");
    EXPECT_EQ(Read(loaded.p, &DataObjectTVX::get_XLabel), u"<absent>");
    EXPECT_EQ(Read(loaded.p, &DataObjectTVX::get_YLabel), u"<absent>");
    EXPECT_EQ(Read(loaded.p, &DataObjectTVX::get_ZLabel), u"Height");
}

// The grid, ticks and name as the object holds them, to compare before and after a call.
struct Held {
    std::vector<double> values;
    std::vector<double> ticksX;
    std::vector<double> ticksY;
    std::u16string name;
    HRESULT valid;

    friend bool operator==(const Held&, const Held&) = default;
};

std::vector<double> Values(SAFEARRAY* array)
{
    if (!array)
        return {};
    // Multiplies the cell counts of every dimension and copies that many doubles; a null array
    // gives an empty vector.
    std::size_t count = 1;
    for (UINT d = 0; d < array->cDims; ++d)
        count *= array->rgsabound[d].cElements;
    const auto* values = static_cast<const double*>(array->pvData);
    return std::vector<double>(values, values + count);
}

Held HeldBy(DataObjectTVX* object)
{
    SAFEARRAY* data = nullptr;
    SAFEARRAY* ticksX = nullptr;
    SAFEARRAY* ticksY = nullptr;
    object->get_DataDirect(&data);
    object->get_TicksXDirect(&ticksX);
    object->get_TicksYDirect(&ticksY);
    return {Values(data), Values(ticksX), Values(ticksY), Read(object, &DataObjectTVX::get_Name),
            object->VerifyDataValidity()};
}

TEST(DataObjectStreamTest, AFailedLoadLeavesTheObjectAsItWas)
{
    TempDirectory directory;
    const auto whole = directory / "whole.tvx";
    SaveSample(whole);
    const std::vector<char> file = FileBytes(whole);
    const auto cut = directory / "cut.tvx";
    // The first half of a valid data file.
    std::ofstream(cut, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size() / 2));

    Object source;
    Fill(source.p, 3, 2, {10, 11, 12, 13, 14, 15});
    IStream* saved = nullptr;
    ASSERT_EQ(vell::CreateMemoryStream(&saved), S_OK);
    ASSERT_EQ(source.stream()->Save(saved, FALSE), S_OK);
    const std::vector<BYTE> bytes = StreamBytes(saved);
    saved->Release();
    // The X count says one column more than the stream holds, so the values run short.
    std::vector<BYTE> oneMore = bytes;
    ++oneMore[0];
    std::vector<BYTE> noColumns = bytes;
    // A zero X count describes a grid with no columns.
    noColumns[0] = 0;

    // Each case loads its bytes from a fresh memory stream, so no case depends on another's read
    // position.
    const auto fromBytes = [](const std::vector<BYTE>& content) {
        return [content](DataObjectTVX* object) {
            IStream* stream = nullptr;
            EXPECT_EQ(vell::CreateMemoryStream(content.data(), content.size(), &stream), S_OK);
            const HRESULT hr = static_cast<IPersistStream*>(object)->Load(stream);
            stream->Release();
            return hr;
        };
    };
    struct Case {
        const char* name;
        std::function<HRESULT(DataObjectTVX*)> load;
    };
    const Case cases[] = {
        {"a count larger than the values", fromBytes(oneMore)},
        {"a grid without columns", fromBytes(noColumns)},
        {"a data file cut in half", [&](DataObjectTVX* object) {
             const std::u16string name = vell::Utf16FromUtf8(cut.string());
             return static_cast<IPersistFile*>(object)->Load(name.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object object;
        // Each case starts from a valid 2-by-2 object named Kept. Its snapshot, its range of 5 to
        // 8 and its dirty flag must all survive the failed load.
        Fill(object.p, 2, 2, {5, 6, 7, 8});
        Put(object.p, &DataObjectTVX::put_Name, u"Kept");
        const Held before = HeldBy(object.p);
        EXPECT_TRUE(FAILED(c.load(object.p)));
        EXPECT_EQ(HeldBy(object.p), before);
        double low = 0.0;
        double high = 0.0;
        EXPECT_EQ(object->get_MinZVal(&low), S_OK);
        EXPECT_EQ(object->get_MaxZVal(&high), S_OK);
        EXPECT_EQ(low, 5.0);
        EXPECT_EQ(high, 8.0);
        // The object still holds unsaved data.
        EXPECT_EQ(object->IsDirty(), S_OK);
    }
    // The same bytes unchanged load.
    Object object;
    EXPECT_EQ(fromBytes(bytes)(object.p), S_OK);
    EXPECT_EQ(HeldBy(object.p).values, (std::vector<double>{10, 11, 12, 13, 14, 15}));
}

TEST(DataObjectTest, AnEmptyTickArrayIsRefusedWithItsReasonAndTicksOfAnotherCountWait)
{
    Object object;
    Fill(object.p, 3, 2, {0, 1, 2, 3, 4, 5});
    SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
    // Clears the thread's error info, so the description read below can only come from this call.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(object->putref_TicksX(empty), E_INVALIDARG);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    vell::Bstr description;
    info->GetDescription(description.Receive());
    info->Release();
    EXPECT_EQ(description.ToString(), "The X axis ticks must hold at least one value.");
    // The Y ticks are refused too, and neither axis loses the ticks it held.
    EXPECT_EQ(object->putref_TicksY(empty), E_INVALIDARG);
    SafeArrayDestroy(empty);
    EXPECT_EQ(HeldBy(object.p).ticksX, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(HeldBy(object.p).ticksY, (std::vector<double>{0, 1}));
    // A client may put the ticks of a new size before the grid: the object waits, invalid meanwhile.
    SAFEARRAY* four = Ticks(4);
    EXPECT_EQ(object->putref_TicksX(four), S_OK);
    SafeArrayDestroy(four);
    // The four X ticks are accepted, but while the grid is still 3 wide, validity reports this
    // failure code.
    EXPECT_EQ(object->VerifyDataValidity(), static_cast<HRESULT>(0x80040220));
    SAFEARRAY* grid = Grid(4, 2, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(object->putref_Data(grid), S_OK);
    SafeArrayDestroy(grid);
    EXPECT_EQ(object->VerifyDataValidity(), S_OK);
}

TEST(DataObjectPersistTest, InitNewAndLoadsAddNoReferenceToTheObject)
{
    TempDirectory directory;
    const auto path = directory / "sample.tvx";
    SaveSample(path);
    const std::u16string file = vell::Utf16FromUtf8(path.string());
    constexpr DWORD kRead = STGM_READ | STGM_SHARE_DENY_WRITE;

    struct Case {
        const char* name;
        HRESULT (*call)(DataObjectTVX*, IStorage*, const std::u16string&);
    };
    const Case cases[] = {
        {"storage InitNew", [](DataObjectTVX* o, IStorage* s, const std::u16string&) {
             return static_cast<IPersistStorage*>(o)->InitNew(s);
         }},
        {"storage Load", [](DataObjectTVX* o, IStorage* s, const std::u16string&) {
             return static_cast<IPersistStorage*>(o)->Load(s);
         }},
        {"file Load", [](DataObjectTVX* o, IStorage*, const std::u16string& f) {
             return static_cast<IPersistFile*>(o)->Load(f.c_str(), kRead);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IStorage* storage = nullptr;
        // A fresh read-only storage on the sample for each case; only the storage cases use it.
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &storage), S_OK);
        Object object;
        EXPECT_EQ(c.call(object.p, storage, file), S_OK);
        // The test's own reference is the only one: a second makes two.
        EXPECT_EQ(object->AddRef(), 2u);
        object->Release();
        storage->Release();
    }
}

TEST(DataObjectFileTest, FailedSaveLeavesThePreviousFileIntact)
{
    TempDirectory directory;
    const auto path = directory / "kept.tvx";
    SaveSample(path);
    // Permissions of 0640, so the later save can show they survive the file's replacement.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::vector<char> before = FileBytes(path);
    const std::u16string file = vell::Utf16FromUtf8(path.string());

    HalfSavingObject failing;
    // The writer passes the failure on, and must leave the old bytes in place with no temporary
    // file beside them.
    EXPECT_EQ(trivdata::WriteDataFile(file, &failing), STG_E_MEDIUMFULL);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(directory.FileNames(), std::vector<std::string>{"kept.tvx"}) << "nothing is left beside it";

    // A save that succeeds still replaces the file, which keeps its permissions.
    Object other;
    Fill(other.p, 2, 2, {7, 8, 9, 10});
    ASSERT_EQ(static_cast<IPersistFile*>(other.p)->Save(file.c_str(), FALSE), S_OK);
    EXPECT_NE(FileBytes(path), before);
    // 0640 is owner read and write plus group read.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
    EXPECT_EQ(directory.FileNames(), std::vector<std::string>{"kept.tvx"});
}

// The Save Data command shows what a failed save leaves in the thread's error description.
TEST(DataObjectFileTest, AFailedSaveSaysWhichFileAndWhyAndKeepsTheObjectsName)
{
    TempDirectory directory;
    const auto named = directory / "named.tvx";
    Object object;
    Fill(object.p, 2, 2, {1, 2, 3, 4});
    const std::u16string namedFile = vell::Utf16FromUtf8(named.string());
    // fRemember TRUE makes this path the object's current file, which every failed save below must
    // keep.
    ASSERT_EQ(static_cast<IPersistFile*>(object.p)->Save(namedFile.c_str(), TRUE), S_OK);
    const vell::test::TemporaryDirectory place("dataobject-targets");
    // Each target is a path the save cannot write, for its own reason, described by its kind and
    // its expected cause.
    for (const vell::test::UnwritableTarget& target : vell::test::MakeUnwritableTargets(place.Path(), "set.tvx")) {
        SCOPED_TRACE(target.kind);
        const std::u16string file = vell::Utf16FromUtf8(target.path);
        HRESULT hr = S_OK;
        {
            // For full-disk targets, a file size limit is held only while the save runs.
            std::optional<vell::test::ScopedFileSizeLimit> full;
            if (target.fullDisk)
                full.emplace();
            hr = static_cast<IPersistFile*>(object.p)->Save(file.c_str(), TRUE);
        }
        EXPECT_TRUE(FAILED(hr));
        IErrorInfo* info = nullptr;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        vell::Bstr description;
        ASSERT_EQ(info->GetDescription(description.Receive()), S_OK);
        info->Release();
        // The thread's error description must contain the target's cause.
        EXPECT_NE(description.ToString().str().find(target.cause), std::string::npos) << description.ToString().str();
        // The test requires an empty string here: nothing at the target may be changed.
        EXPECT_EQ(vell::test::TargetLeftAlone(target), "");
        LPOLESTR current = nullptr;
        ASSERT_EQ(static_cast<IPersistFile*>(object.p)->GetCurFile(&current), S_OK);
        EXPECT_EQ(std::u16string(current), namedFile) << "the failed name is not taken";
        CoTaskMemFree(current);
    }
}

// Whoever loads a data file that cannot be shown (the viewer, the control's Load Data) is left the
// file's name and the cause in the thread's error description.
TEST(DataObjectFileTest, AFileNotLoadedLeavesItsNameAndTheCause)
{
    TempDirectory directory;
    const auto whole = directory / "whole.tvx";
    SaveSample(whole);
    const std::vector<char> bytes = FileBytes(whole);
    const auto cut = directory / "cut.tvx";
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    const auto text = directory / "text.tvx";
    std::ofstream(text) << "1 2 3\n";
    const auto pipe = directory / "pipe.tvx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto folder = directory / "folder.tvx";
    std::filesystem::create_directory(folder);

    struct Case {
        std::filesystem::path path;
        const char* cause;
    };
    // Five ways to fail: a named pipe, a directory, a text file, half a data file, and a path that
    // does not exist.
    for (const Case& c : {Case{pipe, "is not a regular file."}, Case{folder, "is a folder."},
                          Case{text, "is not a Trivista data file."}, Case{cut, "is damaged."},
                          Case{directory / "missing.tvx", "was not found"}}) {
        SCOPED_TRACE(c.path.string());
        Object object;
        const std::u16string file = vell::Utf16FromUtf8(c.path.string());
        EXPECT_TRUE(FAILED(static_cast<IPersistFile*>(object.p)->Load(file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE)));
        IErrorInfo* info = nullptr;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        vell::Bstr description;
        ASSERT_EQ(info->GetDescription(description.Receive()), S_OK);
        info->Release();
        const std::string said = description.ToString().str();
        // The path appears in single quotes within the description.
        EXPECT_NE(said.find("'" + c.path.string() + "'"), std::string::npos) << said;
        EXPECT_NE(said.find(c.cause), std::string::npos) << said;
    }
}

TEST(DataObjectFileTest, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    TempDirectory directory;
    const auto fifo = directory / "pipe.tvx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::u16string file = vell::Utf16FromUtf8(fifo.string());

    Object object;
    HRESULT loaded = S_OK;
    EXPECT_TRUE(trivdata_test::ReturnsWithoutAWriter(fifo, [&] {
        loaded = static_cast<IPersistFile*>(object.p)->Load(file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE);
    })) << "the data object's load waited for a writer";
    EXPECT_TRUE(FAILED(loaded));

    auto* extractor = new DOThumbnail(trivdata::Module());
    extractor->AddRef();
    // Load succeeds even for the pipe; GetLocation is the call that must neither wait for a writer
    // nor succeed.
    ASSERT_EQ(extractor->Load(file.c_str(), 0), S_OK);
    const SIZE size{16, 16};
    HRESULT located = S_OK;
    EXPECT_TRUE(trivdata_test::ReturnsWithoutAWriter(fifo, [&] {
        located = extractor->GetLocation(nullptr, 0, nullptr, &size, DOThumbnail::kInternalColorDepth, nullptr);
    })) << "the thumbnail extractor waited for a writer";
    EXPECT_TRUE(FAILED(located));
    extractor->Release();
}

TEST(ThumbnailTest, FileNamingAnotherClassGivesNoThumbnail)
{
    TempDirectory directory;
    const auto path = directory / "foreign.tvx";
    const std::u16string file = vell::Utf16FromUtf8(path.string());
    {
        // A valid grid behind the identifier of a class this server could make, but not a data object.
        Object object;
        Fill(object.p, 2, 2, {0, 1, 2, 3});
        IStorage* storage = nullptr;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage),
                  S_OK);
        IStream* stream = nullptr;
        ASSERT_EQ(storage->CreateStream(DataObjectTVX::kStreamName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE,
                                        0, 0, &stream),
                  S_OK);
        // The extractor's own class id goes where the data object's belongs, followed by a valid
        // grid.
        ASSERT_EQ(WriteClassStm(stream, CLSID_DOThumbnail), S_OK);
        ASSERT_EQ(object.stream()->Save(stream, FALSE), S_OK);
        stream->Release();
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
        storage->Release();
    }

    auto* extractor = new DOThumbnail(trivdata::Module());
    extractor->AddRef();
    // Module lock count beforehand, to show that GetLocation makes no object for a file naming
    // another class.
    const LONG objectsBefore = trivdata::Module().GetLockCount();
    ASSERT_EQ(extractor->Load(file.c_str(), 0), S_OK);
    const SIZE size{4, 4};
    EXPECT_EQ(extractor->GetLocation(nullptr, 0, nullptr, &size, DOThumbnail::kInternalColorDepth, nullptr),
              STG_E_INVALIDHEADER);
    EXPECT_EQ(trivdata::Module().GetLockCount(), objectsBefore) << "no object was made for the file";
    HBITMAP bitmap = nullptr;
    // After the refusal there is no bitmap to extract, and the out pointer stays null.
    EXPECT_EQ(extractor->Extract(&bitmap), E_UNEXPECTED);
    EXPECT_EQ(bitmap, nullptr);
    extractor->Release();
}

TEST(ThumbnailTest, SizesNoBitmapCanHaveRunOutOfMemory)
{
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    struct Case {
        const char* name;
        SIZE size;
    };
    // The last case has sides of 65536, which is 2^32 pixels in all.
    const Case cases[] = {
        {"largest width and height", {kMax, kMax}},
        {"largest width", {kMax, 1}},
        {"largest height", {1, kMax}},
        {"sides of 65536", {65536, 65536}},
    };
    TempDirectory directory;
    const auto path = directory / "sample.tvx";
    SaveSample(path);
    const std::u16string file = vell::Utf16FromUtf8(path.string());

    Object object;
    Fill(object.p, 2, 2, {0, 1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a non-null value, so the test can see the failing call reset it to null.
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(object->ExtractThumbnail(c.size.cx, c.size.cy, &bitmap), E_OUTOFMEMORY);
        EXPECT_EQ(bitmap, nullptr);

        auto* extractor = new DOThumbnail(trivdata::Module());
        extractor->AddRef();
        ASSERT_EQ(extractor->Load(file.c_str(), 0), S_OK);
        // GetLocation accepts these sizes; the failure comes only at Extract.
        ASSERT_EQ(extractor->GetLocation(nullptr, 0, nullptr, &c.size, 32, nullptr), S_OK);
        bitmap = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(extractor->Extract(&bitmap), E_OUTOFMEMORY);
        EXPECT_EQ(bitmap, nullptr);
        extractor->Release();
    }
}

TEST(TrivdataRegistrationTest, WritesClassesProgIdsAndFileType)
{
    const TempDirectory directory;
    const auto registry = directory / "registry";
    std::filesystem::create_directories(registry);
    // Registration writes into the scratch registry named by the environment variable.
    setenv("VELLICHORD_REGISTRY", registry.c_str(), 1);
    ASSERT_EQ(trivdata::RegisterServer("/opt/lib/Trivdata.so"), S_OK);

    CLSID clsid{};
    // The ProgID resolves to the data object's class id.
    EXPECT_EQ(CLSIDFromProgID("TrivdataObject.DataObject", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DataObjectTVX);
    // Reads one string value under root and key, or "<missing>" if the key cannot be opened; a
    // null name reads the key's default value.
    const auto value = [](HKEY root, const char* key, const char* name) {
        char text[256] = {};
        DWORD size = sizeof text;
        HKEY handle = nullptr;
        if (RegOpenKey(root, key, &handle) != ERROR_SUCCESS)
            return std::string("<missing>");
        RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(handle);
        return std::string(text);
    };
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".tvx", nullptr), "Trivplot.Data");
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, "Trivplot.Data\\ShellEx\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}", nullptr),
              "{D7E11E95-D7E4-481B-B270-895A90BBB526}");
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, "CLSID\\{8D5D1D92-6199-4AEC-900A-EF2724B42BB0}\\InprocServer32",
                    "ThreadingModel"),
              "Apartment");

    ASSERT_EQ(trivdata::UnregisterServer("/opt/lib/Trivdata.so"), S_OK);
    // Unregistering removes the file type's key.
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".tvx", nullptr), "<missing>");
    unsetenv("VELLICHORD_REGISTRY");
}

/*
 * Tests the archive form of one data set and of the data-set list, the stream that wraps an
 * archive, and the list's file commands. StoreSet and StoreList write into a growing memory file
 * and copy the bytes out. LoadList reads them back and reports the archive exception's cause.
 * LastRecordAt and ValueOffset locate fields, so a test can patch a stored record before loading
 * it. Most tests share SetFixture's list, log, engine and host, and check results through the
 * set's fields or the recorded engine calls.
 */
#include "trivista/tests/Fixture.h"

#include "trivista/CArchiveStream.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/storage/MemoryStream.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace trivista {

using namespace trivista_test;

namespace {

using Bytes = std::vector<BYTE>;

// Writes one set's record alone, so its bytes start at offset 0 and ValueOffset applies to them
// directly.
Bytes StoreSet(CGD_GraphObject& set)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.Serialize(ar);
        // Closing flushes the archive's buffer into the file; reading the length before this would
        // miss the buffered bytes.
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    // Detach hands the file's buffer to the caller; it is copied and then released here with
    // std::free.
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

Bytes StoreList(CGD_GraphObjectList& list)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The list is stored with a null engine; storing does not draw.
        list.Serialize(ar, nullptr);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

// Loads `bytes` into the list; the archive exception's cause, or -1 when the load went through.
int LoadList(CGD_GraphObjectList& list, Bytes bytes, IVellDraw* draw)
{
    // The memory file wraps the by-value copy, so a damaged case never touches the caller's bytes.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        list.Serialize(ar, draw);
        // -1 marks a load that went through. Only archive exceptions are caught; any other
        // exception reaches the test.
        return -1;
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
}

Bytes ObjectStream(DataObject& data)
{
    IStream* stream = nullptr;
    // The data object's own IPersistStream save, which the expected record embeds unchanged after
    // the class id.
    EXPECT_EQ(vell::CreateMemoryStream(&stream), S_OK);
    vell::ComPtr<IPersistStream> persist;
    EXPECT_EQ(data.p->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(persist->Save(stream, FALSE), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER start{};
    // Saving leaves the stream at its end, so it is rewound before all cbSize bytes are read back.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    stream->Release();
    return bytes;
}

void PutLong(Bytes& bytes, std::size_t offset, LONG value)
{
    // memcpy writes at any offset; the record's values start at 17, which is not a multiple of 4.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

LONG GetLong(const Bytes& bytes, std::size_t offset)
{
    LONG value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Where the record of `last`, the list's last set, starts in the list's bytes: the list ends with it
// and the four bytes of the active index.
std::size_t LastRecordAt(const Bytes& list, CGD_GraphObject& last)
{
    // Example: with a 300-byte list and a 120-byte last record, the record starts at 300 - 4 - 120
    // = 176.
    return list.size() - 4 - StoreSet(last).size();
}

// The record's fixed part: the begin marker's length byte and 16 characters, then sixteen values.
constexpr std::size_t kValues = 17;
// 17 + 16 * 4 = 81, the first byte of the class id that follows the sixteen values.
constexpr std::size_t kClassId = kValues + 16 * 4;
std::size_t ValueOffset(int item)
{
    // Items are numbered from 2: item 2 is at 17, item 7 at 37, item 13 at 61.
    return kValues + 4 * static_cast<std::size_t>(item - 2);
}

using ArchiveTest = SetFixture;

TEST_F(ArchiveTest, TheRecordHoldsSixteenValuesBetweenTheMarkersThenTheObjectWithItsClass)
{
    DataObject data(3, 3);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    set->m_bVisible = set->m_bSmoothShading = set->m_bLowResolution = set->m_bContoursOnly = 1;
    set->m_bGlobalPaletteRange = set->m_bLighting = 1;
    set->m_crContourColour = 0x00FF00;
    const Bytes record = StoreSet(*set);

    // Braces make this a single byte holding 16, the begin marker's length, not sixteen zero
    // bytes.
    Bytes expected{16};
    expected.insert(expected.end(), {'G', 'r', 'a', 'p', 'h', 'O', 'b', 'j', 'e', 'c', 't', 'B', 'e', 'g', 'i', 'n'});
    const LONG values[16] = {1, 1, 1, 1, 3, 3, 3, 3, 0, 0, 0, 0, 1, 3, 0x00FF00, 1};
    for (LONG value : values) {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        expected.insert(expected.end(), p, p + 4);
    }
    // The class id as the record stores it; the foreign-class case below flips a bit of its first
    // byte.
    const BYTE clsid[16] = {0x92, 0x1D, 0x5D, 0x8D, 0x99, 0x61, 0xEC, 0x4A,
                            0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0};
    expected.insert(expected.end(), clsid, clsid + 16);
    const Bytes stream = ObjectStream(data);
    expected.insert(expected.end(), stream.begin(), stream.end());
    // The end marker follows the object's bytes, with its own length byte of 14.
    expected.push_back(14);
    expected.insert(expected.end(), {'G', 'r', 'a', 'p', 'h', 'O', 'b', 'j', 'e', 'c', 't', 'E', 'n', 'd'});
    EXPECT_EQ(record, expected);
}

TEST_F(ArchiveTest, AListRoundTripsThroughAnArchiveFileAndFollowsItsObjectsAfterwards)
{
    DataObject a(12, 8), b(200, 200, [](int ix, int iy) { return ix - iy; });
    list.Add(a.unknown());
    CGD_GraphObject* second = list.Add(b.unknown());
    second->m_bLowResolution = 1;
    second->m_nContourLevels = 7;
    second->m_nDrawMode = CGD_GraphObject::kDots;
    list.SetActive(1);
    Bytes bytes = StoreList(list);
    // A record whose counts disagree with its object: the object's own size wins.
    const std::size_t secondRecord = LastRecordAt(bytes, *second);
    // Item 7 and item 13 now disagree with the 200 x 200 object; the load must take its sizes from
    // the object.
    PutLong(bytes, secondRecord + ValueOffset(7), 1000);
    PutLong(bytes, secondRecord + ValueOffset(13), 3);

    CGD_GraphObjectList restored;
    RecordingHost restoredHost(log, engine, &restored);
    // The restored list is bound before the load, so the sets it reads are tied to this engine and
    // host.
    restored.Rebind(engine, &restoredHost);
    ASSERT_EQ(LoadList(restored, bytes, engine), -1);
    ASSERT_EQ(restored.GetCount(), 2);
    EXPECT_EQ(restored.GetActiveIndex(), 1);
    CGD_GraphObject* set = restored.GetAt(1);
    EXPECT_EQ(set->m_bLowResolution, 1);
    EXPECT_EQ(set->m_nContourLevels, 7);
    EXPECT_EQ(set->m_nDrawMode, CGD_GraphObject::kSolidSurface);
    EXPECT_EQ(set->m_nX, 200);
    EXPECT_EQ(set->m_nXd, 50);
    EXPECT_EQ(set->m_nYd, 50);
    // 200 columns resampled to 50 give a step of 4. Entry 2 * 50 + 1 samples ix 8 and iy 4 of ix -
    // iy, which gives 4.0.
    EXPECT_EQ(set->m_nColumnStep, 4);
    EXPECT_EQ(set->ResampledCopy()[1 * 50 + 1], 0.0);
    EXPECT_EQ(set->ResampledCopy()[2 * 50 + 1], 4.0);

    // The restored set follows its data object.
    restored.SetActive(1);
    log.clear();
    // New x ticks change the object; the restored set reacts by dropping its surface, which the
    // log records.
    SAFEARRAY* ticks = DataObject::Ticks(200, [](int i) { return 2.0 * i; });
    ASSERT_EQ(set->DataObject()->putref_TicksX(ticks), S_OK);
    SafeArrayDestroy(ticks);
    EXPECT_NE(std::find(log.begin(), log.end(), "2D DestroySurface"), log.end());
    restored.RemoveAll();
}

TEST_F(ArchiveTest, ASetThatIsNotResampledKeepsItsStoredCopyCountsWithinItsGrid)
{
    DataObject data(12, 8);
    list.Add(data.unknown());
    const Bytes good = StoreList(list);
    const std::size_t record = LastRecordAt(good, *list.GetAt(0));
    struct Case {
        const char* name;
        LONG storedYd, storedXd;
        LONG yd, xd;
    };
    // The object's grid is 12 x 8. Stored counts beyond it are cut to 8 and 12, and negative
    // counts, down to the LONG minimum, become 0.
    const Case cases[] = {
        {"within the grid", 5, 7, 5, 7},
        {"the whole grid", 8, 12, 8, 12},
        {"beyond the grid", 9, 40, 8, 12},
        {"negative", -3, std::numeric_limits<LONG>::min(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        PutLong(bytes, record + ValueOffset(12), c.storedYd);
        PutLong(bytes, record + ValueOffset(13), c.storedXd);
        CGD_GraphObjectList restored;
        ASSERT_EQ(LoadList(restored, bytes, nullptr), -1);
        CGD_GraphObject* set = restored.GetAt(0);
        ASSERT_EQ(set->m_nX, 12);
        ASSERT_EQ(set->m_nY, 8);
        EXPECT_EQ(set->m_nYd, c.yd);
        EXPECT_EQ(set->m_nXd, c.xd);
        EXPECT_TRUE(set->ResampledCopy().empty());
        // Stored again, the counts are those it kept.
        const Bytes again = StoreSet(*set);
        // StoreSet's bytes start at the record, so ValueOffset reads its items without
        // LastRecordAt.
        EXPECT_EQ(GetLong(again, ValueOffset(12)), c.yd);
        EXPECT_EQ(GetLong(again, ValueOffset(13)), c.xd);
    }
}

TEST_F(ArchiveTest, DamagedAndForeignRecordsAreRefused)
{
    DataObject data(5, 4);
    list.Add(data.unknown());
    const Bytes good = StoreList(list);
    const std::size_t record = LastRecordAt(good, *list.GetAt(0));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        int cause;
    };
    const Case cases[] = {
        {"begin marker", [&](Bytes& b) { b[record + 1] = 'X'; }, CArchiveException::badSchema},
        {"foreign class", [&](Bytes& b) { b[record + kClassId] ^= 0x01; }, CArchiveException::badClass},
        {"end marker", [&](Bytes& b) { b[b.size() - 6] = 'X'; }, CArchiveException::badSchema},
        {"cut inside the values", [&](Bytes& b) { b.resize(record + 40); }, CArchiveException::endOfFile},
        {"cut inside the object", [&](Bytes& b) { b.resize(b.size() - 40); }, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        CGD_GraphObjectList restored;
        const int cause = LoadList(restored, bytes, nullptr);
        EXPECT_NE(cause, -1);
        // For truncated input only the refusal is checked, not which cause is reported.
        if (c.cause != CArchiveException::endOfFile) {
            EXPECT_EQ(cause, c.cause);
        }
    }
}

TEST_F(ArchiveTest, ALoadReplacesTheHeldSetsAndChecksTheActiveIndex)
{
    DataObject kept(5, 4), stored(6, 6);
    list.Add(stored.unknown());
    Bytes bytes = StoreList(list);
    // The last four bytes are the active index. 7 lies beyond the single stored set, so the load
    // must leave no set active.
    PutLong(bytes, bytes.size() - 4, 7);
    list.RemoveAll();
    list.Add(kept.unknown());

    ASSERT_EQ(LoadList(list, bytes, engine), -1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetActiveIndex(), -1);
    EXPECT_EQ(list.GetActive(), nullptr);
    // The set that was held is gone and no longer listens to its object.
    log.clear();
    // Filling the replaced set's object logs nothing, so the load detached the old set from its
    // object.
    kept.Fill(3, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(ArchiveTest, AFailedObjectSaveFailsTheStore)
{
    DataObject data(20, 20);
    CGD_GraphObject* set = list.Add(data.unknown());
    BYTE buffer[120];
    CMemFile file(buffer, sizeof buffer);
    try {
        // A fixed 120-byte file with a 64-byte archive buffer. The test expects the set's record
        // not to fit, and expects the failure to surface as a CArchiveException rather than
        // another CException.
        CArchive ar(&file, CArchive::store, 64);
        set->Serialize(ar);
        ADD_FAILURE() << "the store went through";
    } catch (CArchiveException* e) {
        e->Delete();
    } catch (CException* e) {
        ADD_FAILURE() << "not the archive exception: " << static_cast<const char*>(e->GetErrorMessage());
        e->Delete();
    }
}

TEST_F(ArchiveTest, ASetWithoutADataObjectReadsBackWithoutOneAndDrawsNothing)
{
    // The list's own form around one unbound set.
    CGD_GraphObject unbound;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Written by hand in the list's layout: the count, the object, then active index 0.
        ar.WriteCount(1);
        ar.WriteObject(&unbound);
        ar << LONG{0};
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    const Bytes bytes(data, data + length);
    std::free(data);
    ASSERT_EQ(LoadList(list, bytes, engine), -1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->DataObject(), nullptr);
    log.clear();
    // A set with no data object adds no engine calls when the list renders.
    list.RenderAll();
    EXPECT_TRUE(log.empty());
}

TEST(ArchiveStreamTest, SeeksWithinThirtyTwoBitsAndAnswersOnlyItsOwnInterfaces)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CArchiveStream stream(&ar);
    const BYTE bytes[16] = {};
    ASSERT_EQ(stream.Write(bytes, 16, nullptr), S_OK);
    LARGE_INTEGER move{};
    // 2^32 lies outside 32 bits, so the stream refuses the move instead of truncating it.
    move.QuadPart = LONGLONG{1} << 32;
    EXPECT_EQ(stream.Seek(move, STREAM_SEEK_CUR, nullptr), E_NOTIMPL);
    move.QuadPart = -8;
    ULARGE_INTEGER position{};
    // From the end of the 16 written bytes, -8 lands at 8.
    EXPECT_EQ(stream.Seek(move, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 8u);
    void* object = &file;
    EXPECT_EQ(stream.QueryInterface(IID_IPersist, &object), E_NOINTERFACE);
    // On E_NOINTERFACE the out pointer keeps its previous value.
    EXPECT_EQ(object, &file);
    // The stack-held stream counts from zero: one AddRef gives 1 and the matching Release gives 0.
    EXPECT_EQ(stream.AddRef(), 1u);
    EXPECT_EQ(stream.Release(), 0u);
}

} // namespace

namespace {

// Answers every file dialog with `path` and keeps the requests.
class ScriptedFileDialogs {
public:
    // Installs the scripted service and keeps the previous one, which the destructor puts back.
    explicit ScriptedFileDialogs(std::string path)
        : m_previous(vell::SetFileDialogService([this, path](const vell::FileDialogRequest& request) {
              requests.push_back(request);
              vell::FileDialogAnswer answer;
              answer.result = IDOK;
              answer.paths = {CString(path.c_str())};
              return answer;
          }))
    {
    }
    ~ScriptedFileDialogs() { vell::SetFileDialogService(m_previous); }
    // The lambda captures this, so a copy would leave the service recording into the original and
    // would restore the previous service twice.
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    std::vector<vell::FileDialogRequest> requests;

private:
    vell::FileDialogService m_previous;
};

using FileCommandsTest = SetFixture;

TEST_F(FileCommandsTest, ADataFileSavedFromTheActiveSetLoadsAsANewSetByClassId)
{
    vell::test::TemporaryDirectory folder("trivista-files");
    const std::string path = (folder.Path() / "surface.tvx").string();
    ScriptedFileDialogs dialogs(path);

    // With no set in the list there is no active set, so no dialog is shown.
    list.SaveActiveAs();
    EXPECT_TRUE(dialogs.requests.empty());

    DataObject data(30, 20, [](int ix, int iy) { return ix * 0.5 - iy; });
    data.p->put_Name(vell::Bstr("Surface"));
    list.Add(data.unknown());
    list.SaveActiveAs();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].open);
    // The suggested file name comes from the data object's name.
    EXPECT_EQ(dialogs.requests[0].fileName, CString("Surface"));
    EXPECT_EQ(dialogs.requests[0].flags, CGD_GraphObjectList::kFileDialogFlags);

    log.clear();
    // LoadNew asks for the same scripted path and builds a second set around a new data object.
    CGD_GraphObject* loaded = list.LoadNew();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_NE(loaded->DataObject(), data.p);
    EXPECT_STREQ(loaded->GetName(), "Surface");
    EXPECT_EQ(loaded->m_nX, 30);
    host.view3D = 1;
    // ix * 0.5 - iy at (4, 3) gives 2 - 3 = -1.
    EXPECT_EQ(loaded->GetValueAt(4.0, 3.0), -1.0);
    // A new set joins the next redraw.
    EXPECT_FALSE(Matching(log, "2D PolyLine").empty());
}

} // namespace

} // namespace trivista

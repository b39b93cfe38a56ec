/*
 * Checks layout objects, port lists and metafile pictures. A layout object keeps its flip inside
 * its rectangle, as a left edge greater than the right. It stores the rectangle and tracker style
 * after the base record, and it answers ILayoutObject and IExtObject. The port list test uses
 * FakePort, which counts disconnects and reports a fixed bounding rectangle, to check uniqueness,
 * the union of rectangles and disconnects both on request and on destruction. The metafile tests
 * compute natural size and alignment, round-trip a placeable header with enhanced metafile bits,
 * and check empty, non-metafile and oversized contents.
 */
#include "framework/CDS_LayoutObject.h"
#include "framework/CDS_MetaFile.h"
#include "framework/CDS_PortList.h"
#include "framework/IPort.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"

#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vell::test;

namespace {

// A layout object that lives on the stack: the count-at-zero rule must not delete it.
class PlacedObject : public CDS_LayoutObject {
public:
    PlacedObject() { AddRef(); }
};

Bytes RectBytes(LONG l, LONG t, LONG r, LONG b)
{
    // Four little-endian LONGs in left, top, right, bottom order, as a rectangle appears in the
    // record.
    return Concat({Le32(l), Le32(t), Le32(r), Le32(b)});
}

} // namespace

TEST(LayoutObjectTest, FlipLivesInTheRectangle)
{
    PlacedObject object;
    EXPECT_EQ(object.GetTrackerStyle(), 3);
    // Flipped means left greater than right, so equal left and right edges do not count.
    object.SetRect(CRect(5, 5, 5, 9), FALSE);
    EXPECT_FALSE(object.IsFlipped()) << "equal edges are not flipped";

    object.SetRect(CRect(0, 0, 34, 34), FALSE);
    // Flip swaps the edges of an unflipped rectangle. On one already flipped it does nothing, so
    // it sets the flip rather than toggling it.
    object.Flip();
    EXPECT_EQ(object.GetRect(), CRect(34, 0, 0, 34));
    object.Flip();
    EXPECT_EQ(object.GetRect(), CRect(34, 0, 0, 34)) << "flipping a flipped object changes nothing";

    // SetRect with TRUE stores the rectangle with left and right swapped; with FALSE it stores it
    // as given, which clears the flip.
    object.SetRect(CRect(10, 10, 44, 44), TRUE);
    EXPECT_EQ(object.GetRect(), CRect(44, 10, 10, 44));
    object.SetRect(CRect(10, 10, 44, 44), FALSE);
    EXPECT_EQ(object.GetRect(), CRect(10, 10, 44, 44));
    EXPECT_FALSE(object.IsFlipped());
}

TEST(LayoutObjectTest, AnswersBothInterfacesAndAComponentIdentifier)
{
    PlacedObject object;
    ILayoutObject* layout = nullptr;
    ASSERT_EQ(object.QueryInterface(IID_ILayoutObject, reinterpret_cast<void**>(&layout)), S_OK);
    EXPECT_EQ(layout, static_cast<ILayoutObject*>(&object));
    IExtObject* ext = nullptr;
    // Each successful query takes a reference, released below. The reference PlacedObject takes in
    // its constructor keeps the count above 0 through these Releases.
    ASSERT_EQ(layout->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&ext)), S_OK);
    void* unknown = nullptr;
    EXPECT_EQ(object.QueryInterface(IID_IUnknown, &unknown), E_NOINTERFACE);
    EXPECT_EQ(layout->GetTypeGUID(), IID_ILayoutObject);
    layout->Release();
    ext->Release();

    object.SetParentID(MakeObjectID(3, 0, OBJECT_KIND_DESIGN_VERSION, 0));
    object.SetNumber(17);
    // GetObjectIDKind takes no argument and reads g_dwObjectID, so the identifier is put there
    // first. A design-version parent with number 17 must give an identifier of component kind.
    g_dwObjectID = object.GetID();
    EXPECT_EQ(g_dwObjectID, 0x30110000u);
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_COMPONENT);
}

TEST(LayoutObjectTest, RecordKeepsFlipAndTrackerStyle)
{
    PlacedObject object;
    object.SetName("Box");
    object.SetNumber(2);
    object.SetParentID(0x10000000);
    object.SetRect(CRect(44, 10, 10, 60), FALSE);
    object.SetTrackerStyle(5);
    const Bytes bytes = Store([&](CArchive& ar) { object.Serialize(ar); });
    // The record is the base object record, then the rectangle with its edges in stored order,
    // then the tracker style.
    EXPECT_EQ(bytes, Concat({ObjectRecord("Box", 2, 0x10000000, 0, 1, "", "", 0), RectBytes(44, 10, 10, 60), Le32(5)}));

    PlacedObject loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetRect(), CRect(44, 10, 10, 60));
    // The flip comes back with the rectangle, since it is only the order of its edges.
    EXPECT_TRUE(loaded.IsFlipped());
    EXPECT_EQ(loaded.GetTrackerStyle(), 5);
    EXPECT_EQ(loaded.GetName(), "Box");

    PlacedObject copy;
    // Assignment between layout objects copies the rectangle and tracker style too.
    copy = object;
    EXPECT_EQ(copy.GetRect(), object.GetRect());
    EXPECT_EQ(copy.GetTrackerStyle(), 5);
}

namespace {

// A port that records disconnects and reports a fixed bounding rectangle.
class FakePort final : public IPort {
public:
    explicit FakePort(CRect bounds) : m_bounds(bounds) {}
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid != IID_IPort) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IPort*>(this);
        return S_OK;
    }
    // AddRef and Release return 0 and delete nothing, since these ports live on the stack.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    ISignal* GetSignal(int, int) override { return nullptr; }
    ISignal* PopSignal(int) override { return nullptr; }
    int GetSignalCount(int) override { return 0; }
    void PutSignal(ISignal*, int) override {}
    RECT* CalcRect(RECT* rect) override { return rect; }
    RECT* GetDisplayRect(RECT* rect) override { return rect; }
    void Draw(CDC*) override {}
    // Counts each call. DisconnectAll forwards here, so both paths show in disconnects.
    BOOL Disconnect() override
    {
        ++disconnects;
        return TRUE;
    }
    BOOL DisconnectAll() override { return Disconnect(); }
    void SetConnectedPort(IPort*) override {}
    RECT* GetLinkRect(RECT* rect) override { return rect; }
    RECT* GetBoundingRect(RECT* rect) override
    {
        *rect = m_bounds;
        return rect;
    }
    IPort* GetConnectedPort() override { return nullptr; }
    IPort* GetPeerPort() override { return nullptr; }
    void SetOwner(IExtObject*) override {}
    IExtObject* GetOwner() override { return nullptr; }
    BOOL Connect(IPort*, BOOL) override { return FALSE; }
    int GetSide() override { return 0; }
    int GetDisplaySide() override { return 0; }
    void SetSide(int) override {}
    double GetPosition() override { return 0.0; }
    void SetPosition(double) override {}
    void SetPortNumber(int) override {}
    int GetPortNumber() override { return 0; }
    GUID* GetSignalType(GUID* type) override { return type; }
    void SetSignalType(GUID) override {}
    BOOL IsCompatible(IPort*) override { return FALSE; }
    CDS_Link* GetLink() override { return nullptr; }
    RECT* GetOwnerRect(RECT* rect) override { return rect; }

    int disconnects = 0;

private:
    CRect m_bounds;
};

} // namespace

TEST(PortListTest, KeepsEachPortOnceAndUnitesTheirRectangles)
{
    FakePort first(CRect(0, 0, 10, 10));
    FakePort second(CRect(20, 5, 30, 40));
    // A zero-size rectangle, used to show that it does not widen the union.
    FakePort empty(CRect(100, 100, 100, 100));
    {
        CDS_PortList list;
        EXPECT_EQ(list.GetBoundingRect(), CRect(0, 0, 0, 0));
        EXPECT_FALSE(list.HasEntries());
        list.Add(&first);
        // Adding a port already in the list leaves one entry.
        list.Add(&first);
        EXPECT_EQ(list.GetCount(), 1);
        list.Add(&second);
        list.Add(&empty);
        EXPECT_TRUE(list.Contains(&second));
        // The union of (0,0,10,10) and (20,5,30,40) is (0,0,30,40); the empty rectangle at 100,100
        // adds nothing.
        EXPECT_EQ(list.GetBoundingRect(), CRect(0, 0, 30, 40));
        list.Remove(&empty);
        EXPECT_FALSE(list.Contains(&empty));
        // Each remaining member is disconnected once and stays listed.
        list.DisconnectAll();
        EXPECT_EQ(list.GetCount(), 2) << "members stay listed";
    }
    EXPECT_EQ(first.disconnects, 2) << "destroying the list disconnects its members again";
    EXPECT_EQ(second.disconnects, 2);
    // empty was removed before either disconnect, so it was never disconnected.
    EXPECT_EQ(empty.disconnects, 0);
}

TEST(MetaFilePictureTest, AlignsToTheNaturalSize)
{
    vell::PlaceableHeader header;
    header.right = 1440;
    header.bottom = 720;
    header.unitsPerInch = 1440;
    // 1440 units at 1440 per inch is one inch, giving 254; 720 is half an inch, giving 127.
    const CSize natural = CDS_MetaFile::NaturalSize(header);
    EXPECT_EQ(natural, CSize(254, 127));

    struct Row {
        const char* name;
        CRect target;
        CSize size;
        int mode;
        CRect expected;
    };
    // In the centred row the picture keeps its 254 by 127 size, with left (1000 - 254) / 2 = 373
    // and top (1000 - 127) / 2 = 436 after truncation. Fit scales to the 1000 width, giving 1000
    // by 500 at top 250. A 1000 by 100 target limits the height instead, giving 200 by 100 at left
    // 400.
    const CRect square(0, 0, 1000, 1000);
    const std::vector<Row> rows = {
        {"centred", square, natural, 5, CRect(373, 436, 627, 563)},
        {"fit", square, natural, 11, CRect(0, 250, 1000, 750)},
        {"fit wide target", CRect(0, 0, 1000, 100), natural, 11, CRect(400, 0, 600, 100)},
        {"top left", square, natural, 1, CRect(0, 0, 254, 127)},
        {"bottom right", square, natural, 9, CRect(746, 873, 1000, 1000)},
        {"top right", square, natural, 3, CRect(746, 0, 1000, 127)},
        {"left middle", square, natural, 4, CRect(0, 436, 254, 563)},
        {"bottom right larger than target", CRect(0, 0, 100, 50), natural, 9, CRect(0, 0, 100, 50)},
        {"stretch", square, natural, 10, square},
        {"mode 0 stretches", square, natural, 0, square},
        {"fit without a size", square, CSize(0, 127), 11, square},
    };
    // When the natural size exceeds the target, as in the 100 by 50 row, the result is the target
    // itself. Fit with a zero width also falls back to the whole target, as stretch does.
    for (const Row& row : rows)
        EXPECT_EQ(CDS_MetaFile::AlignRect(row.target, row.size, row.mode), row.expected) << row.name;
}

namespace {

HENHMETAFILE makePicture()
{
    // Records a single rectangle into an enhanced metafile with no file name, so it is kept in
    // memory, and returns the closed handle.
    CMetaFileDC recorder;
    EXPECT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    recorder.Rectangle(0, 0, 100, 50);
    return recorder.CloseEnhanced();
}

} // namespace

TEST(MetaFilePictureTest, RecordRoundTripsAndPlaysIntoTheAlignedRectangle)
{
    CDS_MetaFile picture;
    vell::PlaceableHeader header;
    header.key = vell::PlaceableHeader::Key;
    header.metafileHandle = 0x1234;
    header.right = 1440;
    header.bottom = 720;
    header.unitsPerInch = 1440;
    // Every header field, including handle, reserved and checksum, gets a distinct value, so any
    // field rewritten on store or load would show.
    header.reserved = 0xDEADBEEF;
    header.checksum = 0x5555;
    picture.SetHeader(header);
    picture.SetMetaFile(makePicture());
    ASSERT_NE(picture.GetMetaFile(), nullptr);
    // GetEnhMetaFileBits with a null buffer returns the size of the metafile's bits, which the
    // record must carry.
    const UINT size = GetEnhMetaFileBits(picture.GetMetaFile(), 0, nullptr);

    const Bytes bytes = Store([&](CArchive& ar) { picture.Serialize(ar); });
    const auto headerBytes = vell::WritePlaceableHeader(header);
    // The record is the 24-byte placeable header, a four-byte size, then the bits themselves.
    ASSERT_EQ(bytes.size(), 24u + 4u + size);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), Bytes(headerBytes.begin(), headerBytes.end()));
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 28), Le32(size));

    CDS_MetaFile loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetHeader(), header) << "every header field is kept verbatim";
    ASSERT_NE(loaded.GetMetaFile(), nullptr);
    EXPECT_EQ(GetEnhMetaFileBits(loaded.GetMetaFile(), 0, nullptr), size);

    vell::RecordingDC dc;
    // Playing into a recording DC with fit alignment must issue drawing calls.
    loaded.Play(&dc, CRect(0, 0, 1000, 1000), METAFILE_ALIGN_FIT);
    EXPECT_FALSE(dc.Calls().empty());
}

TEST(MetaFilePictureTest, EmptyOrBrokenContentsDrawNothing)
{
    CDS_MetaFile empty;
    const Bytes bytes = Store([&](CArchive& ar) { empty.Serialize(ar); });
    // An empty picture stores a zeroed header and a size of 0, and it loads back without a
    // metafile.
    EXPECT_EQ(bytes, Concat({Bytes(24, 0), Le32(0)}));
    CDS_MetaFile loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetMetaFile(), nullptr);
    vell::RecordingDC dc;
    loaded.Play(&dc, CRect(0, 0, 10, 10), METAFILE_ALIGN_STRETCH);
    EXPECT_TRUE(dc.Calls().empty());

    // Contents that are not a metafile: dropped, and the archive reads on in step.
    const Bytes garbage = Concat({Bytes(24, 0), Le32(8), Bytes(8, 0x41), Le32(0x77)});
    CDS_MetaFile broken;
    DWORD after = 0;
    Load(garbage, [&](CArchive& ar) {
        broken.Serialize(ar);
        // after reads the DWORD that follows the 8 content bytes. Getting 0x77 there means
        // Serialize consumed exactly the declared size.
        ar >> after;
    });
    EXPECT_EQ(broken.GetMetaFile(), nullptr);
    EXPECT_EQ(after, 0x77u);

    // A size the input cannot hold raises the archive exception.
    const Bytes forged = Concat({Bytes(24, 0), Le32(0x7FFFFFFF), Bytes(4, 0)});
    // Only 4 bytes follow a declared size of 0x7FFFFFFF, so reading the contents runs past the
    // end.
    CDS_MetaFile victim;
    EXPECT_EQ(ArchiveCause([&] { Load(forged, [&](CArchive& ar) { victim.Serialize(ar); }); }),
              CArchiveException::endOfFile);
}

TEST(MetaFilePictureTest, IsCreatableByClassName)
{
    // CreateObject returns a new object, deleted here once its class is checked.
    CObject* object = CRuntimeClass::CreateObject("CDS_MetaFile");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CDS_MetaFile)));
    delete object;
}

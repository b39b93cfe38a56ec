/*
 * Checks how CDS_ComponentMgr draws, hit-tests, selects, copies, links, releases and stores the
 * objects it lists. Marker plays a drawing object, and Block, with its visualizer subclass
 * WindowBlock, plays a component whose ports are made directly. Both count themselves in
 * LiveObjects, which the fixture zeroes first and expects at zero last, so a test must release
 * whatever it made. Place gives a list the reference it will release, while lists that only borrow
 * objects are emptied with RemoveAll before they go. ComponentMgrRecordTest checks stored records
 * byte by byte and how failed reads end.
 */
#include "model/CDS_ComponentMgr.h"

#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_InputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_PortFanout.h"
#include "framework/tests/RecordBytes.h"
#include "model/CDS_Layout.h"
#include "model/CDS_LinkInfo.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "platform/base/CException.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::Le32;
using vell::test::Str;

// A function-local static shared by every Marker and Block, raised in their constructors and
// lowered in their destructors, so it always holds the number of them alive.
int& LiveObjects()
{
    static int live = 0;
    return live;
}

// Gives the IExtObject view reached through CExtObject; lists and ports hold and compare these
// pointers, so the tests take the same view when they compare.
IExtObject* AsObject(CExtObject* object)
{
    return object;
}

// A drawing object that draws its rectangle and can be given a bounding rectangle of its own. Its
// copies hold one reference, as those of the real drawing objects do.
class Marker : public CDS_LayoutObject {
public:
    // m_rect is what Draw outlines. m_bounds starts equal and answers GetBoundingRect, and the
    // tests move it alone to show which list queries use which rectangle.
    explicit Marker(CRect rect = CRect(), int number = 0)
    {
        ++LiveObjects();
        m_rect = rect;
        m_bounds = rect;
        SetNumber(number);
    }
    ~Marker() override { --LiveObjects(); }

    void Draw(CDC* dc) override { dc->Rectangle(m_rect); }
    CRect GetBoundingRect() override { return m_bounds; }
    IExtObject* Clone() override
    {
        auto* copy = new Marker(m_rect, m_nNumber);
        copy->AddRef();
        return copy;
    }

    CRect m_bounds;
};

// A component with ports made directly, that copies itself.
class Block : public CDS_Component {
public:
    explicit Block(CRect rect = CRect(0, 0, 80, 60), int number = 1)
    {
        ++LiveObjects();
        SetRect(rect, FALSE);
        SetNumber(number);
    }
    // Disconnects its ports before the count drops, so a port on another block is not left joined
    // to a block that is being destroyed.
    ~Block() override
    {
        m_PortMgr.DisconnectAll();
        --LiveObjects();
    }

    // NewOfSameKind keeps the subclass, so a WindowBlock is copied as a WindowBlock; unlike
    // Marker::Clone, no reference is added here.
    IExtObject* Clone() override
    {
        Block* copy = NewOfSameKind();
        copy->CopyFrom(*this);
        return AsObject(copy);
    }

    // Makes a port owned by this block on the given side and at the given position, accepting any
    // signal, and lists it in the block's port manager. The tests look ports up by numbers 1 and 2
    // in the order they were added.
    template <typename Port>
    Port* AddPort(int side, double position = 0.5)
    {
        auto* port = new Port(AsObject(this));
        IPort* asPort = port;
        asPort->SetSide(side);
        asPort->SetPosition(position);
        asPort->SetSignalType(GUID_AnySignal);
        m_PortMgr.Adopt(port);
        m_PortMgr.AddTailObject(port);
        return port;
    }

    // Counts calls so the tests can see which listed objects ResetComponents reached.
    void UpdateResults() override { ++m_nUpdates; }
    // Reads back the handle that SetCalculationWindow is expected to store.
    HWND NotifyWindow() const { return m_hNotifyWindow; }
    int m_nUpdates = 0;

protected:
    virtual Block* NewOfSameKind() const { return new Block; }
};

// A visualizer: it shows a window of its own in a docking bar.
class WindowBlock : public Block {
public:
    using Block::Block;

    // Answers IID_IComponentWindow with its IComponent view and adds the reference that a
    // successful QueryInterface hands out. A null out pointer or any other interface goes to
    // Block. The ReleaseAll test relies on this answer to tell visualizers from other components.
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (out == nullptr || riid != IID_IComponentWindow)
            return Block::QueryInterface(riid, out);
        *out = WindowInterface();
        AddRef();
        return S_OK;
    }
    IUnknown* WindowInterface() { return static_cast<IComponent*>(this); }

protected:
    Block* NewOfSameKind() const override { return new WindowBlock; }
};

// Lists the object with the list's own reference.
template <typename T>
T* Place(CDS_ComponentMgr& list, T* object)
{
    // The reference added here is the one the list gives up when it releases the object, so an
    // object placed this way is ended by the list unless the test took another reference.
    object->AddRef();
    list.AddTail(AsObject(object));
    return object;
}

// Lists objects head to tail, which is the drawing order and the order that copies and stored
// records keep.
std::vector<IExtObject*> Listed(CDS_ComponentMgr& list)
{
    std::vector<IExtObject*> objects;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        objects.push_back(list.GetNext(position));
    return objects;
}

std::vector<SLink> Records(const CDS_LinkInfo& links)
{
    std::vector<SLink> records;
    for (POSITION position = links.GetLinks().GetHeadPosition(); position != nullptr;)
        records.push_back(*links.GetLinks().GetNext(position));
    return records;
}

// Gives null for a listed drawing object; an index past the end throws std::out_of_range from at.
IComponent* ComponentAt(CDS_ComponentMgr& list, int index)
{
    return dynamic_cast<IComponent*>(Listed(list).at(static_cast<size_t>(index)));
}

// The object at index must be a component, since ComponentAt's result is used without a check.
IPort* PortAt(CDS_ComponentMgr& list, int index, int portNumber)
{
    return ComponentAt(list, index)->GetPortByNumber(portNumber);
}

class ComponentMgrTest : public testing::Test {
protected:
    // Starts from zero so that a count left over by an earlier test does not carry into this one.
    void SetUp() override { LiveObjects() = 0; }
    void TearDown() override
    {
        // Clears the callbacks a test installed, since they capture locals of that test.
        vell::SetAppServices({});
        EXPECT_EQ(LiveObjects(), 0) << "test objects left alive";
    }
};

// Two blocks, the first's output wired to the second's input.
struct LinkedPair {
    Block* source;
    Block* sink;
    CDS_OutputPort* out;
    CDS_InputPort* in;
};

// Puts the source at x 0..80 and the sink at x 200..280, numbered 1 and 2, each with one port
// numbered 1, so records captured from the source's end read {1, 1, 2, 1, ...}.
LinkedPair PlaceLinkedPair(CDS_ComponentMgr& list)
{
    LinkedPair pair{};
    pair.source = Place(list, new Block(CRect(0, 0, 80, 60), 1));
    pair.sink = Place(list, new Block(CRect(200, 0, 280, 60), 2));
    pair.out = pair.source->AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT);
    pair.in = pair.sink->AddPort<CDS_InputPort>(PORT_SIDE_LEFT);
    static_cast<IPort*>(pair.out)->Connect(pair.in, FALSE);
    return pair;
}

} // namespace

TEST_F(ComponentMgrTest, DrawsFirstToLastWithTheLayoutPenWhenThereIsOne)
{
    CDS_ComponentMgr list;
    for (const CRect& rect : {CRect(0, 0, 10, 10), CRect(20, 20, 30, 30), CRect(5, 5, 15, 15)})
        Place(list, new Marker(rect));
    // Rectangles come out in list order, first to last.
    const std::vector<vell::DrawCall> inOrder{{"Rectangle", {0, 0, 10, 10}, {}},
                                              {"Rectangle", {20, 20, 30, 30}, {}},
                                              {"Rectangle", {5, 5, 15, 15}, {}}};

    vell::RecordingDC plain;
    list.Draw(&plain);
    EXPECT_EQ(plain.Calls(), inOrder) << "without the shared pen the current one draws";

    CPen layoutPen(PS_SOLID, 1, RGB(0, 100, 80));
    vell::AppServices services;
    // Only resource index 3 yields the pen; every other index yields null.
    services.getResource = [&](int index) -> CGdiObject* { return index == 3 ? &layoutPen : nullptr; };
    vell::SetAppServices(services);
    vell::RecordingDC dc;
    const HGDIOBJ previous = dc.GetCurrentPen()->GetSafeHandle();
    list.Draw(&dc);
    std::vector<vell::DrawCall> expected{{"SelectObject", {OBJ_PEN, PS_SOLID, 1, RGB(0, 100, 80)}, {}}};
    expected.insert(expected.end(), inOrder.begin(), inOrder.end());
    // The one extra call is a closing SelectObject that puts back the DC's previous pen; its
    // arguments depend on the DC, so only its name is compared.
    ASSERT_EQ(dc.Calls().size(), expected.size() + 1);
    EXPECT_EQ(std::vector<vell::DrawCall>(dc.Calls().begin(), dc.Calls().end() - 1), expected);
    EXPECT_EQ(dc.Calls().back().op, "SelectObject");
    EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), previous) << "the previous pen is selected again";
}

TEST_F(ComponentMgrTest, HitTestFindsTheTopmostNormalizedRectangle)
{
    CDS_ComponentMgr list;
    // An empty list hits nothing.
    EXPECT_EQ(list.HitTest(CPoint(0, 0)), nullptr);
    IExtObject* under = AsObject(Place(list, new Marker(CRect(0, 0, 100, 100))));
    IExtObject* over = AsObject(Place(list, new Block(CRect(50, 50, 150, 150))));
    IExtObject* flipped = AsObject(Place(list, new Marker(CRect(300, 0, 200, 100))));

    struct Case {
        const char* what;
        CPoint point;
        IExtObject* expected;
    };
    // Later objects lie above earlier ones. Rectangles include their left and top edges but not
    // their right and bottom ones, so (149, 149) is the last point inside 50..150. The flipped
    // rectangle counts as x 200..300, so 250 hits and 300 misses.
    const std::vector<Case> cases{
        {"overlap: the later one is on top", CPoint(60, 60), over},
        {"top-left corner is inside", CPoint(50, 50), over},
        {"only the lower one", CPoint(10, 10), under},
        {"right edge is outside", CPoint(150, 120), nullptr},
        {"bottom edge is outside", CPoint(120, 150), nullptr},
        {"last point inside", CPoint(149, 149), over},
        {"flipped rectangle", CPoint(250, 50), flipped},
        {"flipped rectangle's right edge", CPoint(300, 50), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.HitTest(c.point), c.expected) << c.what;
}

TEST_F(ComponentMgrTest, HitTestPortAsksComponentsInListOrder)
{
    // The first block's right port and the second's left port have the same box.
    const CRect left(0, 0, 80, 60);
    // The gap of PORT_BOX_WIDTH between the two blocks is where the first block's right port box
    // and the second's left port box lie.
    const CRect right(80 + PORT_BOX_WIDTH, 0, 160 + PORT_BOX_WIDTH, 60);
    // x = 81 lies one unit into that gap, inside both boxes.
    const CPoint shared(80 + 1, 30);
    for (bool leftFirst : {true, false}) {
        CDS_ComponentMgr list;
        EXPECT_EQ(list.HitTestPort(shared), nullptr);
        // A drawing object covering everything is listed first to show that it takes no part in
        // port hits.
        Place(list, new Marker(CRect(0, 0, 500, 500)));
        Block* a = Place(list, new Block(leftFirst ? left : right, 1));
        Block* b = Place(list, new Block(leftFirst ? right : left, 2));
        IPort* aPort = a->AddPort<CDS_OutputPort>(leftFirst ? PORT_SIDE_RIGHT : PORT_SIDE_LEFT);
        b->AddPort<CDS_InputPort>(leftFirst ? PORT_SIDE_LEFT : PORT_SIDE_RIGHT);
        // Whichever block is listed first answers, the reverse of HitTest's topmost rule.
        EXPECT_EQ(list.HitTestPort(shared), aPort) << (leftFirst ? "left listed first" : "right listed first");
        EXPECT_EQ(list.HitTestPort(CPoint(400, 400)), nullptr);
    }
}

TEST_F(ComponentMgrTest, SelectInRectTakesObjectsWhollyInsideTheActiveSheet)
{
    CDS_Layout layout;
    IExtObject* a = AsObject(Place(layout, new Marker(CRect(10, 10, 50, 50))));
    // Given flipped, this rectangle counts as x 60..100, y 10..50.
    IExtObject* b = AsObject(Place(layout, new Block(CRect(100, 50, 60, 10))));

    struct Case {
        const char* what;
        CRect rect;
        std::vector<IExtObject*> expected;
    };
    // An object is selected when its normalized rectangle lies within the normalized selection
    // rectangle, edges included. Object a spans x 10..50, so it lies inside 10..50 but not inside
    // 50..100 or 11..50.
    const std::vector<Case> cases{
        {"equal to the first object", CRect(10, 10, 50, 50), {a}},
        {"touching the first, containing the flipped second", CRect(50, 10, 100, 50), {b}},
        {"given flipped, containing both", CRect(100, 50, 10, 10), {a, b}},
        {"one unit short of the first", CRect(11, 10, 50, 50), {}},
    };
    for (const Case& c : cases) {
        CDS_ComponentMgr selection;
        // SelectInRect answers TRUE only when nothing was selected.
        EXPECT_EQ(selection.SelectInRect(c.rect, &layout), c.expected.empty() ? TRUE : FALSE) << c.what;
        EXPECT_EQ(Listed(selection), c.expected) << c.what;
        // The selection lists the layout's objects without references taken by this test, so it is
        // emptied before it is destroyed.
        selection.RemoveAll();
    }
}

TEST_F(ComponentMgrTest, BoundingAndInvalidRectangles)
{
    CDS_ComponentMgr list;
    CRect rect(1, 2, 3, 4);
    // An empty list resets the passed rectangle to zero rather than leaving (1, 2, 3, 4).
    list.GetBoundingRect(rect);
    EXPECT_EQ(rect, CRect(0, 0, 0, 0));
    list.GetInvalidRect(rect);
    EXPECT_EQ(rect, CRect(0, 0, 0, 0));

    Place(list, new Marker(CRect(0, 0, 0, 0)));
    list.GetInvalidRect(rect);
    EXPECT_EQ(rect, CRect(0, 0, 0, 0)) << "a union of (0, 0, 0, 0) is not grown";

    Place(list, new Marker(CRect(10, 20, 30, 40)));
    Marker* flipped = Place(list, new Marker(CRect(100, 50, 60, 70)));
    // Normalized, the drawing rectangle is x 60..100, y 50..70, while GetBoundingRect now answers
    // x 55..105, y 45..75.
    flipped->m_bounds = CRect(55, 45, 105, 75);
    list.GetBoundingRect(rect);
    // The list unites the objects' normalized rectangles and skips the empty one, giving x
    // 10..100, y 20..70; the markers' own GetBoundingRect is not used here.
    EXPECT_EQ(rect, CRect(10, 20, 100, 70));
    list.GetInvalidRect(rect);
    // GetInvalidRect unites the objects' GetBoundingRect answers, x 10..105 and y 20..75, then
    // grows each side by 2, giving (8, 18, 107, 77).
    EXPECT_EQ(rect, CRect(8, 18, 107, 77));
}

TEST_F(ComponentMgrTest, PortsInRectUnnormalizedWithEmptyBoxesInside)
{
    CDS_ComponentMgr list;
    Block* block = Place(list, new Block(CRect(0, 0, 80, 60), 1));
    auto* right = block->AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT);
    auto* left = block->AddPort<CDS_InputPort>(PORT_SIDE_LEFT);
    Place(list, new Marker(CRect(0, 0, 500, 500)));
    RECT box{};
    // CalcRect fills in the right port's box on the sheet.
    static_cast<IPort*>(right)->CalcRect(&box);

    struct Case {
        const char* what;
        CRect rect;
        std::vector<void*> expected;
    };
    // A box counts when it lies within the rectangle, edges included, and ports come back in the
    // order they were added. A flipped rectangle is used as given, so no box fits in it.
    const std::vector<Case> cases{
        {"exactly the right port's box", CRect(box), {static_cast<CObject*>(right)}},
        {"both ports", CRect(-50, -50, 150, 150), {static_cast<CObject*>(right), static_cast<CObject*>(left)}},
        {"one unit short", CRect(box.left + 1, box.top, box.right, box.bottom), {}},
        {"flipped is not normalized", CRect(150, 150, -50, -50), {}},
    };
    for (const Case& c : cases) {
        for (bool relay : {false, true}) {
            CPtrList found;
            // The relay and ordinary searches agree for these ports, and the listed marker adds
            // nothing to either.
            if (relay)
                list.GetRelayPortsInRect(c.rect, found);
            else
                list.GetPortsInRect(c.rect, found);
            std::vector<void*> ports;
            for (POSITION position = found.GetHeadPosition(); position != nullptr;)
                ports.push_back(found.GetNext(position));
            EXPECT_EQ(ports, c.expected) << c.what << (relay ? " (relay)" : "");
        }
    }

    // A port without an owner on a sheet has an empty box, which counts as inside any rectangle.
    CDS_ComponentMgr other;
    Block* loose = Place(other, new Block);
    CDS_InputPort* unplaced = loose->AddPort<CDS_InputPort>(PORT_SIDE_LEFT);
    static_cast<IPort*>(unplaced)->SetOwner(nullptr);
    CPtrList found;
    other.GetPortsInRect(CRect(1000, 1000, 1001, 1001), found);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetHead(), static_cast<CObject*>(unplaced));
}

TEST_F(ComponentMgrTest, CaptureRecordsEveryConnectedPortOfTheListedComponents)
{
    CDS_ComponentMgr list;
    PlaceLinkedPair(list);
    Place(list, new Marker(CRect(0, 0, 5, 5), 3));
    CDS_LinkInfo links;
    list.CaptureLinks(&links);
    // Both ends are listed, so the link is recorded once from each end, in list order. The marker
    // numbered 3 adds no record.
    EXPECT_EQ(Records(links), (std::vector<SLink>{{1, 1, 2, 1, 1, 0}, {2, 1, 1, 1, 1, 0}}));
}

TEST_F(ComponentMgrTest, CopyFromClonesAndLinksTheCopiesAsTheOriginals)
{
    CDS_ComponentMgr original;
    const LinkedPair pair = PlaceLinkedPair(original);
    Place(original, new Marker(CRect(0, 0, 5, 5), 3));

    CDS_ComponentMgr copy;
    Place(copy, new Marker);
    copy.CopyFrom(original);
    // The count is the two blocks and the marker of the original plus three clones; CopyFrom
    // released the marker placed in the copy beforehand.
    EXPECT_EQ(LiveObjects(), 6) << "the copy's previous object released, three clones made";
    const std::vector<IExtObject*> copies = Listed(copy);
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i], Listed(original)[i]);
        EXPECT_EQ(copies[i]->GetNumber(), Listed(original)[i]->GetNumber());
    }
    // Port 1 of copy 0 and port 1 of copy 1 are the clones of the wired ports, so the link is
    // rebuilt among the copies by number.
    IPort* copiedOut = PortAt(copy, 0, 1);
    IPort* copiedIn = PortAt(copy, 1, 1);
    EXPECT_EQ(copiedOut->GetConnectedPort(), copiedIn);
    EXPECT_EQ(copiedIn->GetConnectedPort(), copiedOut);
    EXPECT_EQ(static_cast<IPort*>(pair.out)->GetConnectedPort(), static_cast<IPort*>(pair.in))
        << "originals stay linked";

    // Clone answers a manager of its own copies, without a reference yet.
    IExtObject* clone = original.Clone();
    ASSERT_NE(clone, nullptr);
    // This reference is the clone's only one, so the Release below ends the manager and its three
    // copies and brings the count back to 6.
    clone->AddRef();
    auto* cloned = dynamic_cast<CDS_ComponentMgr*>(clone->GetObject());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetCount(), 3);
    EXPECT_EQ(PortAt(*cloned, 0, 1)->GetConnectedPort(), PortAt(*cloned, 1, 1));
    clone->Release();
    EXPECT_EQ(LiveObjects(), 6);
}

TEST_F(ComponentMgrTest, CopiesOfEveryKindAreHeldByTheCopyingListAlone)
{
    CDS_ComponentMgr sheet;
    int number = 1;
    for (const char* kind : {"Circle", "Line", "Rectangle", "TextLabel", "BitmapBox"}) {
        // LiveObjects does not count drawing objects from CreateByKind, and the sheet is given
        // them without an added reference.
        IExtObject* drawing = CDS_LayoutObject::CreateByKind(CLSID{}, kind);
        ASSERT_NE(drawing, nullptr) << kind;
        drawing->SetNumber(number++);
        sheet.AddTail(drawing);
    }
    Place(sheet, new Block(CRect(0, 0, 80, 60), number));

    std::vector<IExtObject*> copies;
    {
        CDS_ComponentMgr copy;
        Place(copy, new Marker);
        copy.CopyFrom(sheet);
        copies = Listed(copy);
        // Takes the test's own reference on each copy while the copying list still lists them.
        for (IExtObject* object : copies)
            object->AddRef();
    }
    ASSERT_EQ(copies.size(), 6u);
    // The copying list is gone, so the reference taken above is each copy's last.
    for (IExtObject* object : copies) {
        const CString kind = dynamic_cast<ILayoutObject*>(object)->GetTypeName();
        // Release answers the remaining count, which must be 0 once the copying list has let go.
        EXPECT_EQ(object->Release(), 0u) << "a copy of a " << kind.GetString() << " outlived its list";
    }
}

TEST_F(ComponentMgrTest, CopyingOneOfTwoLinkedComponentsLeavesTheLinkOut)
{
    CDS_ComponentMgr sheet;
    const LinkedPair pair = PlaceLinkedPair(sheet);
    CDS_ComponentMgr selection;
    // The selection borrows the block without a reference, so it is emptied with RemoveAll below
    // rather than released.
    selection.AddTail(AsObject(pair.source));

    CDS_LinkInfo links;
    selection.CaptureLinks(&links);
    EXPECT_EQ(Records(links), (std::vector<SLink>{{1, 1, 2, 1, 1, 0}})) << "recorded from the listed end only";

    CDS_ComponentMgr copy;
    copy.CopyFrom(selection);
    ASSERT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(PortAt(copy, 0, 1)->GetConnectedPort(), nullptr);
    // RestoreLinks answers FALSE when any record cannot be applied.
    EXPECT_FALSE(copy.RestoreLinks(&links)) << "the record names a component the copy does not list";
    selection.RemoveAll();

    // A record naming a missing port is skipped too; the others are still applied.
    CDS_ComponentMgr relinked;
    const LinkedPair other = PlaceLinkedPair(relinked);
    static_cast<IPort*>(other.out)->Disconnect();
    CDS_LinkInfo mixed;
    // Component 1 has no port 7, so this record fails, while the next one reconnects the pair.
    mixed.Add({1, 7, 2, 1, 1, 0});
    mixed.Add({1, 1, 2, 1, 1, 0});
    EXPECT_FALSE(relinked.RestoreLinks(&mixed));
    EXPECT_EQ(static_cast<IPort*>(other.out)->GetConnectedPort(), static_cast<IPort*>(other.in));
}

TEST_F(ComponentMgrTest, FanoutLinkIsCapturedOnceAndRestoredByAttaching)
{
    CDS_ComponentMgr sheet;
    Block* source = Place(sheet, new Block(CRect(0, 0, 80, 60), 1));
    WindowBlock* probe = Place(sheet, new WindowBlock(CRect(200, 0, 280, 60), 2));
    auto* out = source->AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT);
    auto* in = probe->AddPort<CDS_FanoutInputPort>(PORT_SIDE_LEFT);
    // The output reaches the fanout input through AttachInput, not Connect.
    static_cast<IOutputPort*>(out)->AttachInput(in);
    // A visualizer's ordinary wire is recorded from the other end only.
    IPort* wired = source->AddPort<CDS_OutputPort>(PORT_SIDE_BOTTOM);
    wired->Connect(probe->AddPort<CDS_InputPort>(PORT_SIDE_TOP), FALSE);

    CDS_LinkInfo links;
    sheet.CaptureLinks(&links);
    // The ordinary wire, port 2 to port 2, is recorded from the source's end only. The fanout link
    // is recorded from the fanout input's end only, and it alone carries 1 in the last field.
    EXPECT_EQ(Records(links), (std::vector<SLink>{{1, 2, 2, 2, 1, 0}, {2, 1, 1, 1, 1, 1}}));

    CDS_ComponentMgr copy;
    copy.CopyFrom(sheet);
    auto* copiedOut = dynamic_cast<IOutputPort*>(PortAt(copy, 0, 1));
    auto* copiedIn = dynamic_cast<IFanoutInputPort*>(PortAt(copy, 1, 1));
    ASSERT_TRUE(copiedOut && copiedIn);
    ASSERT_NE(copiedOut->GetFanout(), nullptr);
    EXPECT_EQ(copiedIn->GetFanout(), copiedOut->GetFanout());
    EXPECT_TRUE(copiedOut->GetFanout()->Contains(dynamic_cast<IPort*>(copiedIn)));
    // The copy gets a fanout of its own rather than joining the original's.
    EXPECT_NE(copiedOut->GetFanout(), static_cast<IOutputPort*>(out)->GetFanout());
    EXPECT_EQ(PortAt(copy, 0, 2)->GetConnectedPort(), PortAt(copy, 1, 2));

    // The record may name the ends either way round.
    CDS_ComponentMgr reversed;
    reversed.CopyFrom(sheet);
    auto* reversedIn = dynamic_cast<IFanoutInputPort*>(PortAt(reversed, 1, 1));
    // Disconnecting the copied fanout input leaves it without a fanout, so the RestoreLinks below
    // must build one.
    dynamic_cast<IPort*>(reversedIn)->Disconnect();
    ASSERT_EQ(reversedIn->GetFanout(), nullptr);
    CDS_LinkInfo swapped;
    // This record names the output's end first, the reverse of what CaptureLinks wrote.
    swapped.Add({1, 1, 2, 1, 1, 1});
    EXPECT_TRUE(reversed.RestoreLinks(&swapped));
    EXPECT_NE(reversedIn->GetFanout(), nullptr);
}

TEST_F(ComponentMgrTest, ShareFromListsTheSameObjectsAndKeepsTheirLinks)
{
    CDS_ComponentMgr sheet;
    const LinkedPair pair = PlaceLinkedPair(sheet);
    CDS_ComponentMgr shared;
    Place(shared, new Marker);
    shared.ShareFrom(sheet);
    // Only the two blocks are counted: the marker that shared held before was released, and the
    // blocks are listed, not copied.
    EXPECT_EQ(LiveObjects(), 2) << "the previous object released, nothing copied";
    EXPECT_EQ(Listed(shared), Listed(sheet));
    EXPECT_EQ(static_cast<IPort*>(pair.out)->GetConnectedPort(), static_cast<IPort*>(pair.in));
    EXPECT_EQ(static_cast<IPort*>(pair.in)->GetConnectedPort(), static_cast<IPort*>(pair.out));
    // A list that borrows its objects forgets them before it goes.
    shared.RemoveAll();
}

TEST_F(ComponentMgrTest, ReleaseAllRemovesDockingWindowsThenReleases)
{
    std::vector<IUnknown*> removed;
    vell::AppServices services;
    // Records each window the list asks to have removed from its docking bar.
    services.removeDockerView = [&](IUnknown* window) { removed.push_back(window); };
    vell::SetAppServices(services);

    CDS_ComponentMgr list;
    Place(list, new Block);
    WindowBlock* probe = Place(list, new WindowBlock);
    Place(list, new Marker);
    IUnknown* window = probe->WindowInterface();
    list.ReleaseAll();
    // Only the WindowBlock answers IID_IComponentWindow, so only its window is removed, and the
    // objects are still released.
    EXPECT_EQ(removed, std::vector<IUnknown*>{window});
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(list.IsEmpty());

    vell::SetAppServices({});
    // With no services set, there is nothing to tell about the window, yet the object must still
    // be released.
    Place(list, new WindowBlock);
    list.ReleaseAll();
    EXPECT_EQ(LiveObjects(), 0) << "released without a main frame to tell";
}

TEST_F(ComponentMgrTest, AddRemoveAndReleaseKeepOneReferencePerListedObject)
{
    auto list = std::make_unique<CDS_ComponentMgr>();
    Marker* kept = Place(*list, new Marker);
    Block* block = Place(*list, new Block);
    // RemoveObject answers non-null when it takes the object out and null when the object is not
    // listed, and it does not release the object.
    EXPECT_NE(list->RemoveObject(AsObject(kept)), nullptr);
    EXPECT_EQ(list->RemoveObject(AsObject(kept)), nullptr) << "no longer listed";
    EXPECT_EQ(Listed(*list), std::vector<IExtObject*>{AsObject(block)});
    // Destroying the list releases only the block; kept survives on the reference Place added and
    // is released by hand below.
    list.reset();
    EXPECT_EQ(LiveObjects(), 1) << "the removed object was not released";
    static_cast<IExtObject*>(kept)->Release();

    // The container's generic loading makes bare components and releases surplus ones.
    CDS_ComponentMgr source;
    Place(source, new Block);
    Place(source, new Block);
    // Calls the base container's Serialize instead of CDS_ComponentMgr's own record format.
    const Bytes generic = vell::test::Store([&](CArchive& ar) { source.CExtObjectMgr::Serialize(ar); });
    CDS_ComponentMgr grown;
    vell::test::Load(generic, [&](CArchive& ar) { grown.CExtObjectMgr::Serialize(ar); });
    // The container makes the two objects loaded into grown, not as Blocks, so LiveObjects does
    // not count them.
    EXPECT_EQ(grown.GetCount(), 2);
    CDS_ComponentMgr shrunk;
    for (int i = 0; i < 3; ++i)
        Place(shrunk, new Block);
    vell::test::Load(generic, [&](CArchive& ar) { shrunk.CExtObjectMgr::Serialize(ar); });
    EXPECT_EQ(shrunk.GetCount(), 2);
    // Counted are the two source Blocks and two of shrunk's three; the third was released as
    // surplus.
    EXPECT_EQ(LiveObjects(), 4);
}

TEST_F(ComponentMgrTest, ComponentWalksSkipDrawingObjects)
{
    CDS_ComponentMgr list;
    Block* a = Place(list, new Block);
    Place(list, new Marker);
    Block* b = Place(list, new WindowBlock);
    // ResetComponents calls UpdateResults once on each component and skips the marker.
    list.ResetComponents();
    HWND window = reinterpret_cast<HWND>(0x1234);
    list.SetCalculationWindow(window);
    for (Block* block : {a, b}) {
        EXPECT_EQ(block->m_nUpdates, 1);
        EXPECT_EQ(block->NotifyWindow(), window);
    }
    // 4095 is 0xFFF, matching the twelve set bits of the mask.
    EXPECT_EQ(list.GetMaxNumber(), 4095);
    EXPECT_EQ(list.GetIDFieldMask(), 0x0FFF0000u);
    EXPECT_EQ(list.GetVersion(), "$VER 1.0");
}

TEST_F(ComponentMgrTest, EmptyRecordIsObjectRecordVersionAndTwoZeroCounts)
{
    CDS_ComponentMgr list;
    list.SetName("Sheet");
    list.SetNumber(4);
    list.SetDescription("d");
    const Bytes saved = vell::test::Store([&](CArchive& ar) { list.Serialize(ar); });
    // An empty sheet stores its object record, the version string, then the object count and the
    // link count, both zero.
    EXPECT_EQ(saved, Concat({vell::test::ObjectRecord("Sheet", 4, 0, 0, 1, "d", "", 0), Str("$VER 1.0"), Le32(0),
                             Le32(0)}));

    CDS_ComponentMgr read;
    vell::test::Load(saved, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetName(), "Sheet");
    EXPECT_EQ(read.GetNumber(), 4);
    EXPECT_TRUE(read.IsEmpty());
}

namespace {

// {3E0C5B7A-8D21-4F6C-9A3B-5C7D1E2F4A60}
constexpr CLSID kBlockLibrary{0x3E0C5B7A, 0x8D21, 0x4F6C, {0x9A, 0x3B, 0x5C, 0x7D, 0x1E, 0x2F, 0x4A, 0x60}};

// The catalogue entry of the test blocks: only the class identifier matters.
class BlockEntry : public IComponentProperties {
public:
    virtual ~BlockEntry() = default;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // AddRef and Release both answer 1 and end nothing, since the entry lives on the test's stack.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return "Block"; }
    CString GetMakerName() override { return ""; }
    CString GetMakerInfo() override { return ""; }
    CString GetVersion() override { return ""; }
    CString GetTypeName() override { return "Block"; }
    CString GetLibraryName() override { return "Blocks"; }
    CLSID* GetCLSID(CLSID* clsid) override
    {
        *clsid = kBlockLibrary;
        return clsid;
    }
    HICON GetIcon() override { return nullptr; }
    LONG GetTypeFlags() override { return 0; }
};

} // namespace

// Blocks made through the catalogue are counted, so what a failed read leaves alive is seen exactly.
TEST_F(ComponentMgrTest, FailedReadReleasesTheObjectBeingReadAndKeepsThoseRead)
{
    BlockEntry entry;
    auto* prototype = new Block;
    // The prototype takes the stack entry as its properties, so GetCLSID answers kBlockLibrary.
    prototype->SetPropertiesPtr(&entry);
    prototype->AddRef();
    ASSERT_TRUE(CDS_ComponentRegistration::Register(kBlockLibrary, "Block", AsObject(prototype), "Tests"));

    {
        CDS_ComponentMgr sheet;
        std::vector<Block*> blocks;
        for (int i = 0; i < 2; ++i) {
            // Each block made from the registered prototype is a counted Block; Place gives the
            // sheet its reference, and Adopt is called as for any component the sheet takes in.
            auto* block = dynamic_cast<Block*>(CDS_ComponentRegistration::CreateComponent(kBlockLibrary, "Block"));
            ASSERT_NE(block, nullptr);
            Place(sheet, block);
            sheet.Adopt(AsObject(block));
            blocks.push_back(block);
        }
        IPort* out = blocks[0]->AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT);
        IPort* in = blocks[1]->AddPort<CDS_InputPort>(PORT_SIDE_LEFT);
        out->Connect(in, FALSE);
        const Bytes saved = vell::test::Store([&](CArchive& ar) { sheet.Serialize(ar); });
        // Counted are the prototype and the two sheet blocks.
        EXPECT_EQ(LiveObjects(), 3);

        {
            CDS_ComponentMgr read;
            vell::test::Load(saved, [&](CArchive& ar) { read.Serialize(ar); });
            ASSERT_EQ(read.GetCount(), 2);
            EXPECT_EQ(PortAt(read, 0, 1)->GetConnectedPort(), PortAt(read, 1, 1));
            // Reading made two more Blocks through the catalogue, and their link was restored.
            EXPECT_EQ(LiveObjects(), 5);
        }

        // Cut inside the second block's record: the first stays listed, the second is not left over.
        const Bytes head = Concat({Str("Block"), Str("Block"), Str(std::string(vell::GuidToString(kBlockLibrary)))});
        const auto first = std::search(saved.begin(), saved.end(), head.begin(), head.end());
        ASSERT_NE(first, saved.end());
        const auto secondAt = std::search(first + 1, saved.end(), head.begin(), head.end());
        ASSERT_NE(secondAt, saved.end());
        const Bytes cut(saved.begin(), secondAt + static_cast<std::ptrdiff_t>(head.size()) + 20);
        {
            CDS_ComponentMgr read;
            const auto readCut = [&] { vell::test::Load(cut, [&](CArchive& ar) { read.Serialize(ar); }); };
            // Reading stops with an end-of-file archive exception.
            EXPECT_EQ(vell::test::ArchiveCause(readCut), CArchiveException::endOfFile);
            EXPECT_EQ(read.GetCount(), 1);
            // The first block read stays listed and the partly read second one was released,
            // leaving the prototype, the two sheet blocks and this one.
            EXPECT_EQ(LiveObjects(), 4);
        }
        // The read list's block went with the list.
        EXPECT_EQ(LiveObjects(), 3);
    }
    // Removes the registration holding the prototype, so nothing counted is left for TearDown.
    CDS_ComponentRegistration::RemoveAll();
}

namespace {

class ComponentMgrRecordTest : public SampleLibrariesTest {
protected:
    // A new component of a sample type or user component, adopted and listed.
    IExtObject* PlaceComponent(CDS_ComponentMgr& list, const char* name)
    {
        // Gives null when the sample libraries cannot make a component of that name; otherwise the
        // list gets an added reference, adopts the component and lists it.
        IExtObject* component = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, name);
        if (component == nullptr)
            return nullptr;
        component->AddRef();
        list.Adopt(component);
        list.AddTail(component);
        return component;
    }
    IExtObject* PlaceCircle(CDS_ComponentMgr& list, CRect rect)
    {
        // Unlike PlaceComponent, no reference is added; the list is given the circle as
        // CreateByKind returned it.
        IExtObject* circle = CDS_LayoutObject::CreateByKind(IID_ILayoutObject, "Circle");
        if (circle == nullptr)
            return nullptr;
        dynamic_cast<ILayoutObject*>(circle)->SetRect(rect, FALSE);
        list.Adopt(circle);
        list.AddTail(circle);
        return circle;
    }

    static Bytes Save(CDS_ComponentMgr& list)
    {
        return vell::test::Store([&](CArchive& ar) { list.Serialize(ar); });
    }
    static void Read(CDS_ComponentMgr& list, const Bytes& bytes)
    {
        vell::test::Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
    }

    // Builds the bytes that open an entry in a stored record: two strings followed by the class
    // identifier as text.
    static Bytes EntryHead(const char* library, const char* component, const CLSID& clsid)
    {
        return Concat({Str(library), Str(component), Str(std::string(vell::GuidToString(clsid)))});
    }
    static size_t Find(const Bytes& bytes, const Bytes& part)
    {
        const auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
        // Gives the offset of the first match, or npos when there is none.
        return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
    }
    static Bytes Replace(Bytes bytes, const std::string& from, const std::string& to)
    {
        // Overwrites each match in place and then searches again from the start, so to must be as
        // long as from and must not contain it.
        for (size_t at = Find(bytes, vell::test::Text(from)); at != std::string::npos;
             at = Find(bytes, vell::test::Text(from)))
            std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    }
};

} // namespace

TEST_F(ComponentMgrRecordTest, RoundTripKeepsObjectsOrderNumbersAndLinks)
{
    CDS_ComponentMgr sheet;
    IExtObject* laser = PlaceComponent(sheet, "Single Signal Laser");
    IExtObject* circle = PlaceCircle(sheet, CRect(5, 6, 25, 26));
    IExtObject* attenuator = PlaceComponent(sheet, "Attenuator");
    ASSERT_TRUE(laser && circle && attenuator);
    ComponentOf(laser)->GetPortByNumber(1)->Connect(ComponentOf(attenuator)->GetPortByNumber(1), FALSE);

    const Bytes saved = Save(sheet);
    // The record opens with the manager's own object record, the version, the count of three
    // objects and the first entry's head.
    const Bytes head = Concat({vell::test::ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(3),
                               EntryHead("Single Signal Laser", "Single Signal Laser", CLSID_SampleComponentLibrary)});
    ASSERT_GT(saved.size(), head.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_NE(Find(saved, EntryHead("Circle", "Circle", IID_ILayoutObject)), std::string::npos);
    // The record ends with a link count of 2 and two link records, {1,1,3,1,1,0} and
    // {3,1,1,1,1,0}; the circle took number 2, so the linked components are 1 and 3.
    const Bytes linkRecord = Concat({Le32(2), Le32(1), Le32(1), Le32(3), Le32(1), Le32(1), Le32(0), Le32(3), Le32(1),
                                     Le32(1), Le32(1), Le32(1), Le32(0)});
    EXPECT_EQ(Bytes(saved.end() - static_cast<std::ptrdiff_t>(linkRecord.size()), saved.end()), linkRecord);

    CDS_ComponentMgr read;
    Read(read, saved);
    const std::vector<IExtObject*> objects = Listed(read);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(ComponentOf(objects[0])->GetComponentName(), "Single Signal Laser");
    // The circle is listed but is not a component.
    EXPECT_EQ(ComponentOf(objects[1]), nullptr);
    EXPECT_EQ(dynamic_cast<ILayoutObject*>(objects[1])->GetTypeName(), "Circle");
    EXPECT_EQ(dynamic_cast<ILayoutObject*>(objects[1])->GetRect(), CRect(5, 6, 25, 26));
    EXPECT_EQ(ComponentOf(objects[2])->GetComponentName(), "Attenuator");
    EXPECT_EQ((std::vector<int>{objects[0]->GetNumber(), objects[1]->GetNumber(), objects[2]->GetNumber()}),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ComponentOf(objects[0])->GetPortByNumber(1)->GetConnectedPort(),
              ComponentOf(objects[2])->GetPortByNumber(1));
    // Storing what was read gives back the same bytes.
    EXPECT_EQ(Save(read), saved);
}

TEST_F(ComponentMgrRecordTest, UserComponentTypeIsRegisteredAgainFromTheFile)
{
    IExtObject* laser = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Single Signal Laser");
    laser->AddRef();
    // The user component keeps a Power of 6.5, which must come back from the file.
    Parameter(laser, "Power")->SetValue(6.5);
    ASSERT_TRUE(
        CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Strong laser", laser, "Mine"));
    laser->Release();
    CDS_ComponentMgr sheet;
    ASSERT_NE(PlaceComponent(sheet, "Strong laser"), nullptr);
    const Bytes saved = Save(sheet);
    // The entry head names the base type first and the user component's name second.
    EXPECT_NE(Find(saved, EntryHead("Single Signal Laser", "Strong laser", CLSID_SampleComponentLibrary)),
              std::string::npos);

    // Removing the registration makes the first read below find the type missing.
    CDS_ComponentRegistration::Remove(CLSID_SampleComponentLibrary, "Strong laser");
    const auto catalogueSize = CDS_ComponentRegistration::GetCatalogue().GetCount();
    // The first pass registers the type again from the stored entry; the second finds it present
    // and must not add another catalogue entry.
    for (const char* pass : {"type missing from the catalogue", "type registered again"}) {
        CDS_ComponentMgr read;
        Read(read, saved);
        ASSERT_EQ(read.GetCount(), 1) << pass;
        EXPECT_EQ(ComponentOf(read.GetHead())->GetComponentName(), "Strong laser") << pass;
        EXPECT_EQ(FloatValue(read.GetHead(), "Power"), 6.5) << pass;
        const CDS_ComponentRegistration* registration =
            CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Strong laser");
        ASSERT_NE(registration, nullptr) << pass;
        // A type registered from a file has no folder, unlike the Mine folder it was first added
        // to.
        EXPECT_EQ(registration->GetFolder(), "") << pass;
        EXPECT_EQ(CDS_ComponentRegistration::GetCatalogue().GetCount(), catalogueSize + 1) << pass;
    }
}

TEST_F(ComponentMgrRecordTest, EntryThatCannotBeMadeRefusesTheRecordKeepingWhatWasRead)
{
    CDS_ComponentMgr sheet;
    PlaceComponent(sheet, "Attenuator");
    PlaceCircle(sheet, CRect(0, 0, 10, 10));
    PlaceComponent(sheet, "Single Signal Laser");
    const Bytes saved = Save(sheet);
    const Bytes laserHead = EntryHead("Single Signal Laser", "Single Signal Laser", CLSID_SampleComponentLibrary);
    const size_t laserAt = Find(saved, laserHead);
    const Bytes circleHead = EntryHead("Circle", "Circle", IID_ILayoutObject);
    const size_t circleAt = Find(saved, circleHead);
    ASSERT_NE(laserAt, std::string::npos);
    ASSERT_NE(circleAt, std::string::npos);
    // Cuts ten bytes past the circle's entry head, so the record ends inside the circle's data.
    const auto insideCircle = static_cast<std::ptrdiff_t>(circleAt + circleHead.size() + 10);
    const Bytes cutInsideCircle(saved.begin(), saved.begin() + insideCircle);
    // The object count sits right after the manager's object record and the version string.
    const size_t countAt = vell::test::ObjectRecord("", 0, 0, 0, 1, "", "", 0).size() + Str("$VER 1.0").size();

    auto withCount = [&](std::uint32_t count) {
        Bytes bytes = saved;
        const Bytes le = Le32(count);
        std::copy(le.begin(), le.end(), bytes.begin() + static_cast<std::ptrdiff_t>(countAt));
        return bytes;
    };
    Bytes badIdentifier = saved;
    // Overwrites one character of the class identifier text at the end of the laser's entry head,
    // so that text no longer parses.
    badIdentifier[laserAt + laserHead.size() - 38] = 'x';

    struct Case {
        const char* what;
        Bytes bytes;
        int listed;
    };
    // Each case must fail the read and keep what was read before the failure. The laser comes
    // third, after the attenuator and the circle. A renamed circle leaves only the attenuator. A
    // huge count fails after all three objects are read, and a negative count is refused before
    // any.
    const std::vector<Case> cases{
        {"a component type no registration makes", Replace(saved, "Single Signal Laser", "Single Signal Lasex"), 2},
        {"a drawing kind the factory does not know", Replace(saved, "Circle", "Circlx"), 1},
        {"a class identifier that does not parse", badIdentifier, 2},
        {"the record ends inside an object", cutInsideCircle, 1},
        {"a count beyond the objects", withCount(0x7FFFFFFF), 3},
        {"a negative count", withCount(0xFFFFFFFF), 0},
    };
    for (const Case& c : cases) {
        CDS_ComponentMgr read;
        const int cause = vell::test::ArchiveCause([&] { Read(read, c.bytes); });
        EXPECT_NE(cause, -1) << c.what;
        EXPECT_EQ(read.GetCount(), c.listed) << c.what;
    }
}

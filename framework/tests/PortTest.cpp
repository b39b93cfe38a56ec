/*
 * Tests single ports: type compatibility, keeping both ends of a connection in step, link
 * selection on disconnect, box geometry on each side and with flipped owners, the arrowhead
 * symbols, identifiers, the stored record and its loading, and whether queries delete an owner
 * whose count is 0. Ports are made on their own or owned by a TestComponent, whose rectangle
 * drives every geometry result. Drawing is checked through RecordingDC, which records each call by
 * name, so a test can read back the points of a polygon.
 */
#include "framework/CDS_InputPort.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_OutputPort.h"
#include "framework/ObjectID.h"
#include "framework/tests/PortFixtures.h"
#include "framework/tests/RecordBytes.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vell::test;

namespace {

// {11111111-2222-3333-4444-555555555555}
constexpr GUID kOtherType{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// ints holds flat x, y pairs; a trailing odd value is dropped, so {1, 2, 3} gives one point (1,
// 2).
std::vector<CPoint> Points(const vell::DrawCall& call)
{
    std::vector<CPoint> points;
    for (std::size_t i = 0; i + 1 < call.ints.size(); i += 2)
        points.emplace_back(static_cast<int>(call.ints[i]), static_cast<int>(call.ints[i + 1]));
    return points;
}

// Only the first Polygon call counts; a port that draws no polygon gives an empty list.
std::vector<CPoint> DrawnPolygon(IPort* port)
{
    vell::RecordingDC dc;
    port->Draw(&dc);
    const auto polygons = dc.CallsNamed("Polygon");
    return polygons.empty() ? std::vector<CPoint>{} : Points(polygons.front());
}

} // namespace

// Each row is checked in both directions, so compatibility must not depend on which port asks.
// GUID_AnySignal matches a type on either side; GUID_NULL does not match a real type.
TEST(PortTest, AnySignalIsCompatibleWithEveryType)
{
    struct Row {
        const char* name;
        GUID a;
        GUID b;
        BOOL compatible;
    };
    const Row rows[] = {
        {"same type", kTestSignalType, kTestSignalType, TRUE},
        {"different types", kTestSignalType, kOtherType, FALSE},
        {"any on this side", GUID_AnySignal, kOtherType, TRUE},
        {"any on the other side", kTestSignalType, GUID_AnySignal, TRUE},
        {"null against a type", GUID_NULL, kTestSignalType, FALSE},
    };
    for (const Row& row : rows) {
        CDS_InputPort a;
        CDS_OutputPort b;
        a.SetSignalType(row.a);
        b.SetSignalType(row.b);
        EXPECT_EQ(a.IsCompatible(&b), row.compatible) << row.name;
        EXPECT_EQ(b.IsCompatible(&a), row.compatible) << row.name;
    }
    CDS_InputPort a;
    EXPECT_FALSE(a.IsCompatible(nullptr));
}

// The result of the last call is also checked, since an unforced connect reports a refusal only
// through its return value.
TEST(PortTest, ConnectionsStaySymmetric)
{
    // Ports a, b, c, d; every case ends with the peers of all four checked.
    struct Row {
        const char* name;
        void (*act)(IPort* a, IPort* b, IPort* c, IPort* d);
        BOOL lastAnswer;
        IPort* (*expected)(IPort** ports, int index);
    };
    // Row actions are plain function pointers, which cannot capture, so they report their last
    // result through this static.
    static BOOL answer;
    const Row rows[] = {
        {"connect links both ends",
         [](IPort* a, IPort* b, IPort*, IPort*) { answer = a->Connect(b, FALSE); }, TRUE,
         [](IPort** p, int i) -> IPort* { return i == 0 ? p[1] : i == 1 ? p[0] : nullptr; }},
        {"unforced connect of a connected port changes nothing",
         [](IPort* a, IPort* b, IPort* c, IPort*) {
             a->Connect(b, TRUE);
             // An unforced connect of an already connected port returns FALSE and leaves a joined
             // to b.
             answer = a->Connect(c, FALSE);
         },
         FALSE, [](IPort** p, int i) -> IPort* { return i == 0 ? p[1] : i == 1 ? p[0] : nullptr; }},
        {"forced reconnect lets the old peer go",
         [](IPort* a, IPort* b, IPort* c, IPort*) {
             a->Connect(b, TRUE);
             answer = a->Connect(c, TRUE);
         },
         TRUE, [](IPort** p, int i) -> IPort* { return i == 0 ? p[2] : i == 2 ? p[0] : nullptr; }},
        {"forced connect to a connected port lets that port's peer go",
         [](IPort* a, IPort* b, IPort* c, IPort* d) {
             // c already has d as its peer; forcing a onto c must free both b and d, so only a and
             // c remain joined.
             c->Connect(d, TRUE);
             a->Connect(b, TRUE);
             answer = a->Connect(c, TRUE);
         },
         TRUE, [](IPort** p, int i) -> IPort* { return i == 0 ? p[2] : i == 2 ? p[0] : nullptr; }},
        {"reconnecting the same pair keeps it",
         [](IPort* a, IPort* b, IPort*, IPort*) {
             a->Connect(b, TRUE);
             // Connecting the same pair again from the other end returns TRUE and keeps the pair.
             answer = b->Connect(a, TRUE);
         },
         TRUE, [](IPort** p, int i) -> IPort* { return i == 0 ? p[1] : i == 1 ? p[0] : nullptr; }},
        {"disconnect from the input end clears both",
         [](IPort* a, IPort* b, IPort*, IPort*) {
             a->Connect(b, TRUE);
             answer = a->Disconnect();
         },
         TRUE, [](IPort**, int) -> IPort* { return nullptr; }},
        {"disconnect from the output end clears both",
         [](IPort* a, IPort* b, IPort*, IPort*) {
             a->Connect(b, TRUE);
             answer = b->Disconnect();
         },
         TRUE, [](IPort**, int) -> IPort* { return nullptr; }},
        {"a null port is refused",
         [](IPort* a, IPort*, IPort*, IPort*) { answer = a->Connect(nullptr, TRUE); }, FALSE,
         [](IPort**, int) -> IPort* { return nullptr; }},
    };
    for (const Row& row : rows) {
        CDS_InputPort a;
        CDS_OutputPort b;
        CDS_InputPort c;
        CDS_OutputPort d;
        IPort* ports[] = {&a, &b, &c, &d};
        // Reset to a value neither TRUE nor FALSE, so a row whose action never assigns answer
        // fails.
        answer = -1;
        row.act(ports[0], ports[1], ports[2], ports[3]);
        EXPECT_EQ(answer, row.lastAnswer) << row.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ports[i]->GetConnectedPort(), row.expected(ports, i)) << row.name << ", port " << i;
    }
}

// The link belongs to the input port, so disconnecting from the output end must still reach it and
// clear its selection.
TEST(PortTest, DisconnectClearsTheSelectionOfTheInputLink)
{
    CDS_InputPort in;
    CDS_OutputPort out;
    in.Connect(&out, TRUE);
    in.GetLink()->SetSelected(TRUE);
    out.Disconnect();
    EXPECT_FALSE(in.GetLink()->IsSelected());
    EXPECT_EQ(out.GetLink(), nullptr) << "output ports have no link of their own";
}

// Worked example, left side at 0.5 on (100,100,180,160): 100 + 60 * 0.5 = 130, giving a box
// 126..134 high and 91..100 wide, just outside the left edge. The inner box sits inside that edge
// at 105..114. With 0.33, 60 * 0.33 = 19.8 truncates to 19, so the centre is 119 and the box is
// 115..123.
TEST(PortTest, BoxesFollowSidePositionAndFlip)
{
    struct Row {
        const char* name;
        CRect owner;
        int side;
        double position;
        CRect box;
        CRect display;
        int displaySide;
        CRect inner;
    };
    const CRect placed(100, 100, 180, 160);
    // Left greater than right marks a flipped owner. A left-side port then moves to the right
    // column, its display rectangle swaps left and right, and its display side becomes 2.
    const CRect flipped(180, 100, 100, 160);
    // On a flipped top, 0.25 is measured from the left value 180 toward 100, giving a centre of
    // 180 - 80 * 0.25 = 160. A side outside 0..3 gives empty boxes but reports the stored side
    // unchanged.
    const Row rows[] = {
        {"left", placed, 0, 0.5, {91, 126, 100, 134}, {91, 126, 100, 134}, 0, {105, 126, 114, 134}},
        {"top", placed, 1, 0.5, {136, 91, 144, 100}, {136, 91, 144, 100}, 1, {136, 105, 144, 114}},
        {"right", placed, 2, 0.5, {180, 126, 189, 134}, {180, 126, 189, 134}, 2, {166, 126, 175, 134}},
        {"bottom", placed, 3, 0.5, {136, 160, 144, 169}, {136, 160, 144, 169}, 3, {136, 146, 144, 155}},
        {"left flipped", flipped, 0, 0.5, {180, 126, 189, 134}, {189, 126, 180, 134}, 2, {185, 126, 176, 134}},
        {"right flipped", flipped, 2, 0.5, {91, 126, 100, 134}, {100, 126, 91, 134}, 0, {104, 126, 95, 134}},
        {"top flipped", flipped, 1, 0.25, {156, 91, 164, 100}, {164, 91, 156, 100}, 1, {156, 105, 164, 114}},
        {"position truncates", placed, 0, 0.33, {91, 115, 100, 123}, {91, 115, 100, 123}, 0, {105, 115, 114, 123}},
        {"zero width takes the flipped column", {100, 100, 100, 160}, 0, 0.5, {100, 126, 109, 134},
         {100, 126, 109, 134}, 0, {105, 126, 96, 134}},
        {"side outside 0..3", placed, 4, 0.5, {0, 0, 0, 0}, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        TestComponent owner(row.owner);
        CDS_InputPort port(&owner);
        port.SetSide(row.side);
        port.SetPosition(row.position);
        CRect rect;
        EXPECT_EQ(*port.CalcRect(&rect), row.box) << row.name;
        EXPECT_EQ(*port.GetDisplayRect(&rect), row.display) << row.name;
        EXPECT_EQ(port.GetDisplaySide(), row.displaySide) << row.name;
        EXPECT_EQ(*port.CalcInnerRect(&rect), row.inner) << row.name;
        EXPECT_EQ(*port.GetOwnerRect(&rect), row.owner) << row.name;
    }
}

// Geometry is recomputed from the owner on each call, so moving the owner 100 to the right moves
// the box by 100. On (0,0,40,40) the centre is 20, giving 16..24 high and -9..0 wide.
TEST(PortTest, GeometryFollowsANewOwnerAndTheOwnersMoves)
{
    TestComponent first(CRect(100, 100, 180, 160));
    TestComponent second(CRect(0, 0, 40, 40));
    CExtObject unplaced;
    // This gives it the count of one that a placed TestComponent also holds, so only the missing
    // placement differs.
    unplaced.AddRef();
    CDS_InputPort port(&first);
    port.SetSide(0);
    port.SetPosition(0.5);
    CRect rect;
    EXPECT_EQ(*port.CalcRect(&rect), CRect(91, 126, 100, 134));
    first.SetRect(CRect(200, 100, 280, 160), FALSE);
    EXPECT_EQ(*port.CalcRect(&rect), CRect(191, 126, 200, 134));
    port.SetOwner(&second);
    EXPECT_EQ(*port.GetOwnerRect(&rect), CRect(0, 0, 40, 40));
    EXPECT_EQ(*port.CalcRect(&rect), CRect(-9, 16, 0, 24));
    port.SetOwner(&unplaced);
    EXPECT_EQ(*port.GetOwnerRect(&rect), CRect(0, 0, 0, 0)) << "an owner not on a layout has no placement";
}

// The preset (1,2,3,4) shows that CalcRect writes zeros rather than leaving the rectangle
// untouched.
TEST(PortTest, PortsWithoutAPlacedOwnerHaveEmptyGeometry)
{
    CDS_Port noOwner;
    CExtObject unplaced;
    unplaced.AddRef();
    CDS_Port notOnALayout(&unplaced);
    for (CDS_Port* port : {&noOwner, &notOnALayout}) {
        port->SetSide(2);
        CRect rect(1, 2, 3, 4);
        EXPECT_EQ(*port->CalcRect(&rect), CRect(0, 0, 0, 0));
        EXPECT_EQ(*port->GetOwnerRect(&rect), CRect(0, 0, 0, 0));
        EXPECT_EQ(port->GetDisplaySide(), 2);
    }
}

// Six points per symbol: a stem from the owner edge, then a triangle. An input's triangle has its
// base at the outer end and points toward the owner; an output's points away from the owner. A
// flipped owner mirrors the left-side symbol onto the right column.
TEST(PortTest, SymbolsAreArrowheadsOnEverySide)
{
    struct Row {
        const char* name;
        CRect owner;
        int side;
        bool input;
        std::vector<CPoint> points;
    };
    const CRect placed(100, 100, 180, 160);
    const Row rows[] = {
        {"input left", placed, 0, true, {{100, 130}, {95, 130}, {91, 132}, {91, 128}, {95, 130}, {95, 130}}},
        {"output left", placed, 0, false, {{100, 130}, {95, 130}, {95, 132}, {91, 130}, {95, 128}, {95, 130}}},
        {"input top", placed, 1, true, {{140, 100}, {140, 96}, {138, 91}, {142, 91}, {140, 96}, {140, 96}}},
        {"output top", placed, 1, false, {{140, 100}, {140, 96}, {138, 96}, {140, 91}, {142, 96}, {140, 96}}},
        {"input right", placed, 2, true, {{180, 130}, {184, 130}, {189, 128}, {189, 132}, {184, 130}, {184, 130}}},
        {"output right", placed, 2, false, {{180, 130}, {184, 130}, {184, 128}, {189, 130}, {184, 132}, {184, 130}}},
        {"input bottom", placed, 3, true, {{140, 160}, {140, 164}, {142, 169}, {138, 169}, {140, 164}, {140, 164}}},
        {"output bottom", placed, 3, false, {{140, 160}, {140, 164}, {142, 164}, {140, 169}, {138, 164}, {140, 164}}},
        {"input left mirrors with a flipped owner", {180, 100, 100, 160}, 0, true,
         {{180, 130}, {185, 130}, {189, 132}, {189, 128}, {185, 130}, {185, 130}}},
    };
    for (const Row& row : rows) {
        TestComponent owner(row.owner);
        CDS_InputPort input(&owner);
        CDS_OutputPort output(&owner);
        // Both kinds are built for every row, and the row picks which one is drawn.
        CDS_Port& port = row.input ? static_cast<CDS_Port&>(input) : static_cast<CDS_Port&>(output);
        port.SetSide(row.side);
        port.SetPosition(0.5);
        EXPECT_EQ(DrawnPolygon(&port), row.points) << row.name;
    }
}

// GetID also stores its result in g_dwObjectID and sets the kind that GetObjectIDKind reads.
// Presetting the global to all ones shows that it was written.
TEST(PortTest, IdentifierIsAPortOfTheParentComponent)
{
    CDS_InputPort port;
    port.SetParentID(0x30110000);
    port.SetPortNumber(5);
    EXPECT_EQ(port.GetPortNumber(), 5);
    g_dwObjectID = 0xFFFFFFFF;
    const DWORD id = port.GetID();
    EXPECT_EQ(id, g_dwObjectID);
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_PORT);
    // The masked ID keeps the parent's upper half and places port number 5 in the low bits.
    EXPECT_EQ(id & 0xFFFF0FFF, 0x30110005u);
}

TEST(PortTest, RecordHoldsPositionSideAndTypeText)
{
    CDS_InputPort port;
    port.SetName("In");
    port.SetNumber(2);
    port.SetParentID(0x10010000);
    port.SetPosition(0.25);
    port.SetSide(3);
    port.SetSignalType(GUID_AnySignal);
    const Bytes bytes = Store([&](CArchive& ar) { port.Serialize(ar); });
    // GUID_AnySignal is written as its braces text, after the position as a double and the side as
    // 32 bits.
    EXPECT_EQ(bytes, Concat({ObjectRecord("In", 2, 0x10010000, 0, 1, "", "", 0), Str("$VER 1.0"), F64(0.25), Le32(3),
                             Str("{ECC08804-CAEA-45C0-AAB7-0C941248ADC4}")}));

    for (Source source : kAllSources) {
        CDS_OutputPort loaded;
        // The two 32-bit zeros are the output-port trailer seen in the manager record, appended
        // because an output port is loading an input port's bytes.
        Load(Concat({bytes, Le32(0), Le32(0)}), [&](CArchive& ar) { loaded.Serialize(ar); }, source);
        GUID type{};
        EXPECT_EQ(*loaded.GetSignalType(&type), GUID_AnySignal) << SourceName(source);
        EXPECT_EQ(loaded.GetSide(), 3);
        EXPECT_EQ(loaded.GetPosition(), 0.25);
        EXPECT_EQ(loaded.GetName(), CString("In"));
    }
}

// Text that cannot be read as a type is shown once, with the bad text repeated twice, and the type
// loads as GUID_NULL even though the port held another type before.
TEST(PortTest, UnreadableSignalTypeIsReportedAndLoadsAsNull)
{
    vell::ScriptedMessageBoxes boxes;
    const Bytes bytes = Concat({ObjectRecord("In", 1, 0, 0, 1, "", "", 0), Str("$VER 1.0"), F64(0.5), Le32(0),
                                Str("not a type")});
    CDS_InputPort port;
    port.SetSignalType(kTestSignalType);
    Load(bytes, [&](CArchive& ar) { port.Serialize(ar); });
    GUID type{};
    EXPECT_EQ(*port.GetSignalType(&type), GUID_NULL);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{CString("not a type, not a type")});
}

// Both owners are made on the heap with count 0, so a query of the owner that was released again
// would delete it. The flags show a deletion without touching the freed object, and only survivors
// are deleted at the end. The library supplies the pen for the drawing rows.
TEST(PortTest, QueriesOfAnOwnerThatNoOneCountsYetLeaveItAlive)
{
    TestSignalLibrary library;
    library.AddType(kTestSignalType, PS_SOLID, 1, RGB(0, 0, 255));
    struct Row {
        const char* name;
        std::function<void(CDS_OutputPort& out, CDS_InputPort& in, IComponent& sink)> run;
    };
    const Row rows[] = {
        {"port box", [](CDS_OutputPort& out, CDS_InputPort&, IComponent&) {
             RECT rect{};
             out.CalcRect(&rect);
         }},
        {"display rectangle and side", [](CDS_OutputPort& out, CDS_InputPort&, IComponent&) {
             RECT rect{};
             out.GetDisplayRect(&rect);
             out.GetDisplaySide();
         }},
        {"owner rectangle", [](CDS_OutputPort& out, CDS_InputPort&, IComponent&) {
             RECT rect{};
             out.GetOwnerRect(&rect);
         }},
        {"link route", [](CDS_OutputPort&, CDS_InputPort& in, IComponent&) { in.GetLink()->GetBoundingRect(); }},
        {"link drawn with its signal pen", [](CDS_OutputPort&, CDS_InputPort& in, IComponent&) {
             vell::RecordingDC dc;
             in.Draw(&dc);
         }},
        {"monitor marker", [](CDS_OutputPort& out, CDS_InputPort&, IComponent&) {
             // Fanout mode 1 and a created fanout make Draw paint the monitor marker.
             out.SetFanoutMode(1);
             out.CreateFanout();
             vell::RecordingDC dc;
             out.Draw(&dc);
         }},
        {"upstream reset", [](CDS_OutputPort&, CDS_InputPort&, IComponent& sink) { sink.ResetUpstream(); }},
    };
    for (const Row& row : rows) {
        bool sourceDeleted = false;
        bool sinkDeleted = false;
        auto* source = new UnplacedComponent(sourceDeleted, CRect(0, 0, 80, 60), 1, &library);
        auto* sink = new UnplacedComponent(sinkDeleted, CRect(200, 0, 280, 60), 2, &library);
        auto* out = source->AddPort<CDS_OutputPort>(2, 0.5);
        auto* in = sink->AddPort<CDS_InputPort>(0, 0.5);
        // Connected before each row, so the link rows have a route between the two owners.
        in->Connect(out, TRUE);

        row.run(*out, *in, *sink);
        EXPECT_FALSE(sourceDeleted) << row.name;
        EXPECT_FALSE(sinkDeleted) << row.name;
        if (!sinkDeleted)
            delete sink;
        if (!sourceDeleted)
            delete source;
    }
}

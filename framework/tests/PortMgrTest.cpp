/*
 * Tests the port manager's record: storing it byte by byte, loading it back into a different
 * owner, refusing corrupt records, breaking every connection and monitor attachment, copying ports
 * to a new owner, and building its identifier. Each test builds owners with TestComponent, whose
 * AddPort lists ports straight into the manager and numbers them in order. It then either compares
 * Store output with bytes assembled from the record helpers, or loads such bytes into another
 * manager and walks the resulting list. ClassesOf reads the runtime class names in list order,
 * which is how a test sees which port kinds a load or copy produced.
 */
#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_PortFanout.h"
#include "framework/CDS_PortMgr.h"
#include "framework/ObjectID.h"
#include "framework/tests/PortFixtures.h"
#include "framework/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace vell::test;

namespace {

// Little-endian, low byte first: 0x0102 gives {0x02, 0x01}. Used for the 16-bit kind that precedes
// each port in a manager record.
Bytes Le16(WORD value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
}

// The same text as the braces comment on kTestSignalType, which is the default type AddPort gives
// every port.
const char* const kTypeText = "{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}";

// Expected bytes of one port: the object header with this name, number and parent (its other
// fields fixed at 0, 1, two empty strings and 0), then the version text, the position as a double,
// the side as 32 bits, and the type text.
Bytes PortRecord(const std::string& name, DWORD number, DWORD parent, double position, LONG side)
{
    return Concat({ObjectRecord(name, number, parent, 0, 1, "", "", 0), Str("$VER 1.0"), F64(position), Le32(side),
                   Str(kTypeText)});
}

// GetNext returns the current entry and advances position, so the loop ends when position becomes
// null after the tail.
std::vector<std::string> ClassesOf(CDS_PortMgr& ports)
{
    std::vector<std::string> names;
    for (POSITION position = ports.GetHeadPosition(); position;)
        names.emplace_back(ports.GetNext(position)->GetObject()->GetRuntimeClass()->m_lpszClassName);
    return names;
}

} // namespace

// Ports are numbered 1, 2, 3 in the order they were added, and each record names the manager's ID
// as its parent, not the component's.
TEST(PortMgrTest, RecordStoresEachPortsKindAndLoadsTheSameClasses)
{
    TestComponent owner;
    auto* in = owner.AddPort<CDS_InputPort>(0, 0.5);
    owner.AddPort<CDS_OutputPort>(2, 0.5);
    owner.AddPort<CDS_FanoutInputPort>(1, 0.25);
    in->SetName("In");
    // Taken before storing because the port records' parent field must equal this value.
    const DWORD parent = owner.Ports().GetID();

    const Bytes bytes = Store([&](CArchive& ar) { owner.Ports().Serialize(ar); });
    // Each port is preceded by a 16-bit kind: 0 for the input, 1 for the output, 2 for the fanout
    // input. Only the output port's record is followed by two extra 32-bit zeros.
    EXPECT_EQ(bytes, Concat({ObjectRecord("", 0, owner.GetID(), 0, 1, "", "", 0), Str("$VER 1.0"), Le32(3),
                             Le16(0), PortRecord("In", 1, parent, 0.5, 0),
                             Le16(1), PortRecord("", 2, parent, 0.5, 2), Le32(0), Le32(0),
                             Le16(2), PortRecord("", 3, parent, 0.25, 1)}));

    // The output port already in this manager must be dropped by the load, so only the three
    // stored classes may remain.
    TestComponent other;
    other.AddPort<CDS_OutputPort>(3, 0.5);
    // Loading into the same manager once per source also shows that a second load replaces the
    // list rather than appending to it.
    for (Source source : kAllSources) {
        Load(bytes, [&](CArchive& ar) { other.Ports().Serialize(ar); }, source);
        EXPECT_EQ(ClassesOf(other.Ports()),
                  (std::vector<std::string>{"CDS_InputPort", "CDS_OutputPort", "CDS_FanoutInputPort"}))
            << SourceName(source);
        // Loaded ports belong to the component that loads them, not to the one that stored them.
        for (POSITION position = other.Ports().GetHeadPosition(); position;) {
            auto* port = static_cast<CDS_Port*>(other.Ports().GetNext(position)->GetObject());
            EXPECT_EQ(port->GetOwner(), static_cast<IExtObject*>(&other));
        }
        EXPECT_EQ(other.Ports().FindByNumber(1)->GetName(), CString("In"));
    }
}

// If the load dropped the old input port without disconnecting it, the neighbour's output port
// would still point at a freed port.
TEST(PortMgrTest, LoadingReplacesConnectedPortsWithoutDanglingPeers)
{
    TestComponent loading;
    TestComponent neighbour;
    auto* old = loading.AddPort<CDS_InputPort>(0, 0.5);
    auto* peer = neighbour.AddPort<CDS_OutputPort>(2, 0.5);
    old->Connect(peer, TRUE);

    TestComponent source;
    source.AddPort<CDS_OutputPort>(2, 0.5);
    const Bytes bytes = Store([&](CArchive& ar) { source.Ports().Serialize(ar); });
    Load(bytes, [&](CArchive& ar) { loading.Ports().Serialize(ar); });

    EXPECT_EQ(loading.Ports().GetCount(), 1);
    EXPECT_EQ(ClassesOf(loading.Ports()), std::vector<std::string>{"CDS_OutputPort"});
    EXPECT_EQ(peer->GetConnectedPort(), nullptr);
}

// head is a manager header with no ports; each row appends a count or kind that cannot be loaded.
// A cause other than -1 from ArchiveCause is what counts as a refused load.
TEST(PortMgrTest, CorruptRecordsAreRefused)
{
    const Bytes head = Concat({ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0")});
    struct Row {
        const char* name;
        Bytes bytes;
    };
    // 0xFFFFFFFF is -1 when read as a signed count; 1000000 ports are announced with no bytes
    // after them.
    const Row rows[] = {
        {"kind outside 0..2", Concat({head, Le32(1), Le16(3), PortRecord("", 1, 0, 0.5, 0)})},
        {"negative count", Concat({head, Le32(0xFFFFFFFF)})},
        {"more ports than bytes", Concat({head, Le32(1000000)})},
    };
    for (const Row& row : rows) {
        TestComponent owner;
        EXPECT_NE(ArchiveCause([&] { Load(row.bytes, [&](CArchive& ar) { owner.Ports().Serialize(ar); }); }), -1)
            << row.name;
    }
}

// One component has a connected input and an output that is both connected and feeding two monitor
// inputs on a third component. All of these must come loose.
TEST(PortMgrTest, DisconnectAllFreesPortsAndMonitorMembers)
{
    TestComponent component;
    TestComponent neighbour;
    TestComponent viewers;
    auto* in = component.AddPort<CDS_InputPort>(0, 0.5);
    auto* out = component.AddPort<CDS_OutputPort>(2, 0.5);
    auto* upstream = neighbour.AddPort<CDS_OutputPort>(2, 0.5);
    auto* downstream = neighbour.AddPort<CDS_InputPort>(0, 0.5);
    auto* first = viewers.AddPort<CDS_FanoutInputPort>(0, 0.25);
    auto* second = viewers.AddPort<CDS_FanoutInputPort>(0, 0.75);
    in->Connect(upstream, TRUE);
    out->Connect(downstream, TRUE);
    out->AttachInput(first);
    out->AttachInput(second);

    IPortMgr* manager = nullptr;
    // Called through the queried interface so the IPortMgr entry point is the one exercised.
    ASSERT_EQ(component.Ports().QueryInterface(IID_IPortMgr, reinterpret_cast<void**>(&manager)), S_OK);
    manager->DisconnectAll();
    EXPECT_EQ(in->GetConnectedPort(), nullptr);
    EXPECT_EQ(out->GetConnectedPort(), nullptr);
    EXPECT_EQ(upstream->GetConnectedPort(), nullptr);
    EXPECT_EQ(downstream->GetConnectedPort(), nullptr);
    EXPECT_FALSE(first->HasFanout());
    EXPECT_FALSE(second->HasFanout());
    // The fanout itself stays after DisconnectAll; only its members are removed.
    EXPECT_EQ(out->GetFanout()->GetCount(), 0);
}

// The target's own fanout input port is replaced. Clones keep the source's classes and order, take
// the target as owner, carry no connection and are renumbered from 1.
TEST(PortMgrTest, CopyFromClonesUnconnectedPortsForTheNewOwner)
{
    TestComponent source;
    TestComponent neighbour;
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    source.AddPort<CDS_InputPort>(0, 0.5);
    out->Connect(neighbour.AddPort<CDS_InputPort>(0, 0.5), TRUE);

    TestComponent target;
    target.AddPort<CDS_FanoutInputPort>(1, 0.5);
    target.Ports().CopyFrom(source.Ports());
    EXPECT_EQ(ClassesOf(target.Ports()), (std::vector<std::string>{"CDS_OutputPort", "CDS_InputPort"}));
    int expectedNumber = 1;
    for (POSITION position = target.Ports().GetHeadPosition(); position;) {
        auto* port = static_cast<CDS_Port*>(target.Ports().GetNext(position)->GetObject());
        EXPECT_EQ(port->GetOwner(), static_cast<IExtObject*>(&target));
        EXPECT_EQ(port->GetConnectedPort(), nullptr);
        EXPECT_EQ(port->GetNumber(), expectedNumber++);
    }
}

// The manager's ID is derived from the parent component's ID, with the manager kind and the ports
// sub-kind.
TEST(PortMgrTest, IdentifierNamesThePortManagerOfTheComponent)
{
    CDS_PortMgr ports;
    ports.SetParentID(MakeObjectID(2, 7, OBJECT_KIND_COMPONENT, 0));
    const DWORD id = ports.GetID();
    EXPECT_EQ(id, MakeObjectID(2, 7, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PORTS));
    // The mask leaves out the four bits just above the low 12, so only the remaining fields are
    // compared with the literal.
    EXPECT_EQ(id & 0xFFFF0FFF, 0x20070001u);
    // 4095 is 0xFFF, the same as the field mask, so port numbers fit in the low 12 bits.
    EXPECT_EQ(ports.GetMaxNumber(), 4095);
    EXPECT_EQ(ports.GetIDFieldMask(), 0x00000FFFu);
}

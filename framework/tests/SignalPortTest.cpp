/*
 * Tests for output, input and fan-out input ports and the CDS_PortFanout monitor that an output
 * port can carry. The output port keeps one signal list per iteration, and a connected input port
 * reads and pops those lists in place. A monitor keeps its own copies of the signals put, and
 * fan-out input ports attach to it as viewers. The output record's monitor part is checked against
 * hand-built bytes and loaded back through a signal library. OwnedSignals holds the only reference
 * to each TestSignal, and the tests use RefCount and TestSignal::Live to show that ports keep no
 * references and monitor copies are released. SavingSystemManager decides whether monitor data is
 * saved.
 */
#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_PortFanout.h"
#include "framework/tests/PortFixtures.h"
#include "framework/tests/NullSystemManager.h"
#include "framework/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vell::test;

namespace {

// Signals owned by the test as a component owns its signals: one reference each.
class OwnedSignals {
public:
    // Drops the reference Make took. OwnedSignals is declared before the ports in most tests, so
    // it goes after them.
    ~OwnedSignals()
    {
        for (TestSignal* signal : m_signals)
            signal->Release();
    }
    TestSignal* Make(LONG value)
    {
        auto* signal = new TestSignal(value);
        // The signal starts with exactly one reference, the baseline the RefCount checks compare
        // against.
        signal->AddRef();
        m_signals.push_back(signal);
        return signal;
    }

private:
    std::vector<TestSignal*> m_signals;
};

LONG ValueOf(ISignal* signal)
{
    // -999 stands for a null signal, so a missing signal fails the comparison with a readable
    // value instead of being dereferenced.
    return signal ? static_cast<TestSignal*>(signal)->Value() : -999;
}

} // namespace

// The port has five iterations and current iteration 3, so iteration -1 resolves to 3. Iteration 3
// then holds values 1 and 2, and iteration 0 holds 3. Popping through the input removes value 1
// from the output's own list, so both ports then count 1.
TEST(SignalPortTest, OutputKeepsOneListPerIterationAndInputReadsInPlace)
{
    OwnedSignals owned;
    CDS_OutputPort out;
    CDS_InputPort in;
    out.SetIterationCount(5);
    out.SetCurrentIteration(3);
    out.Connect(&in, TRUE);

    TestSignal* first = owned.Make(1);
    out.PutSignal(first, -1);
    out.PutSignal(owned.Make(2), 3);
    out.PutSignal(owned.Make(3), 0);
    EXPECT_EQ(first->RefCount(), 1u) << "ports keep no reference";

    EXPECT_EQ(out.GetSignalCount(3), 2);
    EXPECT_EQ(in.GetSignalCount(-1), 2) << "-1 reaches the output port and resolves there";
    EXPECT_EQ(ValueOf(in.GetSignal(1, 3)), 2);
    EXPECT_EQ(in.GetSignal(5, 3), nullptr);
    EXPECT_EQ(ValueOf(in.PopSignal(3)), 1);
    EXPECT_EQ(out.GetSignalCount(3), 1);
    EXPECT_EQ(in.GetSignalCount(3), 1);
    EXPECT_EQ(ValueOf(out.GetSignal(0, 0)), 3);

    out.ClearSignals();
    EXPECT_EQ(out.GetSignalCount(0), 0);
    EXPECT_EQ(out.PopSignal(0), nullptr);
    EXPECT_EQ(first->RefCount(), 1u) << "clearing releases nothing";
}

// With two iterations, only 0 and 1 are valid. Puts at 2, 7 and -2 are dropped, as is -1 while the
// current iteration is 4, and the monitor gets no copies of any of them.
TEST(SignalPortTest, IterationsOutsideTheListsReadEmptyAndKeepNothing)
{
    OwnedSignals owned;
    CDS_OutputPort out;
    out.SetIterationCount(2);
    out.CreateFanout();
    for (int iteration : {2, 7, -2}) {
        out.PutSignal(owned.Make(iteration), iteration);
        EXPECT_EQ(out.GetSignalCount(iteration), 0) << iteration;
        EXPECT_EQ(out.GetSignal(0, iteration), nullptr) << iteration;
        EXPECT_EQ(out.PopSignal(iteration), nullptr) << iteration;
    }
    out.SetCurrentIteration(4);
    out.PutSignal(owned.Make(4), -1);
    EXPECT_EQ(out.GetSignalCount(0) + out.GetSignalCount(1), 0);
    EXPECT_EQ(out.GetFanout()->GetCopyCount(0) + out.GetFanout()->GetCopyCount(1), 0);
}

// A put on an unconnected input or a plain port is dropped, and reads give null or 0.
TEST(SignalPortTest, UnconnectedInputAndPlainPortAnswerNothing)
{
    OwnedSignals owned;
    CDS_InputPort in;
    CDS_Port plain;
    for (IPort* port : {static_cast<IPort*>(&in), static_cast<IPort*>(&plain)}) {
        port->PutSignal(owned.Make(1), 0);
        EXPECT_EQ(port->GetSignal(0, 0), nullptr);
        EXPECT_EQ(port->PopSignal(0), nullptr);
        EXPECT_EQ(port->GetSignalCount(0), 0);
    }
}

// In fan-out mode 1, the monitor copies each signal put. Clearing the port leaves the copies in
// place. Changing the iteration count to 3 resizes the monitor to three empty lists. After the
// monitor is set to iteration 0, list 2 reads empty even though value 12 was put there.
TEST(SignalPortTest, MonitorKeepsClonesUntilItsIterationsChange)
{
    OwnedSignals owned;
    const int liveBefore = TestSignal::Live();
    {
        CDS_OutputPort out;
        out.SetIterationCount(2);
        out.SetFanoutMode(1);
        out.CreateFanout();
        CDS_PortFanout* monitor = out.GetFanout();
        out.PutSignal(owned.Make(10), 1);
        out.PutSignal(owned.Make(11), 1);
        EXPECT_EQ(monitor->GetCopyCount(1), 2);
        EXPECT_NE(monitor->GetCopy(1, 0), out.GetSignal(0, 1)) << "the monitor keeps copies";
        EXPECT_EQ(ValueOf(monitor->GetCopy(1, 1)), 11);

        out.ClearSignals();
        EXPECT_EQ(monitor->GetCopyCount(1), 2) << "clearing the port leaves the copies";

        out.SetIterationCount(3);
        EXPECT_EQ(monitor->GetListCount(), 3);
        EXPECT_EQ(monitor->GetCopyCount(1), 0);
        out.PutSignal(owned.Make(12), 2);
        monitor->SetCurrentIteration(0);
        EXPECT_EQ(monitor->GetCopyCount(2), 0);
        EXPECT_EQ(monitor->GetCurrentIteration(), 0);
        out.PutSignal(owned.Make(13), 2);
    }
    // OwnedSignals is still in scope, so the four extra live signals are the originals 10 to 13.
    EXPECT_EQ(TestSignal::Live(), liveBefore + 4) << "every copy was released, the originals live on";
}

// AttachInput creates the monitor when needed and sets fan-out mode 1. Attaching the same viewer
// twice still leaves one member. JoinFanout on the monitor the viewer is already in fails with
// FALSE and succeeds with TRUE, still with one member; it fails with a null monitor.
TEST(SignalPortTest, AttachingAndJoiningListVisualizersOnce)
{
    CDS_OutputPort out;
    CDS_FanoutInputPort viewer;
    EXPECT_EQ(viewer.GetPeerPort(), nullptr);

    EXPECT_TRUE(out.AttachInput(&viewer));
    EXPECT_TRUE(out.AttachInput(&viewer));
    CDS_PortFanout* monitor = out.GetFanout();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(out.GetFanoutMode(), 1);
    EXPECT_TRUE(viewer.HasFanout());
    EXPECT_EQ(monitor->GetCount(), 1);
    EXPECT_EQ(viewer.GetPeerPort(), static_cast<IPort*>(&out));

    EXPECT_FALSE(viewer.JoinFanout(monitor, FALSE));
    EXPECT_TRUE(viewer.JoinFanout(monitor, TRUE));
    EXPECT_EQ(monitor->GetCount(), 1);
    EXPECT_FALSE(viewer.JoinFanout(nullptr, TRUE));

    viewer.DisconnectAll();
    EXPECT_TRUE(viewer.HasFanout()) << "DisconnectAll does not leave the monitor";
    viewer.Disconnect();
    EXPECT_FALSE(viewer.HasFanout());
    EXPECT_EQ(monitor->GetCount(), 0);
}

// Connect sets the connected port only. The peer port comes only from attaching to a monitor.
TEST(SignalPortTest, DetachedVisualizerHasNoPeerEvenWhenWired)
{
    CDS_OutputPort out;
    CDS_FanoutInputPort viewer;
    viewer.Connect(&out, TRUE);
    EXPECT_EQ(viewer.GetConnectedPort(), static_cast<IPort*>(&out));
    EXPECT_EQ(viewer.GetPeerPort(), nullptr);
}

// DeleteFanout detaches the members. Destroying the port after attaching again detaches both
// viewers as well, and a viewer destroyed first removes itself from the monitor's count.
TEST(SignalPortTest, GoingMonitorOrPortLeavesNoDanglingAttachment)
{
    CDS_FanoutInputPort first;
    CDS_FanoutInputPort second;
    {
        CDS_OutputPort out;
        out.AttachInput(&first);
        out.AttachInput(&second);
        out.DeleteFanout();
        EXPECT_FALSE(first.HasFanout());
        EXPECT_EQ(out.GetFanoutMode(), 1) << "the mode stays as it was";
        out.AttachInput(&first);
        out.AttachInput(&second);
    }
    EXPECT_FALSE(first.HasFanout());
    EXPECT_FALSE(second.HasFanout());

    CDS_OutputPort out;
    {
        CDS_FanoutInputPort leaving;
        out.AttachInput(&leaving);
    }
    EXPECT_EQ(out.GetFanout()->GetCount(), 0);
}

// A cloned output port is unconnected, keeps the owner and mode 1, and gets its own empty monitor.
// A cloned input gets a new link and the same position. A cloned viewer is not attached, and a
// plain port's Clone returns null.
TEST(SignalPortTest, ClonesAreUnconnectedWithFreshLinksAndMonitors)
{
    TestComponent owner;
    auto* out = owner.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = owner.AddPort<CDS_InputPort>(0, 0.25);
    auto* viewer = owner.AddPort<CDS_FanoutInputPort>(1, 0.75);
    OwnedSignals owned;
    out->AttachInput(viewer);
    out->Connect(in, TRUE);
    out->PutSignal(owned.Make(1), 0);

    // The clone is taken over through GetObject, so the unique_ptr deletes the object itself.
    std::unique_ptr<CDS_OutputPort> outCopy(static_cast<CDS_OutputPort*>(out->Clone()->GetObject()));
    EXPECT_EQ(outCopy->GetConnectedPort(), nullptr);
    ASSERT_NE(outCopy->GetFanout(), nullptr);
    EXPECT_NE(outCopy->GetFanout(), out->GetFanout());
    EXPECT_EQ(outCopy->GetFanout()->GetCopyCount(0), 0);
    EXPECT_EQ(outCopy->GetFanoutMode(), 1);
    EXPECT_EQ(outCopy->GetOwner(), out->GetOwner());

    std::unique_ptr<CDS_InputPort> inCopy(static_cast<CDS_InputPort*>(in->Clone()->GetObject()));
    EXPECT_NE(inCopy->GetLink(), nullptr);
    EXPECT_NE(inCopy->GetLink(), in->GetLink());
    EXPECT_EQ(inCopy->GetPosition(), 0.25);

    std::unique_ptr<CDS_FanoutInputPort> viewerCopy(
        static_cast<CDS_FanoutInputPort*>(viewer->Clone()->GetObject()));
    EXPECT_FALSE(viewerCopy->HasFanout());
    EXPECT_EQ(CDS_Port().Clone(), nullptr);
}

namespace {

// An output port record after the port part: fan-out mode, flag and, when both are set, the monitor.
Bytes OutputRecord(LONG mode, LONG flag, const Bytes& monitor, DWORD number = 0, DWORD parent = 0)
{
    // The object record holds iteration count 2. Then come the port's version, position 0.5, side
    // 2 and the signal type text, followed by the fan-out mode, the flag and the monitor bytes.
    // Number and parent default to 0, as for a port with no owner.
    return Concat({ObjectRecord("", number, parent, 0, 2, "", "", 0), Str("$VER 1.0"), F64(0.5), Le32(2),
                   Str("{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}"), Le32(mode), Le32(flag), monitor});
}

class SavingSystemManager : public vell::test::NullSystemManager {
public:
    explicit SavingSystemManager(BOOL save) : m_save(save) {}
    // Returns the value fixed at construction, which decides whether the output port writes its
    // monitor copies.
    BOOL GetSaveMonitorData() override { return m_save; }

private:
    BOOL m_save;
};

} // namespace

// The monitor part holds list count 2, then list 0 with no copies, then list 1 with two copies,
// each written as type text and value. Because the owner numbers the port, the record carries
// number 1 and the owner's port-list ID as parent. Loading rebuilds the copies through the
// library.
TEST(SignalPortTest, MonitorRecordRoundTripsThroughTheSignalLibrary)
{
    TestSignalLibrary library;
    library.AddType(kTestSignalType, PS_SOLID, 1, RGB(0, 0, 255));
    TestComponent owner(CRect(0, 0, 80, 60), 1, &library);
    SavingSystemManager saving(TRUE);
    OwnedSignals owned;

    auto* out = owner.AddPort<CDS_OutputPort>(2, 0.5);
    out->SetIterationCount(2);
    out->SetSystemManager(&saving);
    out->SetFanoutMode(1);
    out->CreateFanout();
    out->PutSignal(owned.Make(7), 1);
    out->PutSignal(owned.Make(8), 1);

    const Bytes monitor = Concat({Le32(2), Le32(0), Le32(2), Str("{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}"), Le32(7),
                                  Str("{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}"), Le32(8)});
    const Bytes bytes = Store([&](CArchive& ar) { out->Serialize(ar); });
    EXPECT_EQ(bytes, OutputRecord(1, 1, monitor, 1, owner.Ports().GetID()));

    auto* loaded = owner.AddPort<CDS_OutputPort>(0, 0.0);
    Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
    ASSERT_NE(loaded->GetFanout(), nullptr);
    EXPECT_EQ(loaded->GetFanout()->GetCopyCount(1), 2);
    EXPECT_EQ(ValueOf(loaded->GetFanout()->GetCopy(1, 1)), 8);
}

// With saving off, the record carries flag 0 and no monitor bytes. A port with no system manager
// and no monitor yet writes the same. Loading mode 1 still creates an empty monitor.
TEST(SignalPortTest, MonitorDataIsLeftOutUnlessTheProjectSavesIt)
{
    SavingSystemManager notSaving(FALSE);
    CDS_OutputPort out;
    out.SetSignalType(kTestSignalType);
    out.SetPosition(0.5);
    out.SetSide(2);
    out.SetIterationCount(2);
    out.SetFanoutMode(1);
    out.CreateFanout();
    out.SetSystemManager(&notSaving);
    const Bytes bytes = Store([&](CArchive& ar) { out.Serialize(ar); });
    EXPECT_EQ(bytes, OutputRecord(1, 0, {}));

    CDS_OutputPort loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_NE(loaded.GetFanout(), nullptr);
    EXPECT_EQ(loaded.GetFanout()->GetCopyCount(0), 0);

    CDS_OutputPort withoutManager;
    withoutManager.SetSignalType(kTestSignalType);
    withoutManager.SetPosition(0.5);
    withoutManager.SetSide(2);
    withoutManager.SetIterationCount(2);
    withoutManager.SetFanoutMode(1);
    EXPECT_EQ(Store([&](CArchive& ar) { withoutManager.Serialize(ar); }), OutputRecord(1, 0, {}));
}

// Each row's monitor part cannot be loaded: a type the library does not know, text that is not a
// type, no library at all, a copy count past the end of the bytes, or a negative list count. The
// load must end with an archive cause other than -1 and must leave no signal alive.
TEST(SignalPortTest, MonitorCopiesThatCannotBeMadeFailTheLoad)
{
    TestSignalLibrary library;
    library.AddType(kTestSignalType, PS_SOLID, 1, RGB(0, 0, 255));
    const Bytes unknownType = Concat({Le32(1), Le32(1), Str("{11111111-2222-3333-4444-555555555555}"), Le32(5)});
    const Bytes badText = Concat({Le32(1), Le32(1), Str("garbage"), Le32(5)});
    const Bytes hugeCount = Concat({Le32(1), Le32(0x7FFFFFFF)});
    const Bytes negativeCount = Le32(0xFFFFFFFF);
    struct Row {
        const char* name;
        ISignalLibraryMgr* signals;
        Bytes monitor;
    };
    const Row rows[] = {
        {"type no library makes", &library, unknownType},
        {"type text that does not parse", &library, badText},
        {"owner without a signal library", nullptr, Concat({Le32(1), Le32(1),
                                                             Str("{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}"), Le32(5)})},
        {"more copies than bytes", &library, hugeCount},
        {"negative list count", &library, negativeCount},
    };
    const int liveBefore = TestSignal::Live();
    for (const Row& row : rows) {
        TestComponent owner(CRect(0, 0, 80, 60), 1, row.signals);
        auto* port = owner.AddPort<CDS_OutputPort>(2, 0.5);
        EXPECT_NE(ArchiveCause([&] { Load(OutputRecord(1, 1, row.monitor), [&](CArchive& ar) { port->Serialize(ar); }); }),
                  -1)
            << row.name;
    }
    EXPECT_EQ(TestSignal::Live(), liveBefore);
}

// After copies are loaded for an owner that nothing references, deleted must still be false and
// the copy must read 7. The test then deletes the owner itself.
TEST(SignalPortTest, LoadingMonitorCopiesLeavesAnOwnerThatNoOneCountsYetAlive)
{
    TestSignalLibrary library;
    library.AddType(kTestSignalType, PS_SOLID, 1, RGB(0, 0, 255));
    const Bytes monitor = Concat({Le32(1), Le32(1), Str("{0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}"), Le32(7)});
    bool deleted = false;
    auto* owner = new UnplacedComponent(deleted, CRect(0, 0, 80, 60), 1, &library);
    auto* port = owner->AddPort<CDS_OutputPort>(2, 0.5);
    Load(OutputRecord(1, 1, monitor), [&](CArchive& ar) { port->Serialize(ar); });
    ASSERT_FALSE(deleted);
    EXPECT_EQ(ValueOf(port->GetFanout()->GetCopy(0, 0)), 7);
    delete owner;
}

// The monitor's DisconnectAll detaches all four viewers and leaves it with no members.
TEST(SignalPortTest, DisconnectingAMonitorsMembersReachesEveryOne)
{
    CDS_OutputPort out;
    CDS_FanoutInputPort viewers[4];
    for (CDS_FanoutInputPort& viewer : viewers)
        out.AttachInput(&viewer);
    out.GetFanout()->DisconnectAll();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(viewers[i].HasFanout()) << "viewer " << i;
    EXPECT_EQ(out.GetFanout()->GetCount(), 0);
}

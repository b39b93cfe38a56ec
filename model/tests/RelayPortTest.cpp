/*
 * Exercises relay input and output ports, the ports on a subsystem block's edge that carry signals
 * between the sheet around the block and the sheet inside it. Each test builds plain components
 * and TestSubsystem blocks, wires them with ConnectOutside or ConnectInside, and then checks
 * reads, pops, signal types, pairing, rectangles, drawing, storage and interface queries through
 * the relay port. A relay port has two sides: its connected port faces outward and its partner
 * faces inward, and the owner's entered state picks which side Connect, Disconnect, CalcRect and
 * Draw act on. The fixture installs an active system manager whose current design version is a 200
 * by 100 sheet, and that size fixes every inner-rectangle number below.
 */
#include "model/CDS_RelayInputPort.h"
#include "model/CDS_RelayOutputPort.h"

#include "framework/CDS_InputPort.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_OutputPort.h"
#include "framework/tests/PortFixtures.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/gdi/RecordingDC.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vell::test;

namespace {

// {11111111-2222-3333-4444-555555555555}
constexpr GUID kOtherType{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// Signal type text that the record tests expect for a port with no end port, whose type is
// GUID_AnySignal as the unconnected rows show.
const char* const kAnySignalText = "{ECC08804-CAEA-45C0-AAB7-0C941248ADC4}";

// Signals owned by the test as a component owns its signals: one reference each.
class OwnedSignals {
public:
    // Tests declare this before their components, so by reverse destruction order the signals are
    // released only after the ports that may still list them are gone.
    ~OwnedSignals()
    {
        for (TestSignal* signal : m_signals)
            signal->Release();
    }
    // Takes the test's single reference right after construction and records the pointer so the
    // destructor can make the matching Release.
    TestSignal* Make(LONG value)
    {
        auto* signal = new TestSignal(value);
        signal->AddRef();
        m_signals.push_back(signal);
        return signal;
    }

private:
    std::vector<TestSignal*> m_signals;
};

// Returns -999 for a null signal, so missing and present reads are compared in one form; the cast
// assumes every non-null signal reaching here came from OwnedSignals::Make.
LONG ValueOf(ISignal* signal)
{
    return signal ? static_cast<TestSignal*>(signal)->Value() : -999;
}

// A subsystem block as far as its relay ports ask: whether it is entered, and its inner sheet.
class TestSubsystem : public TestComponent, public ISubsystem {
public:
    // Defaults to an 80 by 60 block at (100, 100) numbered 9; tests pass a rectangle with left
    // greater than right to get a flipped block.
    explicit TestSubsystem(CRect rect = CRect(100, 100, 180, 160), int number = 9) : TestComponent(rect, number) {}

    // Answers IID_ISubsystem itself, taking a reference as QueryInterface callers expect, and
    // leaves every other interface to TestComponent; plain TestComponent owners do not answer it,
    // and InterfacesAndOwnerState expects IsOwnerEntered false for them.
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (out && riid == IID_ISubsystem) {
            *out = static_cast<ISubsystem*>(this);
            AddRef();
            return S_OK;
        }
        return TestComponent::QueryInterface(riid, out);
    }
    // Both bases declare AddRef and Release, so both are forwarded to TestComponent's single
    // count.
    ULONG AddRef() override { return TestComponent::AddRef(); }
    ULONG Release() override { return TestComponent::Release(); }

    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override
    {
        return TestComponent::ApplyParameterRecord(record, message, status);
    }
    // Only the entered flag, the inner layout and the system manager do real work here; the
    // remaining overrides are empty stubs returning null or FALSE.
    void SetEntered(BOOL entered) override { m_entered = entered; }
    BOOL IsEntered() override { return m_entered; }
    CDS_Layout* GetInnerLayout() override { return &m_inner; }
    IPort* HitTest(POINT) override { return nullptr; }
    void RemoveRelayPort(IPort*) override {}
    void UnpairRelayPorts() override {}
    void CloseLayoutPages() override {}
    // Goes through the fixture's AppServices hook, so clearing haveProject makes this return null
    // as well.
    CDS_SystemManager* GetDocumentSystemManager() override { return GetActiveSystemManager(); }
    ISubsystem* FindSubsystemOf(DWORD) override { return nullptr; }
    ISubsystem* FindSubsystemOfStored(DWORD) override { return nullptr; }
    void PurgeUnusedCategories() override {}
    void AddCalculableComponents(CDS_CalculationScheduler*) override {}
    void CaptureLinks(CDS_LinkInfo*) override {}
    BOOL RestoreRelayPairs(CDS_LinkInfo*) override { return FALSE; }
    void ReconnectRelayPartners() override {}

private:
    BOOL m_entered = FALSE;
    // Held by value, so the address handed out by GetInnerLayout stays valid for the block's whole
    // lifetime.
    CDS_Layout m_inner;
};

// The active project: its current design version is the sheet the relay ports are placed on.
class SheetSystemManager : public CDS_SystemManager {
public:
    // Returns whatever the test stored, including null, which
    // InnerRectangleIsEmptyWithoutAPlacedOwnerOrAProject uses to take the sheet away.
    CDS_DesignVersion* GetCurrentDesignVersion() override { return designVersion; }
    CDS_DesignVersion* designVersion = nullptr;
};

// Connects as the editor does: from around the block, or from inside with the block entered.
void ConnectOutside(TestSubsystem& block, IPort* relay, IPort* other)
{
    // Leaving the block first makes Connect act on the relay port's outer side, its connected
    // port; TRUE forces the join.
    block.SetEntered(FALSE);
    relay->Connect(other, TRUE);
}

void ConnectInside(TestSubsystem& block, IPort* relay, IPort* other)
{
    // Entering the block makes Connect set the inner partner; leaving it afterwards means later
    // calls start from the outer view again.
    block.SetEntered(TRUE);
    relay->Connect(other, TRUE);
    block.SetEntered(FALSE);
}

// Returns null when the port does not answer IID_IRelayPort, since the pointer is null before the
// query; tests use it to reach GetPartner, GetEndPort and GetInnerRect.
IRelayPort* Relay(IPort* port)
{
    IRelayPort* relay = nullptr;
    port->QueryInterface(IID_IRelayPort, reinterpret_cast<void**>(&relay));
    return relay;
}

// Returns the reported signal type by value so EXPECT_EQ can compare it directly with a GUID
// constant.
GUID TypeOf(IPort* port)
{
    GUID type{};
    port->GetSignalType(&type);
    return type;
}

// Calls any IPort rectangle getter through a member pointer, so one helper serves CalcRect,
// GetOwnerRect and GetBoundingRect. The rectangle is prefilled with -1s so a getter that writes
// nothing cannot pass for an expected empty rectangle (0, 0, 0, 0).
CRect RectOf(RECT* (IPort::*get)(RECT*), IPort* port)
{
    RECT rect{-1, -1, -1, -1};
    (port->*get)(&rect);
    return CRect(rect);
}

// Same prefill for GetInnerRect, the box the port occupies on the entered sheet; the port must be
// a relay port, or Relay returns null.
CRect InnerRectOf(IPort* port)
{
    RECT rect{-1, -1, -1, -1};
    Relay(port)->GetInnerRect(&rect);
    return CRect(rect);
}

// Collects the PORT_SHAPE_POINTS polygon points CalcShape fills, so whole symbols can be compared
// as vectors.
std::vector<CPoint> Shape(CDS_Port& port)
{
    std::vector<CPoint> points(PORT_SHAPE_POINTS);
    port.CalcShape(points.data());
    return points;
}

// Each test gets a fresh 200 by 100 sheet and a system manager pointing at it, with a project
// present until a test clears haveProject.
class RelayPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet size sets every inner-rectangle number: a position of 0.3 becomes x = 60 along
        // the 200-wide edge and y = 30 along the 100-tall one.
        sheet.SetLayoutSize(200, 100);
        systemManager.designVersion = &sheet;
        vell::AppServices services;
        // The lambda reads haveProject through this on every call, so a test can drop the project
        // midway and later lookups see it at once.
        services.activeSystemManager = [this]() -> CDS_SystemManager* { return haveProject ? &systemManager : nullptr; };
        m_services.emplace(services);
    }
    // Resetting here removes the services while the fixture, which the lambda captures, is still
    // alive.
    void TearDown() override { m_services.reset(); }

    // Kept in an optional so the scoped services are installed only after the members they refer
    // to are set up, and removed again in TearDown.
    std::optional<vell::test::ScopedAppServices> m_services;

    CDS_DesignVersion sheet;
    SheetSystemManager systemManager;
    bool haveProject = true;
};

} // namespace

// A relay input port reached from outside by an output port and paired inside with an input port
// lets the inner input read the outer output's lists. With three iterations and current iteration
// 2, puts with -1 land in iteration 2, as the inner count at iteration 2 shows.
TEST_F(RelayPortTest, SignalsCrossIntoTheSubsystem)
{
    OwnedSignals owned;
    TestComponent source(CRect(0, 0, 40, 40), 1);
    TestComponent inner(CRect(20, 20, 60, 60), 2);
    auto* out = source.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* in = inner.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* relay = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    ConnectOutside(block, relay, out);
    ConnectInside(block, relay, in);
    static_cast<IExtObject*>(out)->SetIterationCount(3);
    static_cast<IExtObject*>(out)->SetCurrentIteration(2);

    out->PutSignal(owned.Make(1), -1);
    out->PutSignal(owned.Make(2), -1);
    EXPECT_EQ(in->GetSignalCount(2), 2);
    EXPECT_EQ(ValueOf(in->GetSignal(1, -1)), 2) << "-1 is resolved by the output port";
    // Queried as an input port itself, the relay gives the same view: the count at -1 and signal 0
    // of iteration 2 both come from the output port.
    IInputPort* relayInput = relay;
    EXPECT_EQ(relayInput->GetSignalCount(-1), 2);
    EXPECT_EQ(ValueOf(relayInput->GetSignal(0, 2)), 1);
    // Popping through the inner input returns the first signal put, value 1, leaving 2 - 1 = 1 at
    // the source.
    EXPECT_EQ(ValueOf(in->PopSignal(2)), 1);
    EXPECT_EQ(out->GetSignalCount(2), 1) << "the pop consumes the output port's signal";
    // The relay port reports the signal type of the output port it reads.
    EXPECT_EQ(TypeOf(relay), kTestSignalType);
}

// The mirror case: a relay output port connected outside to an input port and paired inside with
// an output port, so signals put inside at iteration 1 of 2 are read outside through the relay's
// partner.
TEST_F(RelayPortTest, SignalsCrossOutOfTheSubsystem)
{
    OwnedSignals owned;
    TestComponent producer(CRect(20, 20, 60, 60), 1);
    TestComponent consumer(CRect(300, 0, 340, 40), 2);
    auto* out = producer.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* in = consumer.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* relay = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    ConnectOutside(block, relay, in);
    ConnectInside(block, relay, out);
    static_cast<IExtObject*>(out)->SetIterationCount(2);

    out->PutSignal(owned.Make(5), 1);
    out->PutSignal(owned.Make(6), 1);
    EXPECT_EQ(in->GetSignalCount(1), 2);
    EXPECT_EQ(ValueOf(in->GetSignal(1, 1)), 6);
    IOutputPort* relayOutput = relay;
    // GetSignal(0, 1) on the relay itself gives the first signal, value 5, while the consumer's
    // index 1 gave the second, 6.
    EXPECT_EQ(ValueOf(relayOutput->GetSignal(0, 1)), 5);
    EXPECT_EQ(ValueOf(in->PopSignal(1)), 5);
    EXPECT_EQ(out->GetSignalCount(1), 1);

    EXPECT_EQ(TypeOf(relay), kTestSignalType);
    relay->SetSignalType(kOtherType);
    EXPECT_EQ(TypeOf(out), kOtherType) << "the type is set on the end port";

    relayOutput->ClearSignals();
    EXPECT_EQ(out->GetSignalCount(1), 0) << "clearing empties the end port's lists";
}

// Two levels of nesting, the outer block holding the inner one, each block pairing its relay ports
// inward; reads in both directions must follow the whole chain of relay ports to the plain port at
// the far end.
TEST_F(RelayPortTest, SignalsCrossTwoNestedLevelsBothWays)
{
    OwnedSignals owned;
    TestComponent source(CRect(0, 0, 40, 40), 1);
    TestComponent sink(CRect(400, 0, 440, 40), 2);
    TestComponent producer(CRect(20, 20, 60, 60), 3);
    TestComponent consumer(CRect(20, 80, 60, 120), 4);
    auto* outerOut = source.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* outerIn = sink.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    auto* innerOut = producer.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* innerIn = consumer.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem innerBlock(CRect(50, 50, 100, 100), 6);
    TestSubsystem outerBlock(CRect(100, 0, 200, 100), 5);
    auto* innerRelayIn = innerBlock.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* innerRelayOut = innerBlock.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* outerRelayIn = outerBlock.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* outerRelayOut = outerBlock.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);

    // Neither block is entered yet, so both outer relays take their connected ports from the
    // top-level components.
    ConnectOutside(outerBlock, outerRelayIn, outerOut);
    ConnectOutside(outerBlock, outerRelayOut, outerIn);
    // Inside the outer block the inner block's ports are joined from around it.
    ConnectInside(outerBlock, outerRelayIn, innerRelayIn);
    // With the outer block entered and the inner not, each outer relay gets the matching inner
    // relay as partner, while that inner relay gets the outer relay as its connected port.
    ConnectInside(outerBlock, outerRelayOut, innerRelayOut);
    // Entered itself now, the inner block pairs its relays with the innermost plain ports.
    ConnectInside(innerBlock, innerRelayIn, innerIn);
    ConnectInside(innerBlock, innerRelayOut, innerOut);
    ASSERT_EQ(innerRelayIn->GetConnectedPort(), static_cast<IPort*>(outerRelayIn));
    // GetEndPort goes partner to partner: outerRelayOut to innerRelayOut to innerOut.
    ASSERT_EQ(Relay(outerRelayOut)->GetEndPort(), static_cast<IPort*>(innerOut));

    // Both output ports use iteration 0, so each read below names it directly.
    outerOut->PutSignal(owned.Make(7), 0);
    innerOut->PutSignal(owned.Make(8), 0);
    EXPECT_EQ(innerIn->GetSignalCount(0), 1);
    EXPECT_EQ(ValueOf(innerIn->GetSignal(0, 0)), 7) << "reads reach the outermost output port";
    EXPECT_EQ(outerIn->GetSignalCount(0), 1);
    EXPECT_EQ(ValueOf(outerIn->GetSignal(0, 0)), 8) << "reads reach the innermost output port";
    // Popping at the outermost input removes the signal from the innermost output port, two relays
    // away.
    EXPECT_EQ(ValueOf(outerIn->PopSignal(0)), 8);
    EXPECT_EQ(innerOut->GetSignalCount(0), 0);
    // innerRelayIn's outer side leads through outerRelayIn to outerOut, whose type it reports.
    EXPECT_EQ(TypeOf(innerRelayIn), kTestSignalType);
}

// A relay input port reads only when its outer side can supply signals: a plain output port, or
// another subsystem's relay output port whose partner chain ends at an output port.
TEST_F(RelayPortTest, RelayInputReadsOnlyAnOutputPortOnItsOuterSide)
{
    OwnedSignals owned;
    TestComponent source(CRect(0, 0, 40, 40), 1);
    TestComponent producer(CRect(20, 20, 60, 60), 2);
    TestComponent stray(CRect(0, 200, 40, 240), 3);
    auto* out = source.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* innerOut = producer.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* plainIn = stray.AddPort<CDS_InputPort>(PORT_SIDE_RIGHT, 0.5);
    TestSubsystem sibling(CRect(0, 100, 40, 140), 7);
    TestSubsystem block;
    auto* siblingOut = sibling.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    // The sibling's relay output is paired inside with innerOut, so reading it from outside
    // reaches value 2.
    ConnectInside(sibling, siblingOut, innerOut);
    // Four relay inputs at distinct positions on one block, one for each row below.
    auto* unconnected = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.2);
    auto* fromOutput = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.4);
    auto* fromSibling = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.6);
    auto* fromInput = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.8);
    ConnectOutside(block, fromOutput, out);
    ConnectOutside(block, fromSibling, siblingOut);
    // An input port wired to an input port, as a damaged file can have it: both ends point at each
    // other.
    ConnectOutside(block, fromInput, plainIn);
    // One signal on each output port, both at iteration 0.
    out->PutSignal(owned.Make(1), 0);
    innerOut->PutSignal(owned.Make(2), 0);

    struct Row {
        const char* name;
        IPort* relay;
        LONG value;
        int count;
    };
    // Each row gives the value and count read at iteration 0; -999 and 0 mean nothing was reached.
    const Row rows[] = {
        {"nothing outside", unconnected, -999, 0},
        {"an output port", fromOutput, 1, 1},
        {"a sibling subsystem's relay output port", fromSibling, 2, 1},
        {"an input port", fromInput, -999, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ValueOf(row.relay->GetSignal(0, 0)), row.value) << row.name;
        EXPECT_EQ(row.relay->GetSignalCount(0), row.count) << row.name;
        // Pops at iteration 1, where nothing was put, so every row expects null whether or not its
        // port reaches an output.
        EXPECT_EQ(row.relay->PopSignal(1), nullptr) << row.name;
    }
    // With nothing outside, the type falls back to GUID_AnySignal.
    EXPECT_EQ(TypeOf(unconnected), GUID_AnySignal);
}

// A relay output port reads nothing unless its partner chain ends at a plain output port. No
// partner, an inner input port at the end, or a relay input of the same block as partner all give
// null reads, null pops and zero counts.
TEST_F(RelayPortTest, UnpairedOrDeadEndRelayOutputReadsNothing)
{
    OwnedSignals owned;
    TestComponent consumer(CRect(20, 20, 60, 60), 1);
    auto* innerIn = consumer.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* unpaired = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.2);
    auto* toInput = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.4);
    auto* mutualOut = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.6);
    auto* mutualIn = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.6);
    // Paired with an inner input port, which then has the relay port as its connected port.
    ConnectInside(block, toInput, innerIn);
    // A relay input port joined straight to a relay output port of the same block.
    ConnectInside(block, mutualIn, mutualOut);
    ASSERT_EQ(Relay(mutualOut)->GetPartner(), static_cast<IPort*>(mutualIn));
    ASSERT_EQ(Relay(mutualIn)->GetPartner(), static_cast<IPort*>(mutualOut));

    struct Row {
        const char* name;
        CDS_RelayOutputPort* relay;
        GUID type;
    };
    // The inner input port's row still reports kTestSignalType, so the type comes from the end
    // port even when that end is an input.
    const Row rows[] = {
        {"no partner", unpaired, GUID_AnySignal},
        {"an inner input port at the end", toInput, kTestSignalType},
        {"paired with a relay input port of the same block", mutualOut, GUID_AnySignal},
    };
    for (const Row& row : rows) {
        IOutputPort* output = row.relay;
        EXPECT_EQ(output->GetSignal(0, 0), nullptr) << row.name;
        EXPECT_EQ(output->PopSignal(0), nullptr) << row.name;
        EXPECT_EQ(output->GetSignalCount(0), 0) << row.name;
        EXPECT_EQ(TypeOf(row.relay), row.type) << row.name;
        // ClearSignals and SetSignalType must do no harm on all three rows; on the toInput row the
        // type change reaches innerIn, as the check after the loop shows.
        output->ClearSignals();
        row.relay->SetSignalType(kOtherType);
    }
    EXPECT_EQ(innerIn->GetSignalCount(0), 0) << "the inner input port reads nothing through the relay port";
    // Only toInput had an end port, so kOtherType on innerIn came from that row.
    EXPECT_EQ(TypeOf(innerIn), kOtherType);
}

// Partners set one side at a time can form loops. GetEndPort and the reads built on it must detect
// a loop of any length, and a tail leading into one, and end with no end port instead of going
// round forever.
TEST_F(RelayPortTest, PartnerCirclesOfAnyLengthHaveNoEndPort)
{
    struct Row {
        const char* name;
        int ports;
        // Partner of port i is port next[i] (-1: the plain output port at the end).
        std::vector<int> next;
        bool reachesEnd;
    };
    // In the tail row, ports 0 and 1 lead into the loop 2, 3, 4 and back to 2, so a walk starting
    // at port 0 never returns to port 0.
    const Row rows[] = {
        {"paired with itself", 1, {0}, false},
        {"two paired with each other", 2, {1, 0}, false},
        {"three in a circle", 3, {1, 2, 0}, false},
        {"four in a circle", 4, {1, 2, 3, 0}, false},
        {"seven in a circle", 7, {1, 2, 3, 4, 5, 6, 0}, false},
        {"a tail leading into a circle of three", 5, {1, 2, 3, 4, 2}, false},
        {"a chain of six to an output port", 6, {1, 2, 3, 4, 5, -1}, true},
    };
    for (const Row& row : rows) {
        // Each row builds its own producer, block and signal, so the rows cannot affect each
        // other.
        OwnedSignals owned;
        TestComponent producer(CRect(20, 20, 60, 60), 1);
        auto* end = producer.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
        // The end port holds one signal of value 3, so a chain that reaches it reads 3 with a
        // count of 1.
        end->PutSignal(owned.Make(3), 0);
        TestSubsystem block;
        std::vector<CDS_RelayOutputPort*> relays;
        for (int i = 0; i < row.ports; ++i)
            relays.push_back(block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.1 * (i + 1)));
        // As partners are restored from stored identifiers: each side set on its own.
        for (int i = 0; i < row.ports; ++i) {
            // -1 in next selects the plain output port instead of a relay.
            const int j = row.next[static_cast<std::size_t>(i)];
            relays[static_cast<std::size_t>(i)]->SetPartner(j < 0 ? static_cast<IPort*>(end)
                                                                  : relays[static_cast<std::size_t>(j)]);
        }
        for (int i = 0; i < row.ports; ++i) {
            CDS_RelayOutputPort* relay = relays[static_cast<std::size_t>(i)];
            const std::string where = std::string(row.name) + ", port " + std::to_string(i);
            // Every port in the row is checked, so a loop must be caught whichever port the walk
            // starts from.
            EXPECT_EQ(relay->GetEndPort(), row.reachesEnd ? static_cast<IPort*>(end) : nullptr) << where;
            EXPECT_EQ(ValueOf(relay->GetSignal(0, 0)), row.reachesEnd ? 3 : -999) << where;
            EXPECT_EQ(relay->GetSignalCount(0), row.reachesEnd ? 1 : 0) << where;
            EXPECT_EQ(TypeOf(relay), row.reachesEnd ? kTestSignalType : GUID_AnySignal) << where;
        }
        for (CDS_RelayOutputPort* relay : relays)
            relay->SetPartner(nullptr);
    }
}

// Relay input ports connected outward into a loop have no output port to read; each must give
// null, zero and GUID_AnySignal instead of going round forever.
TEST_F(RelayPortTest, RelayInputPortsJoinedInACircleReadNothing)
{
    TestSubsystem block;
    auto* a = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.2);
    auto* b = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.4);
    auto* c = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.6);
    a->SetConnectedPort(b);
    b->SetConnectedPort(c);
    c->SetConnectedPort(a);
    for (IPort* port : {static_cast<IPort*>(a), static_cast<IPort*>(b), static_cast<IPort*>(c)}) {
        EXPECT_EQ(port->GetSignal(0, 0), nullptr);
        EXPECT_EQ(port->GetSignalCount(0), 0);
        EXPECT_EQ(TypeOf(port), GUID_AnySignal);
    }
    // The loop is broken by hand before the block is destroyed.
    a->SetConnectedPort(nullptr);
    b->SetConnectedPort(nullptr);
    c->SetConnectedPort(nullptr);
}

// The owner's entered flag picks the side: not entered, Connect and Disconnect work on the
// connected port; entered, on the partner. Each side is left alone while the other changes.
TEST_F(RelayPortTest, ConnectAndDisconnectActOnTheSideTheOwnerStateSelects)
{
    TestComponent outside(CRect(0, 0, 40, 40), 1);
    TestComponent inside(CRect(20, 20, 60, 60), 2);
    auto* out = outside.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* in = inside.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* relay = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    IRelayPort* asRelay = relay;

    EXPECT_TRUE(asRelay->Connect(out, FALSE)) << "the force flag is not examined";
    // The join goes both ways: the relay records out, and out records the relay.
    EXPECT_EQ(relay->GetConnectedPort(), static_cast<IPort*>(out));
    EXPECT_EQ(out->GetConnectedPort(), static_cast<IPort*>(relay));
    EXPECT_EQ(relay->GetPartner(), nullptr);

    // Entering the block switches Connect to the partner side.
    block.SetEntered(TRUE);
    EXPECT_TRUE(relay->Connect(in, FALSE));
    EXPECT_EQ(relay->GetPartner(), static_cast<IPort*>(in));
    EXPECT_EQ(in->GetConnectedPort(), static_cast<IPort*>(relay));
    EXPECT_EQ(relay->GetConnectedPort(), static_cast<IPort*>(out)) << "the outer side stays";
    // A null port is refused and the existing partner kept.
    EXPECT_FALSE(relay->Connect(nullptr, TRUE));
    EXPECT_EQ(relay->GetPartner(), static_cast<IPort*>(in));

    // Entered, Disconnect leaves the outer connection in place.
    EXPECT_TRUE(asRelay->Disconnect());
    EXPECT_EQ(relay->GetPartner(), nullptr);
    EXPECT_EQ(in->GetConnectedPort(), nullptr);
    EXPECT_EQ(relay->GetConnectedPort(), static_cast<IPort*>(out));

    // Re-pairs while the block is still entered, then leaves it so the next Disconnect targets the
    // outer side.
    relay->Connect(in, TRUE);
    block.SetEntered(FALSE);
    // Not entered, it leaves the partner in place.
    EXPECT_TRUE(relay->Disconnect());
    EXPECT_EQ(relay->GetConnectedPort(), nullptr);
    EXPECT_EQ(out->GetConnectedPort(), nullptr);
    EXPECT_EQ(relay->GetPartner(), static_cast<IPort*>(in));

    // A plain port's own disconnect comes back through the relay port and ends there.
    block.SetEntered(TRUE);
    // With the block entered, the plain input's own Disconnect clears both its connected port and
    // the relay's partner, and reports true.
    EXPECT_TRUE(in->Disconnect());
    EXPECT_EQ(relay->GetPartner(), nullptr);
    EXPECT_EQ(in->GetConnectedPort(), nullptr);
}

// ConnectRelay joins two relay ports, deciding for each port from its own owner's entered state
// whether the other becomes its partner or its connected port.
TEST_F(RelayPortTest, RelayPortsJoinByTheirOwnersStates)
{
    TestSubsystem inner(CRect(50, 50, 100, 100), 6);
    TestSubsystem outer(CRect(100, 0, 200, 100), 5);
    auto* innerIn = inner.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* outerIn = outer.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* outerOut = outer.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);

    // The outer block entered, the inner one not: a partner on one side, a connection on the other.
    outer.SetEntered(TRUE);
    // outerIn's block is entered, so innerIn becomes its partner; innerIn's block is not, so
    // outerIn becomes innerIn's connected port and innerIn keeps no partner.
    EXPECT_TRUE(outerIn->ConnectRelay(innerIn, FALSE));
    EXPECT_EQ(outerIn->GetPartner(), static_cast<IPort*>(innerIn));
    EXPECT_EQ(innerIn->GetConnectedPort(), static_cast<IPort*>(outerIn));
    EXPECT_EQ(innerIn->GetPartner(), nullptr);
    EXPECT_EQ(outerIn->GetPartnerRelay(), static_cast<IRelayPort*>(innerIn));

    EXPECT_FALSE(outerIn->ConnectRelay(outerOut, FALSE)) << "already paired, not forced";
    EXPECT_EQ(outerIn->GetPartner(), static_cast<IPort*>(innerIn));
    // A null target fails even when forced.
    EXPECT_FALSE(outerIn->ConnectRelay(nullptr, TRUE));

    // Both of the same entered block: each the other's partner.
    EXPECT_TRUE(outerIn->ConnectRelay(outerOut, TRUE));
    // Both ports belong to the entered block, so each takes the other as partner; that is a loop
    // of two, hence no end port.
    EXPECT_EQ(outerIn->GetPartner(), static_cast<IPort*>(outerOut));
    EXPECT_EQ(outerOut->GetPartner(), static_cast<IPort*>(outerIn));
    EXPECT_EQ(outerIn->GetEndPort(), nullptr);
    // The pairings are undone by hand so ConnectBothSides starts clean.
    outerIn->SetPartner(nullptr);
    outerOut->SetPartner(nullptr);
    innerIn->SetConnectedPort(nullptr);

    // ConnectBothSides refuses null and, unforced, fails even though outerIn has no partner at
    // this point; forced, it gives the same two-way pairing ConnectRelay gave.
    EXPECT_FALSE(outerIn->ConnectBothSides(nullptr, TRUE));
    EXPECT_FALSE(outerIn->ConnectBothSides(innerIn, FALSE));
    EXPECT_EQ(outerIn->GetPartner(), nullptr);
    EXPECT_TRUE(outerIn->ConnectBothSides(innerIn, TRUE));
    EXPECT_EQ(outerIn->GetPartner(), static_cast<IPort*>(innerIn));
    EXPECT_EQ(innerIn->GetConnectedPort(), static_cast<IPort*>(outerIn));
    outer.SetEntered(FALSE);
}

// DisconnectBothSides and DisconnectAll act differently by entered state and by whether the
// partner is a plain port or another relay port.
TEST_F(RelayPortTest, DisconnectingBothSides)
{
    // Members are built in declaration order, so each component exists before AddPort is called on
    // it, and the constructor wires the ports once all of them exist.
    struct Scene {
        TestComponent outside{CRect(0, 0, 40, 40), 1};
        TestComponent inside{CRect(20, 20, 60, 60), 2};
        CDS_OutputPort* out = outside.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
        CDS_InputPort* in = inside.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
        TestSubsystem inner{CRect(50, 50, 100, 100), 6};
        TestSubsystem block;
        CDS_RelayInputPort* innerRelay = inner.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
        CDS_RelayInputPort* relay = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
        // Outer side to `out`; inside, to `in` or, nested, to the inner block's relay port.
        explicit Scene(bool nested)
        {
            ConnectOutside(block, relay, out);
            ConnectInside(block, relay, nested ? static_cast<IPort*>(innerRelay) : in);
        }
    };

    {
        Scene scene(false);
        // The outer side is cleared even though the call reports false, and the partner stays.
        EXPECT_FALSE(scene.relay->DisconnectBothSides()) << "not entered";
        EXPECT_EQ(scene.relay->GetConnectedPort(), nullptr);
        EXPECT_EQ(scene.out->GetConnectedPort(), nullptr);
        EXPECT_EQ(scene.relay->GetPartner(), static_cast<IPort*>(scene.in));
    }
    {
        Scene scene(false);
        scene.block.SetEntered(TRUE);
        // With a plain partner, only the partner goes; the outer connection to out remains.
        EXPECT_TRUE(scene.relay->DisconnectBothSides()) << "entered, with a plain partner";
        EXPECT_EQ(scene.relay->GetPartner(), nullptr);
        EXPECT_EQ(scene.relay->GetConnectedPort(), static_cast<IPort*>(scene.out));
        scene.block.SetEntered(FALSE);
        // in is reset by hand before the scene goes away.
        scene.in->SetConnectedPort(nullptr);
    }
    {
        Scene scene(true);
        scene.block.SetEntered(TRUE);
        // With a relay partner both sides go: the partner and the outer connection, from both
        // ends.
        EXPECT_TRUE(scene.relay->DisconnectBothSides()) << "entered, with a relay partner";
        EXPECT_EQ(scene.relay->GetPartner(), nullptr);
        EXPECT_EQ(scene.relay->GetConnectedPort(), nullptr);
        EXPECT_EQ(scene.out->GetConnectedPort(), nullptr);
        scene.block.SetEntered(FALSE);
        scene.innerRelay->SetConnectedPort(nullptr);
    }
    // Both sides, whatever the partner, while the block is entered.
    for (bool nested : {false, true}) {
        Scene scene(nested);
        scene.block.SetEntered(TRUE);
        // DisconnectAll clears every link in both scenes, including the references held by in or
        // innerRelay.
        static_cast<IRelayPort*>(scene.relay)->DisconnectAll();
        scene.block.SetEntered(FALSE);
        EXPECT_EQ(scene.relay->GetConnectedPort(), nullptr) << nested;
        EXPECT_EQ(scene.out->GetConnectedPort(), nullptr) << nested;
        EXPECT_EQ(scene.relay->GetPartner(), nullptr) << nested;
        EXPECT_EQ(scene.in->GetConnectedPort(), nullptr) << nested;
        EXPECT_EQ(scene.innerRelay->GetConnectedPort(), nullptr) << nested;
    }
}

// Losing a partner through Unpair or through destruction must leave no port pointing at the lost
// one.
TEST_F(RelayPortTest, UnpairAndDestructionLetThePartnerGo)
{
    TestComponent inside(CRect(20, 20, 60, 60), 2);
    auto* in = inside.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* relay = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    ConnectInside(block, relay, in);
    // Selects the relay's link so the check after Unpair can show that the link was deselected.
    relay->GetLink()->SetSelected(TRUE);

    // Unpair reports whether there was a partner: true the first time, false once nothing is left.
    EXPECT_TRUE(relay->Unpair());
    EXPECT_EQ(relay->GetPartner(), nullptr);
    EXPECT_EQ(in->GetConnectedPort(), nullptr);
    EXPECT_FALSE(relay->GetLink()->IsSelected()) << "losing the partner deselects the inner link";
    EXPECT_FALSE(relay->Unpair());

    // Destroying a relay port clears its inner partner's connection.
    auto* doomed = new CDS_RelayInputPort(static_cast<IExtObject*>(static_cast<CExtObject*>(&block)));
    // A bare relay input port owned by the block, paired by hand from both ends without Connect.
    doomed->SetPartner(in);
    in->SetConnectedPort(doomed);
    delete static_cast<IRelayPort*>(doomed);
    EXPECT_EQ(in->GetConnectedPort(), nullptr);

    // Of two relay ports paired with each other, the one left forgets the one destroyed.
    auto* input = new CDS_RelayInputPort;
    // Mutual pairing between two relay ports, set directly; the input port has no owner.
    relay->SetPartner(input);
    input->SetPartner(relay);
    delete input;
    EXPECT_EQ(relay->GetPartner(), nullptr);
    // With its partner gone, the relay output also has no end port to read from.
    EXPECT_EQ(relay->GetEndPort(), nullptr);
}

// The inner rectangle is a box 9 deep and 8 long centred on the port's position along the entered
// sheet's edge; a flipped block mirrors it left to right.
TEST_F(RelayPortTest, InnerRectangleLiesOnTheEnteredSheetsBorder)
{
    // Sheet 200 x 100; position 0.3 gives x = 60, x' = 140, y = 30.
    struct Row {
        int side;
        bool flipped;
        CRect expected;
    };
    // Side 7 is none of the four sides and gives an empty rectangle.
    const Row rows[] = {
        {PORT_SIDE_LEFT, false, CRect(0, 26, 9, 34)},      {PORT_SIDE_LEFT, true, CRect(191, 26, 200, 34)},
        {PORT_SIDE_TOP, false, CRect(56, 0, 64, 9)},       {PORT_SIDE_TOP, true, CRect(136, 0, 144, 9)},
        {PORT_SIDE_RIGHT, false, CRect(191, 26, 200, 34)}, {PORT_SIDE_RIGHT, true, CRect(0, 26, 9, 34)},
        {PORT_SIDE_BOTTOM, false, CRect(56, 91, 64, 100)}, {PORT_SIDE_BOTTOM, true, CRect(136, 91, 144, 100)},
        {7, false, CRect(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        // A block rectangle whose left, 180, is greater than its right, 100, makes a flipped
        // block.
        TestSubsystem block(row.flipped ? CRect(180, 100, 100, 160) : CRect(100, 100, 180, 160));
        auto* in = block.AddPort<CDS_RelayInputPort>(row.side, 0.3);
        auto* out = block.AddPort<CDS_RelayOutputPort>(row.side, 0.3);
        const std::string name = "side " + std::to_string(row.side) + (row.flipped ? " flipped" : "");
        EXPECT_EQ(InnerRectOf(in), row.expected) << name;
        EXPECT_EQ(InnerRectOf(out), row.expected) << name;
        // For a real side, CalcRect outside the entered view must differ from the inner box.
        if (!CRect(row.expected).IsRectNull()) {
            EXPECT_NE(RectOf(&IPort::CalcRect, in), row.expected) << name << ": not entered, the box around the block";
        }
        // Entered, CalcRect returns the inner rectangle for both kinds of relay port.
        block.SetEntered(TRUE);
        EXPECT_EQ(RectOf(&IPort::CalcRect, in), row.expected) << name;
        EXPECT_EQ(RectOf(&IPort::CalcRect, out), row.expected) << name;
        block.SetEntered(FALSE);
    }

    // Each coordinate is truncated on its own: 0.333 of 200 is 66.6, giving x = 66, while mirrored
    // 200 - 66.6 gives x' = 133, not 200 - 66.
    TestSubsystem flipped(CRect(180, 100, 100, 160));
    // Top: x' = 133 gives 129 to 137. Left, flipped: 0.333 of 100 is 33.3, so y = 33 and the box
    // runs 29 to 37 on the right edge.
    auto* top = flipped.AddPort<CDS_RelayInputPort>(PORT_SIDE_TOP, 0.333);
    auto* left = flipped.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.333);
    EXPECT_EQ(InnerRectOf(top), CRect(129, 0, 137, 9));
    EXPECT_EQ(InnerRectOf(left), CRect(191, 29, 200, 37));
}

// GetInnerRect needs an owner that is a placed component, an active project and a current design
// version; lacking any one, it gives (0, 0, 0, 0).
TEST_F(RelayPortTest, InnerRectangleIsEmptyWithoutAPlacedOwnerOrAProject)
{
    TestSubsystem block;
    auto* placed = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    CDS_RelayOutputPort ownerless;
    CExtObject notPlaced;
    CDS_RelayOutputPort unplacedOwner(static_cast<IExtObject*>(&notPlaced));
    EXPECT_EQ(InnerRectOf(&ownerless), CRect(0, 0, 0, 0));
    EXPECT_EQ(InnerRectOf(&unplacedOwner), CRect(0, 0, 0, 0));
    // The baseline: position 0.5 on the left edge gives y = 50, so the box runs 46 to 54.
    EXPECT_EQ(InnerRectOf(placed), CRect(0, 46, 9, 54));

    systemManager.designVersion = nullptr;
    EXPECT_EQ(InnerRectOf(placed), CRect(0, 0, 0, 0)) << "no design version";
    haveProject = false;
    EXPECT_EQ(InnerRectOf(placed), CRect(0, 0, 0, 0)) << "no project";
    // Entered with no project, GetOwnerRect is empty too.
    block.SetEntered(TRUE);
    EXPECT_EQ(RectOf(&IPort::GetOwnerRect, placed), CRect(0, 0, 0, 0));
    block.SetEntered(FALSE);
}

TEST_F(RelayPortTest, EnteredPortsFaceIntoTheSheet)
{
    // Sheet 200 x 100, position 0.3: x = 60, y = 30. The owner band lies outside the edge the port
    // is drawn on; the display side faces into the sheet.
    struct Row {
        int side;
        bool flipped;
        int displaySide;
        CRect band;
    };
    const Row rows[] = {
        {PORT_SIDE_LEFT, false, PORT_SIDE_RIGHT, CRect(-5, 25, 0, 35)},
        {PORT_SIDE_LEFT, true, PORT_SIDE_LEFT, CRect(200, 25, 205, 35)},
        {PORT_SIDE_TOP, false, PORT_SIDE_BOTTOM, CRect(55, -5, 65, 0)},
        {PORT_SIDE_RIGHT, false, PORT_SIDE_LEFT, CRect(200, 25, 205, 35)},
        {PORT_SIDE_RIGHT, true, PORT_SIDE_RIGHT, CRect(-5, 25, 0, 35)},
        {PORT_SIDE_BOTTOM, true, PORT_SIDE_TOP, CRect(55, 100, 65, 105)},
    };
    for (const Row& row : rows) {
        // Outside the entered view, each row's owner rectangle is the block's own rectangle,
        // flipped or not.
        const CRect blockRect = row.flipped ? CRect(180, 100, 100, 160) : CRect(100, 100, 180, 160);
        TestSubsystem block(blockRect);
        auto* relay = block.AddPort<CDS_RelayOutputPort>(row.side, 0.3);
        const std::string name = "side " + std::to_string(row.side) + (row.flipped ? " flipped" : "");
        // The display side seen from outside is saved so the entered one can be checked against
        // it.
        const int outerSide = relay->GetDisplaySide();
        EXPECT_EQ(RectOf(&IPort::GetOwnerRect, relay), CRect(blockRect)) << name;
        block.SetEntered(TRUE);
        EXPECT_EQ(relay->GetDisplaySide(), row.displaySide) << name;
        EXPECT_NE(relay->GetDisplaySide(), outerSide) << name;
        // Entered, the owner band is 5 deep and 10 long, centred on the port's position just
        // outside the sheet's edge: for the left side at y = 30, (-5, 25, 0, 35).
        EXPECT_EQ(RectOf(&IPort::GetOwnerRect, relay), row.band) << name;
        block.SetEntered(FALSE);
    }
}

// Seen from inside, a relay input looks like an output port and a relay output like an input port;
// outside, each has the shape of its own kind.
TEST_F(RelayPortTest, SymbolsAreTheOtherKindsSeenFromInside)
{
    TestSubsystem block;
    auto* in = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* out = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    // Plain ports with the same owner, side and position, so any difference in shape comes from
    // the relay port.
    CDS_InputPort plainIn(static_cast<IExtObject*>(static_cast<CExtObject*>(&block)));
    CDS_OutputPort plainOut(static_cast<IExtObject*>(static_cast<CExtObject*>(&block)));
    plainIn.SetSide(PORT_SIDE_LEFT);
    plainIn.SetPosition(0.5);
    plainOut.SetSide(PORT_SIDE_RIGHT);
    plainOut.SetPosition(0.5);
    EXPECT_EQ(Shape(*in), Shape(plainIn));
    EXPECT_EQ(Shape(*out), Shape(plainOut));

    // Sheet 200 x 100: the input relay's box is (0, 46, 9, 54), drawn as an output port on the right
    // side of it; the output relay's box is (191, 46, 200, 54), drawn as an input port on the left.
    block.SetEntered(TRUE);
    const std::vector<CPoint> inShape{{0, 50}, {4, 50}, {4, 48}, {9, 50}, {4, 52}, {4, 50}};
    const std::vector<CPoint> outShape{{200, 50}, {195, 50}, {191, 52}, {191, 48}, {195, 50}, {195, 50}};
    // The inner symbols follow the GetInnerRect boxes: the input relay's points span x 0 to 9
    // around y = 50, the output relay's span 191 to 200.
    EXPECT_EQ(Shape(*in), inShape);
    EXPECT_EQ(Shape(*out), outShape);
    block.SetEntered(FALSE);
}

// Draw and GetBoundingRect include what is visible from the current side: the outer link when not
// entered, the inner link when entered, and the fan-out marker on the relay output outside.
TEST_F(RelayPortTest, DrawingAndBoundsFollowTheSideInView)
{
    TestComponent outside(CRect(300, 0, 340, 40), 1);
    TestComponent inside(CRect(20, 20, 60, 60), 2);
    auto* outerOut = outside.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* innerOut = inside.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    auto* innerIn = inside.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    TestSubsystem block;
    auto* in = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* out = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    ConnectOutside(block, in, outerOut);
    ConnectInside(block, in, innerIn);
    ConnectInside(block, out, innerOut);
    // Fan-out mode 1 on the output relay accounts for the three LineTo calls expected outside.
    out->CreateFanout();
    out->SetFanoutMode(1);

    struct Row {
        const char* name;
        IPort* port;
        bool entered;
        std::size_t polygons;
        std::size_t polylines;
        std::size_t lines;
    };
    const Row rows[] = {
        {"relay input around the block: symbol and outer link", in, false, 1, 1, 0},
        {"relay input entered: symbol only", in, true, 1, 0, 0},
        {"relay output around the block: symbol and monitor marker", out, false, 1, 0, 3},
        {"relay output entered: symbol and inner link", out, true, 1, 1, 0},
    };
    for (const Row& row : rows) {
        block.SetEntered(row.entered);
        // RecordingDC logs each drawing call by name, so the counts below tell which pieces were
        // drawn.
        vell::RecordingDC dc;
        row.port->Draw(&dc);
        EXPECT_EQ(dc.CallsNamed("Polygon").size(), row.polygons) << row.name;
        EXPECT_EQ(dc.CallsNamed("Polyline").size(), row.polylines) << row.name;
        EXPECT_EQ(dc.CallsNamed("LineTo").size(), row.lines) << row.name;
    }

    block.SetEntered(TRUE);
    // GetPeerPort gives the inner partner only while entered, and null outside.
    EXPECT_EQ(out->GetPeerPort(), static_cast<IPort*>(innerOut));
    CRect partnerBox = RectOf(&IPort::CalcRect, innerOut);
    CRect bounds = RectOf(&IPort::GetBoundingRect, out);
    EXPECT_EQ(bounds | partnerBox, bounds) << "the bounds take in the partner's box";
    EXPECT_EQ(bounds | out->GetLink()->GetBoundingRect(), bounds) << "and, entered, the inner link";
    block.SetEntered(FALSE);
    EXPECT_EQ(out->GetPeerPort(), nullptr);
    // Not entered, the relay input's bounds still take in its inner partner's box.
    partnerBox = RectOf(&IPort::CalcRect, innerIn);
    bounds = RectOf(&IPort::GetBoundingRect, in);
    EXPECT_EQ(bounds | partnerBox, bounds);
}

// A relay port's record is the plain port record followed by one 32-bit partner identifier.
TEST_F(RelayPortTest, RecordIsThePortRecordAndThePartnerIdentifier)
{
    CDS_InputPort partner;
    partner.SetParentID(0x10050000);
    partner.SetNumber(3);
    // The shared prefix: an object header with name In, number 4 and parent 0x10090000, then the
    // version text, position 0.25, side and signal type text.
    const Bytes portRecord = Concat({ObjectRecord("In", 4, 0x10090000, 0, 1, "", "", 0), Str("$VER 1.0"), F64(0.25),
                                     Le32(PORT_SIDE_TOP), Str(kAnySignalText)});

    CDS_RelayInputPort relay;
    IExtObject* object = &relay;
    object->SetName("In");
    object->SetNumber(4);
    object->SetParentID(0x10090000);
    relay.SetSide(PORT_SIDE_TOP);
    relay.SetPosition(0.25);
    // SetPartnerID sets the identifier written while there is no partner.
    relay.SetPartnerID(77);
    EXPECT_EQ(Store([&](CArchive& ar) { relay.Serialize(ar); }), Concat({portRecord, Le32(77)}))
        << "unpaired, the identifier it holds";

    relay.SetPartner(&partner);
    // With a partner, the identifier written is the one the test expects for a partner with parent
    // ID 0x10050000 and number 3.
    const Bytes paired = Concat({portRecord, Le32(0x10054003)});
    EXPECT_EQ(Store([&](CArchive& ar) { relay.Serialize(ar); }), paired) << "paired, the partner's identifier";
    relay.Unpair();
    EXPECT_EQ(Store([&](CArchive& ar) { relay.Serialize(ar); }), paired) << "unpaired again, the one last stored";

    CDS_RelayInputPort loaded;
    // Loading restores the identifier only; GetPartner stays null.
    Load(paired, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetPartnerID(), 0x10054003u);
    EXPECT_EQ(loaded.GetPartner(), nullptr) << "the pairing is restored by the subsystem";
    EXPECT_EQ(loaded.GetSide(), PORT_SIDE_TOP);
    // Storing what was loaded gives the same bytes again.
    EXPECT_EQ(Store([&](CArchive& ar) { loaded.Serialize(ar); }), paired);

    // The relay output port writes the output port's record: fan-out mode and the save-monitor flag
    // (0 without a system manager) come before the identifier.
    CDS_RelayOutputPort output;
    output.SetPartner(&partner);
    // An unnamed, unnumbered port at the default position 0 on the left side.
    const Bytes outputRecord = Concat({ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0"), F64(0.0),
                                       Le32(PORT_SIDE_LEFT), Str(kAnySignalText), Le32(0), Le32(0), Le32(0x10054003)});
    EXPECT_EQ(Store([&](CArchive& ar) { output.Serialize(ar); }), outputRecord);
    CDS_RelayOutputPort loadedOutput;
    Load(outputRecord, [&](CArchive& ar) { loadedOutput.Serialize(ar); });
    EXPECT_EQ(loadedOutput.GetPartnerID(), 0x10054003u);
    output.SetPartner(nullptr);
}

// Clone makes a new port of the same relay kind with the same owner, side, position and number and
// its own link, but with no partner or partner identifier, and leaves the source's pairings as
// they were.
TEST_F(RelayPortTest, CloneIsAnUnpairedCopyOfTheSameKind)
{
    TestComponent inside(CRect(20, 20, 60, 60), 2);
    auto* innerIn = inside.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5);
    auto* innerOut = inside.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.5);
    TestSubsystem block;
    auto* in = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_TOP, 0.25);
    auto* out = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_BOTTOM, 0.75);
    ConnectInside(block, in, innerIn);
    ConnectInside(block, out, innerOut);
    // The source stores its partner's identifier, so the copy's zero identifier is compared
    // against a source that has one.
    in->StorePartnerID();
    out->SetFanoutMode(1);
    out->CreateFanout();

    for (IPort* source : {static_cast<IPort*>(in), static_cast<IPort*>(out)}) {
        // Cloned through IExtObject; each copy is freed with delete on GetObject at the end of its
        // pass.
        IExtObject* copy = dynamic_cast<IExtObject*>(source)->Clone();
        ASSERT_NE(copy, nullptr);
        IPort* port = nullptr;
        ASSERT_EQ(copy->QueryInterface(IID_IPort, reinterpret_cast<void**>(&port)), S_OK);
        const bool isInput = source == static_cast<IPort*>(in);
        void* marker = nullptr;
        // The copy answers the relay interface of its source's kind.
        EXPECT_EQ(copy->QueryInterface(isInput ? IID_IRelayInputPort : IID_IRelayOutputPort, &marker), S_OK);
        EXPECT_EQ(port->GetOwner(), source->GetOwner());
        EXPECT_EQ(port->GetSide(), source->GetSide());
        EXPECT_EQ(port->GetPosition(), source->GetPosition());
        EXPECT_EQ(copy->GetNumber(), dynamic_cast<IExtObject*>(source)->GetNumber());
        EXPECT_EQ(Relay(port)->GetPartner(), nullptr);
        EXPECT_EQ(Relay(port)->GetPartnerID(), 0u);
        EXPECT_NE(port->GetLink(), nullptr);
        EXPECT_NE(port->GetLink(), source->GetLink());
        delete copy->GetObject();
    }
    EXPECT_EQ(innerIn->GetConnectedPort(), static_cast<IPort*>(in)) << "the copy left the source's pairing alone";
    EXPECT_EQ(innerOut->GetConnectedPort(), static_cast<IPort*>(out));
}

// Checks which interfaces each relay kind answers, and how IsOwnerEntered treats subsystem, plain
// and missing owners.
TEST_F(RelayPortTest, InterfacesAndOwnerState)
{
    TestComponent plainOwner(CRect(0, 0, 40, 40), 1);
    TestSubsystem block;
    auto* in = block.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    auto* out = block.AddPort<CDS_RelayOutputPort>(PORT_SIDE_RIGHT, 0.5);
    CDS_RelayInputPort onComponent(static_cast<IExtObject*>(static_cast<CExtObject*>(&plainOwner)));
    CDS_RelayOutputPort ownerless;

    struct Row {
        IUnknown* object;
        IID iid;
        bool answers;
    };
    IPort* inPort = in;
    IPort* outPort = out;
    // Each relay kind answers its own relay interface, IRelayPort, its plain port interface and
    // IPort, and refuses the other kind's.
    const Row rows[] = {
        {inPort, IID_IRelayInputPort, true}, {inPort, IID_IRelayPort, true},   {inPort, IID_IInputPort, true},
        {inPort, IID_IPort, true},           {inPort, IID_IExtObject, true},   {inPort, IID_IRelayOutputPort, false},
        {inPort, IID_IOutputPort, false},    {outPort, IID_IRelayOutputPort, true}, {outPort, IID_IRelayPort, true},
        {outPort, IID_IOutputPort, true},    {outPort, IID_IPort, true},       {outPort, IID_IRelayInputPort, false},
        {outPort, IID_IInputPort, false},
    };
    for (const Row& row : rows) {
        // Prefilled with a non-null value, so a refusal must write null back.
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(row.object->QueryInterface(row.iid, &answer), row.answers ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(answer != nullptr, row.answers);
    }
    EXPECT_EQ(Relay(inPort), static_cast<IRelayPort*>(in));
    // AddRef and Release both report 0, and the ports stay usable afterwards, as the later calls
    // on in and out show.
    EXPECT_EQ(Relay(inPort)->AddRef(), 0u);
    EXPECT_EQ(Relay(outPort)->Release(), 0u);

    block.SetEntered(TRUE);
    EXPECT_TRUE(in->IsOwnerEntered());
    EXPECT_FALSE(onComponent.IsOwnerEntered()) << "an owner that is not a subsystem";
    EXPECT_FALSE(ownerless.IsOwnerEntered());
    block.SetEntered(FALSE);
    // After leaving the block, IsOwnerEntered is false again for the relay ports on it.
    EXPECT_FALSE(out->IsOwnerEntered());
}

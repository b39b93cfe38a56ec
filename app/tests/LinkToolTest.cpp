// The link tool: which ports may be joined (over fake ports that stand for every kind), how the
// connection is made, and the gestures on a real layout view: a rubber line from port to port, the
// rubber band around two ports, the feedback while hovering and dragging, and the undo record and
// modified flag a connection leaves.
#include "app/CGM_LinkTool.h"

#include "app/CGM_LayoutTool.h"
#include "app/tests/LayoutViewFixture.h"
#include "framework/CDS_Component.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_FanoutInputPort.h"
#include "framework/IFanoutInputPort.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "model/IRelayPort.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;
using Tool = CGM_LinkTool;

// ---- A port of any kind, for the rules.

constexpr int In = Tool::PortInput;
// The flags combine: a port kind is a set of these bits, passed to FakePort and compared with what
// GetPortFlags reports.
constexpr int Out = Tool::PortOutput;
// A visualizer is an input that also carries PortVisualizer, so every input rule sees it as an
// input.
constexpr int Vis = Tool::PortInput | Tool::PortVisualizer;
constexpr int Conn = Tool::PortConnected;
constexpr int Relay = Tool::PortRelay;
// A relay port seen from within an entered subsystem carries both the relay and inside bits.
constexpr int Inside = Tool::PortRelay | Tool::PortInside;
// Set when a relay port already has its partner on the other side of the border.
constexpr int Partnered = Tool::PortPartnered;

// One object stands for any kind of port: QueryInterface hands out only the interfaces its flags
// allow, so CanConnect, GetPortFlags and DoConnect see the kind the flags describe, and Connect
// and AttachInput record which port was asked to join what.
class FakePort : public IPort, public IInputPort, public IOutputPort, public IFanoutInputPort {
public:
    // The relay side of the port: a separate object, as real relay ports answer it beside IPort.
    class RelaySide : public IRelayPort {
    public:
        explicit RelaySide(FakePort& port) : m_port(port) {}
        // Any interface asked of the relay side is answered by the owning port, so IPort and the
        // others resolve exactly as if asked of the port.
        HRESULT QueryInterface(REFIID riid, void** object) override { return static_cast<IPort&>(m_port).QueryInterface(riid, object); }
        // No reference counting: each fake lives on the test's stack and dies with its scope.
        ULONG AddRef() override { return 0; }
        ULONG Release() override { return 0; }
        void SetPartner(IPort*) override {}
        IPort* GetEndPort() override { return nullptr; }
        // Partner and entered state come straight from the flags: Partnered and PortInside.
        BOOL HasPartner() override { return (m_port.m_flags & Partnered) != 0; }
        BOOL ConnectBothSides(IPort*, BOOL) override { return FALSE; }
        BOOL Unpair() override { return FALSE; }
        BOOL ConnectRelay(IRelayPort*, BOOL) override { return FALSE; }
        BOOL DisconnectBothSides() override { return FALSE; }
        BOOL IsOwnerEntered() override { return (m_port.m_flags & Tool::PortInside) != 0; }
        IPort* GetPartner() override { return nullptr; }
        IRelayPort* GetPartnerRelay() override { return nullptr; }
        void GetInnerRect(RECT* rect) override { *rect = RECT{}; }
        void DisconnectAll() override {}
        void SetPartnerID(DWORD) override {}
        DWORD GetPartnerID() override { return 0; }
        void StorePartnerID() override {}
        // A connection made through the relay side lands on the owning port's record, so the test
        // sees it on the port.
        BOOL Connect(IPort* other, BOOL force) override { return m_port.Connect(other, force); }
        BOOL Disconnect() override { return FALSE; }

    private:
        FakePort& m_port;
    };

    // compatible is the answer IsCompatible gives for any other port; false makes the pair use
    // different signals.
    explicit FakePort(int flags, bool compatible = true) : m_flags(flags), m_compatible(compatible) {}

    // IPort is always given; IInputPort needs the In bit, IOutputPort the Out bit,
    // IFanoutInputPort the visualizer bit, and IRelayPort the relay bit, which returns the
    // separate relay side rather than this object.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (riid == IID_IPort)
            *object = static_cast<IPort*>(this);
        else if (riid == IID_IInputPort && (m_flags & In))
            *object = static_cast<IInputPort*>(this);
        else if (riid == IID_IOutputPort && (m_flags & Out))
            *object = static_cast<IOutputPort*>(this);
        else if (riid == IID_IFanoutInputPort && (m_flags & Tool::PortVisualizer))
            *object = static_cast<IFanoutInputPort*>(this);
        else if (riid == IID_IRelayPort && (m_flags & Relay))
            *object = static_cast<IRelayPort*>(&m_relay);
        // S_OK only when one of the branches set the pointer; otherwise it stays null.
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IPort, IInputPort, IOutputPort share these.
    ISignal* GetSignal(int, int) override { return nullptr; }
    ISignal* PopSignal(int) override { return nullptr; }
    int GetSignalCount(int) override { return 0; }
    void PutSignal(ISignal*, int) override {}
    // Every rectangle query empties the rectangle and returns it, so geometry plays no part in the
    // rules.
    RECT* CalcRect(RECT* rect) override { return &(*rect = RECT{}); }
    RECT* GetDisplayRect(RECT* rect) override { return &(*rect = RECT{}); }
    void Draw(CDC*) override {}
    BOOL Disconnect() override { return TRUE; }
    BOOL DisconnectAll() override { return TRUE; }
    void SetConnectedPort(IPort*) override {}
    RECT* GetLinkRect(RECT* rect) override { return &(*rect = RECT{}); }
    RECT* GetBoundingRect(RECT* rect) override { return &(*rect = RECT{}); }
    // A connected port answers itself as its peer: only whether there is one counts.
    IPort* GetConnectedPort() override { return (m_flags & Conn) ? this : nullptr; }
    IPort* GetPeerPort() override { return nullptr; }
    void SetOwner(IExtObject*) override {}
    IExtObject* GetOwner() override { return nullptr; }
    // Records the other port and the force flag, and always succeeds, so the outcome of DoConnect
    // depends only on which port it calls.
    BOOL Connect(IPort* other, BOOL force) override
    {
        connectedWith = other;
        forced = force;
        return TRUE;
    }
    int GetSide() override { return 0; }
    int GetDisplaySide() override { return 0; }
    void SetSide(int) override {}
    double GetPosition() override { return 0; }
    void SetPosition(double) override {}
    void SetPortNumber(int) override {}
    int GetPortNumber() override { return 0; }
    // Every fake uses the any-signal type; whether two ports match is decided by m_compatible
    // alone.
    GUID* GetSignalType(GUID* type) override { return &(*type = GUID_AnySignal); }
    void SetSignalType(GUID) override {}
    BOOL IsCompatible(IPort*) override { return m_compatible; }
    CDS_Link* GetLink() override { return nullptr; }
    RECT* GetOwnerRect(RECT* rect) override { return &(*rect = RECT{}); }
    // IOutputPort
    void ClearSignals() override {}
    LONG GetFanoutMode() override { return 0; }
    void SetFanoutMode(LONG) override {}
    void CreateFanout() override {}
    void DeleteFanout() override {}
    CDS_PortFanout* GetFanout() override { return nullptr; }
    // Records the visualizer handed to an output; a later call overwrites the earlier one.
    BOOL AttachInput(IFanoutInputPort* port) override
    {
        attached = port;
        return TRUE;
    }
    int GetCurrentIteration() override { return 0; }
    // IFanoutInputPort
    void SetFanout(CDS_PortFanout*) override {}
    // A visualizer with the Conn bit counts as already attached to a fanout.
    BOOL HasFanout() override { return (m_flags & Conn) != 0; }
    BOOL JoinFanout(CDS_PortFanout*, BOOL) override { return FALSE; }

    // Which port this one was asked to join; stays null if Connect was never called on it.
    IPort* connectedWith = nullptr;
    BOOL forced = FALSE;
    IFanoutInputPort* attached = nullptr;

private:
    int m_flags;
    bool m_compatible;
    // Built from *this; it keeps only a reference, so it is usable once the port is constructed.
    RelaySide m_relay{*this};
};

// A row of the rule table; a null message means the pair is allowed, and compatible is given to
// both ports.
struct RuleCase {
    const char* name;
    int a;
    int b;
    const char* message; // null: allowed
    bool compatible = true;
};

// The order of rules shows in the rows: two outputs with the first connected get the two-outputs
// text, not the already-connected text, so the kind rule is checked before the connection rule; a
// relay input with a visualizer gets the relay text before any input rule.
TEST(LinkToolRules, TheFirstRuleThatAppliesRefusesWithItsOwnText)
{
    const std::vector<RuleCase> cases = {
        {"relay input to a visualizer", Relay | In, Vis, "Cannot connect a relay input port to a visualizer."},
        {"visualizer to a relay input seen from inside", Vis, Inside | In,
         "Cannot connect a relay input port to a visualizer."},
        {"two inputs", In, In, "Cannot connect two input ports."},
        {"two outputs, the first connected", Out | Conn, Out, "Cannot connect two output ports."},
        {"a connected input", In | Conn, Out, "Cannot connect to an already connected port."},
        {"a connected output to an input", In, Out | Conn, "Cannot connect to an already connected port."},
        {"a visualizer already attached", Vis | Conn, Out, "Cannot connect to an already connected port."},
        {"inside: relay input to an output", Inside | In, Out, "Cannot connect a relay input port to an output port."},
        {"inside: relay output to an input", Inside | Out, In, "Cannot connect a relay output port to an input port."},
        {"inside: the relay port has its partner", Inside | In | Partnered, In,
         "Cannot connect to an already connected relay port."},
        {"inside: the other port is connected", Inside | In, In | Conn, "Cannot connect to an already connected port."},
        {"inside second: input to relay output", In, Inside | Out, "Cannot connect an input port to a relay output port."},
        {"inside second: output to relay input", Out, Inside | In, "Cannot connect an output port to a relay input port."},
        {"inside second: the first port is connected", In | Conn, Inside | In,
         "Cannot connect to an already connected port."},
        {"inside second: the relay port has its partner", In, Inside | In | Partnered,
         "Cannot connect to an already connected relay port."},
        {"both inside: inputs", Inside | In, Inside | In, "Cannot connect two relay input ports."},
        {"both inside: outputs", Inside | Out, Inside | Out, "Cannot connect two relay output ports."},
        {"both inside: one has its partner", Inside | In, Inside | Out | Partnered,
         "Cannot connect to an already connected relay port."},
        {"different signals", Out, In, "Cannot connect ports that use different signals.", false},
        {"output to a free input", Out, In, nullptr},
        {"input to an output", In, Out, nullptr},
        {"a linked output to a free visualizer", Out | Conn, Vis, nullptr},
        {"a relay input inside to an input inside the subsystem", Inside | In, In, nullptr},
        {"an outer relay port to an output", Relay | In, Out, nullptr},
        {"a relay output inside whose outer side is linked", Inside | Out | Conn, Inside | In, nullptr},
    };
    for (const RuleCase& row : cases) {
        // Fresh ports for each row, so no record from an earlier row is carried over.
        FakePort a(row.a, row.compatible);
        FakePort b(row.b, row.compatible);
        CString message;
        const BOOL allowed = Tool::CanConnect(&a, &b, message);
        EXPECT_EQ(allowed != FALSE, row.message == nullptr) << row.name;
        // An allowed pair leaves the ReadyToRelease text in the message.
        EXPECT_EQ(std::string(message), std::string(row.message ? row.message : Tool::ReadyToRelease)) << row.name;
    }

    FakePort port(Out);
    CString message;
    // The same port on both sides is refused with its own text.
    EXPECT_FALSE(Tool::CanConnect(&port, &port, message));
    EXPECT_EQ(std::string(message), "Cannot connect to self.");
    // Without both ports nothing may be joined: the connection would get a null port.
    for (auto [a, b] : {std::pair<IPort*, IPort*>{&port, nullptr}, {nullptr, &port}, {nullptr, nullptr}}) {
        EXPECT_FALSE(Tool::CanConnect(a, b, message));
        EXPECT_EQ(std::string(message), "Ports not selected.");
    }
}

TEST(LinkToolRules, FlagsAndAvailability)
{
    // Each row gives the port's flags, the flags GetPortFlags must report and whether IsAvailable
    // accepts them.
    struct Case {
        int flags;
        int expectedFlags;
        bool available;
    };
    // An unconnected port gets PortFree added; a connected output stays available while a
    // connected input, visualizer or outer relay port does not; a partnered relay input inside is
    // free yet unavailable.
    const std::vector<Case> cases = {
        {In, In | Tool::PortFree, true},
        {In | Conn, In | Conn, false},
        {Out | Conn, Out | Conn, true},
        {Vis, Vis | Tool::PortFree, true},
        {Vis | Conn, Vis | Conn, false},
        {Relay | In | Conn, Relay | In | Conn, false},
        {Inside | In | Conn, Inside | In | Conn, true},
        {Inside | In | Partnered, Inside | In | Tool::PortFree | Partnered, false},
        {Inside | Out | Partnered | Conn, Inside | Out | Partnered | Conn, true},
    };
    for (const Case& row : cases) {
        FakePort port(row.flags);
        EXPECT_EQ(Tool::GetPortFlags(&port), row.expectedFlags) << row.flags;
        // IsAvailable works from the flags alone, not from the port.
        EXPECT_EQ(Tool::IsAvailable(Tool::GetPortFlags(&port)) != FALSE, row.available) << row.flags;
    }
}

// DoConnect attaches a visualizer through the output's AttachInput whichever side it comes from,
// and a relay port or an input makes the Connect call itself, forced.
TEST(LinkToolRules, AVisualizerIsAttachedFromEitherSideAndARelayPortMakesTheCall)
{
    CString message;
    {
        FakePort visualizer(Vis), output(Out);
        EXPECT_TRUE(Tool::DoConnect(&visualizer, &output, message));
        EXPECT_EQ(output.attached, static_cast<IFanoutInputPort*>(&visualizer));
        // The visualizer's own Connect is never called; the output holds it.
        EXPECT_EQ(visualizer.connectedWith, nullptr);
        // A second visualizer is attached to the same output and replaces the recorded one.
        FakePort second(Vis);
        EXPECT_TRUE(Tool::DoConnect(&output, &second, message));
        EXPECT_EQ(output.attached, static_cast<IFanoutInputPort*>(&second));
    }
    {
        FakePort visualizer(Vis), input(In);
        // A visualizer with an input has no output to attach to, so nothing is joined.
        EXPECT_FALSE(Tool::DoConnect(&visualizer, &input, message)) << "a visualizer takes only an output";
    }
    {
        FakePort relay(Inside | In), input(In);
        EXPECT_TRUE(Tool::DoConnect(&relay, &input, message));
        EXPECT_EQ(relay.connectedWith, &input);
        EXPECT_TRUE(relay.forced);
        // The relay port makes the call, so the plain input records nothing.
        EXPECT_EQ(input.connectedWith, nullptr);
    }
    {
        FakePort output(Out), input(In);
        EXPECT_TRUE(Tool::DoConnect(&output, &input, message));
        // For an ordinary pair the input makes the forced call with the output.
        EXPECT_EQ(input.connectedWith, &output);
        EXPECT_TRUE(input.forced);
        // A null second port is refused by DoConnect as well.
        EXPECT_FALSE(Tool::DoConnect(&output, nullptr, message));
    }
}

// ---- The gestures on a real layout view.

// A visualizer: one input that is attached to an output's monitor.
class Scope : public CDS_Component {
public:
    // Adds one fanout input owned by this component, given any-signal type so it matches every
    // output, registers it with the port manager and returns it as an IPort.
    IPort* AddVisualizerInput()
    {
        // The cast goes through CExtObject to reach the IExtObject of this component.
        auto* port = new CDS_FanoutInputPort(static_cast<IExtObject*>(static_cast<CExtObject*>(this)));
        IPort* asPort = port;
        asPort->SetSide(0);
        asPort->SetPosition(0.5);
        asPort->SetSignalType(GUID_AnySignal);
        m_PortMgr.Adopt(port);
        m_PortMgr.AddTailObject(port);
        return asPort;
    }
};

class LinkToolTest : public vell::test::layout::LayoutViewTest {
protected:
    // Adds a second row of unlinked components at y 260 to 324 and a scope with a visualizer
    // input, then clears the modified flag so each test sees only its own changes.
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        CDS_DesignVersion& designVersion = DesignVersion();
        // A second row of free ports below the linked chain.
        m_source = Place(designVersion, "Attenuator", 40);
        // Place puts the component at the given x; SetRect then moves it into the second row.
        Layout(m_source)->SetRect(CRect(40, 260, 104, 324), FALSE);
        m_diode = Place(designVersion, "Photodiode", 200);
        Layout(m_diode)->SetRect(CRect(200, 260, 264, 324), FALSE);
        m_sink = Place(designVersion, "Receiver", 360);
        Layout(m_sink)->SetRect(CRect(360, 260, 424, 324), FALSE);
        auto* scope = new Scope;
        subsystem::PlaceOn(designVersion, static_cast<IExtObject*>(scope));
        Layout(static_cast<IExtObject*>(scope))->SetRect(CRect(120, 140, 152, 172), FALSE);
        m_scopeInput = scope->AddVisualizerInput();
        // Repainted and pumped so the new objects are shown before the first gesture or picture.
        m_view->Invalidate();
        Pump();
        m_document->SetModifiedFlag(FALSE);
    }

    // Reaches the link sub-tool through the layout tool held at index ToolLayout; the casts rely
    // on those types being there.
    CGM_LinkTool& LinkTool()
    {
        auto* layoutTool = static_cast<CGM_LayoutTool*>(View().GetLayoutTool()->GetTool(ToolLayout));
        return *static_cast<CGM_LinkTool*>(layoutTool->GetSubTool(CGM_LayoutTool::SubToolLink));
    }
    // The port's rectangle is in layout units; its centre is turned into a client pixel at the
    // current zoom and scroll.
    CPoint Centre(IPort* port)
    {
        RECT rect{};
        return ClientPoint(CRect(*port->CalcRect(&rect)).CenterPoint());
    }
    IPort* PortOf(IExtObject* owner, const char* name) { return subsystem::PortNamed(owner, name); }
    // Undo records of the top-level design version, the count that shows whether a gesture was
    // recorded.
    int Records() { return DesignVersion().GetUndoRedoMgr().GetCount(); }
    // Loaded from the application's own resources, so it can be compared with the handle GetCursor
    // returns.
    static HCURSOR ProgramCursor(UINT id) { return LoadCursor(vell::ApplicationResources().Handle(), id); }

    // Queued rather than sent: the event runs when an event loop next processes events.
    void Post(QEvent::Type type, CPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        QWidget* widget = m_view->GetWidget();
        const QPointF local(point.x, point.y);
        QCoreApplication::postEvent(widget,
                                    new QMouseEvent(type, local, widget->mapToGlobal(local), button, buttons, modifiers));
    }
    // A Ctrl rubber band: the moves and the release are queued before the press runs its loop.
    void Band(CPoint from, CPoint to, const std::function<void()>& during = {})
    {
        // The move and release are queued first because the press is sent directly and its handler
        // runs its own loop, which then takes them up in order.
        Post(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        if (during)
            QMetaObject::invokeMethod(qApp, during, Qt::QueuedConnection);
        Post(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        Press(from, Qt::LeftButton, Qt::ControlModifier);
        Pump();
    }
    QImage Picture() { return vell::test::GrabWidget(*m_view->GetWidget()); }

    IExtObject* m_source = nullptr;
    IExtObject* m_diode = nullptr;
    IExtObject* m_sink = nullptr;
    IPort* m_scopeInput = nullptr;
};

// A drag from a free output to a free input connects them and leaves one undo record.
TEST_F(LinkToolTest, DraggingFromAFreeOutputToAFreeInputLinksThemWithOneRecord)
{
    IPort* from = PortOf(m_source, "Out");
    IPort* to = PortOf(m_sink, "In");
    Press(Centre(from));
    // A press on a free output starts a drag from that port.
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressDrag);
    EXPECT_EQ(LinkTool().GetStartPort(), from);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "To connect: ...drag the cursor to a port...");
    // Moving off the port first makes the rubber line appear.
    MoveTo(Centre(from) + CPoint(60, 10), Qt::LeftButton);
    EXPECT_TRUE(LinkTool().IsRubberLineShown());
    MoveTo(Centre(to), Qt::LeftButton);
    EXPECT_EQ(LinkTool().GetHoverState(), Tool::HoverAvailable);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), Tool::ReadyToRelease);
    // Over the target the tip shows the port's name and signal.
    EXPECT_TRUE(View().m_Label.IsWindowVisible());
    EXPECT_EQ(std::string(View().m_Label.GetText()), "In: Optical Power");

    const QImage during = Picture();
    ASSERT_FALSE(during.isNull());
    // The picture during the drag is compared with the stored one named link_tool_rubber_line;
    // output goes to the screenshot output folder.
    const auto result = vell::test::CheckScreenshot(during, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "link_tool_rubber_line",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    // Releasing over the target makes the connection and resets the press state and start port.
    Release(Centre(to));
    EXPECT_EQ(from->GetConnectedPort(), to);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressNone);
    EXPECT_EQ(LinkTool().GetStartPort(), nullptr);

    // The record takes the link away again.
    DesignVersion().Undo();
    EXPECT_EQ(from->GetConnectedPort(), nullptr);
}

TEST_F(LinkToolTest, ARefusedDragShowsWhyAndLeavesEverythingAsItWas)
{
    IPort* from = PortOf(m_source, "In");
    IPort* to = PortOf(m_sink, "In");
    Press(Centre(from));
    MoveTo(Centre(to), Qt::LeftButton);
    // A refused target shows the system's no-entry cursor.
    EXPECT_EQ(::GetCursor(), LoadStandardCursor(IDC_NO));
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "Cannot connect two input ports.");
    Release(Centre(to));
    EXPECT_EQ(from->GetConnectedPort(), nullptr);
    EXPECT_EQ(to->GetConnectedPort(), nullptr);
    // A refused release adds no record and leaves the document unmodified.
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(m_document->IsModified());

    // The diode's electrical output into the receiver's optical input: refused.
    Press(Centre(PortOf(m_diode, "Out")));
    // The move first goes to a point below the second row before reaching the target, as a real
    // drag would.
    MoveTo(ClientPoint(CPoint(330, 360)), Qt::LeftButton);
    MoveTo(Centre(to), Qt::LeftButton);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "Cannot connect ports that use different signals.");
    Release(Centre(to));
    EXPECT_EQ(Records(), 0);

    // A linked output onto a free input: refused; onto the free visualizer: attached.
    IPort* linked = PortOf(m_laser, "Out");
    Press(Centre(linked));
    MoveTo(ClientPoint(CPoint(330, 360)), Qt::LeftButton);
    MoveTo(Centre(to), Qt::LeftButton);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "Cannot connect to an already connected port.");
    Release(Centre(to));
    EXPECT_EQ(to->GetConnectedPort(), nullptr);
    Press(Centre(linked));
    // The laser's output is linked but outputs stay available, so it may also feed the free
    // visualizer.
    MoveTo(Centre(m_scopeInput), Qt::LeftButton);
    Release(Centre(m_scopeInput));
    EXPECT_TRUE(vell::QueryBorrowed<IFanoutInputPort>(m_scopeInput, IID_IFanoutInputPort)->HasFanout());
    // Only the attach made a record; the refused drags left none.
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LinkToolTest, StatusAndCursorFollowThePressAndHoverStates)
{
    // Hovering: a free port, a linked input, then empty space.
    MoveTo(Centre(PortOf(m_sink, "In")));
    EXPECT_EQ(LinkTool().GetHoverState(), Tool::HoverAvailable);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "To connect: Press and hold left mouse button...");
    // A free port under the cursor shows the link-start cursor from the program's resources.
    EXPECT_EQ(::GetCursor(), ProgramCursor(Tool::IDC_LINK_START));
    EXPECT_TRUE(View().m_Label.IsWindowVisible());
    // The tip stands 20 pixels above the cursor.
    CRect tip;
    View().m_Label.GetWindowRect(&tip);
    CPoint cursor = Centre(PortOf(m_sink, "In"));
    View().ClientToScreen(&cursor);
    EXPECT_EQ(tip.TopLeft(), CPoint(cursor.x, cursor.y - 20));

    MoveTo(Centre(PortOf(m_receiver, "In")));
    // The receiver's input is linked to the attenuator in the fixture, so it is unavailable.
    EXPECT_EQ(LinkTool().GetHoverState(), Tool::HoverUnavailable);
    EXPECT_EQ(std::string(LinkTool().GetStatusText()), "Cannot connect to an already connected port.");

    // Leaving the ports for empty space hands over to the select tool, which hides the tip.
    MoveTo(ClientPoint(CPoint(600, 420)));
    EXPECT_FALSE(View().m_Label.IsWindowVisible());

    // Ctrl over empty space: the rubber-band cursor; a press on a linked input does nothing.
    MoveTo(ClientPoint(CPoint(600, 420)), Qt::NoButton, Qt::ControlModifier);
    // Ctrl over empty space gives the rubber-band cursor.
    EXPECT_EQ(LinkTool().GetHoverState(), Tool::HoverNoPort);
    EXPECT_EQ(::GetCursor(), ProgramCursor(Tool::IDC_LINK_BAND));
    // A press without Ctrl on a linked input is refused at once and starts no drag.
    Press(Centre(PortOf(m_receiver, "In")));
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressUnavailable);
    EXPECT_EQ(LinkTool().GetStartPort(), nullptr);
    // The release afterwards only resets the press state and records nothing.
    Release(Centre(PortOf(m_receiver, "In")));
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressNone);
    EXPECT_EQ(Records(), 0);
}

TEST_F(LinkToolTest, TheRubberBandJoinsExactlyTwoFreePortsOrAnOutputAndAFreeVisualizer)
{
    // Around three free ports of the second row: nothing.
    std::string status;
    int press = 0;
    // The band from x 30 to 214 encloses three free ports, the source's input and output and the
    // diode's input; the lambda reads status and press state while the band is open.
    Band(ClientPoint(CPoint(30, 250)), ClientPoint(CPoint(214, 340)), [&] {
        status = LinkTool().GetStatusText().GetString();
        press = LinkTool().GetPressState();
    });
    EXPECT_EQ(press, Tool::PressBand);
    EXPECT_EQ(status, "To connect using the rubber-band: ...drag the cursor to create a rectangle over two available "
                      "ports.");
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(PortOf(m_source, "Out")->GetConnectedPort(), nullptr);

    // The attenuator's free output and the diode's free input.
    Band(ClientPoint(CPoint(90, 250)), ClientPoint(CPoint(214, 340)));
    EXPECT_EQ(PortOf(m_source, "Out")->GetConnectedPort(), PortOf(m_diode, "In"));
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(m_document->IsModified());

    // The laser's linked output and the free visualizer: attached in the second pass.
    m_document->SetModifiedFlag(FALSE);
    RECT laserOut{};
    PortOf(m_laser, "Out")->CalcRect(&laserOut);
    // Drawn from below right of the scope to two units outside the top left of the laser's output
    // rectangle, so the band encloses that output and the scope's input.
    Band(ClientPoint(CPoint(160, 180)), ClientPoint(CPoint(laserOut.left - 2, laserOut.top - 2)));
    EXPECT_TRUE(vell::QueryBorrowed<IFanoutInputPort>(m_scopeInput, IID_IFanoutInputPort)->HasFanout());
    // The attach adds a second record on top of the first connection.
    EXPECT_EQ(Records(), 2);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressNone);
}

TEST_F(LinkToolTest, ARightPressCancelsTheDrag)
{
    IPort* from = PortOf(m_source, "Out");
    const QImage before = Picture();
    Press(Centre(from));
    MoveTo(Centre(from) + CPoint(80, 20), Qt::LeftButton);
    ASSERT_TRUE(LinkTool().IsRubberLineShown());
    // The right press comes while the left button is still held, so both buttons are down.
    Mouse(QEvent::MouseButtonPress, Centre(from) + CPoint(80, 20), Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressNone);
    EXPECT_EQ(LinkTool().GetStartPort(), nullptr);
    // Cancelling releases the mouse capture, and the layout tool stays current.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
    // The later left release over a free input connects nothing, since the drag is already gone.
    Release(Centre(PortOf(m_sink, "In")));
    EXPECT_EQ(from->GetConnectedPort(), nullptr);
    EXPECT_EQ(Records(), 0);
    // The picture matches the one before the press: the line is fully erased.
    EXPECT_EQ(Picture(), before) << "the rubber line is gone";
}

TEST_F(LinkToolTest, LeavingTheViewHidesTheLineAndComingBackShowsItWithoutAStrayErase)
{
    IPort* from = PortOf(m_source, "Out");
    // The tip is hidden so that it cannot make the pictures differ.
    View().m_Label.ShowWindow(SW_HIDE);
    const QImage before = Picture();
    Press(Centre(from));
    MoveTo(Centre(from) + CPoint(100, 30), Qt::LeftButton);
    const QImage drawn = Picture();
    EXPECT_NE(drawn, before);

    CRect client;
    View().GetClientRect(&client);
    // 30 pixels past the client's right edge, so the cursor is outside the view.
    MoveTo(CPoint(client.right + 30, 200), Qt::LeftButton);
    EXPECT_FALSE(LinkTool().IsRubberLineShown());
    // Leaving the view during a drag starts the auto-scroll timer.
    EXPECT_TRUE(View().m_bAutoScrollTimer);
    EXPECT_EQ(View().m_nScrollHoldQueue, 10);
    EXPECT_EQ(Picture(), before) << "the line is erased while the cursor is outside";
    // A second move outside must erase nothing more, which the picture check after coming back
    // confirms.
    MoveTo(CPoint(client.right + 60, 220), Qt::LeftButton);

    MoveTo(Centre(from) + CPoint(100, 30), Qt::LeftButton);
    EXPECT_TRUE(LinkTool().IsRubberLineShown());
    EXPECT_EQ(Picture(), drawn) << "the line is back, nothing else drawn or erased";
    // Over a port the tip shows above the line, and leaves nothing of it behind when it goes.
    MoveTo(Centre(PortOf(m_diode, "In")), Qt::LeftButton);
    EXPECT_TRUE(View().m_Label.IsWindowVisible());
    // Pumped so the tip's repaint has run before it is hidden again.
    Pump();
    MoveTo(ClientPoint(CPoint(600, 420)), Qt::LeftButton);
    EXPECT_FALSE(View().m_Label.IsWindowVisible());
    Pump();
    // Releasing over empty space connects nothing and stops the auto-scroll timer.
    Release(ClientPoint(CPoint(600, 420)));
    EXPECT_FALSE(View().m_bAutoScrollTimer);
    EXPECT_EQ(Picture(), before);
}

} // namespace

namespace {

TEST_F(LinkToolTest, InsideAnEnteredSubsystemARelayPortIsPairedFromItsBorderBox)
{
    // A relay input on the subsystem's left side, named Input.
    IPort* relay = subsystem::RelayPort(m_subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    ASSERT_NE(relay, nullptr);
    // Entered both in the design version and on the subsystem; both are undone at the end.
    DesignVersion().SetEnteredSubsystem(m_subsystem);
    m_subsystem->SetEntered(TRUE);
    m_view->Invalidate();
    Pump();
    // The head of the inner layout is the photodiode placed by the fixture.
    IExtObject* diode = m_subsystem->GetInnerLayout()->GetHead();
    IPort* inner = PortOf(diode, "In");
    RECT border{};
    // The relay's box on the border as seen from inside; the press goes to its centre.
    subsystem::RelayOf(relay)->GetInnerRect(&border);
    const CPoint from = ClientPoint(CRect(border).CenterPoint());

    // Seen from inside, the port carries both the relay and inside bits.
    EXPECT_EQ(Tool::GetPortFlags(relay) & (Tool::PortRelay | Tool::PortInside), Tool::PortRelay | Tool::PortInside);
    Press(from);
    EXPECT_EQ(LinkTool().GetStartPort(), relay);
    MoveTo(from + CPoint(40, 40), Qt::LeftButton);
    MoveTo(Centre(inner), Qt::LeftButton);
    Release(Centre(inner));
    // The relay is paired with the inner port; the record goes to the inner layout's undo manager,
    // not the design version's.
    EXPECT_EQ(subsystem::RelayOf(relay)->GetPartner(), inner);
    EXPECT_EQ(m_subsystem->GetInnerLayout()->GetUndoRedoMgr().GetCount(), 1);
    EXPECT_TRUE(m_document->IsModified());

    // Paired now: a second drag from it is refused.
    Press(from);
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressUnavailable);
    Release(from);

    // Closed again so the rest of the fixture sees the subsystem as it was.
    DesignVersion().SetEnteredSubsystem(nullptr);
    m_subsystem->SetEntered(FALSE);
}

TEST_F(LinkToolTest, ADoubleClickOnAPortShowsItsPropertiesConnectsNothingAndLeavesTheLayoutToolCurrent)
{
    QString shown;
    // The double click opens a modal dialog whose loop fires this timer; processEvents lets the
    // dialog become active, then its title is kept and the dialog closed.
    QTimer::singleShot(0, [&shown] {
        QApplication::processEvents();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->windowTitle();
            modal->close();
        }
    });
    DoubleClick(Centre(PortOf(m_source, "Out")));
    EXPECT_EQ(shown, QString("Output Port Properties"));
    // The double click leaves the layout tool current, no press state, no record and an unmodified
    // document.
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
    EXPECT_EQ(LinkTool().GetPressState(), Tool::PressNone);
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(m_document->IsModified());
}

} // namespace

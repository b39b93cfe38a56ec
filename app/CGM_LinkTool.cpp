/*
 * Joins two ports in one of two ways. Dragging from an available port to another shows an inverted
 * line from the start port to the cursor. Alternatively, a rubber band drawn from empty space over
 * ports picks a pair. Each press is classed as none, band, drag or unavailable, and each hover as
 * no port, available or unavailable. These states drive the status text, the cursor and a
 * name-and-signal tip shown beside the port. Flag bits from GetPortFlags feed the CanConnect rules
 * and DoConnect's choice of call. A successful join leaves an undo record on the active layout and
 * marks the document modified. EndGesture clears the start and end ports after each gesture.
 */
#include "app/CGM_LinkTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/IComponent.h"
#include "framework/IComponentWindow.h"
#include "framework/IExtObject.h"
#include "framework/IFanoutInputPort.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_UndoRedoLink.h"
#include "model/IRelayPort.h"
#include "platform/base/ResourceModule.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/RectTracker.h"

#include <initializer_list>
#include <memory>

namespace {

// What a repaint adds around the start port, for its new link's route and the port tip.
constexpr int RepaintMargin = 20;
// The tip stands this far above the cursor.
constexpr int TipRaise = 20;

// One object, built with the file's static objects, registers the three cursor ids in the
// application's resources so that ShowCursorById can load them by id.
struct LinkCursors {
    LinkCursors()
    {
        const void* module = vell::ApplicationResources().Handle();
        vell::RegisterCursorResource(module, CGM_LinkTool::IDC_LINK_ALLOWED,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::Link));
        vell::RegisterCursorResource(module, CGM_LinkTool::IDC_LINK_START,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::LinkStart));
        vell::RegisterCursorResource(module, CGM_LinkTool::IDC_LINK_BAND, LoadStandardCursor(IDC_CROSS));
    }
} const kLinkCursors;

void ShowCursorById(UINT id)
{
    ::SetCursor(LoadCursor(vell::ApplicationResources().Handle(), id));
}

bool Has(int flags, int bits)
{
    // True only when every bit asked for is set: Has(f, PortRelay | PortInput) is false for a
    // relay output.
    return (flags & bits) == bits;
}

} // namespace

// ---- Ports

int CGM_LinkTool::GetPortFlags(IPort* port)
{
    if (port == nullptr)
        return 0;
    int flags = 0;
    bool connected = false;
    // Input is checked first, so a port that answers as an input never also gets PortOutput.
    if (vell::QueryBorrowed<IInputPort>(port, IID_IInputPort) != nullptr) {
        flags |= PortInput;
        if (auto* fanout = vell::QueryBorrowed<IFanoutInputPort>(port, IID_IFanoutInputPort)) {
            flags |= PortVisualizer;
            // A visualizer is joined through the monitor it is attached to.
            connected = fanout->HasFanout() != FALSE;
        } else {
            connected = port->GetConnectedPort() != nullptr;
        }
    } else {
        if (vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort) != nullptr)
            flags |= PortOutput;
        connected = port->GetConnectedPort() != nullptr;
    }
    // Every non-null port gets exactly one of PortConnected and PortFree.
    flags |= connected ? PortConnected : PortFree;
    if (auto* relay = vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort)) {
        flags |= PortRelay;
        if (relay->IsOwnerEntered())
            flags |= PortInside;
        if (relay->HasPartner())
            flags |= PortPartnered;
    }
    return flags;
}

BOOL CGM_LinkTool::IsAvailable(int flags)
{
    // An output is available whether or not it is connected; an inside relay port is available
    // unless partnered; any other port is available unless connected.
    if (flags & PortOutput)
        return TRUE;
    if (flags & PortInside)
        return (flags & PortPartnered) == 0;
    return (flags & PortConnected) == 0;
}

BOOL CGM_LinkTool::CanConnect(IPort* a, IPort* b, CString& message)
{
    // Starts out as ReadyToRelease, so a check that passes leaves that text for the status line.
    message = ReadyToRelease;
    // A missing port would reach the connection itself: nothing may be joined without both.
    if (a == nullptr || b == nullptr) {
        message = "Ports not selected.";
        return FALSE;
    }
    const auto refuse = [&message](const char* text) {
        message = text;
        return FALSE;
    };
    if (a == b)
        return refuse("Cannot connect to self.");
    const int fa = GetPortFlags(a);
    const int fb = GetPortFlags(b);
    const auto isInput = [](int f) { return (f & PortInput) != 0; };
    const auto isOutput = [](int f) { return (f & PortOutput) != 0; };
    const auto isConnected = [](int f) { return (f & PortConnected) != 0; };
    const auto isPartnered = [](int f) { return (f & PortPartnered) != 0; };
    const auto isVisualizer = [](int f) { return (f & PortVisualizer) != 0; };

    if ((Has(fa, PortRelay | PortInput) && isVisualizer(fb)) || (Has(fb, PortRelay | PortInput) && isVisualizer(fa)))
        return refuse("Cannot connect a relay input port to a visualizer.");

    const bool insideA = (fa & PortInside) != 0;
    const bool insideB = (fb & PortInside) != 0;
    // The four branches depend on which ends are relay ports of the entered subsystem. An inside
    // relay input passes on inward, so it pairs with another input, not with an output.
    if (!insideA && !insideB) {
        if (isInput(fa) && isInput(fb))
            return refuse("Cannot connect two input ports.");
        if (isOutput(fa) && isOutput(fb))
            return refuse("Cannot connect two output ports.");
        // An output keeps feeding its link while a visualizer is attached to its monitor.
        const auto blocks = [&](int f, int other) {
            // Example: a connected output facing a visualizer does not block, but facing a plain
            // input it does.
            return isConnected(f) && (isInput(f) || (isOutput(f) && !isVisualizer(other)));
        };
        if (blocks(fa, fb) || blocks(fb, fa))
            return refuse("Cannot connect to an already connected port.");
    } else if (insideA && !insideB) {
        if (isInput(fa) && isOutput(fb))
            return refuse("Cannot connect a relay input port to an output port.");
        if (isOutput(fa) && isInput(fb))
            return refuse("Cannot connect a relay output port to an input port.");
        if (isPartnered(fa))
            return refuse("Cannot connect to an already connected relay port.");
        if (isConnected(fb))
            return refuse("Cannot connect to an already connected port.");
    } else if (!insideA && insideB) {
        if (isInput(fa) && isOutput(fb))
            return refuse("Cannot connect an input port to a relay output port.");
        if (isOutput(fa) && isInput(fb))
            return refuse("Cannot connect an output port to a relay input port.");
        if (isConnected(fa))
            return refuse("Cannot connect to an already connected port.");
        if (isPartnered(fb))
            return refuse("Cannot connect to an already connected relay port.");
    } else {
        if (isInput(fa) && isInput(fb))
            return refuse("Cannot connect two relay input ports.");
        if (isOutput(fa) && isOutput(fb))
            return refuse("Cannot connect two relay output ports.");
        if (isPartnered(fa) || isPartnered(fb))
            return refuse("Cannot connect to an already connected relay port.");
    }
    // The signal check runs last, after every flag rule has passed.
    if (!a->IsCompatible(b))
        return refuse("Cannot connect ports that use different signals.");
    return TRUE;
}

BOOL CGM_LinkTool::DoConnect(IPort* a, IPort* b, CString&)
{
    if (a == nullptr || b == nullptr)
        return FALSE;
    // A visualizer is attached to the output's monitor, whichever end the user started from.
    const auto attach = [](IPort* visualizer, IPort* output) -> BOOL {
        auto* fanout = vell::QueryBorrowed<IFanoutInputPort>(visualizer, IID_IFanoutInputPort);
        auto* source = vell::QueryBorrowed<IOutputPort>(output, IID_IOutputPort);
        // Fails when the other end is not an output.
        return source != nullptr && source->AttachInput(fanout);
    };
    // The visualizer test comes first and catches the pair whichever end the drag started from.
    if (GetPortFlags(a) & PortVisualizer)
        return attach(a, b);
    if (GetPortFlags(b) & PortVisualizer)
        return attach(b, a);
    // A relay port picks the side to join by its subsystem's state, so it must make the call.
    if (vell::QueryBorrowed<IRelayPort>(a, IID_IRelayPort) != nullptr)
        return a->Connect(b, TRUE) != 0;
    // Neither end a relay port, or only b: the call is made on b.
    return b->Connect(a, TRUE) != 0;
}

IPort* CGM_LinkTool::PortAt(CWnd* pView, UINT, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    if (view == nullptr || designVersion == nullptr)
        return nullptr;
    return designVersion->HitTestPort(view->DeviceToLogicalPoint(CPoint(x, y)));
}

// ---- Connecting

BOOL CGM_LinkTool::Connect(CWnd* pView)
{
    CDS_Layout* layout = GetActiveLayout(pView);
    if (m_pStartPort == nullptr || m_pEndPort == nullptr || layout == nullptr)
        return FALSE;
    // On refusal or a failed join, the unique_ptr destroys the record without adding it.
    auto record = std::make_unique<CDS_UndoRedoLink>();
    record->CaptureLinksBefore(layout);
    CString message;
    if (!CanConnect(m_pStartPort, m_pEndPort, message) || !DoConnect(m_pStartPort, m_pEndPort, message))
        return FALSE;
    // A component with a window of its own (a visualizer) redraws from its new source.
    for (IPort* port : {m_pStartPort, m_pEndPort}) {
        IExtObject* owner = port->GetOwner();
        vell::ComPtr<IComponentWindow> window;
        if (owner != nullptr && SUCCEEDED(owner->QueryInterface(IID_IComponentWindow, window.ReleaseAndGetVoidAddressOf()))
            && window) {
            window->OnLinksChanged();
            window->Update();
            break;
        }
    }
    record->CaptureLinksAfter(layout);
    // The layout takes ownership of the record through release().
    layout->AddUndoRecord(record.release());
    // The link is saved with the project: the change must not be lost at closing.
    if (CVellich_DesignDoc* document = GetDocument(pView))
        document->SetModifiedFlag();
    return TRUE;
}

BOOL CGM_LinkTool::FinishDrag(CWnd* pView, UINT nFlags, int x, int y)
{
    // Capture is released first, so it ends even when nothing connects.
    ReleaseCapture();
    m_pEndPort = PortAt(pView, nFlags, x, y);
    // Dropping on no start or on the start port itself returns without connecting; the start port
    // is not cleared here.
    if (m_pStartPort == nullptr || m_pEndPort == m_pStartPort)
        return FALSE;
    // Dropping off any port clears the start port.
    if (m_pEndPort == nullptr) {
        m_pStartPort = nullptr;
        return FALSE;
    }
    return Connect(pView);
}

BOOL CGM_LinkTool::RubberBandConnect(CWnd* pView, UINT, int x, int y)
{
    UpdateStatusText();
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return FALSE;
    CRectTracker tracker;
    // The tracker runs until the button is released, and the band comes back in client pixels.
    tracker.TrackRubberBand(view, CPoint(x, y), TRUE);
    CRect device = tracker.m_rect;
    device.NormalizeRect();
    CRect band = view->DeviceToLogical(device);
    band.NormalizeRect();

    CDS_Layout* layout = GetActiveLayout(pView);
    // OnLButtonDown clears both ports before calling, which this test needs.
    if (layout == nullptr || m_pStartPort != nullptr || m_pEndPort != nullptr)
        return FALSE;
    CPtrList found;
    layout->GetPortsInRect(band, found);
    // The layout lists the objects behind the ports.
    CPtrList ports;
    for (POSITION position = found.GetHeadPosition(); position != nullptr;) {
        // Entries that are not ports are skipped.
        if (auto* port = dynamic_cast<IPort*>(static_cast<CObject*>(found.GetNext(position))))
            ports.AddTail(port);
    }

    // First pass: two free ports, neither a visualizer, joined in list order.
    bool startTaken = false;
    bool endTaken = false;
    for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
        auto* port = static_cast<IPort*>(ports.GetNext(position));
        const int flags = GetPortFlags(port);
        if (flags & PortVisualizer)
            continue;
        const bool free = (flags & PortInside) ? (flags & PortPartnered) == 0 : (flags & PortConnected) == 0;
        if (!free)
            continue;
        if (!startTaken) {
            m_pStartPort = port;
            startTaken = true;
        } else if (!endTaken) {
            m_pEndPort = port;
            endTaken = true;
        } else {
            // A third free port makes the band ambiguous, and nothing is joined.
            return FALSE;
        }
    }

    // Second pass: an output and a free visualizer, or a free relay output as the start.
    if (!(startTaken && endTaken)) {
        startTaken = false;
        endTaken = false;
        for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
            auto* port = static_cast<IPort*>(ports.GetNext(position));
            const int flags = GetPortFlags(port);
            // A second plain output or a second free visualizer fails the whole band.
            if ((flags & PortOutput) && !(flags & (PortVisualizer | PortRelay))) {
                if (endTaken)
                    return FALSE;
                m_pEndPort = port;
                endTaken = true;
            } else if ((flags & PortVisualizer) && !(flags & PortConnected)) {
                if (startTaken)
                    return FALSE;
                m_pStartPort = port;
                startTaken = true;
            }
        }
        if (!(startTaken && endTaken)) {
            for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
                auto* port = static_cast<IPort*>(ports.GetNext(position));
                const int flags = GetPortFlags(port);
                // This scan keeps the end taken by the previous scan and adds an unpartnered relay
                // output as the start; a visualizer start already taken makes it fail.
                if (Has(flags, PortRelay | PortOutput) && !(flags & PortPartnered)) {
                    if (startTaken)
                        return FALSE;
                    m_pStartPort = port;
                    startTaken = true;
                }
            }
        }
    }
    if (!(startTaken && endTaken))
        return FALSE;
    return Connect(pView);
}

// ---- Classification and feedback

int CGM_LinkTool::ClassifyPress(CWnd* pView, UINT nFlags, int x, int y)
{
    // No left button means no press to classify; a port under the cursor means a drag if it is
    // available, and empty space means a rubber band.
    if (!(nFlags & MK_LBUTTON)) {
        m_nPressState = PressNone;
    } else if (IPort* port = PortAt(pView, nFlags, x, y)) {
        m_nPressState = IsAvailable(GetPortFlags(port)) ? PressDrag : PressUnavailable;
    } else {
        m_nPressState = PressBand;
    }
    return m_nPressState;
}

int CGM_LinkTool::ClassifyHover(CWnd* pView, UINT nFlags, int x, int y)
{
    IPort* port = PortAt(pView, nFlags, x, y);
    int hover = HoverNoPort;
    if (port == nullptr) {
        HidePortTip(pView);
    } else if (IsAvailable(GetPortFlags(port))) {
        hover = HoverAvailable;
        // Shown on each move over an available port; over an unavailable port the tip is left as
        // it was.
        ShowPortTip(pView, port, x, y);
    } else {
        hover = HoverUnavailable;
    }
    // The last hover state changes only when the hover does, so it holds the last different state.
    if (hover != m_nHoverState) {
        m_nLastHoverState = m_nHoverState;
        m_nHoverState = hover;
    }
    return hover;
}

void CGM_LinkTool::ShowStatus(const char* text)
{
    m_strStatus = text;
    SetStatusText(text);
}

void CGM_LinkTool::UpdateStatusText()
{
    switch (m_nPressState) {
    case PressNone:
        if (m_nHoverState == HoverUnavailable)
            ShowStatus("Cannot connect to an already connected port.");
        else if (m_nHoverState == HoverAvailable)
            ShowStatus("To connect: Press and hold left mouse button...");
        else
            ShowStatus("To connect using the rubber-band: Press and hold the left mouse button...");
        break;
    case PressBand:
        ShowStatus("To connect using the rubber-band: ...drag the cursor to create a rectangle over two available "
                   "ports.");
        break;
    case PressDrag:
        ShowStatus("To connect: ...drag the cursor to a port...");
        break;
    // PressUnavailable takes this default text.
    default:
        ShowStatus("To connect using the rubber-band: Press and hold the left mouse button...");
        break;
    }
}

void CGM_LinkTool::UpdateCursor(CWnd* pView, UINT nFlags, int x, int y)
{
    if (m_nHoverState != m_nLastHoverState)
        SetToolCursor(pView, nFlags, x, y);
}

void CGM_LinkTool::SetToolCursor(CWnd* pView, UINT nFlags, int x, int y)
{
    CString message;
    bool checked = false;
    switch (m_nHoverState) {
    case HoverUnavailable:
        // With no drag under way, an unavailable port still shows the start cursor; during a drag,
        // CanConnect chooses between the allowed and no-entry cursors.
        if (m_pStartPort == nullptr) {
            ShowCursorById(IDC_LINK_START);
        } else {
            checked = true;
            if (CanConnect(m_pStartPort, PortAt(pView, nFlags, x, y), message))
                ShowCursorById(IDC_LINK_ALLOWED);
            else
                ::SetCursor(LoadStandardCursor(IDC_NO));
        }
        break;
    case HoverAvailable:
        if (m_pStartPort != nullptr) {
            checked = true;
            if (!CanConnect(m_pStartPort, PortAt(pView, nFlags, x, y), message)) {
                ::SetCursor(LoadStandardCursor(IDC_NO));
                break;
            }
        }
        ShowCursorById(IDC_LINK_START);
        break;
    case HoverNoPort:
        ShowCursorById(IDC_LINK_BAND);
        break;
    default:
        break;
    }
    // The CanConnect verdict goes to the status line unless the press began on an unavailable
    // port.
    if (checked && m_nPressState != PressUnavailable)
        ShowStatus(message);
}

void CGM_LinkTool::ShowPortTip(CWnd* pView, IPort* port, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    // A tip that is already visible stays where it is: it does not follow the cursor over the
    // port.
    if (view == nullptr || view->m_Label.GetSafeHwnd() == nullptr || view->m_Label.IsWindowVisible())
        return;
    CString name;
    if (auto* object = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject))
        name = object->GetName();
    CString signal;
    IExtObject* owner = port->GetOwner();
    auto* component = owner != nullptr ? vell::QueryBorrowed<IComponent>(owner, IID_IComponent) : nullptr;
    if (ISignalLibraryMgr* signals = component != nullptr ? component->GetSignalLibraryMgr() : nullptr) {
        GUID type{};
        // The signal name comes from the owner component's signal library, looked up by the port's
        // signal GUID.
        if (ISignalProperties* properties = signals->GetSignalProperties(*port->GetSignalType(&type)))
            signal = properties->GetName();
    }
    CString text;
    text.Format("%s: %s", name.GetString(), signal.GetString());
    view->m_Label.SetText(text);
    view->m_Label.MoveTo(x, y - TipRaise);
    view->m_Label.ShowWindow(SW_SHOWNA);
    // Focus goes back to the view after the label is shown.
    view->SetFocus();
}

void CGM_LinkTool::HidePortTip(CWnd* pView)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view != nullptr && view->m_Label.GetSafeHwnd() != nullptr)
        view->m_Label.ShowWindow(SW_HIDE);
}

BOOL CGM_LinkTool::IsRubberLineShown() const
{
    return m_nPressState == PressDrag && m_nLineHidden == 0 && m_pStartPort != nullptr;
}

void CGM_LinkTool::DrawRubberLine(CWnd* pView)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr || m_pStartPort == nullptr || view->GetSafeHwnd() == nullptr)
        return;
    RECT box{};
    auto* relay = vell::QueryBorrowed<IRelayPort>(m_pStartPort, IID_IRelayPort);
    // Inside an entered subsystem a relay port sits on the sheet's border, not on the block.
    if (relay != nullptr && relay->IsOwnerEntered() && IsSubsystemEntered(pView))
        relay->GetInnerRect(&box);
    else
        m_pStartPort->CalcRect(&box);
    // From the centre of the start port's box to the last stored cursor point, m_nLineX and
    // m_nLineY.
    const CPoint from = view->LogicalToDevicePoint(CRect(box).CenterPoint());
    CClientDC dc(view);
    const int saved = dc.SaveDC();
    // R2_NOT inverts the pixels, so drawing the same line a second time takes it off;
    // EraseRubberLine relies on that.
    dc.SetROP2(R2_NOT);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(m_nLineX, m_nLineY);
    dc.RestoreDC(saved);
}

void CGM_LinkTool::EraseRubberLine(CWnd* pView)
{
    if (IsRubberLineShown())
        DrawRubberLine(pView);
}

void CGM_LinkTool::RepaintAroundStartPort(CWnd* pView)
{
    CVellich_DesignDoc* document = GetDocument(pView);
    if (document == nullptr || m_pStartPort == nullptr)
        return;
    RECT bounds{};
    // The start port's bounds plus 20 units cover the new link's route and the tip.
    RepaintArea(document, *m_pStartPort->GetBoundingRect(&bounds), RepaintMargin);
}

void CGM_LinkTool::EndGesture(CWnd* pView, UINT nFlags, int x, int y)
{
    m_pStartPort = nullptr;
    m_pEndPort = nullptr;
    m_nPressState = PressNone;
    // The hover is redone at the release point so that the status text and cursor match where the
    // gesture ended.
    ClassifyHover(pView, nFlags, x, y);
    UpdateStatusText();
    UpdateCursor(pView, nFlags, x, y);
    // The last hover state is reset to 0 after the cursor update.
    m_nLastHoverState = 0;
}

// ---- Messages

void CGM_LinkTool::OnDeactivate(CWnd* pView)
{
    HidePortTip(pView);
}

void CGM_LinkTool::OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    // Cleared so that RubberBandConnect finds both ports empty.
    m_pStartPort = nullptr;
    m_pEndPort = nullptr;
    switch (ClassifyPress(pView, nFlags, x, y)) {
    case PressDrag:
        m_pStartPort = PortAt(pView, nFlags, x, y);
        if (CVellich_DesignLayoutView* view = GetLayoutView(pView))
            view->SetCapture();
        // Nothing is drawn until the cursor moves: the first move must not erase.
        m_nLineX = x;
        m_nLineY = y;
        // 1 means nothing is drawn yet; the first move draws the line without erasing one.
        m_nLineHidden = 1;
        if (m_nHoverState != m_nLastHoverState)
            UpdateStatusText();
        // Set after the status check, so the next hover comparison starts from HoverAvailable.
        m_nLastHoverState = HoverAvailable;
        break;
    case PressBand:
        if (RubberBandConnect(pView, nFlags, x, y) && m_pStartPort != nullptr)
            RepaintAroundStartPort(pView);
        // The rubber band has already run its course here, so the gesture ends within the press.
        EndGesture(pView, nFlags, x, y);
        break;
    default:
        break;
    }
}

void CGM_LinkTool::OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    if (m_nPressState == PressNone)
        return;
    if (m_nPressState == PressDrag) {
        // Erased while still in the drag state, because IsRubberLineShown requires PressDrag.
        EraseRubberLine(pView);
        m_nLineHidden = 0;
        // The repaint happens only after a successful join that still has its start port.
        if (FinishDrag(pView, nFlags, x, y) && m_pStartPort != nullptr)
            RepaintAroundStartPort(pView);
    }
    EndGesture(pView, nFlags, x, y);
}

void CGM_LinkTool::OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    // The port under the cursor is passed on even when there is none.
    view->EditCommands().EditPortProperties(PortAt(pView, nFlags, x, y));
    view->GetLayoutTool()->SelectTool(ToolLayout);
}

void CGM_LinkTool::OnRButtonDown(CWnd* pView, UINT nFlags, int, int)
{
    // A right press during a left drag drops the line, the capture and both ports; every right
    // press then returns to the layout tool.
    if (nFlags & MK_LBUTTON) {
        EraseRubberLine(pView);
        m_nLineHidden = 0;
        ReleaseCapture();
        m_pStartPort = nullptr;
        m_pEndPort = nullptr;
        m_nPressState = PressNone;
    }
    if (CVellich_DesignLayoutView* view = GetLayoutView(pView))
        view->GetLayoutTool()->SelectTool(ToolLayout);
}

void CGM_LinkTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    if (view == nullptr)
        return;
    if (m_nPressState == PressDrag && CWnd::GetCapture() == view) {
        CRect client;
        view->GetClientRect(&client);
        if (!client.PtInRect(CPoint(x, y))) {
            EraseRubberLine(pView);
            // 3 marks the line as hidden while the cursor is outside and the view scrolls.
            m_nLineHidden = 3;
            view->StartAutoScroll();
        } else {
            if (m_nLineHidden == 3)
                m_nLineHidden = 1;
            view->m_nScrollHoldQueue = CVellich_DesignLayoutView::AutoScrollStartHold;
            view->m_nScrollHoldMove = 0;
        }
    }

    // The old line is erased at the old coordinates before they are overwritten.
    if (m_nLineHidden == 0)
        EraseRubberLine(pView);
    else if (m_nLineHidden == 1)
        m_nLineHidden = 0;
    m_nLineX = x;
    m_nLineY = y;
    if (m_nLineHidden == 0 && m_nPressState == PressDrag)
        DrawRubberLine(pView);

    // Hover comes after the line so that the status text and cursor follow the current point.
    ClassifyHover(pView, nFlags, x, y);
    if (m_nHoverState != m_nLastHoverState)
        UpdateStatusText();
    UpdateCursor(pView, nFlags, x, y);
}

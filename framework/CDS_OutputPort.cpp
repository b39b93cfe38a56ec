/*
 * Keeps the signals a component puts through an output port, one pointer list per sweep iteration,
 * and hands each one on to the connected port and to a fan-out monitor when there is one. The
 * monitor (CDS_PortFanout) is made when a port in fan-out mode is copied, when AttachInput is
 * called, or on loading a port whose mode is set. It is resized together with the lists. In
 * fan-out mode, drawing adds a marker around the port box, and the bounding rectangle grows to
 * cover the monitor's. Serialize follows the port record with the mode, the save-monitor-data flag
 * and, when both are set, the monitor record.
 */
#include "framework/CDS_OutputPort.h"

#include "framework/CDS_PortFanout.h"
#include "framework/CDS_PtrList.h"
#include "framework/IComponent.h"
#include "framework/IFanoutInputPort.h"
#include "framework/ILayoutObject.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "framework/ISystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CDS_OutputPort, CDS_Port)

namespace {

// The marker pen of any-signal ports; every output port's destructor deletes it, so it is made
// again at its next use.
std::unique_ptr<CPen>& SharedMarkerPen()
{
    // One pen serves all ports; MarkerPen makes it when it is first needed.
    static std::unique_ptr<CPen> pen;
    return pen;
}

} // namespace

CDS_OutputPort::CDS_OutputPort(IExtObject* owner) : CDS_Port(owner)
{
    ResizeLists(CExtObject::GetIterationCount());
}

CDS_OutputPort::CDS_OutputPort(CDS_OutputPort& other, IExtObject* owner) : CDS_Port(other, owner)
{
    ResizeLists(CExtObject::GetIterationCount());
    // Any nonzero mode of the source becomes 1. The copy gets a new monitor rather than sharing
    // the source's.
    if (other.m_nFanoutMode == 0)
        return;
    CreateFanout();
    m_nFanoutMode = 1;
}

CDS_OutputPort::~CDS_OutputPort()
{
    // Once the shared pen is deleted here, MarkerPen builds a fresh one the next time any port
    // draws a marker.
    SharedMarkerPen().reset();
    m_pFanout.reset();
    ClearSignals();
}

void CDS_OutputPort::ResizeLists(int count)
{
    // A negative count leaves no lists. Lists already present keep their signals, new ones start
    // empty, and shrinking deletes the trailing lists.
    const auto wanted = static_cast<std::size_t>(count < 0 ? 0 : count);
    m_signals.resize(wanted);
    for (auto& list : m_signals) {
        if (!list)
            list = std::make_unique<CDS_PtrList>();
    }
}

CDS_PtrList* CDS_OutputPort::ListOf(int iteration)
{
    // -1 stands for the current iteration. With three lists, iteration 3 or -2 gives null, so the
    // callers return null or a count of 0.
    if (iteration == -1)
        iteration = CExtObject::GetCurrentIteration();
    if (iteration < 0 || iteration >= static_cast<int>(m_signals.size()))
        return nullptr;
    return m_signals[static_cast<std::size_t>(iteration)].get();
}

void CDS_OutputPort::SetIterationCount(int count)
{
    CDS_Port::SetIterationCount(count);
    ResizeLists(count);
    if (m_pFanout)
        m_pFanout->SetIterationCount(count);
}

ISignal* CDS_OutputPort::GetSignal(int index, int iteration)
{
    CDS_PtrList* list = ListOf(iteration);
    return list ? static_cast<ISignal*>(list->GetAt(index)) : nullptr;
}

ISignal* CDS_OutputPort::PopSignal(int iteration)
{
    CDS_PtrList* list = ListOf(iteration);
    // Signals leave from the head, in the order PutSignal appended them.
    return list ? static_cast<ISignal*>(list->RemoveHead()) : nullptr;
}

int CDS_OutputPort::GetSignalCount(int iteration)
{
    CDS_PtrList* list = ListOf(iteration);
    return list ? static_cast<int>(list->GetCount()) : 0;
}

void CDS_OutputPort::PutSignal(ISignal* signal, int iteration)
{
    ISignal* asSignal = nullptr;
    if (signal && SUCCEEDED(signal->QueryInterface(IID_ISignal, reinterpret_cast<void**>(&asSignal))) && asSignal) {
        // The iteration is resolved once, so that the list and the monitor file the signal under
        // the same iteration.
        const int resolved = iteration == -1 ? CExtObject::GetCurrentIteration() : iteration;
        if (CDS_PtrList* list = ListOf(resolved)) {
            list->AddTail(asSignal);
            if (m_pFanout)
                m_pFanout->AddSignal(resolved, asSignal);
        }
        // The port keeps the pointer without a reference.
        asSignal->Release();
    }
    // The connected port gets the original signal and iteration, which may still be -1, even when
    // the signal did not answer ISignal.
    if (IPort* peer = GetConnectedPort())
        peer->PutSignal(signal, iteration);
}

void CDS_OutputPort::ClearSignals()
{
    // Only the pointers go. The lists were filled without references, so nothing is released here.
    for (auto& list : m_signals)
        list->RemoveAll();
}

LONG CDS_OutputPort::GetFanoutMode()
{
    return m_nFanoutMode;
}

void CDS_OutputPort::SetFanoutMode(LONG mode)
{
    // Only the value is stored; the monitor is neither made nor deleted here. That is why drawing
    // and bounds also test m_pFanout.
    m_nFanoutMode = mode;
}

void CDS_OutputPort::CreateFanout()
{
    m_pFanout = std::make_unique<CDS_PortFanout>(static_cast<IOutputPort*>(this));
    // The monitor is sized to the current iteration count, matching the port's lists.
    m_pFanout->SetIterationCount(CExtObject::GetIterationCount());
}

void CDS_OutputPort::DeleteFanout()
{
    m_pFanout.reset();
}

CDS_PortFanout* CDS_OutputPort::GetFanout()
{
    return m_pFanout.get();
}

BOOL CDS_OutputPort::AttachInput(IFanoutInputPort* port)
{
    if (!port)
        return FALSE;
    if (!m_pFanout)
        CreateFanout();
    IPort* asPort = nullptr;
    // Only a port that answers IPort joins the monitor's members. Every port passed in is still
    // given the monitor, and the mode is switched on.
    if (SUCCEEDED(port->QueryInterface(IID_IPort, reinterpret_cast<void**>(&asPort))) && asPort)
        m_pFanout->Add(asPort);
    port->SetFanout(m_pFanout.get());
    m_nFanoutMode = 1;
    return TRUE;
}

int CDS_OutputPort::GetCurrentIteration()
{
    return CExtObject::GetCurrentIteration();
}

void CDS_OutputPort::CalcShape(POINT* points)
{
    CalcArrowShape(points, false);
}

void CDS_OutputPort::Draw(CDC* dc)
{
    CDS_Port::Draw(dc);
    DrawFanoutMarker(dc);
}

RECT* CDS_OutputPort::GetBoundingRect(RECT* rect)
{
    CDS_Port::GetBoundingRect(rect);
    // The monitor's area counts only in fan-out mode with a monitor present.
    if (m_nFanoutMode != 0 && m_pFanout) {
        const CRect members = m_pFanout->GetBoundingRect();
        CRect bounds(*rect);
        bounds.UnionRect(bounds, &members);
        *rect = bounds;
    }
    return rect;
}

CPen* CDS_OutputPort::MarkerPen()
{
    // Ports of any signal type share the marker pen. Other ports take their type's pen from the
    // owner component's signal library, or null, which keeps the dc's pen.
    if (m_guidSignalType == GUID_AnySignal) {
        std::unique_ptr<CPen>& pen = SharedMarkerPen();
        if (!pen)
            pen = std::make_unique<CPen>(PS_SOLID, 1, OUTPUT_PORT_MARKER_COLOR);
        return pen.get();
    }
    IComponent* component = vell::BorrowInterface<IComponent>(m_pOwner);
    if (!component)
        return nullptr;
    ISignalLibraryMgr* signals = component->GetSignalLibraryMgr();
    ISignalProperties* properties = signals ? signals->GetSignalProperties(m_guidSignalType) : nullptr;
    return properties ? properties->GetPen() : nullptr;
}

void CDS_OutputPort::DrawFanoutMarker(CDC* dc)
{
    if (m_nFanoutMode == 0 || !m_pFanout)
        return;
    ILayoutObject* layout = vell::BorrowInterface<ILayoutObject>(m_pOwner);
    if (!layout || !vell::BorrowInterface<IComponent>(m_pOwner))
        return;
    const bool flipped = layout->IsFlipped() != FALSE;

    CPen* pen = MarkerPen();
    CPen* previous = pen ? dc->SelectObject(pen) : nullptr;
    RECT box{};
    CalcRect(&box);
    const LONG l = box.left;
    const LONG t = box.top;
    const LONG r = box.right;
    const LONG b = box.bottom;
    const LONG reach = OUTPUT_PORT_MARKER_REACH;
    const int side = m_nSide;
    // Flipping swaps only left and right; top and bottom markers are drawn the same either way.
    const bool pointsRight = (side == PORT_SIDE_RIGHT && !flipped) || (side == PORT_SIDE_LEFT && flipped);
    const bool pointsLeft = (side == PORT_SIDE_LEFT && !flipped) || (side == PORT_SIDE_RIGHT && flipped);
    POINT lines[4]{};
    bool known = true;
    // The marker is three segments. For a top port with box 10,20,30,40 and reach 8, it runs from
    // (10,40) up to (10,12), across to (30,12), then down to (30,40).
    if (side == PORT_SIDE_TOP) {
        lines[0] = {l, b}, lines[1] = {l, t - reach}, lines[2] = {r, t - reach}, lines[3] = {r, b};
    } else if (side == PORT_SIDE_BOTTOM) {
        lines[0] = {l, t}, lines[1] = {l, b + reach}, lines[2] = {r, b + reach}, lines[3] = {r, t};
    } else if (pointsRight) {
        lines[0] = {l, t + reach}, lines[1] = {r + reach, t + reach}, lines[2] = {r + reach, b - reach},
        lines[3] = {l, b - reach};
    } else if (pointsLeft) {
        lines[0] = {r, t + reach}, lines[1] = {l - reach, t + reach}, lines[2] = {l - reach, b - reach},
        lines[3] = {r, b - reach};
    } else {
        // An unknown side draws nothing, though the previous pen is still put back.
        known = false;
    }
    if (known) {
        dc->MoveTo(lines[0].x, lines[0].y);
        for (int i = 1; i < 4; ++i)
            dc->LineTo(lines[i].x, lines[i].y);
    }
    if (previous)
        dc->SelectObject(previous);
}

HRESULT CDS_OutputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IOutputPort>(this, riid, ppvObject, IID_IOutputPort, false))
        return *answer;
    return CDS_Port::QueryInterface(riid, ppvObject);
}

IExtObject* CDS_OutputPort::Clone()
{
    return new CDS_OutputPort(*this, m_pOwner);
}

void CDS_OutputPort::Serialize(CArchive& ar)
{
    CDS_Port::Serialize(ar);
    if (ar.IsStoring()) {
        ISystemManager* systemManager = GetSystemManager();
        // Without a system manager, the flag is written as 0.
        const LONG saveMonitor = systemManager ? systemManager->GetSaveMonitorData() : 0;
        ar << m_nFanoutMode << saveMonitor;
        if (m_nFanoutMode == 0 || saveMonitor == 0)
            return;
        // The reader expects a monitor record after these two values: a port switched to fan-out
        // mode without a monitor writes an empty one.
        if (m_pFanout)
            m_pFanout->Serialize(ar);
        else
            ar << LONG{0};
        return;
    }
    LONG saveMonitor = 0;
    ar >> m_nFanoutMode >> saveMonitor;
    // A port in fan-out mode always gets a monitor on loading. That monitor reads its record only
    // when the writer's flag says one follows.
    if (m_nFanoutMode == 0)
        return;
    CreateFanout();
    if (saveMonitor != 0)
        m_pFanout->Serialize(ar);
}

/*
 * Manages a component's ports as a listing container: it creates, copies, disconnects, saves and
 * loads them, and gives each one the manager's owner. Serialize writes the base design object
 * record, the version, the port count and, for each port, a 16-bit kind chosen by interface
 * queries followed by the port's own record. Loading reads the version into m_strLoadedVersion,
 * then LoadPorts disconnects and deletes the current ports and rebuilds one port class per stored
 * kind through MakePort. DisconnectAll also disconnects the ports attached to each output port's
 * monitor.
 */
#include "framework/CDS_PortMgr.h"

#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_PortFanout.h"
#include "framework/EntryCount.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDS_PortMgr, CExtObjectMgr)

namespace {

// The largest number GetMaxNumber allows a port in the identifier's index field.
constexpr int kMaxPortNumber = 4095;
// Every stored port is at least its kind and its version string's length byte.
constexpr ULONGLONG kSmallestPortEntry = 3;

IPort* PortOf(IExtObject* object)
{
    IPort* port = nullptr;
    // A failed query gives null, so callers skip objects that are not ports.
    if (FAILED(object->QueryInterface(IID_IPort, reinterpret_cast<void**>(&port))))
        return nullptr;
    return port;
}

CDS_Port* MakePort(WORD kind)
{
    // Maps the stored kind back to a class; any other value, such as 3, gives null, which
    // LoadPorts turns into the archive exception.
    switch (static_cast<EPortKind>(kind)) {
    case PORT_KIND_INPUT:
        return new CDS_InputPort();
    case PORT_KIND_OUTPUT:
        return new CDS_OutputPort();
    case PORT_KIND_FANOUT_INPUT:
        return new CDS_FanoutInputPort();
    }
    return nullptr;
}

} // namespace

CDS_PortMgr::CDS_PortMgr() : CExtObjectMgr(Ownership::Lists)
{
}

void CDS_PortMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CDS_Port(m_pOwner));
}

CDS_PortMgr& CDS_PortMgr::CopyFrom(CDS_PortMgr& other)
{
    DeleteAll();
    // Numbering is reset along with the deleted ports, so the manager starts empty before the
    // clones are listed.
    ResetNumbering();
    for (POSITION position = other.GetHeadPosition(); position;) {
        IExtObject* clone = other.GetNext(position)->Clone();
        // A port that cannot clone is skipped, so the copy can hold fewer ports than the source.
        if (!clone)
            continue;
        if (IPort* port = PortOf(clone))
            port->SetOwner(m_pOwner);
        AddTailObject(clone->GetObject());
    }
    return *this;
}

void CDS_PortMgr::DisconnectAll()
{
    for (POSITION position = GetHeadPosition(); position;) {
        IExtObject* child = GetNext(position);
        if (IPort* port = PortOf(child))
            port->Disconnect();
        IOutputPort* output = nullptr;
        // Only output ports have a monitor; the reference this query adds is released at the end
        // of the loop body.
        if (FAILED(child->QueryInterface(IID_IOutputPort, reinterpret_cast<void**>(&output))) || !output)
            continue;
        if (CDS_PortFanout* fanout = output->GetFanout()) {
            // Each attached port leaves the monitor as it disconnects, so walk a snapshot.
            std::vector<IPort*> members;
            for (INT_PTR i = 0; i < fanout->GetCount(); ++i)
                members.push_back(fanout->GetAt(i));
            for (IPort* member : members)
                member->Disconnect();
        }
        output->Release();
    }
}

IExtObject* CDS_PortMgr::GetOwner()
{
    return m_pOwner;
}

void CDS_PortMgr::SetOwner(IExtObject* owner)
{
    m_pOwner = owner;
}

void CDS_PortMgr::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (!ar.IsStoring()) {
        ar >> m_strLoadedVersion;
        LoadPorts(ar);
        return;
    }

    ar << GetVersion() << static_cast<LONG>(GetCount());
    // Starting at input means a first port of no known kind is written as input.
    WORD kind = PORT_KIND_INPUT;
    for (POSITION position = GetHeadPosition(); position;) {
        IExtObject* child = GetNext(position);
        // A port of none of the three kinds is written with the kind of the port before it.
        if (vell::QueryBorrowed<IFanoutInputPort>(child, IID_IFanoutInputPort))
            kind = PORT_KIND_FANOUT_INPUT;
        else if (vell::QueryBorrowed<IOutputPort>(child, IID_IOutputPort))
            kind = PORT_KIND_OUTPUT;
        else if (vell::QueryBorrowed<IInputPort>(child, IID_IInputPort))
            kind = PORT_KIND_INPUT;
        ar << kind;
        child->Serialize(&ar);
    }
}

void CDS_PortMgr::LoadPorts(CArchive& ar)
{
    // The count is read, with the smallest port record size of 3, before any current port is
    // disconnected or deleted.
    const LONG count = ReadEntryCount(ar, "port list", kSmallestPortEntry);

    // The ports being replaced may still be wired to others; let go of them before they go.
    DisconnectAll();
    DeleteAll();
    for (LONG i = 0; i < count; ++i) {
        WORD kind = 0;
        ar >> kind;
        CDS_Port* port = MakePort(kind);
        // An unknown kind says nothing of how long its record is; reading on would go out of step.
        if (!port) {
            CString what;
            what.Format("port list: unknown port kind %u", static_cast<unsigned>(kind));
            ThrowCorruptArchive(ar, what);
        }
        IPort* asPort = port;
        // Owner and listing are set before the port's record is read, so a port whose record fails
        // to load stays listed instead of being lost.
        asPort->SetOwner(GetOwner());
        AddTailObject(port);
        port->Serialize(ar);
    }
}

HRESULT CDS_PortMgr::QueryInterface(REFIID riid, void** ppvObject)
{
    // Answers IPortMgr itself and leaves every other interface to the container.
    if (const auto answer = vell::AnswerOwnInterface<IPortMgr>(this, riid, ppvObject, IID_IPortMgr, false))
        return *answer;
    return CExtObjectMgr::QueryInterface(riid, ppvObject);
}

DWORD CDS_PortMgr::GetID()
{
    g_dwObjectID = 0;
    // The design-version field is taken from bit 28 upward and the component field from bit 16
    // upward of the parent's identifier; both go into the manager's own identifier with kind
    // manager and index ports.
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    const DWORD component = (m_dwParentID & OBJECT_ID_COMPONENT_MASK) >> 16;
    return MakeObjectID(designVersion, component, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PORTS);
}

CString CDS_PortMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

int CDS_PortMgr::GetMaxNumber()
{
    return kMaxPortNumber;
}

DWORD CDS_PortMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

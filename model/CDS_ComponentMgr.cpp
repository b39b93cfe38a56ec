#include "model/CDS_ComponentMgr.h"

#include "framework/CDS_Component.h"
#include "framework/CDS_LayoutObject.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_PortFanout.h"
#include "framework/ICIDF.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IFanoutInputPort.h"
#include "framework/ILayoutObject.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_Layout.h"
#include "model/CDS_LinkInfo.h"
#include "model/IRelayPort.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CDC.h"

#include <cassert>

IMPLEMENT_DYNCREATE(CDS_ComponentMgr, CExtObjectMgr)

namespace {

// The layout pen among the drawing objects every sheet shares.
constexpr int kLayoutPenResource = 3;
constexpr int kMaxObjectNumber = 4095;

// Listed objects are reached by cast rather than QueryInterface: an object a list merely borrows
// may hold no reference, and releasing a queried answer would delete it.
ILayoutObject* LayoutObjectOf(IExtObject* object)
{
    return dynamic_cast<ILayoutObject*>(object);
}

IComponent* ComponentOf(IExtObject* object)
{
    return dynamic_cast<IComponent*>(object);
}

// Components copy themselves with no reference, as Clone of the plug-in contract does; a drawing
// object's copy comes with the one reference every new drawing object is made with.
bool CopyComesWithReference(IExtObject* copy)
{
    return ComponentOf(copy) == nullptr;
}

template <typename Visit>
void ForEachPort(IComponent* component, Visit visit)
{
    IExtObjectMgr* ports = component->GetPorts();
    if (ports == nullptr)
        return;
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;) {
        if (IPort* port = vell::QueryBorrowed<IPort>(ports->GetNext(position), IID_IPort))
            visit(port);
    }
}

// Only for listed objects, whose list holds a reference: the interface has no class to cast to.
bool HasComponentWindow(IExtObject* object)
{
    return vell::QueryBorrowed<IUnknown>(object, IID_IComponentWindow) != nullptr;
}

// A component with a window of its own leaves the main frame's docking bars before the list lets
// go of it.
void RemoveDockingWindow(IExtObject* object)
{
    IUnknown* window = nullptr;
    if (FAILED(object->QueryInterface(IID_IComponentWindow, reinterpret_cast<void**>(&window))) || !window)
        return;
    const vell::AppServices& services = vell::GetAppServices();
    if (services.removeDockerView)
        services.removeDockerView(window);
    window->Release();
}

CRect NormalizedRect(CRect rect)
{
    rect.NormalizeRect();
    return rect;
}

bool LiesWithin(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// Measures a port by its box on the layout.
RECT OuterBox(IPort* port)
{
    RECT box{};
    port->CalcRect(&box);
    return box;
}

// Measures a relay port by its box on the border of the inner sheet, any other by its box on the
// layout.
RECT InnerBox(IPort* port)
{
    IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort);
    if (relay == nullptr)
        return OuterBox(port);
    RECT box{};
    relay->GetInnerRect(&box);
    return box;
}

void AppendPortsInRect(IComponent* component, const CRect& rect, CPtrList& ports, RECT (*measure)(IPort*))
{
    ForEachPort(component, [&](IPort* port) {
        const RECT box = measure(port);
        CRect united;
        united.UnionRect(&box, &rect);
        if (!CRect(box).IsRectEmpty() && united != rect)
            return;
        IExtObject* asObject = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
        if (asObject != nullptr)
            ports.AddTail(static_cast<CObject*>(asObject->GetObject()));
    });
}

// The record naming the output port whose monitor the fan-out input is attached to; false when the
// input is not attached or the monitored port cannot be named.
bool FanoutLink(IExtObject* child, IPort* port, SLink& link)
{
    auto* input = vell::QueryBorrowed<IFanoutInputPort>(port, IID_IFanoutInputPort);
    if (input == nullptr || input->GetFanout() == nullptr)
        return false;
    IPort* monitored = vell::QueryBorrowed<IPort>(input->GetFanout()->GetOwner(), IID_IPort);
    if (monitored == nullptr || monitored->GetOwner() == nullptr)
        return false;
    link = {child->GetNumber(), port->GetPortNumber(), monitored->GetOwner()->GetNumber(),
            monitored->GetPortNumber(), 1, 1};
    return true;
}

bool ConnectionLink(IExtObject* child, IPort* port, SLink& link)
{
    IPort* connected = port->GetConnectedPort();
    if (connected == nullptr || connected->GetOwner() == nullptr)
        return false;
    link = {child->GetNumber(), port->GetPortNumber(), connected->GetOwner()->GetNumber(),
            connected->GetPortNumber(), 1, 0};
    return true;
}

void AttachFanout(IPort* input, IPort* output)
{
    auto* fanoutInput = vell::QueryBorrowed<IFanoutInputPort>(input, IID_IFanoutInputPort);
    auto* outputPort = vell::QueryBorrowed<IOutputPort>(output, IID_IOutputPort);
    if (fanoutInput != nullptr && outputPort != nullptr)
        outputPort->AttachInput(fanoutInput);
}

// Object entry names.
struct EntryNames {
    CString library;
    CString component;
    CString classId;
};

EntryNames NamesOf(IExtObject* object)
{
    if (IComponent* component = ComponentOf(object)) {
        CLSID clsid = GUID_NULL;
        if (IComponentProperties* properties = component->GetComponentProperties())
            properties->GetCLSID(&clsid);
        return {component->GetLibraryName(), component->GetComponentName(), vell::GuidToString(clsid)};
    }
    ILayoutObject* layoutObject = LayoutObjectOf(object);
    assert(layoutObject && "every object placed on a sheet is a layout object");
    return {layoutObject->GetLibraryName(), layoutObject->GetTypeName(),
            vell::GuidToString(layoutObject->GetTypeGUID())};
}

// A new object for the entry, holding one reference, and whether it is a user component that the
// catalogue lacks. The entry gives no length by which an object that cannot be made could be
// skipped, so the rest of the record could not be read: that raises the archive exception.
IExtObject* CreateForEntry(const EntryNames& names, CArchive& ar, bool& registerAsUserComponent)
{
    registerAsUserComponent = false;
    CLSID clsid = GUID_NULL;
    if (!vell::GuidFromString(names.classId, clsid))
        ThrowCorruptArchive(ar, "component list: class id '" + names.classId + "' is not a GUID");

    if (clsid == IID_ILayoutObject) {
        IExtObject* drawing = CDS_LayoutObject::CreateByKind(clsid, names.library);
        if (drawing == nullptr)
            ThrowCorruptArchive(ar, "component list: unknown drawing object of '" + names.library + "'");
        return drawing;
    }

    // A user component is made as its base type; its own record turns it into the user component.
    const bool registeredAsNamed = names.library == names.component
        || CDS_ComponentRegistration::FindByCLSID(clsid, names.component) != nullptr;
    IExtObject* component = CDS_ComponentRegistration::CreateComponent(clsid, names.library);
    if (component == nullptr)
        ThrowCorruptArchive(ar, "component list: component '" + names.component + "' of library '" + names.library
                                    + "' cannot be made");
    component->AddRef();
    registerAsUserComponent = !registeredAsNamed;
    return component;
}

} // namespace

CDS_ComponentMgr::CDS_ComponentMgr() : CExtObjectMgr(Ownership::Releases, RemoveDockingWindow)
{
}

void CDS_ComponentMgr::ResetComponents()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (IComponent* component = ComponentOf(GetNext(position)))
            component->UpdateResults();
    }
}

void CDS_ComponentMgr::GetPortsInRect(CRect rect, CPtrList& ports)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (IComponent* component = ComponentOf(GetNext(position)))
            AppendPortsInRect(component, rect, ports, OuterBox);
    }
}

void CDS_ComponentMgr::GetRelayPortsInRect(CRect rect, CPtrList& ports)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (IComponent* component = ComponentOf(GetNext(position)))
            AppendPortsInRect(component, rect, ports, InnerBox);
    }
}

IPort* CDS_ComponentMgr::HitTestPort(CPoint point)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IComponent* component = ComponentOf(GetNext(position));
        if (component == nullptr)
            continue;
        if (IPort* port = component->GetPortAtPoint(point))
            return port;
    }
    return nullptr;
}

void CDS_ComponentMgr::Draw(CDC* dc)
{
    const vell::AppServices& services = vell::GetAppServices();
    CGdiObject* pen = services.getResource ? services.getResource(kLayoutPenResource) : nullptr;
    CGdiObject* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    // Each link is measured by both its components and drawn by one: routed once for all three.
    const CDS_Link::RoutePass routes;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (ILayoutObject* object = LayoutObjectOf(GetNext(position)))
            object->Draw(dc);
    }
    if (previous != nullptr)
        dc->SelectObject(previous);
}

void CDS_ComponentMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i) {
        auto* component = new CDS_Component;
        // The list holds the reference.
        component->AddRef();
        AddHead(static_cast<IExtObject*>(static_cast<CExtObject*>(component)));
    }
}

void CDS_ComponentMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CExtObject::Serialize(ar);
        SerializeVersion(ar);
        ar << static_cast<LONG>(CExtObjectMgr::GetCount());
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            IExtObject* object = GetNext(position);
            const EntryNames names = NamesOf(object);
            ar << names.library << names.component << names.classId;
            object->Serialize(&ar);
        }
        CDS_LinkInfo links;
        CaptureLinks(&links);
        links.Serialize(ar);
        return;
    }

    // The objects read take the place of those listed, which nothing else holds for the list.
    ReleaseAll();
    CExtObject::Serialize(ar);
    SerializeVersion(ar);
    LONG count = 0;
    ar >> count;
    if (count < 0)
        ThrowCorruptArchive(ar, CorruptCount("component list", count));
    for (LONG read = 0; read < count; ++read) {
        EntryNames names;
        ar >> names.library >> names.component >> names.classId;
        bool registerAsUserComponent = false;
        IExtObject* object = CreateForEntry(names, ar, registerAsUserComponent);
        // Objects listed so far stay with the list; the one being read is not listed yet.
        try {
            object->Serialize(&ar);
        } catch (...) {
            object->Release();
            throw;
        }
        AddTailObject(object->GetObject());
        if (registerAsUserComponent) {
            CLSID clsid = GUID_NULL;
            vell::GuidFromString(names.classId, clsid);
            CDS_ComponentRegistration::AddUserComponent(clsid, names.component, object, "");
        }
    }
    CDS_LinkInfo links;
    links.Serialize(ar);
    RestoreLinks(&links);
}

IExtObject* CDS_ComponentMgr::Clone()
{
    auto* copy = new CDS_ComponentMgr;
    copy->CopyFrom(*this);
    return static_cast<IExtObject*>(copy);
}

CString CDS_ComponentMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

int CDS_ComponentMgr::GetMaxNumber()
{
    return kMaxObjectNumber;
}

DWORD CDS_ComponentMgr::GetIDFieldMask()
{
    return OBJECT_ID_COMPONENT_MASK;
}

POSITION CDS_ComponentMgr::RemoveObject(IExtObject* child)
{
    // This list's own position, even where a layout answers Find for another sheet.
    const POSITION position = CExtObjectMgr::Find(child);
    if (position != nullptr)
        CExtObjectMgr::RemoveAt(position);
    return position;
}

IExtObject* CDS_ComponentMgr::HitTest(CPoint point)
{
    for (POSITION position = GetTailPosition(); position != nullptr;) {
        IExtObject* object = GetPrev(position);
        ILayoutObject* layoutObject = LayoutObjectOf(object);
        if (layoutObject != nullptr && NormalizedRect(layoutObject->GetRect()).PtInRect(point))
            return object;
    }
    return nullptr;
}

BOOL CDS_ComponentMgr::SelectInRect(CRect rect, CDS_Layout* layout)
{
    rect.NormalizeRect();
    for (POSITION position = layout->GetActiveHeadPosition(); position != nullptr;) {
        IExtObject* object = layout->GetActiveNext(position);
        ILayoutObject* layoutObject = LayoutObjectOf(object);
        if (layoutObject != nullptr && LiesWithin(NormalizedRect(layoutObject->GetRect()), rect))
            AddTail(object);
    }
    return IsEmpty();
}

void CDS_ComponentMgr::GetBoundingRect(CRect& rect)
{
    rect.SetRectEmpty();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (ILayoutObject* object = LayoutObjectOf(GetNext(position))) {
            const CRect normalized = NormalizedRect(object->GetRect());
            rect.UnionRect(&rect, &normalized);
        }
    }
}

void CDS_ComponentMgr::GetInvalidRect(CRect& rect)
{
    rect.SetRectEmpty();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (ILayoutObject* object = LayoutObjectOf(GetNext(position))) {
            const CRect bounds = object->GetBoundingRect();
            rect.UnionRect(&rect, &bounds);
        }
    }
    if (!rect.IsRectNull())
        rect.InflateRect(2, 2);
}

void CDS_ComponentMgr::ReleaseAll()
{
    ReleaseChildren();
}

void CDS_ComponentMgr::CopyFrom(CDS_ComponentMgr& other)
{
    if (&other == this)
        return;
    ReleaseAll();
    CloneChildrenFrom(other);
    // The list holds exactly one reference of each copy.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IExtObject* copy = GetNext(position);
        if (!CopyComesWithReference(copy))
            copy->AddRef();
    }
    CDS_LinkInfo links;
    other.CaptureLinks(&links);
    RestoreLinks(&links);
}

void CDS_ComponentMgr::ShareFrom(CDS_ComponentMgr& other)
{
    if (&other == this)
        return;
    ReleaseAll();
    AddChildrenFrom(other);
    CDS_LinkInfo links;
    other.CaptureLinks(&links);
    RestoreLinks(&links);
}

void CDS_ComponentMgr::CaptureLinks(CDS_LinkInfo* links)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IExtObject* child = GetNext(position);
        IComponent* component = ComponentOf(child);
        if (component == nullptr)
            continue;
        const bool visualizer = HasComponentWindow(child);
        ForEachPort(component, [&](IPort* port) {
            SLink link;
            if (visualizer ? FanoutLink(child, port, link) : ConnectionLink(child, port, link))
                links->Add(link);
        });
    }
}

void CDS_ComponentMgr::IndexByNumber(NumberIndex& index)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IExtObject* child = GetNext(position);
        index.try_emplace(child->GetNumber(), child);
    }
}

BOOL CDS_ComponentMgr::RestoreLinks(CDS_LinkInfo* links)
{
    NumberIndex index;
    IndexByNumber(index);
    const auto find = [&index](int number) -> IExtObject* {
        const auto found = index.find(number);
        return found != index.end() ? found->second : nullptr;
    };
    BOOL result = TRUE;
    const CDS_LinkInfo::LinkList& records = links->GetLinks();
    for (POSITION position = records.GetHeadPosition(); position != nullptr;) {
        const SLink* link = records.GetNext(position);
        IComponent* first = ComponentOf(find(link->firstNumber));
        IComponent* second = ComponentOf(find(link->secondNumber));
        IPort* firstPort = first != nullptr ? first->GetPortByNumber(link->firstPort) : nullptr;
        IPort* secondPort = second != nullptr ? second->GetPortByNumber(link->secondPort) : nullptr;
        if (firstPort == nullptr || secondPort == nullptr) {
            result = FALSE;
            continue;
        }
        if (link->fanoutFlag == 0) {
            firstPort->Connect(secondPort, TRUE);
        } else if (link->fanoutFlag == 1) {
            AttachFanout(firstPort, secondPort);
            AttachFanout(secondPort, firstPort);
        }
    }
    return result;
}

void CDS_ComponentMgr::SetCalculationWindow(HWND window)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (auto* calculation = dynamic_cast<ICIDF*>(GetNext(position)))
            calculation->SetNotifyWindow(window);
    }
}

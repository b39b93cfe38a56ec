/*
 * Implements a component that holds an inner layout sheet and relay ports that carry signals
 * between the outside and the inner sheet's ports. System manager, iteration, window and parent
 * settings are passed on to the inner sheet, and calculation schedules the inner components,
 * recursing through nested subsystems. Drawing, hit testing and link queries switch on m_bEntered
 * between the block seen from outside and the opened inner sheet. Relay pairings travel as link
 * records naming this subsystem's number. They are captured from live partners and restored after
 * the inner sheet exists, whether in a copy, a load or a link restore.
 */
#include "model/CDS_Subsystem.h"

#include "framework/CDS_Link.h"
#include "framework/CDS_PortFanout.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/EntryCount.h"
#include "framework/IOutputPort.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_LinkInfo.h"
#include "model/CDS_RelayInputPort.h"
#include "model/CDS_RelayOutputPort.h"
#include "model/CDS_SystemManager.h"
#include "model/IRelayPort.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CDC.h"

#include <memory>

IMPLEMENT_DYNAMIC(CDS_Subsystem, CDS_Component)

namespace {

// The control type of the subsystem's two parameters.
constexpr int kParameterControlType = 1;
// Every stored port is at least its kind and its version string's length byte.
constexpr ULONGLONG kSmallestPortEntry = 3;

// Borrowed pointer; null for a port that is not a relay port.
IRelayPort* RelayOf(IPort* port)
{
    return vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort);
}

bool IsRelayInput(IPort* port)
{
    return vell::QueryBorrowed<IUnknown>(port, IID_IRelayInputPort) != nullptr;
}

// Listed objects are reached by cast: an object a list merely borrows may hold no reference.
ISubsystem* SubsystemOf(IExtObject* object)
{
    return dynamic_cast<ISubsystem*>(object);
}

bool IsSameObject(IExtObject* a, IExtObject* b)
{
    // Compares the objects behind the interfaces, so two pointers to one object count as the same;
    // a null on either side is never the same.
    return a != nullptr && b != nullptr && a->GetObject() == b->GetObject();
}

// A port's connected end: free when it is not connected, or connected to `expected` already.
bool IsFreeFor(IPort* connected, IPort* expected)
{
    return connected == nullptr || connected == expected;
}

} // namespace

CDS_Subsystem::CDS_Subsystem()
{
    // The owner link lets the inner sheet reach this subsystem.
    m_InnerLayout.SetLayoutSize(InnerSheetSize, InnerSheetSize);
    m_InnerLayout.SetOwnerSubsystem(this);
    static_cast<ILayoutObject*>(this)->SetRect(CRect(0, 0, BlockSize, BlockSize), TRUE);
    // Every subsystem, prototype and clone alike, gets its two parameters here, before any copy or
    // load fills them.
    CDS_Subsystem::CreateParameters();
}

CDS_Subsystem::~CDS_Subsystem()
{
    // The inner ports paired with the relay ports go with the inner layout, before the relay ports,
    // which would otherwise reach them to unpair when they go.
    UnpairRelayPorts();
}

std::unique_ptr<CDS_ComponentProperties> CDS_Subsystem::RegisterBuiltInType()
{
    auto entry = std::make_unique<CDS_ComponentProperties>();
    entry->SetName(RegistrationName);
    entry->SetTypeName(TypeName);
    entry->SetMakerName(MakerName);
    entry->SetMakerInfo(MakerName);
    entry->SetVersion(TypeVersion);
    if (const auto& loadIcon = vell::GetAppServices().loadIcon)
        entry->SetIcon(loadIcon(IDI_SUBSYSTEM));

    auto* prototype = new CDS_Subsystem;
    // The prototype keeps a plain pointer to the entry that the caller receives and owns.
    prototype->SetPropertiesPtr(entry.get());
    IExtObject* object = prototype;
    // The registration's reference.
    object->AddRef();
    CLSID clsid = GUID_NULL;
    entry->GetCLSID(&clsid);
    if (!CDS_ComponentRegistration::Register(clsid, entry->GetName(), object, entry->GetLibraryName())) {
        // Drops the reference taken above for the registration that did not happen.
        object->Release();
        return nullptr;
    }
    return entry;
}

template <typename Visit>
void CDS_Subsystem::ForEachRelayPort(Visit visit)
{
    IExtObjectMgr& ports = m_PortMgr;
    for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
        IPort* port = vell::QueryBorrowed<IPort>(ports.GetNext(position), IID_IPort);
        if (IRelayPort* relay = RelayOf(port))
            visit(port, relay);
    }
}

// --- Ports -------------------------------------------------------------------------------------

DWORD CDS_Subsystem::AddPort(LONG side, double position, CString name, LONG kind)
{
    // Plain input and output kinds go through AddPortOfKind. Relay kinds build a relay port that
    // is listed here, and any other kind adds nothing and returns 0. Every port accepts any
    // signal.
    switch (kind) {
    case SUBSYSTEM_PORT_INPUT:
    case SUBSYSTEM_PORT_OUTPUT:
        return AddPortOfKind(side, position, name, kind == SUBSYSTEM_PORT_INPUT, GUID_AnySignal);
    case SUBSYSTEM_PORT_RELAY_INPUT:
    case SUBSYSTEM_PORT_RELAY_OUTPUT:
        break;
    default:
        return 0;
    }
    IExtObject* owner = this;
    CDS_Port* port = kind == SUBSYSTEM_PORT_RELAY_INPUT ? static_cast<CDS_Port*>(new CDS_RelayInputPort(owner))
                                                        : static_cast<CDS_Port*>(new CDS_RelayOutputPort(owner));
    return ListNewPort(port, side, position, name, GUID_AnySignal);
}

// Takes a relay or plain port of this subsystem off the list without deleting it, first undoing
// every pairing and connection so no other port keeps a pointer to it. Returns its list index for
// ReattachRelayPort, or -1 when the port is not ours.
int CDS_Subsystem::DetachRelayPort(IPort* port)
{
    IExtObject* object = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
    IExtObjectMgr& ports = m_PortMgr;
    // Only a port of this subsystem is taken off: anything else is not ours.
    if (object == nullptr || ports.Find(object) == nullptr)
        return -1;
    int index = 0;
    // The index is read before Remove, so it names the place the port held.
    ports.FindIndexByID(object->GetID(), index);
    if (IRelayPort* relay = RelayOf(port)) {
        IRelayPort* partnerRelay = relay->GetPartnerRelay();
        // When the partner is another relay port that points back, only that side's partner is
        // cleared. Otherwise the partner is an inner port whose connected port was set to this
        // relay, and that connection is cleared instead.
        if (partnerRelay != nullptr && partnerRelay->GetPartner() == port)
            partnerRelay->SetPartner(nullptr);
        else if (IPort* partner = relay->GetPartner())
            partner->SetConnectedPort(nullptr);
        relay->SetPartner(nullptr);
    }
    if (IPort* connected = port->GetConnectedPort())
        connected->SetConnectedPort(nullptr);
    port->SetConnectedPort(nullptr);
    IOutputPort* output = vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
    if (CDS_PortFanout* monitor = output != nullptr ? output->GetFanout() : nullptr)
        monitor->DisconnectAll();
    // Remove only unlists the object; it stays alive for reattaching or deleting.
    ports.Remove(object);
    return index;
}

// Puts a detached port back at the index DetachRelayPort returned; the pairings and connections
// cleared on detach are not restored. FALSE when the port is listed already or its number is
// taken.
BOOL CDS_Subsystem::ReattachRelayPort(IPort* port, int index)
{
    IExtObject* object = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
    IExtObjectMgr& ports = m_PortMgr;
    // A port made while this one was off may carry its number: two ports of one number would
    // mix up every link record that names it.
    if (object == nullptr || ports.Find(object) != nullptr || ports.FindByNumber(object->GetNumber()) != nullptr)
        return FALSE;
    ports.InsertBefore(index, object);
    return TRUE;
}

// Nothing is deleted when the port was not ours.
void CDS_Subsystem::RemoveRelayPort(IPort* port)
{
    // Ports count no references, so the manager's release would keep it: it is deleted here.
    if (DetachRelayPort(port) >= 0)
        delete vell::QueryBorrowed<IExtObject>(port, IID_IExtObject)->GetObject();
}

void CDS_Subsystem::UnpairRelayPorts()
{
    ForEachRelayPort([](IPort*, IRelayPort* relay) { relay->Unpair(); });
}

IPort* CDS_Subsystem::HitTest(POINT point)
{
    // Inner sheet ports are tried first, whether or not the subsystem is entered.
    if (IPort* inner = m_InnerLayout.HitTestPort(point))
        return inner;
    IExtObjectMgr& ports = m_PortMgr;
    for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
        IPort* port = vell::QueryBorrowed<IPort>(ports.GetNext(position), IID_IPort);
        if (port == nullptr)
            continue;
        RECT box{};
        // Outside, every port is hit by its own rectangle; entered, only relay ports count, by
        // their inner rectangle.
        if (!m_bEntered) {
            port->CalcRect(&box);
        } else {
            IRelayPort* relay = RelayOf(port);
            if (relay == nullptr)
                continue;
            relay->GetInnerRect(&box);
        }
        if (CRect(box).PtInRect(point))
            return port;
    }
    return nullptr;
}

// --- Settings passed inward --------------------------------------------------------------------

void CDS_Subsystem::SetSystemManager(ISystemManager* systemManager)
{
    CDS_Component::SetSystemManager(systemManager);
    static_cast<IExtObject&>(m_InnerLayout).SetSystemManager(systemManager);
}

void CDS_Subsystem::SetIterationCount(int count)
{
    CDS_Component::SetIterationCount(count);
    static_cast<IExtObject&>(m_InnerLayout).SetIterationCount(count);
}

void CDS_Subsystem::SetCurrentIteration(int iteration)
{
    CDS_Component::SetCurrentIteration(iteration);
    static_cast<IExtObject&>(m_InnerLayout).SetCurrentIteration(iteration);
}

void CDS_Subsystem::SetParentID(DWORD id)
{
    CDS_Component::SetParentID(id);
    // The inner sheet's parent is this subsystem's own identifier, not the id passed in.
    m_InnerLayout.SetParentID(GetID());
}

void CDS_Subsystem::SetNotifyWindow(HWND window)
{
    CDS_Component::SetNotifyWindow(window);
    m_InnerLayout.SetCalculationWindow(window);
}

BOOL CDS_Subsystem::IsNumberUsed(int n)
{
    if (CDS_Component::IsNumberUsed(n))
        return TRUE;
    // Walks every inner object, not only active ones; nested subsystems search their own sheets in
    // turn.
    for (POSITION position = m_InnerLayout.GetHeadPosition(); position != nullptr;) {
        if (m_InnerLayout.GetNext(position)->IsNumberUsed(n))
            return TRUE;
    }
    return FALSE;
}

// --- Identity and copies -----------------------------------------------------------------------

HRESULT CDS_Subsystem::QueryInterface(REFIID riid, void** ppvObject)
{
    // ISubsystem is answered here first; any other interface goes to the component, and a failure
    // there leaves a null pointer and E_NOINTERFACE.
    if (const auto answer = vell::AnswerOwnInterface<ISubsystem>(this, riid, ppvObject, IID_ISubsystem, true))
        return *answer;
    const HRESULT result = CDS_Component::QueryInterface(riid, ppvObject);
    if (FAILED(result)) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    return result;
}

IExtObject* CDS_Subsystem::Clone()
{
    auto* copy = new CDS_Subsystem;
    // The new object already has its parameters from the constructor; CopyFrom fills their fields.
    copy->CopyFrom(*this);
    return static_cast<IExtObject*>(copy);
}

CDS_Subsystem& CDS_Subsystem::CopyFrom(CDS_Subsystem& source)
{
    // Copying onto itself would capture and restore pairs against its own half-copied state.
    if (&source == this)
        return *this;
    CDS_Component::CopyFrom(source);
    m_bUseImage = source.m_bUseImage;
    m_bImageLoaded = source.m_bImageLoaded;
    // The bitmap is copied only when the source has one loaded; otherwise any picture this object
    // had is dropped.
    if (source.m_bImageLoaded)
        m_Image.CopyFrom(nullptr, &source.m_Image);
    else
        m_Image.DeleteObject();
    // The "Filename" parameter shows the field: a copy without it would name no picture.
    m_strImageFileName = source.m_strImageFileName;
    m_InnerLayout.CopyFrom(source.m_InnerLayout);
    // Source partners are the source's own objects, so pairings pass by number and are looked up
    // again in the copied sheet and ports. They resolve only where those copies keep the source's
    // numbers.
    CDS_LinkInfo pairs;
    source.CaptureRelayPairs(&pairs);
    RestoreRelayPairs(&pairs);
    return *this;
}

ISubsystem* CDS_Subsystem::FindSubsystemOf(DWORD id)
{
    // Only active inner objects are searched. The subsystem that directly holds the id answers,
    // and nested subsystems are searched depth first.
    for (POSITION position = m_InnerLayout.GetActiveHeadPosition(); position != nullptr;) {
        IExtObject* object = m_InnerLayout.GetActiveNext(position);
        if (object->GetID() == id)
            return this;
        if (ISubsystem* inner = SubsystemOf(object)) {
            if (ISubsystem* found = inner->FindSubsystemOf(id))
                return found;
        }
    }
    return nullptr;
}

ISubsystem* CDS_Subsystem::FindSubsystemOfStored(DWORD)
{
    // The undo manager keeps no stored objects to search.
    return nullptr;
}

CDS_SystemManager* CDS_Subsystem::GetDocumentSystemManager()
{
    return GetActiveSystemManager();
}

void CDS_Subsystem::CloseLayoutPages()
{
    // Nested subsystems close their pages first, so the deepest pages go before this one.
    for (POSITION position = m_InnerLayout.GetHeadPosition(); position != nullptr;) {
        if (ISubsystem* inner = SubsystemOf(m_InnerLayout.GetNext(position)))
            inner->CloseLayoutPages();
    }
    CDS_SystemManager* systemManager = GetDocumentSystemManager();
    if (IChildFrameSink* childFrame = systemManager != nullptr ? systemManager->GetActiveChildFrame() : nullptr)
        childFrame->CloseSubsystemLayout(this);
}

// --- Parameters --------------------------------------------------------------------------------

void CDS_Subsystem::CreateParameters()
{
    m_ParameterMgr.EnableCategories(TRUE);
    // "UseImage" is a plain boolean, while "Filename" is a file field that uses the image filter.
    if (IParameter* useImage = AddBooleanParameter(&m_bUseImage, UseImageParameter, ParameterCategory)) {
        useImage->SetFileName(FALSE);
        useImage->SetControlType(kParameterControlType);
    }
    if (IParameter* fileName = AddStringParameter(&m_strImageFileName, FilenameParameter, ParameterCategory)) {
        fileName->SetFileName(TRUE);
        fileName->SetFileFilter(ImageFileFilter);
        fileName->SetControlType(kParameterControlType);
    }
}

BOOL CDS_Subsystem::ApplyParameterRecord(PARAMETER record, CString* message, LONG* status)
{
    // The record is this function's own copy, so a name put back by ApplyImageFileName is what the
    // component then applies.
    if (record.m_strName == FilenameParameter)
        ApplyImageFileName(record, message, status);
    return CDS_Component::ApplyParameterRecord(record, message, status);
}

void CDS_Subsystem::ApplyImageFileName(PARAMETER& record, CString* message, LONG* status)
{
    // The record names the file now chosen; the stored name is still the one chosen before, so the
    // decision goes by the record.
    if (record.m_strValue.IsEmpty()) {
        // An empty name drops the picture whether or not UseImage is set.
        m_Image.DeleteObject();
        m_bImageLoaded = FALSE;
        return;
    }
    // With UseImage off, a new name is only stored by the component, and no picture is loaded.
    if (!m_bUseImage)
        return;
    CExtBitmap picture;
    if (!picture.LoadFromFile(record.m_strValue)) {
        if (message != nullptr)
            *message = TextInvalidFile;
        if (status != nullptr)
            *status = InvalidFileStatus;
        // The record applied next puts the previous name back.
        record.m_strValue = m_strImageFileName;
        m_strImageFileName = "";
        return;
    }
    m_Image.CopyFrom(nullptr, &picture);
    m_bUseImage = TRUE;
    m_bImageLoaded = TRUE;
}

void CDS_Subsystem::PurgeUnusedCategories()
{
    m_ParameterMgr.RemoveEmptyCategories();
}

// --- Calculation -------------------------------------------------------------------------------

void CDS_Subsystem::AddCalculableComponents(CDS_CalculationScheduler* scheduler)
{
    for (POSITION position = m_InnerLayout.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = m_InnerLayout.GetNext(position);
        // A nested subsystem is never scheduled itself; only the calculable components inside it
        // are. Every inner object is walked, active or not.
        if (ISubsystem* inner = SubsystemOf(object)) {
            inner->AddCalculableComponents(scheduler);
            continue;
        }
        // The scheduler holds the plain pointer; the sheet holds the reference.
        if (ICIDF* component = vell::QueryBorrowed<ICIDF>(object, IID_ICIDF))
            scheduler->AddComponent(component);
    }
}

void CDS_Subsystem::UpdateResults()
{
    CDS_Component::UpdateResults();
    // The inner components are reset after this block's results are updated.
    m_InnerLayout.ResetComponents();
}

// --- Drawing and links -------------------------------------------------------------------------

CRect CDS_Subsystem::GetRect()
{
    // An entered subsystem takes no room on the outer sheet.
    return m_bEntered ? CRect(0, 0, 0, 0) : CDS_Component::GetRect();
}

void CDS_Subsystem::Draw(CDC* dc)
{
    if (dc == nullptr)
        return;
    if (!m_bEntered) {
        CDS_Component::Draw(dc);
        if (m_bUseImage)
            DrawImage(dc);
        return;
    }
    // Inside, the inner sheet is drawn and then every port of this subsystem over it.
    m_InnerLayout.Draw(dc);
    IExtObjectMgr& ports = m_PortMgr;
    for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
        if (IPort* port = vell::QueryBorrowed<IPort>(ports.GetNext(position), IID_IPort))
            port->Draw(dc);
    }
}

void CDS_Subsystem::DrawImage(CDC* dc)
{
    if (!m_bImageLoaded)
        return;
    // The picture fills the block's rectangle, with a focus rectangle drawn on top.
    m_Image.StretchTo(dc, m_rect, SRCCOPY);
    dc->DrawFocusRect(&m_rect);
}

IPort* CDS_Subsystem::HitTestPortLink(POINT point)
{
    // Outside, the relay input ports own the links that reach the block; inside, the relay output
    // ports own the links from the inner ports.
    const bool wantInput = !m_bEntered;
    IPort* found = nullptr;
    ForEachRelayPort([&](IPort* port, IRelayPort*) {
        CDS_Link* link = port->GetLink();
        if (found == nullptr && IsRelayInput(port) == wantInput && link != nullptr && link->HitTest(point))
            found = port;
    });
    // Outside, only relay input links count; inside, a miss on the relay output links falls to the
    // inner sheet's links.
    if (found != nullptr || !m_bEntered)
        return found;
    return m_InnerLayout.HitTestLink(point);
}

CRect CDS_Subsystem::GetLinksRect(BOOL select)
{
    CRect bounds(0, 0, 0, 0);
    if (m_bEntered)
        m_InnerLayout.GetLinksRect(bounds, select);
    const bool wantInput = !m_bEntered;
    ForEachRelayPort([&](IPort* port, IRelayPort*) {
        CDS_Link* link = port->GetLink();
        if (IsRelayInput(port) != wantInput || link == nullptr)
            return;
        // The bounds come from links that were selected before this call, and each link's
        // selection is then set to `select`. Entered, the inner sheet's links add to the bounds
        // first.
        if (link->IsSelected()) {
            RECT box{};
            port->GetBoundingRect(&box);
            bounds.UnionRect(&bounds, &box);
        }
        link->SetSelected(select);
    });
    return bounds;
}

BOOL CDS_Subsystem::HasSelectedLink()
{
    if (CDS_Component::HasSelectedLink())
        return TRUE;
    // Inner links count only while the subsystem is entered.
    return m_bEntered ? m_InnerLayout.HasSelectedLink() : FALSE;
}

void CDS_Subsystem::RefreshLinks()
{
    CDS_Component::RefreshLinks();
    // Only active inner components refresh.
    for (POSITION position = m_InnerLayout.GetActiveHeadPosition(); position != nullptr;) {
        if (auto* component = dynamic_cast<IComponent*>(m_InnerLayout.GetActiveNext(position)))
            component->RefreshLinks();
    }
}

// --- Link records ------------------------------------------------------------------------------

void CDS_Subsystem::CaptureRelayPairs(CDS_LinkInfo* links)
{
    const LONG number = GetNumber();
    ForEachRelayPort([&](IPort* port, IRelayPort* relay) {
        IPort* partner = relay->GetPartner();
        IExtObject* partnerOwner = partner != nullptr ? partner->GetOwner() : nullptr;
        if (partnerOwner == nullptr)
            return;
        // Example: subsystem 7 with relay port 2 paired to port 1 of inner component 12 gives {7,
        // 2, 12, 1, 0, 0}. Two paired relay ports of 7 give two records, one from each side, such
        // as {7, 2, 7, 3} and {7, 3, 7, 2}.
        links->Add({number, port->GetPortNumber(), partnerOwner->GetNumber(), partner->GetPortNumber(), 0, 0});
    });
}

void CDS_Subsystem::CaptureLinks(CDS_LinkInfo* links)
{
    CaptureRelayPairs(links);
    // Relay pairings come before the inner sheet's links, in the order RestoreLinks expects.
    m_InnerLayout.CaptureLinks(links);
}

bool CDS_Subsystem::PairRelay(IPort* relayPort, IPort* partner)
{
    IRelayPort* relay = RelayOf(relayPort);
    if (relay == nullptr || partner == nullptr || partner == relayPort)
        return false;
    // Each side must be free or already joined to the other, so pairing the same two ports again
    // succeeds and changes nothing.
    if (!IsFreeFor(relay->GetPartner(), partner) || !IsFreeFor(partner->GetConnectedPort(), relayPort))
        return false;
    relay->SetPartner(partner);
    partner->SetConnectedPort(relayPort);
    return true;
}

bool CDS_Subsystem::RestoreRelayPair(const SLink& link)
{
    const LONG number = GetNumber();
    // Both numbers are this subsystem's, so both ports are its own, which means a relay-to-relay
    // pairing.
    if (link.firstNumber == number && link.secondNumber == number) {
        IPort* first = GetPortByNumber(link.firstPort);
        IPort* second = GetPortByNumber(link.secondPort);
        if (first == nullptr || second == nullptr)
            return false;
        IRelayPort* firstRelay = RelayOf(first);
        IRelayPort* secondRelay = RelayOf(second);
        // A record naming a plain port has nothing to pair and counts as restored.
        if (firstRelay == nullptr || secondRelay == nullptr)
            return true;
        // A port paired with itself would lead its signal reads round in a circle.
        if (first == second || !IsFreeFor(firstRelay->GetPartner(), second)
            || !IsFreeFor(secondRelay->GetPartner(), first))
            return false;
        // Both sides are set, so the second of the two records of a pair finds them joined and
        // succeeds through IsFreeFor.
        firstRelay->SetPartner(second);
        secondRelay->SetPartner(first);
        return true;
    }
    // Otherwise the side carrying this number is the relay port, and the other side names an inner
    // object and its port, found in the inner sheet by number.
    const bool relayFirst = link.firstNumber == number;
    const LONG relayPortNumber = relayFirst ? link.firstPort : link.secondPort;
    const LONG innerNumber = relayFirst ? link.secondNumber : link.firstNumber;
    const LONG innerPortNumber = relayFirst ? link.secondPort : link.firstPort;
    auto* inner = dynamic_cast<IComponent*>(m_InnerLayout.FindByNumber(innerNumber));
    IPort* partner = inner != nullptr ? inner->GetPortByNumber(innerPortNumber) : nullptr;
    return PairRelay(GetPortByNumber(relayPortNumber), partner);
}

BOOL CDS_Subsystem::RestoreRelayPairs(CDS_LinkInfo* links)
{
    const LONG number = GetNumber();
    BOOL result = TRUE;
    const CDS_LinkInfo::LinkList& records = links->GetLinks();
    for (POSITION position = records.GetHeadPosition(); position != nullptr;) {
        const SLink* link = records.GetNext(position);
        const bool namesThis = link->firstNumber == number || link->secondNumber == number;
        // A record not naming this subsystem counts as a failure, but the remaining records are
        // still tried.
        if (!namesThis || !RestoreRelayPair(*link))
            result = FALSE;
    }
    return result;
}

BOOL CDS_Subsystem::RestoreLinks(CDS_LinkInfo* links)
{
    const LONG number = GetNumber();
    BOOL result = TRUE;
    // Relay pairings first, as they were captured; the links inside then as the inner sheet restores
    // its own.
    CDS_LinkInfo innerLinks;
    const CDS_LinkInfo::LinkList& records = links->GetLinks();
    for (POSITION position = records.GetHeadPosition(); position != nullptr;) {
        const SLink* link = records.GetNext(position);
        // Records naming this subsystem are relay pairings. All others are handed on whole to the
        // inner sheet.
        if (link->firstNumber != number && link->secondNumber != number)
            innerLinks.Add(*link);
        else if (!RestoreRelayPair(*link))
            result = FALSE;
    }
    if (!m_InnerLayout.RestoreLinks(&innerLinks))
        result = FALSE;
    return result;
}

bool CDS_Subsystem::OwnsOrHolds(IPort* port)
{
    IExtObject* owner = port->GetOwner();
    if (owner == nullptr)
        return false;
    if (IsSameObject(owner, this))
        return true;
    // A number match alone could be a different object elsewhere in the project, so the object
    // found must be the owner itself.
    return IsSameObject(m_InnerLayout.FindByNumber(owner->GetNumber()), owner);
}

void CDS_Subsystem::ReconnectRelayPartners()
{
    CDS_SystemManager* systemManager = GetDocumentSystemManager();
    // Without a document system manager no identifier can be resolved, and nothing is paired.
    if (systemManager == nullptr)
        return;
    ForEachRelayPort([&](IPort* port, IRelayPort* relay) {
        IPort* partner = vell::QueryBorrowed<IPort>(systemManager->GetObjectFromID(relay->GetPartnerID()), IID_IPort);
        // An identifier read from a file may name any port of the project: only a port inside this
        // subsystem, or another relay port of it, can be a partner.
        if (partner == nullptr || partner == port || !OwnsOrHolds(partner))
            return;
        // A partner owned by an inner object is paired through PairRelay. A partner owned by this
        // subsystem is another relay port and is joined both ways under the same freedom checks.
        if (!IsSameObject(partner->GetOwner(), this)) {
            PairRelay(port, partner);
            return;
        }
        IRelayPort* partnerRelay = RelayOf(partner);
        if (partnerRelay == nullptr || !IsFreeFor(relay->GetPartner(), partner)
            || !IsFreeFor(partnerRelay->GetPartner(), port))
            return;
        relay->SetPartner(partner);
        partnerRelay->SetPartner(port);
    });
}

// --- Record ------------------------------------------------------------------------------------

void CDS_Subsystem::Serialize(CArchive& ar)
{
    // The layout object's part comes first in both directions.
    CDS_LayoutObject::Serialize(ar);
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CDS_Subsystem::Store(CArchive& ar)
{
    // Load reads these parts back in exactly this order.
    StoreRecordHead(ar);
    ar << m_bImageLoaded << m_bUseImage << m_strImageFileName;
    // Bitmap data follows only when the flag written before it is set.
    if (m_bImageLoaded)
        m_Image.Serialize(ar);
    m_GraphMgr.Serialize(ar);
    m_ResultMgr.Serialize(ar);
    StoreRelayPorts(ar);
    m_InnerLayout.Serialize(ar);
    CDS_LinkInfo pairs;
    // Pairings are captured from the live partners at store time, and they follow the inner sheet,
    // which Load needs first to resolve them.
    CaptureRelayPairs(&pairs);
    pairs.Serialize(ar);
    StoreParameterRecords(ar);
    m_ParameterMgr.Serialize(ar);
}

void CDS_Subsystem::StoreRelayPorts(CArchive& ar)
{
    CExtObject& portRecord = m_PortMgr;
    IExtObjectMgr& ports = m_PortMgr;
    // The port manager's own object part comes first, then its version string and a LONG count.
    // Each port follows with its kind word, which tells LoadRelayPorts which class to build.
    portRecord.CExtObject::Serialize(ar);
    ar << static_cast<IExtObject&>(m_PortMgr).GetVersion();
    ar << static_cast<LONG>(ports.GetCount());
    for (POSITION position = ports.GetHeadPosition(); position != nullptr;) {
        IExtObject* port = ports.GetNext(position);
        const bool input = vell::QueryBorrowed<IUnknown>(port, IID_IRelayInputPort) != nullptr;
        ar << static_cast<WORD>(input ? SUBSYSTEM_RECORD_RELAY_INPUT : SUBSYSTEM_RECORD_RELAY_OUTPUT);
        port->Serialize(&ar);
    }
}

void CDS_Subsystem::Load(CArchive& ar)
{
    LoadRecordHead(ar);
    BOOL imageLoaded = FALSE;
    ar >> imageLoaded >> m_bUseImage >> m_strImageFileName;
    // The picture flag is set only after the bitmap has been read, so an exception while reading
    // leaves it cleared.
    m_Image.DeleteObject();
    m_bImageLoaded = FALSE;
    if (imageLoaded) {
        m_Image.Serialize(ar);
        m_bImageLoaded = TRUE;
    }
    m_GraphMgr.Serialize(ar);
    m_ResultMgr.Serialize(ar);
    LoadRelayPorts(ar);

    m_InnerLayout.Serialize(ar);
    CDS_LinkInfo pairs;
    pairs.Serialize(ar);
    // Runs after the inner sheet is loaded, as inner partners are found in it by number.
    RestoreRelayPairs(&pairs);

    LoadParameterRecords(ar);
    m_ParameterMgr.Serialize(ar);
    // Runs once the parameter records and the parameter manager are read.
    BindLoadedParameters();
}

void CDS_Subsystem::LoadRelayPorts(CArchive& ar)
{
    CExtObject& portRecord = m_PortMgr;
    portRecord.CExtObject::Serialize(ar);
    CString portsVersion;
    ar >> portsVersion;
    static_cast<IExtObject&>(m_PortMgr).SetLoadedVersion(portsVersion);
    // kSmallestPortEntry gives the fewest bytes one entry takes, for the count check.
    const LONG count = ReadEntryCount(ar, "subsystem port list", kSmallestPortEntry);
    // Ports this object had are let go of before they go: they may be paired or wired.
    UnpairRelayPorts();
    // Connections go before the ports are deleted.
    m_PortMgr.DisconnectAll();
    m_PortMgr.DeleteAll();
    for (LONG i = 0; i < count; ++i) {
        WORD kind = 0;
        ar >> kind;
        IExtObject* owner = m_PortMgr.GetOwner();
        // Any kind word other than relay input builds a relay output port.
        CDS_Port* port = kind == SUBSYSTEM_RECORD_RELAY_INPUT ? static_cast<CDS_Port*>(new CDS_RelayInputPort(owner))
                                                              : static_cast<CDS_Port*>(new CDS_RelayOutputPort(owner));
        // First, not last: a load gives the ports in the reverse order of the record.
        m_PortMgr.AddHeadObject(port);
        port->Serialize(ar);
    }
}

void CDS_Subsystem::LoadParameterRecords(CArchive& ar)
{
    DeleteParameterRecords();
    LONG records = 0;
    ar >> records;
    // A negative count throws after the old records have already been deleted.
    if (records < 0)
        ThrowCorruptArchive(ar, CorruptCount("subsystem parameter records", records), CArchiveException::badIndex);
    ReadParameterRecords(ar, records);
}

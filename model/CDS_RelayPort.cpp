#include "model/CDS_RelayPort.h"

#include "framework/CDS_Link.h"
#include "framework/CDS_Port.h"
#include "framework/IExtObject.h"
#include "framework/ILayoutObject.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/IModelSystemManager.h"
#include "model/ISubsystem.h"
#include "platform/base/CArchive.h"
#include "platform/base/Geometry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

namespace {

// How far the band outside the sheet's edge reaches along the edge on either side of the port, and
// beyond the edge.
constexpr int kSheetBandReach = 5;

// The fraction of a length, truncated toward zero as ports have always been placed.
int Along(double position, LONG length)
{
    return static_cast<int>(position * length);
}

// The size of the sheet being edited in the active project; false without an active project or a
// design version in it.
bool ActiveSheetSize(CSize& size)
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    if (!systemManager)
        return false;
    CDS_DesignVersion* designVersion = systemManager->GetCurrentDesignVersion();
    if (!designVersion)
        return false;
    designVersion->GetActiveLayout()->GetLayoutSize(size);
    return true;
}

// Whether the owner is flipped; false when there is no owner placed on a layout.
bool OwnerFlipped(IExtObject* owner, bool& flipped)
{
    if (!owner)
        return false;
    ILayoutObject* layout = vell::BorrowInterface<ILayoutObject>(owner);
    if (!layout)
        return false;
    flipped = layout->IsFlipped() != FALSE;
    return true;
}

// One step along the partners: the next relay port, or null when the walk ends there, with `end`
// the port it ends at (null for none). Two relay ports paired with each other lead nowhere.
IRelayPort* NextRelay(IRelayPort* from, IPort*& end)
{
    end = nullptr;
    IPort* partner = from->GetPartner();
    if (!partner)
        return nullptr;
    IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(partner, IID_IRelayPort);
    if (!relay) {
        end = partner;
        return nullptr;
    }
    if (relay->GetPartnerRelay() == from)
        return nullptr;
    return relay;
}

} // namespace

IRelayPort* CDS_RelayPort::RelayOf(IPort* port)
{
    return vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort);
}

IOutputPort* CDS_RelayPort::OutputOf(IPort* port)
{
    return vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
}

bool CDS_RelayPort::IsRelayInput(IPort* port)
{
    return vell::QueryBorrowed<IRelayInputPort>(port, IID_IRelayInputPort) != nullptr;
}

int CDS_RelayPort::OppositeSide(int side)
{
    switch (side) {
    case PORT_SIDE_LEFT:
        return PORT_SIDE_RIGHT;
    case PORT_SIDE_TOP:
        return PORT_SIDE_BOTTOM;
    case PORT_SIDE_RIGHT:
        return PORT_SIDE_LEFT;
    case PORT_SIDE_BOTTOM:
        return PORT_SIDE_TOP;
    default:
        return side;
    }
}

void CDS_RelayPort::SetPartner(IPort* partner)
{
    if (!partner) {
        if (CDS_Link* link = AsPort()->GetLink())
            link->SetSelected(FALSE);
    }
    m_pPartner = partner;
}

IPort* CDS_RelayPort::GetEndPort()
{
    // Partners restored from a file may lead round in a circle of any length. Two walkers, one
    // taking two steps to the other's one, meet again exactly when they do; without a circle the
    // faster one reaches the end first.
    IPort* end = nullptr;
    IRelayPort* slow = this;
    IRelayPort* fast = this;
    for (;;) {
        fast = NextRelay(fast, end);
        if (!fast)
            return end;
        fast = NextRelay(fast, end);
        if (!fast)
            return end;
        slow = NextRelay(slow, end);
        if (slow == fast)
            return nullptr;
    }
}

BOOL CDS_RelayPort::HasPartner()
{
    return m_pPartner != nullptr;
}

void CDS_RelayPort::ConnectOwnSide(IPort* other)
{
    if (IsOwnerEntered())
        SetPartner(other);
    else
        AsPort()->SetConnectedPort(other);
}

void CDS_RelayPort::ConnectOtherSide(IPort* other)
{
    IRelayPort* relay = RelayOf(other);
    if (relay && relay->IsOwnerEntered())
        relay->SetPartner(AsPort());
    else
        other->SetConnectedPort(AsPort());
}

BOOL CDS_RelayPort::ConnectSides(IPort* other)
{
    if (!other)
        return FALSE;
    ConnectOwnSide(other);
    ConnectOtherSide(other);
    return TRUE;
}

BOOL CDS_RelayPort::ConnectBothSides(IPort* other, BOOL enable)
{
    if (!other || !enable)
        return FALSE;
    ConnectOtherSide(other);
    ConnectOwnSide(other);
    return TRUE;
}

BOOL CDS_RelayPort::Unpair()
{
    IPort* former = m_pPartner;
    SetPartner(nullptr);
    if (!former)
        return FALSE;
    former->SetConnectedPort(nullptr);
    IRelayPort* relay = RelayOf(former);
    if (relay && relay->GetPartnerRelay() == this)
        relay->SetPartner(nullptr);
    return TRUE;
}

BOOL CDS_RelayPort::ConnectRelay(IRelayPort* other, BOOL force)
{
    if (!other)
        return FALSE;
    if (m_pPartner && !force)
        return FALSE;
    IPort* otherPort = vell::QueryBorrowed<IPort>(other, IID_IPort);
    if (other->IsOwnerEntered())
        other->SetPartner(AsPort());
    else if (otherPort)
        otherPort->SetConnectedPort(AsPort());
    if (!otherPort)
        return FALSE;
    ConnectOwnSide(otherPort);
    return TRUE;
}

void CDS_RelayPort::DropOuterConnection()
{
    IPort* self = AsPort();
    IPort* former = self->GetConnectedPort();
    self->SetConnectedPort(nullptr);
    if (former)
        former->Disconnect();
}

BOOL CDS_RelayPort::DisconnectBothSides()
{
    IRelayPort* formerRelay = GetPartnerRelay();
    if (!IsOwnerEntered()) {
        DropOuterConnection();
        return FALSE;
    }
    SetPartner(nullptr);
    if (formerRelay)
        DropOuterConnection();
    return TRUE;
}

BOOL CDS_RelayPort::DisconnectSide()
{
    IPort* self = AsPort();
    IPort* former = nullptr;
    if (IsOwnerEntered()) {
        former = m_pPartner;
        SetPartner(nullptr);
    } else {
        former = self->GetConnectedPort();
        self->SetConnectedPort(nullptr);
    }
    // The former peer clears its own side and calls back; the call back finds nothing left.
    if (former)
        former->Disconnect();
    return TRUE;
}

BOOL CDS_RelayPort::IsOwnerEntered()
{
    IExtObject* owner = AsPort()->GetOwner();
    if (!owner)
        return FALSE;
    ISubsystem* subsystem = vell::BorrowInterface<ISubsystem>(owner);
    return subsystem && subsystem->IsEntered() != FALSE;
}

IPort* CDS_RelayPort::GetPartner()
{
    return m_pPartner;
}

IRelayPort* CDS_RelayPort::GetPartnerRelay()
{
    return RelayOf(m_pPartner);
}

void CDS_RelayPort::GetInnerRect(RECT* rect)
{
    *rect = RECT{0, 0, 0, 0};
    IPort* self = AsPort();
    bool flipped = false;
    CSize sheet;
    if (!OwnerFlipped(self->GetOwner(), flipped) || !ActiveSheetSize(sheet))
        return;

    const int cx = sheet.cx;
    const int cy = sheet.cy;
    const double p = self->GetPosition();
    const int w = PORT_BOX_WIDTH;
    const int h = PORT_BOX_HEIGHT;
    const int y = Along(p, cy);
    // A flipped owner mirrors the sheet: the top and bottom sides are measured from the right edge.
    const int x = flipped ? static_cast<int>(cx - p * cx) : Along(p, cx);
    const RECT atLeft{0, y - h / 2, w, y + h / 2};
    const RECT atRight{cx - w, y - h / 2, cx, y + h / 2};
    switch (self->GetSide()) {
    case PORT_SIDE_LEFT:
        *rect = flipped ? atRight : atLeft;
        break;
    case PORT_SIDE_TOP:
        *rect = RECT{x - w / 2, 0, x + w / 2, h};
        break;
    case PORT_SIDE_RIGHT:
        *rect = flipped ? atLeft : atRight;
        break;
    case PORT_SIDE_BOTTOM:
        *rect = RECT{x - w / 2, cy - h, x + w / 2, cy};
        break;
    default:
        break;
    }
}

void CDS_RelayPort::SheetEdgeBand(RECT* rect, int displaySide)
{
    *rect = RECT{0, 0, 0, 0};
    CSize sheet;
    if (!ActiveSheetSize(sheet))
        return;
    const int cx = sheet.cx;
    const int cy = sheet.cy;
    const double p = AsPort()->GetPosition();
    const int x = Along(p, cx);
    const int y = Along(p, cy);
    const int r = kSheetBandReach;
    switch (displaySide) {
    case PORT_SIDE_LEFT:
        *rect = RECT{-r, y - r, 0, y + r};
        break;
    case PORT_SIDE_TOP:
        *rect = RECT{x - r, -r, x + r, 0};
        break;
    case PORT_SIDE_RIGHT:
        *rect = RECT{cx, y - r, cx + r, y + r};
        break;
    case PORT_SIDE_BOTTOM:
        *rect = RECT{x - r, cy, x + r, cy + r};
        break;
    default:
        break;
    }
}

void CDS_RelayPort::DisconnectAll()
{
    AsPort()->DisconnectAll();
    if (!m_pPartner)
        return;
    if (IRelayPort* relay = RelayOf(m_pPartner))
        relay->DisconnectBothSides();
    else
        Unpair();
}

void CDS_RelayPort::SetPartnerID(DWORD id)
{
    m_dwPartnerID = id;
}

DWORD CDS_RelayPort::GetPartnerID()
{
    return m_dwPartnerID;
}

void CDS_RelayPort::StorePartnerID()
{
    if (IExtObject* partner = vell::QueryBorrowed<IExtObject>(m_pPartner, IID_IExtObject))
        m_dwPartnerID = partner->GetID();
}

GUID* CDS_RelayPort::EndPortSignalType(GUID* type)
{
    if (IPort* end = GetEndPort())
        return end->GetSignalType(type);
    *type = GUID_AnySignal;
    return type;
}

void CDS_RelayPort::SetEndPortSignalType(GUID type)
{
    if (IPort* end = GetEndPort())
        end->SetSignalType(type);
}

void CDS_RelayPort::SerializePartnerID(CArchive& ar)
{
    if (ar.IsStoring()) {
        StorePartnerID();
        ar << GetPartnerID();
        return;
    }
    DWORD partnerID = 0;
    ar >> partnerID;
    SetPartnerID(partnerID);
}

void CDS_RelayPort::AddPartnerRect(CRect& bounds)
{
    if (!m_pPartner)
        return;
    RECT partnerRect{};
    m_pPartner->CalcRect(&partnerRect);
    bounds.UnionRect(bounds, &partnerRect);
}

int CDS_RelayPort::DisplaySideOf(int sideAroundBlock)
{
    return IsOwnerEntered() ? OppositeSide(sideAroundBlock) : sideAroundBlock;
}

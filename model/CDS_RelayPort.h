// What both kinds of relay port share: the partner on the inner side of the subsystem's boundary,
// its stored identifier, the walk to the end port, and the connect and disconnect operations that act
// on the side the owner's entered state selects. The port classes derive from it beside their
// framework port class and answer IPort's Connect and Disconnect with the same operations as
// IRelayPort's.
#pragma once

#include "model/IRelayPort.h"

class CArchive;
class CRect;
struct IOutputPort;

class CDS_RelayPort : public IRelayPort {
public:
    CDS_RelayPort() = default;
    // The port classes unpair in their own destructors, while the whole port still stands; by now
    // there is no partner left.
    ~CDS_RelayPort() override = default;
    CDS_RelayPort(const CDS_RelayPort&) = delete;
    CDS_RelayPort& operator=(const CDS_RelayPort&) = delete;

    // IRelayPort
    void SetPartner(IPort* partner) override;
    // Stops, with no end port, when the partners lead round in a circle.
    IPort* GetEndPort() override;
    BOOL HasPartner() override;
    BOOL ConnectBothSides(IPort* other, BOOL enable) override;
    // A relay partner paired back with this port forgets it as well, so that no port is left
    // pointing at one that may be destroyed.
    BOOL Unpair() override;
    BOOL ConnectRelay(IRelayPort* other, BOOL force) override;
    BOOL DisconnectBothSides() override;
    BOOL IsOwnerEntered() override;
    IPort* GetPartner() override;
    IRelayPort* GetPartnerRelay() override;
    // Empty without an owner placed on a layout or without an active project with a design version.
    void GetInnerRect(RECT* rect) override;
    void DisconnectAll() override;
    void SetPartnerID(DWORD id) override;
    DWORD GetPartnerID() override;
    void StorePartnerID() override;

protected:
    // The port this mixin belongs to.
    virtual IPort* AsPort() = 0;

    // Connect: this port's side, then the other's. FALSE, changing nothing, for a null port.
    BOOL ConnectSides(IPort* other);
    // Disconnect: the side the owner's state selects, and the former peer of that side.
    BOOL DisconnectSide();

    // The band just outside the entered sheet's edge where the port sits, as the obstacle that link
    // routing keeps clear of; displaySide is the side as drawn around the block. Empty without an
    // active project with a design version.
    void SheetEdgeBand(RECT* rect, int displaySide);
    // The end port's type, GUID_AnySignal without one.
    GUID* EndPortSignalType(GUID* type);
    // Passed to the end port; nothing without one.
    void SetEndPortSignalType(GUID type);

    // After the port's own record: the partner identifier, taken from the partner first when there is
    // one.
    void SerializePartnerID(CArchive& ar);
    // The bounds grown over the partner's rectangle, when there is a partner.
    void AddPartnerRect(CRect& bounds);
    // The side as drawn: seen from inside the entered sheet, the opposite of the side around the block.
    int DisplaySideOf(int sideAroundBlock);

    // Left and right, top and bottom exchanged; other values as they are.
    static int OppositeSide(int side);
    // Ports count no references: the interfaces answered are borrowed, not held. Null for null.
    static IRelayPort* RelayOf(IPort* port);
    static IOutputPort* OutputOf(IPort* port);
    static bool IsRelayInput(IPort* port);

    DWORD m_dwPartnerID = 0;
    IPort* m_pPartner = nullptr;

private:
    // Own side of Connect: the partner when entered, else the connected port.
    void ConnectOwnSide(IPort* other);
    // The other port's side of a connection to this one.
    void ConnectOtherSide(IPort* other);
    // Drops the outer connection on both ends.
    void DropOuterConnection();
};

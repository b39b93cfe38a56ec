// The two sides of a port on a subsystem's boundary: the outer side is an ordinary connection to a
// port on the sheet around the subsystem; the inner side, the partner, is a port inside it (or
// another relay port). Which side an edit acts on depends on whether the subsystem is entered.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

struct IPort;

// {D01C0EB4-529C-11D4-9074-00105AA73BE7}
inline constexpr IID IID_IRelayPort{0xD01C0EB4, 0x529C, 0x11D4, {0x90, 0x74, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};
// {D01C0EB6-529C-11D4-9074-00105AA73BE7}
inline constexpr IID IID_IRelayInputPort{0xD01C0EB6, 0x529C, 0x11D4, {0x90, 0x74, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};
// {D01C0EB7-529C-11D4-9074-00105AA73BE7}
inline constexpr IID IID_IRelayOutputPort{0xD01C0EB7, 0x529C, 0x11D4, {0x90, 0x74, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};

struct IRelayPort : IUnknown {
    // Stores the inner-side peer; clearing it deselects the port's link.
    virtual void SetPartner(IPort* partner) = 0;
    // The first port that is not a relay port, following partners; null when there is none.
    virtual IPort* GetEndPort() = 0;
    virtual BOOL HasPartner() = 0;
    virtual BOOL ConnectBothSides(IPort* other, BOOL enable) = 0;
    // Clears the partner and the partner's connected port; TRUE when there was a partner.
    virtual BOOL Unpair() = 0;
    virtual BOOL ConnectRelay(IRelayPort* other, BOOL force) = 0;
    virtual BOOL DisconnectBothSides() = 0;
    // The owner is a subsystem that is entered.
    virtual BOOL IsOwnerEntered() = 0;
    virtual IPort* GetPartner() = 0;
    // The partner as a relay port, or null; no reference is added.
    virtual IRelayPort* GetPartnerRelay() = 0;
    // The port's box on the border of the entered sheet.
    virtual void GetInnerRect(RECT* rect) = 0;
    // Both sides disconnected.
    virtual void DisconnectAll() = 0;
    // The partner's identifier as stored in files.
    virtual void SetPartnerID(DWORD id) = 0;
    virtual DWORD GetPartnerID() = 0;
    // Takes the partner's identifier when there is a partner.
    virtual void StorePartnerID() = 0;
    virtual ~IRelayPort() = default;
    // The port's own connect and disconnect, on the side the owner's state selects.
    virtual BOOL Connect(IPort* other, BOOL force) = 0;
    virtual BOOL Disconnect() = 0;
};

// Markers: what kind of relay port it is.
struct IRelayInputPort : IUnknown {
protected:
    ~IRelayInputPort() = default;
};
struct IRelayOutputPort : IUnknown {
protected:
    ~IRelayOutputPort() = default;
};

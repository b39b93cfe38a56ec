// The interface every port answers: its place on the owner's rectangle, its symbol, its one
// connection, the signals it carries per sweep iteration and the compatibility of signal types.
// Part of the plug-in contract: the slots keep this order. AddRef and Release do nothing and return
// 0: a port lives as long as its port manager keeps it. Operations that yield a rectangle or a GUID
// write it into the caller's buffer and return that buffer.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

class CDC;
class CDS_Link;
struct IExtObject;
struct ISignal;

// {A1695F4E-4B11-418E-ABC7-063D79B78FB1}
inline constexpr IID IID_IPort{0xA1695F4E, 0x4B11, 0x418E, {0xAB, 0xC7, 0x06, 0x3D, 0x79, 0xB7, 0x8F, 0xB1}};

// The signal type every port is compatible with: {ECC08804-CAEA-45C0-AAB7-0C941248ADC4}.
inline constexpr GUID GUID_AnySignal{0xECC08804, 0xCAEA, 0x45C0, {0xAA, 0xB7, 0x0C, 0x94, 0x12, 0x48, 0xAD, 0xC4}};

struct IPort : IUnknown {
    // 3-6: signals per sweep iteration (-1: the current one); ports without storage answer none.
    virtual ISignal* GetSignal(int index, int iteration) = 0;
    virtual ISignal* PopSignal(int iteration) = 0;
    virtual int GetSignalCount(int iteration) = 0;
    virtual void PutSignal(ISignal* signal, int iteration) = 0;
    // 7: the port box on the layout, in the owner's unflipped orientation.
    virtual RECT* CalcRect(RECT* rect) = 0;
    // 8: the box as drawn, mirrored when the owner is flipped.
    virtual RECT* GetDisplayRect(RECT* rect) = 0;
    // 9: the symbol, then the port's own link when connected.
    virtual void Draw(CDC* dc) = 0;
    // 10, 11: clears the connection on both ends; TRUE.
    virtual BOOL Disconnect() = 0;
    virtual BOOL DisconnectAll() = 0;
    // 12: stores the peer without telling it.
    virtual void SetConnectedPort(IPort* port) = 0;
    // 13: the bounding rectangle of the connected port's link; empty when not connected.
    virtual RECT* GetLinkRect(RECT* rect) = 0;
    // 14: the box together with the links at either end.
    virtual RECT* GetBoundingRect(RECT* rect) = 0;
    // 15: the port at the other end, or null.
    virtual IPort* GetConnectedPort() = 0;
    // 16: the port the wire comes from.
    virtual IPort* GetPeerPort() = 0;
    // 17, 18: the owning component's IExtObject; not counted.
    virtual void SetOwner(IExtObject* owner) = 0;
    virtual IExtObject* GetOwner() = 0;
    // 19: connects both ends; FALSE without change when already connected and force is FALSE.
    virtual BOOL Connect(IPort* other, BOOL force) = 0;
    // 20-22: the side of the owner's rectangle (0 left, 1 top, 2 right, 3 bottom), unflipped, and as
    // drawn.
    virtual int GetSide() = 0;
    virtual int GetDisplaySide() = 0;
    virtual void SetSide(int side) = 0;
    // 23, 24: the fraction along the side.
    virtual double GetPosition() = 0;
    virtual void SetPosition(double position) = 0;
    // 25, 26: the port's number in its manager.
    virtual void SetPortNumber(int number) = 0;
    virtual int GetPortNumber() = 0;
    // 27, 28: the type of signal the port accepts or produces.
    virtual GUID* GetSignalType(GUID* type) = 0;
    virtual void SetSignalType(GUID type) = 0;
    // 29: whether a wire may join this port and the other.
    virtual BOOL IsCompatible(IPort* other) = 0;
    // 30: the port's own wire, or null.
    virtual CDS_Link* GetLink() = 0;
    // 31: the owner's rectangle; empty without an owner that is placed on a layout.
    virtual RECT* GetOwnerRect(RECT* rect) = 0;

protected:
    ~IPort() = default;
};

// Outgoing interfaces: a container object offers one connection point per event interface; clients
// Advise a sink on it and receive events until they Unadvise with the cookie they were given.
#pragma once

#include "platform/com/DispatchArgs.h"

#include <array>
#include <initializer_list>
#include <vector>

struct IConnectionPointContainer;
struct IEnumConnections;
struct IEnumConnectionPoints;

inline constexpr IID IID_IConnectionPointContainer{0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // The sink must answer QueryInterface for the connection interface.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

namespace vell {

// A connection point embedded in its container object: its reference count is the container's.
// Cookies are slot numbers from 1; a freed slot is reused by the next Advise. Enumeration of
// connections is not offered (E_NOTIMPL).
class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer* container, REFIID iid);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    // Sets the interface sinks connect by, before any connects (a control learns it after its
    // points are made).
    void SetInterface(REFIID iid) { m_iid = iid; }

    // The connected sinks, each with a reference the caller releases; a sink that unadvises while
    // an event is delivered still receives that event safely.
    std::vector<IUnknown*> Sinks() const;
    size_t ConnectionCount() const;

    // Calls `dispid` as a method on every sink of a dispatch interface. Pointer arguments travel by
    // reference, so a sink can answer through them.
    template <class... A>
    void FireDispatch(DISPID dispid, const A&... args) const
    {
        std::array<VARIANT, sizeof...(A)> variants{};
        size_t index = 0;
        HRESULT prepared = S_OK;
        ((prepared = SUCCEEDED(prepared) ? ToVariant(args, &variants[index++]) : prepared), ...);
        if (SUCCEEDED(prepared))
            FireVariants(dispid, variants.data(), static_cast<UINT>(variants.size()));
        for (VARIANT& v : variants)
            VariantClear(&v);
    }

    // Arguments in call order.
    void FireVariants(DISPID dispid, VARIANT* arguments, UINT count) const;

private:
    IConnectionPointContainer* m_container;
    IID m_iid;
    std::vector<IUnknown*> m_slots;
};

// FindConnectionPoint over the points a container embeds.
HRESULT FindConnectionPointIn(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** point);

} // namespace vell

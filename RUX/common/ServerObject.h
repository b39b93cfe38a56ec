// The object model every object of an engine server follows: a reference count that starts at 0 (the
// holder that stores the pointer takes the first reference), the server's lock count raised for the
// object's life, and exactly one interface besides IUnknown.
#pragma once

#include "RUX/IVellDraw.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

#include <new>

namespace rux {

// The identifier of each interface of the contract.
template <class Interface>
inline constexpr const IID* kInterfaceId = nullptr;
template <>
inline constexpr const IID* kInterfaceId<IVellDraw> = &IID_IVellDraw;
template <>
inline constexpr const IID* kInterfaceId<IVellDraw2D> = &IID_IVellDraw2D;
template <>
inline constexpr const IID* kInterfaceId<IVellDraw3D> = &IID_IVellDraw3D;
template <>
inline constexpr const IID* kInterfaceId<IVellDrawEngine> = &IID_IVellDrawEngine;
template <>
inline constexpr const IID* kInterfaceId<IVellDrawCanvas> = &IID_IVellDrawCanvas;
template <>
inline constexpr const IID* kInterfaceId<IVellDrawSurface> = &IID_IVellDrawSurface;
template <>
inline constexpr const IID* kInterfaceId<IVellDrawPalette> = &IID_IVellDrawPalette;
template <>
inline constexpr const IID* kInterfaceId<IVellDrawViewport> = &IID_IVellDrawViewport;

template <class Interface>
class ServerObject : public vell::ComObject<Interface> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == *kInterfaceId<Interface>) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // Public so that a server's classes can inherit it.
    explicit ServerObject(vell::ServerModule& module) : m_module(module) { m_module.Lock(); }

    vell::ServerModule& Module() const { return m_module; }

protected:
    ~ServerObject() override { m_module.Unlock(); }

private:
    vell::ServerModule& m_module;
};

// Internal creation: a new T of the module handed out without a reference (the receiver takes it
// when it stores the pointer); E_OUTOFMEMORY and a null pointer when the allocation fails.
template <class T, class Interface>
HRESULT CreateServerObject(vell::ServerModule& module, Interface** object)
{
    *object = new (std::nothrow) T(module);
    return *object ? S_OK : E_OUTOFMEMORY;
}

} // namespace rux

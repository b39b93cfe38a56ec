// The object model every object of an engine server follows: a reference count that starts at 0 (the
// holder that stores the pointer takes the first reference), the server's lock count raised for the
// object's life, and exactly one interface besides IUnknown.
#pragma once

#include "RUX/IVellDraw.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

#include <new>

namespace rux {

template <class Interface>
constexpr const IID& InterfaceIdOf();
template <>
constexpr const IID& InterfaceIdOf<IVellDraw>() { return IID_IVellDraw; }
template <>
constexpr const IID& InterfaceIdOf<IVellDraw2D>() { return IID_IVellDraw2D; }
template <>
constexpr const IID& InterfaceIdOf<IVellDraw3D>() { return IID_IVellDraw3D; }
template <>
constexpr const IID& InterfaceIdOf<IVellDrawEngine>() { return IID_IVellDrawEngine; }
template <>
constexpr const IID& InterfaceIdOf<IVellDrawCanvas>() { return IID_IVellDrawCanvas; }
template <>
constexpr const IID& InterfaceIdOf<IVellDrawSurface>() { return IID_IVellDrawSurface; }
template <>
constexpr const IID& InterfaceIdOf<IVellDrawPalette>() { return IID_IVellDrawPalette; }
template <>
constexpr const IID& InterfaceIdOf<IVellDrawViewport>() { return IID_IVellDrawViewport; }

template <class Interface>
class ServerObject : public vell::ComObject<Interface> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == InterfaceIdOf<Interface>()) {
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

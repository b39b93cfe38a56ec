/*
 * Keeps the sinks advised on one connection interface of a container and fires dispatch events at
 * them. Each non-null slot holds one reference taken by Advise's query, and a cookie is the slot
 * index plus one. Unadvise empties and releases a slot, which a later Advise reuses. AddRef and
 * Release are forwarded to the container.
 */
#include "platform/com/ConnectionPoint.h"

#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"

#include <algorithm>

namespace vell {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID iid) : m_container(container), m_iid(iid)
{
}

ConnectionPoint::~ConnectionPoint()
{
    // Releases the references Advise took; null slots are ones Unadvise already emptied.
    for (IUnknown* sink : m_slots) {
        if (sink)
            sink->Release();
    }
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object)
{
    return AnswerInterface<IConnectionPoint>(this, riid, object, IID_IUnknown, IID_IConnectionPoint);
}

ULONG ConnectionPoint::AddRef()
{
    return m_container->AddRef();
}

ULONG ConnectionPoint::Release()
{
    return m_container->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = m_container;
    m_container->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    IUnknown* connected = nullptr;
    // The query's reference is the one the slot keeps, so the sink is held as the connection
    // interface rather than as the IUnknown given.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&connected))) || !connected)
        return CONNECT_E_CANNOTCONNECT;
    // The first emptied slot is reused before the vector grows: with slots [a, null, c], a new
    // sink gets cookie 2.
    auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
    if (free == m_slots.end())
        free = m_slots.insert(m_slots.end(), nullptr);
    *free = connected;
    *cookie = static_cast<DWORD>(free - m_slots.begin()) + 1;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    // Cookie 0 is never handed out; a cookie past the end or on an emptied slot, including a
    // second Unadvise of one cookie, is refused.
    if (cookie == 0 || cookie > m_slots.size() || !m_slots[cookie - 1])
        return CONNECT_E_NOCONNECTION;
    IUnknown* sink = m_slots[cookie - 1];
    m_slots[cookie - 1] = nullptr;
    sink->Release();
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections)
        *connections = nullptr;
    return E_NOTIMPL;
}

std::vector<IUnknown*> ConnectionPoint::Sinks() const
{
    std::vector<IUnknown*> sinks;
    for (IUnknown* sink : m_slots) {
        if (!sink)
            continue;
        // Each returned sink carries its own reference, so one that unadvises during firing stays
        // alive through its call.
        sink->AddRef();
        sinks.push_back(sink);
    }
    return sinks;
}

size_t ConnectionPoint::ConnectionCount() const
{
    return static_cast<size_t>(std::count_if(m_slots.begin(), m_slots.end(), [](IUnknown* s) { return s != nullptr; }));
}

void ConnectionPoint::FireVariants(DISPID dispid, VARIANT* arguments, UINT count) const
{
    // DISPPARAMS lists arguments last first, so arguments (a, b) reach the sinks as rgvarg [b, a].
    std::vector<VARIANT> reversed(arguments, arguments + count);
    std::reverse(reversed.begin(), reversed.end());
    for (IUnknown* sink : Sinks()) {
        // Adopt takes over the reference Sinks added and releases it after this sink's call.
        const auto held = ComPtr<IUnknown>::Adopt(sink);
        // The connection interface of an event point is a dispatch interface.
        auto* dispatch = static_cast<IDispatch*>(sink);
        DISPPARAMS params{reversed.data(), nullptr, count, 0};
        // A sink that fails, even by throwing, does not keep the event from the sinks after it
        // nor the failure from the source: events answer nothing.
        try {
            dispatch->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                             nullptr);
        } catch (...) {
            LogFailedEvent(dispid, ConvertCurrentException());
        }
    }
}

HRESULT FindConnectionPointIn(std::initializer_list<ConnectionPoint*> points, REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : points) {
        IID candidateIid{};
        candidate->GetConnectionInterface(&candidateIid);
        if (candidateIid == iid) {
            *point = candidate;
            // The reference goes to the container, since the point forwards AddRef to it.
            candidate->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace vell

// A container's receiver of a server's events: an IDispatch that answers for one event interface and
// hands every call to OnEvent. It counts the references the connection point holds but never deletes
// itself: the container that advises it owns it, and a count back at zero shows every point let go.
#pragma once

#include "platform/com/ComError.h"
#include "platform/com/Dispatch.h"

#include <atomic>

namespace vell {

class EventSink : public IDispatch {
public:
    explicit EventSink(const IID& events) : m_events(events) {}
    virtual ~EventSink() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_events) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // What the handler throws is answered as a failed result and logged: the source fires from
    // inside its own methods, which must not end in an exception the receiver raised.
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO* exception,
                   UINT*) override
    {
        try {
            return OnEvent(dispid, flags, params);
        } catch (...) {
            const CaughtError error = ConvertCurrentException();
            LogFailedEvent(dispid, error);
            // No error info for the thread: the source goes on and would leave it to a later failure.
            return exception ? AnswerDispatchError(error, exception) : error.result;
        }
    }

    ULONG RefCount() const { return m_refs; }

protected:
    // One event; DISP_E_MEMBERNOTFOUND for an event the sink does not take.
    virtual HRESULT OnEvent(DISPID dispid, WORD flags, DISPPARAMS* params) = 0;

private:
    IID m_events;
    std::atomic<ULONG> m_refs{0};
};

} // namespace vell

// Reference-counting fakes: objects that only count, so tests can see every AddRef and Release.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

// An IUnknown whose count starts at 1 for the creator's reference and frees nothing at zero, so a
// test can still read refs after the last Release.
class CountingUnknown final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        // Only IID_IUnknown is answered; any other IID leaves *ppvObject null and returns
        // E_NOINTERFACE.
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppvObject = static_cast<IUnknown*>(this);
        // Each successful query adds a reference, so the caller must Release once to bring refs
        // back to where it was.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    ULONG refs = 1;
};

// Counts the same way as CountingUnknown and also answers IID_IDispatch; all four dispatch methods
// return E_NOTIMPL, so it is only something to hold and count.
class CountingDispatch final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid == IID_IUnknown)
            *ppvObject = static_cast<IUnknown*>(this);
        else if (riid == IID_IDispatch)
            *ppvObject = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    ULONG refs = 1;
};

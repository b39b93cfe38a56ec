// Rich error information: an object that failed a call may leave a description for its caller in
// the calling thread's error slot.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

inline constexpr IID IID_IErrorInfo{0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo{0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* guid) = 0;
    // The getters hand out new BSTRs the caller frees.
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    // S_OK when failures of `riid`'s calls leave error information, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// A new, empty error object with one reference; QueryInterface it for IErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
// Replaces the calling thread's error object (nullptr clears it); the slot keeps its own reference.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Takes the calling thread's error object and clears the slot: S_FALSE and nullptr when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);

namespace vell {

// Fills a new error object and sets it for the calling thread; returns `result` so a failing
// member can `return ReportError(E_INVALIDARG, iid, "Server", "what went wrong");`.
HRESULT ReportError(HRESULT result, REFIID iid, const char* source, const char* description);

} // namespace vell

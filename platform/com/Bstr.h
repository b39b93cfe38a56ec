// BSTR: a counted UTF-16 string that may carry arbitrary bytes. The pointer designates the first
// character; a 32-bit byte length sits just before it and two zero bytes always follow the data,
// so a BSTR can be read as a terminated wide string when it holds text. A null BSTR is the empty
// string wherever one is read.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/TextEncoding.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// Each allocation answers null when the length cannot be represented or memory runs out.
// A null `text` (except for SysAllocString) gives a zero-filled string of the requested length.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);

// Replace *bstr with a new string; `text` may point into the old one. Answer FALSE, leaving *bstr
// as it was, when the allocation fails. A null `text` in SysReAllocStringLen keeps the old
// characters that still fit and zero-fills the rest.
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);

void SysFreeString(BSTR bstr);

// An odd byte length counts its last byte in SysStringByteLen only.
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

namespace vell {

// BSTRs from narrow text as Utf16FromUtf8 reads it: the const char* form stops at the first NUL,
// the others keep embedded NULs. The caller owns the result (SysFreeString).
BSTR BstrFromString(const char* text);
BSTR BstrFromString(std::string_view text);
BSTR AllocSysString(const CString& text);

// The text of a BSTR as UTF-8, embedded NULs included.
CString StringFromBstr(BSTR bstr);

// A byte-for-byte copy, odd lengths included; null stays null. A null answer for a non-null
// `bstr` means memory ran out.
BSTR CopyBstr(BSTR bstr);

// Owns one BSTR, for our own code; the raw API stays the boundary with plug-ins. Copies are deep.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const char* text) : m_bstr(BstrFromString(text)) {}
    explicit Bstr(const CString& text) : m_bstr(AllocSysString(text)) {}
    explicit Bstr(const OLECHAR* text) : m_bstr(SysAllocString(text)) {}
    Bstr(const Bstr& other);
    Bstr(Bstr&& other) noexcept : m_bstr(other.Detach()) {}
    Bstr& operator=(const Bstr& other);
    Bstr& operator=(Bstr&& other) noexcept;
    ~Bstr() { SysFreeString(m_bstr); }

    BSTR Get() const { return m_bstr; }
    operator BSTR() const { return m_bstr; }
    UINT Length() const { return SysStringLen(m_bstr); }
    bool IsEmpty() const { return SysStringByteLen(m_bstr) == 0; }
    CString ToString() const { return StringFromBstr(m_bstr); }

    // A copy the caller owns, for handing out through an out parameter.
    BSTR Copy() const;
    // Takes ownership of `bstr`, freeing the current string.
    void Attach(BSTR bstr);
    // Gives up ownership; the caller frees the result.
    BSTR Detach();
    // Frees the current string and answers the slot for a callee to fill, as in
    // `object->GetName(name.Receive())`.
    BSTR* Receive();

private:
    BSTR m_bstr = nullptr;
};

} // namespace vell

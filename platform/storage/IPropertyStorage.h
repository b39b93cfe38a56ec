// Property sets: typed values by property identifier, stored as a stream of a storage. The summary
// information set is offered, holding its string properties; the storage of a compound file gives
// its IPropertySetStorage through QueryInterface.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"
#include "platform/com/VarType.h"
#include "platform/storage/IStream.h"

using PROPID = ULONG;
using FMTID = GUID;
using REFFMTID = const FMTID&;
using LPWSTR = OLECHAR*;

// Property value types beyond the automation ones.
constexpr VARTYPE VT_LPSTR = 30;
constexpr VARTYPE VT_LPWSTR = 31;
constexpr VARTYPE VT_FILETIME = 64;
constexpr VARTYPE VT_CLSID = 72;

// A value of a property set. Strings are owned by the value: VT_BSTR as a BSTR, VT_LPSTR (UTF-8)
// and VT_LPWSTR allocated with CoTaskMemAlloc; PropVariantClear frees them.
struct tagPROPVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        CHAR cVal;
        BYTE bVal;
        SHORT iVal;
        USHORT uiVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        LARGE_INTEGER hVal;
        ULARGE_INTEGER uhVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        FILETIME filetime;
        CLSID* puuid;
        BSTR bstrVal;
        LPSTR pszVal;
        LPWSTR pwszVal;
        // Keeps the Windows size, so arrays of values match outside libraries'.
        void* reservedPair[2];
    };
};
using PROPVARIANT = tagPROPVARIANT;

static_assert(sizeof(PROPVARIANT) == 8 + 2 * sizeof(void*), "PROPVARIANT keeps the Windows layout");

void PropVariantInit(PROPVARIANT* pvar);
// Frees what the value owns and leaves VT_EMPTY. STG_E_INVALIDPARAMETER, leaving the value as it
// was, for a type no property value here carries.
HRESULT PropVariantClear(PROPVARIANT* pvar);
HRESULT FreePropVariantArray(ULONG cVariants, PROPVARIANT* rgvars);

// How a PROPSPEC names its property.
constexpr ULONG PRSPEC_LPWSTR = 0;
constexpr ULONG PRSPEC_PROPID = 1;

struct PROPSPEC {
    ULONG ulKind;
    union {
        PROPID propid;
        LPOLESTR lpwstr;
    };
};

// Flags of IPropertySetStorage::Create.
constexpr DWORD PROPSETFLAG_DEFAULT = 0;
constexpr DWORD PROPSETFLAG_NONSIMPLE = 1;
constexpr DWORD PROPSETFLAG_ANSI = 2;
constexpr DWORD PROPSETFLAG_UNBUFFERED = 4;
constexpr DWORD PROPSETFLAG_CASE_SENSITIVE = 8;

struct STATPROPSETSTG {
    FMTID fmtid;
    CLSID clsid;
    DWORD grfFlags;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD dwOSVersion;
};

// The summary information set and its string properties.
inline constexpr FMTID FMTID_SummaryInformation{0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
constexpr PROPID PIDSI_TITLE = 2;
constexpr PROPID PIDSI_SUBJECT = 3;
constexpr PROPID PIDSI_AUTHOR = 4;
constexpr PROPID PIDSI_KEYWORDS = 5;
constexpr PROPID PIDSI_COMMENTS = 6;

inline constexpr IID IID_IPropertyStorage{0x00000138, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertySetStorage{0x0000013A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IEnumSTATPROPSTG;
struct IEnumSTATPROPSETSTG;

// One open property set. Writes reach the storage as they are made, so Commit has nothing left to
// do. The property-name members, Enum, SetTimes and SetClass answer E_NOTIMPL.
struct IPropertyStorage : public IUnknown {
    // Fills rgpropvar[i] for each rgpspec[i]: strings as VT_LPSTR in UTF-8, VT_EMPTY for a property
    // the set does not hold. S_OK when at least one was found, S_FALSE when none was.
    virtual HRESULT ReadMultiple(ULONG cpspec, const PROPSPEC rgpspec[], PROPVARIANT rgpropvar[]) = 0;
    // Sets the properties by identifier from VT_BSTR (a null BSTR is the empty string), VT_LPSTR
    // (UTF-8) or VT_LPWSTR values. STG_E_INVALIDPARAMETER for the reserved identifiers 0 and 1 and
    // for names, E_NOTIMPL for other types or identifiers than the PIDSI_ strings above; on a failure
    // nothing is written. STG_E_ACCESSDENIED in a set opened without write access.
    virtual HRESULT WriteMultiple(ULONG cpspec, const PROPSPEC rgpspec[], const PROPVARIANT rgpropvar[],
                                  PROPID propidNameFirst) = 0;
    // Removes the properties named by identifier; S_OK also for those the set does not hold.
    virtual HRESULT DeleteMultiple(ULONG cpspec, const PROPSPEC rgpspec[]) = 0;
    virtual HRESULT ReadPropertyNames(ULONG cpropid, const PROPID rgpropid[], LPOLESTR rglpwstrName[]) = 0;
    virtual HRESULT WritePropertyNames(ULONG cpropid, const PROPID rgpropid[], const LPOLESTR rglpwstrName[]) = 0;
    virtual HRESULT DeletePropertyNames(ULONG cpropid, const PROPID rgpropid[]) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT Enum(IEnumSTATPROPSTG** ppenum) = 0;
    virtual HRESULT SetTimes(const FILETIME* pctime, const FILETIME* patime, const FILETIME* pmtime) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    // The format identifier, the class identifier given at creation and the creation flags.
    virtual HRESULT Stat(STATPROPSETSTG* pstatpsstg) = 0;

protected:
    ~IPropertyStorage() = default;
};

// The property sets of a storage. Only FMTID_SummaryInformation is offered; other format identifiers
// answer E_NOTIMPL. Delete and Enum answer E_NOTIMPL.
struct IPropertySetStorage : public IUnknown {
    // Creates the set, replacing one already there. grfMode must carry write access and
    // STGM_SHARE_EXCLUSIVE; PROPSETFLAG_NONSIMPLE is refused with STG_E_INVALIDFLAG.
    virtual HRESULT Create(REFFMTID rfmtid, const CLSID* pclsid, DWORD grfFlags, DWORD grfMode,
                           IPropertyStorage** ppprstg) = 0;
    // Opens the set for reading (STGM_READ | STGM_SHARE_EXCLUSIVE); STG_E_FILENOTFOUND when the
    // storage holds none. Opening an existing set for writing is not offered (E_NOTIMPL): create it anew.
    virtual HRESULT Open(REFFMTID rfmtid, DWORD grfMode, IPropertyStorage** ppprstg) = 0;
    virtual HRESULT Delete(REFFMTID rfmtid) = 0;
    virtual HRESULT Enum(IEnumSTATPROPSETSTG** ppenum) = 0;

protected:
    ~IPropertySetStorage() = default;
};

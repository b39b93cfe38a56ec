// What a desktop shell and a property-sheet handler exchange: the selection as a data object holding
// a drop list, the handler's initialisation and its pages. A page is an object of its own that the
// shell (here the tvx-properties program) shows in its sheet and drives through IShellPropertyPage.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Registry.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

constexpr WORD CF_HDROP = 15;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_HGLOBAL = 1;

struct DVTARGETDEVICE;
struct IEnumFORMATETC;
struct IEnumSTATDATA;
struct IAdviseSink;

struct FORMATETC {
    WORD cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease;
};

// Frees the medium's memory (or lets its owner do it).
void ReleaseStgMedium(STGMEDIUM* medium);

// The head of a drop list in global memory; the paths follow at pFiles as NUL-terminated UTF-8
// strings, the list ending with an empty one.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

inline constexpr IID IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

protected:
    ~IDataObject() = default;
};

struct ITEMIDLIST;
using LPCITEMIDLIST = const ITEMIDLIST*;

inline constexpr IID IID_IShellExtInit{0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IShellExtInit : IUnknown {
    // The shell's selection: pdtobj holds the selected files as a drop list.
    virtual HRESULT Initialize(LPCITEMIDLIST pidlFolder, IDataObject* pdtobj, HKEY hkeyProgID) = 0;

protected:
    ~IShellExtInit() = default;
};

// {4E7B1C2A-96D3-4F0B-8C5E-2A71D09B3F64}
inline constexpr IID IID_IShellPropertyPage{0x4E7B1C2A, 0x96D3, 0x4F0B, {0x8C, 0x5E, 0x2A, 0x71, 0xD0, 0x9B, 0x3F, 0x64}};

// One page a handler offers. The shell shows its dialog template, lets the page fill the controls,
// reports edits and asks it to apply them. Releasing the last reference ends the page.
struct IShellPropertyPage : IUnknown {
    // The tab's title and the dialog template's id.
    virtual CString Title() = 0;
    virtual UINT TemplateId() = 0;
    // The text of control `id` as the page last set or the user last typed it.
    virtual CString GetItemText(int id) = 0;
    // The user typed into control `id` (EN_CHANGE); TRUE when the sheet should offer Apply.
    virtual BOOL SetItemText(int id, const CString& text) = 0;
    // The picture for a bitmap control of cx by cy pixels; the caller deletes it. Null without one.
    virtual HBITMAP Thumbnail(int id, LONG cx, LONG cy) = 0;
    // Apply or OK: TRUE when the sheet may close; FALSE with *error set keeps the page open.
    virtual BOOL Apply(CString* error) = 0;

protected:
    ~IShellPropertyPage() = default;
};

using HPROPSHEETPAGE = IShellPropertyPage*;
// The shell's acceptance of an offered page: TRUE when it took a reference and will show it.
using LPFNADDPROPSHEETPAGE = BOOL (*)(HPROPSHEETPAGE page, LPARAM lParam);

inline constexpr IID IID_IShellPropSheetExt{0x000214E9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IShellPropSheetExt : IUnknown {
    virtual HRESULT AddPages(LPFNADDPROPSHEETPAGE lpfnAddPage, LPARAM lParam) = 0;
    virtual HRESULT ReplacePage(UINT uPageID, LPFNADDPROPSHEETPAGE lpfnReplaceWith, LPARAM lParam) = 0;

protected:
    ~IShellPropSheetExt() = default;
};

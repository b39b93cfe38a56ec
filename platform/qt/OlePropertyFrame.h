// The property frame: a control's property pages, made by class id, in one modal sheet over the
// objects they edit; and the property data exchange (DDP_) that binds a page's controls to named
// automation properties of those objects. How a page uses them is told at COlePropertyPage in
// OleControl.h.
#pragma once

#include "platform/qt/DataExchange.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/PropertySheet.h"

#include <optional>
#include <vector>

// What a frame is opened with.
struct OCPFIPARAMS {
    ULONG cbStructSize = sizeof(OCPFIPARAMS);
    HWND hWndOwner = nullptr;
    int x = 0;
    int y = 0;
    LPCOLESTR lpszCaption = nullptr;
    ULONG cObjects = 0;
    IUnknown** lplpUnk = nullptr;
    ULONG cPages = 0;
    const CLSID* lpPages = nullptr;
    LCID lcid = 0;
    // The property whose page the frame opens on; 0 (or DISPID_UNKNOWN) for the first page.
    DISPID dispidInitialProperty = 0;
};

// Opens the frame modally: the pages of `lpPages` that are registered, in that order, each bound to
// the objects' IDispatch; the window's top left at (x, y) in screen coordinates. S_OK once the frame
// closed (whatever the user chose); E_POINTER for missing arguments; E_INVALIDARG when no page could
// be made or an object has no IDispatch.
HRESULT OleCreatePropertyFrameIndirect(OCPFIPARAMS* params);
HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, const CLSID* pPageClsID, LCID lcid, DWORD dwReserved,
                               void* pvReserved);

namespace vell {

// The sheet a frame shows; tests and pages reach it as their page's parent.
class PropertyFrame final : public CPropertySheet {
public:
    PropertyFrame(const CString& caption, CWnd* owner, DISPID initialProperty, LCID locale);

    DISPID InitialProperty() const { return m_initialProperty; }
    LCID Locale() const { return m_locale; }

private:
    DISPID m_initialProperty;
    LCID m_locale;
};

// The frame's work, also for ShowControlPropertySheet: -1 when no page could be made, else the sheet's
// result. Without a position the sheet is centred on its owner.
INT_PTR RunPropertyFrame(CWnd* owner, std::optional<CPoint> position, const CString& caption,
                         const std::vector<IDispatch*>& objects, const std::vector<CLSID>& pages, DISPID initial,
                         LCID locale);

} // namespace vell

// The property `name` of the page's objects and the member: read from the first object when the
// page opens; on apply, written to every object when control `nIDC` was changed (DDP_PostProcessing
// does the writing, after the DDX_ and DDV_ calls succeeded). A property the objects don't have, or
// a value that doesn't convert, leaves the member as it is.
void DDP_Text(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name);
void DDP_Text(CDataExchange* pDX, int nIDC, UINT& member, LPCTSTR name);
void DDP_Text(CDataExchange* pDX, int nIDC, short& member, LPCTSTR name);
void DDP_Text(CDataExchange* pDX, int nIDC, float& member, LPCTSTR name);
void DDP_Text(CDataExchange* pDX, int nIDC, double& member, LPCTSTR name);
void DDP_Text(CDataExchange* pDX, int nIDC, CString& member, LPCTSTR name);
// A check box's state (0 or 1) as a boolean property.
void DDP_Check(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name);
// The index of the checked radio button of the group that starts at `nIDC`, as an integer property.
void DDP_Radio(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name);
// A combo box's selected index, or its text.
void DDP_CBIndex(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name);
void DDP_CBString(CDataExchange* pDX, int nIDC, CString& member, LPCTSTR name);
// Writes what the DDP_ calls of this exchange queued, for the changed controls; call it last.
void DDP_PostProcessing(CDataExchange* pDX);

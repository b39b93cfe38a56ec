/*
 * Lets property pages edit the properties of automation objects through IDispatch, and shows those
 * pages in a modal frame. A page's data exchange calls the DDP_ functions. On opening, they read
 * each named property from the first object into a member. While applying, they queue each member
 * with its control, and DDP_PostProcessing then writes the queued values whose control the user
 * changed to every object. OnCommand and SetControlStatus keep the list of changed controls, which
 * WM_INITDIALOG clears, so filling the controls counts as no change. RunPropertyFrame builds the
 * pages from class ids and runs the sheet; the OleCreatePropertyFrame functions turn COM arguments
 * into that call.
 */
#include "platform/qt/OlePropertyFrame.h"

#include "platform/base/TextEncoding.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/WinApp.h"

#include <algorithm>
#include <memory>
#include <string>

// ---- the page's side ------------------------------------------------------------------------

LPDISPATCH* COlePropertyPage::GetObjectArray(ULONG* count)
{
    if (count)
        *count = static_cast<ULONG>(m_objects.size());
    // Null rather than a pointer to nothing when no objects are set, so callers test the count
    // first, as ReadProperty does.
    return m_objects.empty() ? nullptr : m_objects.data();
}

// Keeps each id at most once: marking a control dirty twice adds it once, and clearing an id that
// is not in the list does nothing. The answer is always TRUE.
BOOL COlePropertyPage::SetControlStatus(UINT nID, BOOL bDirty)
{
    const auto found = std::find(m_changed.begin(), m_changed.end(), nID);
    if (bDirty && found == m_changed.end())
        m_changed.push_back(nID);
    else if (!bDirty && found != m_changed.end())
        m_changed.erase(found);
    return TRUE;
}

BOOL COlePropertyPage::GetControlStatus(UINT nID) const
{
    return std::find(m_changed.begin(), m_changed.end(), nID) != m_changed.end() ? TRUE : FALSE;
}

void COlePropertyPage::SetHelpInfo(LPCTSTR docString, LPCTSTR helpFile, DWORD helpContext)
{
    // Null strings are stored as empty strings.
    m_helpDocString = docString ? docString : "";
    m_helpFile = helpFile ? helpFile : "";
    m_helpContext = helpContext;
}

BOOL COlePropertyPage::OnEditProperty(DISPID)
{
    // By default a page claims no property, so RunPropertyFrame picks its start page only among
    // pages that override this.
    return FALSE;
}

BOOL COlePropertyPage::OnSetActive()
{
    // The members hold what the user typed since the page opened; filling the controls again from
    // the objects would lose it.
    return TRUE;
}

BOOL COlePropertyPage::OnKillActive()
{
    // With m_bWriting false the DDP_ calls queue nothing, so leaving the page only moves the
    // controls into the members and validates them; a FALSE answer keeps the user on the page.
    m_pending.clear();
    return UpdateData(TRUE);
}

BOOL COlePropertyPage::OnApply()
{
    // The user changed nothing, so no object is touched.
    if (m_changed.empty())
        return TRUE;
    m_pending.clear();
    // The DDP_ calls queue their members, and DDP_PostProcessing writes them, only while this flag
    // is up.
    m_bWriting = true;
    const BOOL ok = UpdateData(TRUE);
    m_bWriting = false;
    m_pending.clear();
    // After a failed validation the changed list stays, so the next Apply tries those properties
    // again.
    if (ok)
        m_changed.clear();
    return ok;
}

LRESULT COlePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return CPropertyPage::WindowProc(message, wParam, lParam);
    // Filling the controls on opening tells of changes the user did not make.
    m_bFilling = true;
    const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
    m_bFilling = false;
    m_changed.clear();
    return result;
}

BOOL COlePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
    // An lParam of 0 is a command from a menu or accelerator, with no control to mark.
    if (m_bFilling || lParam == 0)
        return handled;
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    CWnd* control = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
    // The codes are told apart by the kind of control: a static's STN_CLICKED and STN_DBLCLK share
    // their numbers with BN_CLICKED and CBN_SELCHANGE.
    bool edited = false;
    if (code == BN_CLICKED)
        edited = dynamic_cast<CButton*>(control) != nullptr;
    else if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
        edited = dynamic_cast<CComboBox*>(control) != nullptr || dynamic_cast<CListBox*>(control) != nullptr;
    else
        edited = code == EN_CHANGE;
    if (edited) {
        // A radio button's property is bound at the first button of its group.
        const DWORD type = control->GetStyle() & BS_TYPEMASK;
        if (code == BN_CLICKED && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) {
            CWnd* first = control;
            // Walks back to the nearest earlier sibling with WS_GROUP; if none has the style, it
            // stops at the first window.
            while (!(first->GetStyle() & WS_GROUP)) {
                CWnd* previous = first->GetWindow(GW_HWNDPREV);
                if (!previous)
                    break;
                first = previous;
            }
            // The group's first id is marked as well as the clicked one, since DDP_Radio is called
            // with that id and DDP_PostProcessing checks it.
            SetControlStatus(static_cast<UINT>(first->GetDlgCtrlID()), TRUE);
        }
        SetControlStatus(id, TRUE);
        // Lets the sheet enable its Apply button.
        SetModified(TRUE);
    }
    return handled;
}

// ---- property data exchange -----------------------------------------------------------------

namespace {

COlePropertyPage* PageOf(CDataExchange* pDX)
{
    return dynamic_cast<COlePropertyPage*>(pDX->m_pDlgWnd);
}

// The dispatch id of `name` on `object`, or DISPID_UNKNOWN.
DISPID IdOf(IDispatch* object, LPCTSTR name)
{
    // A null name is looked up as the empty string.
    std::u16string wide = vell::Utf16FromUtf8(name ? name : "");
    LPOLESTR names[] = {wide.data()};
    DISPID dispid = DISPID_UNKNOWN;
    // A failed lookup gives DISPID_UNKNOWN, whatever GetIDsOfNames left in dispid.
    if (!object || FAILED(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid)))
        return DISPID_UNKNOWN;
    return dispid;
}

// The property of the page's first object, converted to `vt`; false when there is none.
bool ReadProperty(COlePropertyPage& page, LPCTSTR name, VARTYPE vt, VARIANT* value)
{
    ULONG count = 0;
    LPDISPATCH* objects = page.GetObjectArray(&count);
    // Only the first object supplies the values shown; the other objects are written but never
    // read.
    if (count == 0)
        return false;
    const DISPID dispid = IdOf(objects[0], name);
    if (dispid == DISPID_UNKNOWN)
        return false;
    const vell::DispatchDriver driver(objects[0], false);
    if (FAILED(driver.InvokeVariants(dispid, DISPATCH_PROPERTYGET, nullptr, 0, value)))
        return false;
    // The value is converted in place. One that will not convert, such as the string "abc" asked
    // for as VT_I4, is cleared, so the caller finds nothing left to free.
    if (value->vt != vt && FAILED(VariantChangeType(value, value, 0, vt))) {
        VariantClear(value);
        return false;
    }
    return true;
}

void WriteProperty(COlePropertyPage& page, const CString& name, VARIANT* value)
{
    ULONG count = 0;
    LPDISPATCH* objects = page.GetObjectArray(&count);
    // Every object that has the property gets the same value; an object that lacks it is skipped.
    for (ULONG index = 0; index < count; ++index) {
        const DISPID dispid = IdOf(objects[index], name);
        if (dispid == DISPID_UNKNOWN)
            continue;
        // A refused value is the object's to report; the other properties are still written.
        const vell::DispatchDriver driver(objects[index], false);
        VARIANT ignored;
        VariantInit(&ignored);
        driver.InvokeVariants(dispid, DISPATCH_PROPERTYPUT, value, 1, &ignored);
        VariantClear(&ignored);
    }
}

// Types with no specialisation below map to VT_EMPTY.
template <class T>
constexpr VARTYPE kVarType = VT_EMPTY;
template <>
constexpr VARTYPE kVarType<int> = VT_I4;
template <>
constexpr VARTYPE kVarType<UINT> = VT_UI4;
template <>
constexpr VARTYPE kVarType<short> = VT_I2;
template <>
constexpr VARTYPE kVarType<float> = VT_R4;
template <>
constexpr VARTYPE kVarType<double> = VT_R8;
template <>
constexpr VARTYPE kVarType<CString> = VT_BSTR;

// A member of type T travels as VT; a check box's state (0 or 1) as VT_BOOL.
template <class T, VARTYPE VT>
T FromVariant(const VARIANT& value)
{
    // Any VARIANT_BOOL other than VARIANT_FALSE (VARIANT_TRUE is -1) gives 1, so the member keeps
    // the 0 or 1 of a check box.
    if constexpr (VT == VT_BOOL)
        return value.boolVal != VARIANT_FALSE ? 1 : 0;
    else if constexpr (std::is_same_v<T, int>)
        return value.lVal;
    else if constexpr (std::is_same_v<T, UINT>)
        return value.ulVal;
    else if constexpr (std::is_same_v<T, short>)
        return value.iVal;
    else if constexpr (std::is_same_v<T, float>)
        return value.fltVal;
    else if constexpr (std::is_same_v<T, double>)
        return value.dblVal;
    else
        return vell::StringFromBstr(value.bstrVal);
}

template <class T, VARTYPE VT>
void ToVariant(const T& member, VARIANT* value)
{
    // The caller clears the variant afterwards, which frees a BSTR allocated below.
    VariantInit(value);
    value->vt = VT;
    if constexpr (VT == VT_BOOL)
        value->boolVal = member != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    else if constexpr (std::is_same_v<T, int>)
        value->lVal = member;
    else if constexpr (std::is_same_v<T, UINT>)
        value->ulVal = member;
    else if constexpr (std::is_same_v<T, short>)
        value->iVal = member;
    else if constexpr (std::is_same_v<T, float>)
        value->fltVal = member;
    else if constexpr (std::is_same_v<T, double>)
        value->dblVal = member;
    else
        value->bstrVal = vell::AllocSysString(member);
}

// Opening: the property into the member. Applying: the member's later value queued for writing.
template <class T, VARTYPE VT = kVarType<T>>
void Exchange(CDataExchange* pDX, int nIDC, T& member, LPCTSTR name)
{
    COlePropertyPage* page = PageOf(pDX);
    if (!page || !name)
        return;
    // When opening, a property that cannot be read or converted leaves the member as it was.
    if (!pDX->m_bSaveAndValidate) {
        VARIANT value;
        VariantInit(&value);
        if (ReadProperty(*page, name, VT, &value))
            member = FromVariant<T, VT>(value);
        VariantClear(&value);
        return;
    }
    if (page->IsWritingProperties()) {
        // The lambda holds the member by reference. The value written is therefore the one the
        // member has when DDP_PostProcessing runs, after the whole exchange has filled the
        // members.
        page->PendingProperties().push_back(
            {static_cast<UINT>(nIDC), CString(name), [&member](VARIANT* value) { ToVariant<T, VT>(member, value); }});
    }
}

} // namespace

void DDP_Text(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Text(CDataExchange* pDX, int nIDC, UINT& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Text(CDataExchange* pDX, int nIDC, short& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Text(CDataExchange* pDX, int nIDC, float& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Text(CDataExchange* pDX, int nIDC, double& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Text(CDataExchange* pDX, int nIDC, CString& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_Check(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name)
{
    Exchange<int, VT_BOOL>(pDX, nIDC, member, name);
}

void DDP_Radio(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_CBIndex(CDataExchange* pDX, int nIDC, int& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_CBString(CDataExchange* pDX, int nIDC, CString& member, LPCTSTR name)
{
    Exchange(pDX, nIDC, member, name);
}

void DDP_PostProcessing(CDataExchange* pDX)
{
    COlePropertyPage* page = PageOf(pDX);
    if (!page || !pDX->m_bSaveAndValidate || !page->IsWritingProperties())
        return;
    // Taken first: a property's setter may run the message loop and the page exchange again.
    const std::vector<COlePropertyPage::PendingProperty> pending = std::move(page->PendingProperties());
    page->PendingProperties().clear();
    for (const COlePropertyPage::PendingProperty& property : pending) {
        // Only properties whose control the user changed are written. For example, with a text
        // entry and a check entry pending and only the check box clicked, only the check box's
        // property is set.
        if (!page->GetControlStatus(property.control))
            continue;
        VARIANT value;
        // Fills a fresh variant from the member's current value.
        property.value(&value);
        WriteProperty(*page, property.name, &value);
        VariantClear(&value);
    }
}

// ---- the frame ------------------------------------------------------------------------------

namespace vell {

PropertyFrame::PropertyFrame(const CString& caption, CWnd* owner, DISPID initialProperty, LCID locale)
    : CPropertySheet(static_cast<LPCTSTR>(caption), owner), m_initialProperty(initialProperty), m_locale(locale)
{
}

INT_PTR RunPropertyFrame(CWnd* owner, std::optional<CPoint> position, const CString& caption,
                         const std::vector<IDispatch*>& objects, const std::vector<CLSID>& pages, DISPID initial,
                         LCID locale)
{
    // made owns the pages and is declared before frame. The sheet, which holds the pages as plain
    // pointers, is therefore destroyed first.
    std::vector<std::unique_ptr<COlePropertyPage>> made;
    HINSTANCE resources = nullptr;
    for (const CLSID& id : pages) {
        HINSTANCE pageResources = nullptr;
        if (COlePropertyPage* page = MakePropertyPage(id, &pageResources)) {
            page->SetObjects(objects);
            made.emplace_back(page);
            // The first page that reports a resource module supplies the dialog resources for the
            // whole sheet.
            if (!resources)
                resources = pageResources;
        }
    }
    // -1 means no class id gave a page; OleCreatePropertyFrameIndirect turns it into E_INVALIDARG.
    if (made.empty())
        return -1;
    const HINSTANCE previous = AfxGetResourceHandle();
    if (resources)
        AfxSetResourceHandle(resources);
    PropertyFrame frame(caption, owner, initial, locale);
    if (position)
        frame.SetPosition(*position);
    for (const auto& page : made)
        frame.AddPage(page.get());
    // The frame opens on the first page that edits the initial property.
    if (initial != 0 && initial != DISPID_UNKNOWN) {
        for (size_t index = 0; index < made.size(); ++index) {
            if (made[index]->OnEditProperty(initial)) {
                // For example, if the pages are A and B and only B edits the property, the sheet
                // starts at index 1.
                frame.m_psh.nStartPage = static_cast<UINT>(index);
                break;
            }
        }
    }
    const INT_PTR result = frame.DoModal();
    // The previous resource module comes back once the modal sheet has closed.
    AfxSetResourceHandle(previous);
    return result;
}

} // namespace vell

HRESULT OleCreatePropertyFrameIndirect(OCPFIPARAMS* params)
{
    // A count above zero with a null array is refused before anything is read from the array.
    if (!params || (params->cObjects > 0 && !params->lplpUnk) || (params->cPages > 0 && !params->lpPages))
        return E_POINTER;
    std::vector<vell::ComPtr<IDispatch>> held;
    std::vector<IDispatch*> objects;
    for (ULONG index = 0; index < params->cObjects; ++index) {
        IUnknown* object = params->lplpUnk[index];
        IDispatch* dispatch = nullptr;
        // One object without IDispatch refuses the whole call, so no frame opens.
        if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return E_INVALIDARG;
        // held takes over the reference that QueryInterface added; objects passes the same
        // pointers on as plain pointers.
        held.push_back(vell::ComPtr<IDispatch>::Adopt(dispatch));
        objects.push_back(dispatch);
    }
    const std::vector<CLSID> pages(params->lpPages, params->lpPages + params->cPages);
    CString caption;
    if (params->lpszCaption)
        caption = vell::Utf8FromUtf16(std::u16string_view(params->lpszCaption)).c_str();
    CWnd* owner = params->hWndOwner ? CWnd::FromHandle(params->hWndOwner) : nullptr;
    // A position is always passed, so the frame is always placed at x and y.
    const INT_PTR result = vell::RunPropertyFrame(owner, CPoint(params->x, params->y), caption, objects, pages,
                                                  params->dispidInitialProperty, params->lcid);
    return result == -1 ? E_INVALIDARG : S_OK;
}

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, const CLSID* pPageClsID, LCID lcid, DWORD, void*)
{
    OCPFIPARAMS params;
    params.hWndOwner = hwndOwner;
    // The UINT coordinates are cast to int. The last two arguments are not used.
    params.x = static_cast<int>(x);
    params.y = static_cast<int>(y);
    params.lpszCaption = lpszCaption;
    params.cObjects = cObjects;
    params.lplpUnk = ppUnk;
    params.cPages = cPages;
    params.lpPages = pPageClsID;
    params.lcid = lcid;
    return OleCreatePropertyFrameIndirect(&params);
}

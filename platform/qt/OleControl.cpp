/*
 * Implements the server side of controls and the container call that creates one. A module holds a
 * library's resources and the factories that add themselves to it; the factories register and
 * unregister the library and hand out class objects by CLSID. A control answers IDispatch from its
 * own dispatch map, then a stock table, then its type library, whose layout is built from the
 * factory's ProgID. A control's window takes a reference of the control, released in
 * PostNcDestroy, and one UI-active control is tracked for each top-level window. State goes
 * through a CArchive by position, in the fixed order of DoPropExchange, and property pages are
 * made from a registry keyed by CLSID.
 */
#include "platform/qt/OleControl.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/UiServices.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ComError.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/PropertySheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <map>
#include <memory>

// ---- module and factories ---------------------------------------------------------------------

COleControlModule::COleControlModule(vell::ResourceModule* resources) : m_resources(resources) {}
COleControlModule::~COleControlModule() = default;

// Null when the module was made without resources; AppName likewise gives an empty string.
HINSTANCE COleControlModule::ResourceHandle() const
{
    return m_resources ? m_resources->Handle() : nullptr;
}

CString COleControlModule::AppName() const
{
    return m_resources ? m_resources->Name() : CString();
}

namespace {

// Makes a library's resources the current ones for a while, as its dialogs look theirs up by id.
class ResourceScope {
public:
    // The current handle is saved even when the new one is null; a null handle leaves the current
    // resources in place, and the destructor still restores the saved one.
    explicit ResourceScope(HINSTANCE resources) : m_previous(AfxGetResourceHandle())
    {
        if (resources)
            AfxSetResourceHandle(resources);
    }
    ~ResourceScope() { AfxSetResourceHandle(m_previous); }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace

// The factory lists itself in its module, so the module must outlive it: the destructor erases it
// from the same list.
COleObjectFactory::COleObjectFactory(COleControlModule& module, REFCLSID clsid, const char* progId)
    : m_module(module), m_clsid(clsid), m_progId(progId)
{
    m_module.m_factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    auto& factories = m_module.m_factories;
    // The erase-remove pair drops every entry equal to this factory, so a repeated registration
    // cannot leave a dangling pointer.
    factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

// Stops at the first factory that fails; the factories before it stay updated and those after it
// are not tried. An empty list answers TRUE.
BOOL COleObjectFactory::UpdateRegistryAll(COleControlModule& module, BOOL bRegister)
{
    for (COleObjectFactory* factory : module.m_factories) {
        if (!factory->UpdateRegistry(bRegister))
            return FALSE;
    }
    return TRUE;
}

// The type library is registered before the classes; if it fails, no class is touched and the
// answer is SELFREG_E_TYPELIB.
HRESULT COleObjectFactory::RegisterServer(COleControlModule& module, REFGUID libid, const char* version,
                                          const char* helpString)
{
    if (FAILED(vell::RegisterTypeLibrary(libid, version, helpString, vell::ModulePath(&module))))
        return SELFREG_E_TYPELIB;
    return UpdateRegistryAll(module, TRUE) ? S_OK : SELFREG_E_CLASS;
}

// Unregistering follows the same order: the type library first, then every class through
// UpdateRegistryAll.
HRESULT COleObjectFactory::UnregisterServer(COleControlModule& module, REFGUID libid, const char* version)
{
    if (FAILED(vell::UnregisterTypeLibrary(libid, version)))
        return SELFREG_E_TYPELIB;
    return UpdateRegistryAll(module, FALSE) ? S_OK : SELFREG_E_CLASS;
}

// *object is cleared before the search, so every failure leaves it null; the first factory whose
// class ID matches wins.
HRESULT COleObjectFactory::GetClassObject(COleControlModule& module, REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The factory pointer goes to GetClassFactory as the context and comes back here, so one
    // function serves every factory.
    const vell::ClassFactory::CreateFunction create = [](vell::ServerModule&, void* context, REFIID iid,
                                                         void** made) -> HRESULT {
        IUnknown* instance = static_cast<COleObjectFactory*>(context)->CreateObject();
        // A factory that makes no object is reported as out of memory.
        if (!instance)
            return E_OUTOFMEMORY;
        // Hold the object across the query so a failed query frees it.
        instance->AddRef();
        const HRESULT hr = instance->QueryInterface(iid, made);
        // This releases only the temporary reference; on success the reference QueryInterface
        // added stays with the caller.
        instance->Release();
        return hr;
    };
    for (COleObjectFactory* factory : module.m_factories) {
        if (factory->GetClassID() == clsid)
            return vell::GetClassFactory(module.Server(), clsid, clsid, create, factory, riid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Both wrappers reduce the registration HRESULT to BOOL, so the error code is lost.
BOOL RegisterControlClass(const vell::ClassRegistration& registration)
{
    return SUCCEEDED(vell::RegisterClassObject(registration));
}

BOOL UnregisterControlClass(const vell::ClassRegistration& registration)
{
    return SUCCEEDED(vell::UnregisterClassObject(registration));
}

// ---- property exchange ----------------------------------------------------------------------

CPropExchange::CPropExchange(CArchive& ar) : m_archive(ar) {}

BOOL CPropExchange::IsLoading() const
{
    return m_archive.IsLoading();
}

// When storing, the default version is always written and handed back. When loading, the stored
// version is read and accepted if it matches or the caller allows conversion: stored 0x10000
// against default 0x10001 with convert FALSE answers FALSE, though version already holds 0x10000.
BOOL CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert)
{
    if (!IsLoading()) {
        m_archive << defaultVersion;
        version = defaultVersion;
        return TRUE;
    }
    m_archive >> version;
    return version == defaultVersion || convert;
}

// The name and default are not used: values are written and read by position, so a load must
// exchange the same properties in the same order as the store. Archive errors are not caught here.
BOOL PX_Long(CPropExchange* pPX, const char*, LONG& value, LONG)
{
    if (pPX->IsLoading())
        pPX->Archive() >> value;
    else
        pPX->Archive() << value;
    return TRUE;
}

// A BOOL goes through the archive as a LONG of 1 or 0; on load any non-zero value becomes TRUE.
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value, BOOL defaultValue)
{
    LONG stored = value ? 1 : 0;
    const BOOL ok = PX_Long(pPX, name, stored, defaultValue ? 1 : 0);
    value = stored != 0;
    return ok;
}

BOOL PX_String(CPropExchange* pPX, const char*, CString& value, const CString&)
{
    if (pPX->IsLoading())
        pPX->Archive() >> value;
    else
        pPX->Archive() << value;
    return TRUE;
}

// The color passes through a DWORD so the archive reads and writes exactly four bytes.
BOOL PX_Color(CPropExchange* pPX, const char*, COLORREF& value, COLORREF)
{
    DWORD stored = value;
    if (pPX->IsLoading())
        pPX->Archive() >> stored;
    else
        pPX->Archive() << stored;
    value = stored;
    return TRUE;
}

// ---- the control ----------------------------------------------------------------------------

COleControl::COleControl(COleObjectFactory& factory)
    : m_factory(factory), m_events(static_cast<IConnectionPointContainer*>(this), IID_IDispatch)
{
    // Each control holds one lock of its server for its whole life; the destructor gives it back.
    m_factory.Module().Server().Lock();
}

COleControl::~COleControl()
{
    // A window still alive at this point is destroyed before the lock is released.
    if (GetSafeHwnd())
        DestroyWindow();
    m_factory.Module().Server().Unlock();
}

HRESULT COleControl::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown, IDispatch and the control's own dispatch IID all answer the same IDispatch
    // pointer; GetInterfaceHook adds further interfaces. Every success adds one reference.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_dispatchIID)
        *object = static_cast<IDispatch*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IVellControl)
        *object = static_cast<IVellControl*>(this);
    else if (void* extra = GetInterfaceHook(riid))
        *object = extra;
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG COleControl::AddRef()
{
    return ++m_refs;
}

// The count is read before deletion, since the object is gone once it reaches zero; callers must
// not touch it after that.
ULONG COleControl::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The control always reports exactly one type info, index 0, its dispatch interface.
HRESULT COleControl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    return GetTypeInfoOfGuid(lcid, m_dispatchIID, info);
}

// The library cache is tried first. On a miss, or when the class has no cache, the library is
// loaded from the registry and stored in the cache if one exists, so later lookups for that locale
// skip the load.
HRESULT COleControl::GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    vell::ComPtr<ITypeLib> library;
    vell::TypeLibCache* cache = GetTypeLibCache();
    if (!cache || FAILED(cache->Lookup(lcid, library.ReleaseAndGetAddressOf()))) {
        const HRESULT hr = GetTypeLib(lcid, library.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            return hr;
        if (cache)
            cache->Cache(lcid, library.get());
    }
    return library->GetTypeInfoOfGuid(guid, info);
}

namespace {

// "Library.ClassCtrl.1" -> "Class"; the library's part when the ProgID has no other.
std::string ClassBaseName(const std::string& progId)
{
    // Example: in "Library.ClassCtrl.1" the first dot is at 7 and the second at 17, so the base is
    // the 9 characters "ClassCtrl", trimmed to "Class". A base of just "Ctrl" is kept whole, as it
    // must be longer than the suffix.
    const size_t first = progId.find('.');
    if (first == std::string::npos)
        return progId;
    const size_t second = progId.find('.', first + 1);
    std::string base = progId.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    constexpr std::string_view suffix = "Ctrl";
    if (base.size() > suffix.size() && base.ends_with(suffix))
        base.resize(base.size() - suffix.size());
    return base;
}

// "1.0" -> 1 and 0.
bool ParseVersion(const CString& text, WORD& major, WORD& minor)
{
    // Both numbers must be present, so "1" alone fails; values above 65535 are cut to a WORD.
    unsigned first = 0;
    unsigned second = 0;
    if (std::sscanf(text, "%u.%u", &first, &second) != 2)
        return false;
    major = static_cast<WORD>(first);
    minor = static_cast<WORD>(second);
    return true;
}

} // namespace

// The library ID and version string come from the control class's registration; a missing entry or
// an unreadable version both answer TYPE_E_LIBNOTREGISTERED.
HRESULT COleControl::GetTypeLib(LCID lcid, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    GUID libid{};
    CString version;
    WORD major = 0;
    WORD minor = 0;
    if (!vell::FindClassTypeLibrary(GetControlClassID(), &libid, &version) || !ParseVersion(version, major, minor))
        return TYPE_E_LIBNOTREGISTERED;
    return LoadRegTypeLib(libid, major, minor, lcid, library);
}

// Null when the class names no type library; otherwise the cache vell keeps for that library ID,
// shared by every control of the library.
vell::TypeLibCache* COleControl::GetTypeLibCache()
{
    GUID libid{};
    if (!vell::FindClassTypeLibrary(GetControlClassID(), &libid, nullptr))
        return nullptr;
    return &vell::GetTypeLibCache(libid);
}

HRESULT COleControl::LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library)
{
    // The loader gets a callable for the layout rather than the layout itself, so building it is
    // left to the loader.
    return vell::LoadRegisteredTypeLib(libid, major, minor, lcid, [this] { return GetTypeLibLayout(); }, library);
}

// For ProgID "Library.ClassCtrl.1" this gives library "LibraryLib", dispatch interface "_DClass",
// event interface "_DClassEvents" and class "Class". The class lists interface 0 as default and
// interface 1 as default source. An empty ProgID gives "Lib" and an empty base.
vell::TypeLibLayout COleControl::GetTypeLibLayout() const
{
    const std::string progId = m_factory.GetProgID() ? m_factory.GetProgID() : "";
    const std::string base = ClassBaseName(progId);
    vell::TypeLibLayout layout;
    layout.name = progId.substr(0, progId.find('.')) + "Lib";
    layout.interfaces.push_back(
        {"_D" + base, m_dispatchIID, {&GetDispatchMap(), &GetStockDispatchTable()}, {}, {}, {}});
    vell::DispInterfaceLayout events{"_D" + base + "Events", m_eventsIID, {}, {}, {}, {}};
    if (const vell::DispatchTable* own = GetEventMap())
        events.tables.push_back(own);
    events.tables.push_back(&GetStockEventTable());
    layout.interfaces.push_back(std::move(events));
    layout.classes.push_back({base,
                              GetControlClassID(),
                              TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL,
                              {{0, IMPLTYPEFLAG_FDEFAULT}, {1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}});
    return layout;
}

// Names are looked up in the own map, then the stock table, then the type library. The library is
// tried only when the stock table found nothing and left the first ID unknown; if it fails too,
// the stock table's result is returned.
HRESULT COleControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    HRESULT hr = GetDispatchMap().GetIDsOfNames(names, count, ids);
    if (hr != DISP_E_UNKNOWNNAME)
        return hr;
    hr = GetStockDispatchTable().GetIDsOfNames(names, count, ids);
    if (hr != DISP_E_UNKNOWNNAME || ids[0] != DISPID_UNKNOWN)
        return hr;
    // A name the library gives differently from the table.
    return SUCCEEDED(GetIDsOfNamesFromTypeLib(names, count, lcid, ids)) ? S_OK : hr;
}

// The incoming interfaces are those the class implements without the source flag; when none are
// found, the primary dispatch type info is used alone. The first interface that resolves all names
// wins.
HRESULT COleControl::GetIDsOfNamesFromTypeLib(LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    vell::ComPtr<ITypeInfo> primary;
    if (FAILED(GetTypeInfo(0, lcid, primary.ReleaseAndGetAddressOf())))
        return DISP_E_UNKNOWNNAME;
    std::vector<vell::ComPtr<ITypeInfo>> incoming;
    vell::ComPtr<ITypeLib> library;
    vell::ComPtr<ITypeInfo> coclass;
    if (SUCCEEDED(primary->GetContainingTypeLib(library.ReleaseAndGetAddressOf(), nullptr))
        && SUCCEEDED(library->GetTypeInfoOfGuid(GetControlClassID(), coclass.ReleaseAndGetAddressOf()))) {
        INT flags = 0;
        HREFTYPE ref = 0;
        // The loop ends at the first index where GetImplTypeFlags fails, which is past the last
        // implemented type.
        for (UINT i = 0; SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)); ++i) {
            vell::ComPtr<ITypeInfo> implemented;
            if (!(flags & IMPLTYPEFLAG_FSOURCE) && SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref))
                && SUCCEEDED(coclass->GetRefTypeInfo(ref, implemented.ReleaseAndGetAddressOf())))
                incoming.push_back(std::move(implemented));
        }
    }
    if (incoming.empty())
        incoming.push_back(std::move(primary));
    for (const auto& info : incoming) {
        if (SUCCEEDED(info->GetIDsOfNames(names, count, ids)))
            return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
}

namespace {

// Only a put or put-by-reference of a property entry without a setter counts; a null entry or a
// method never does.
bool IsPutOnReadOnlyProperty(const vell::DispEntry* entry, WORD flags)
{
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    return put && entry && entry->kind == vell::DispKind::Property && !entry->writable;
}

} // namespace

// The own map shadows the stock table. The read-only check uses the own entry when there is one,
// otherwise the stock one. Own entries are invoked on DispatchObject(), stock entries on the
// control itself.
HRESULT COleControl::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argErr)
{
    // Hold the object across the call: a member may make the container release it.
    const vell::ComPtr<IDispatch> alive(static_cast<IDispatch*>(this));
    const vell::DispEntry* own = GetDispatchMap().Find(dispid);
    if (IsPutOnReadOnlyProperty(own ? own : GetStockDispatchTable().Find(dispid), flags))
        return RefusePut(exception);
    if (own)
        return GetDispatchMap().Invoke(DispatchObject(), dispid, flags, params, result, exception, argErr);
    return GetStockDispatchTable().Invoke(this, dispid, flags, params, result, exception, argErr);
}

// Without an EXCEPINFO the call still answers DISP_E_EXCEPTION, with no detail. Otherwise the
// record is cleared first and gets newly allocated description and source strings, which by COM
// convention the caller frees.
HRESULT COleControl::RefusePut(EXCEPINFO* exception)
{
    if (!exception)
        return DISP_E_EXCEPTION;
    *exception = EXCEPINFO{};
    exception->scode = CTL_E_SETNOTSUPPORTED;
    exception->bstrDescription = vell::AllocSysString(CString("This property cannot be set."));
    exception->bstrSource = vell::AllocSysString(m_factory.Module().AppName());
    return DISP_E_EXCEPTION;
}

// A function-local static: one table, built on first use and shared by every control.
const vell::DispatchTable& COleControl::GetStockDispatchTable()
{
    static const vell::DispatchTable table{
        vell::DispProperty<COleControl, &COleControl::GetBackColor, &COleControl::SetBackColor>("BackColor",
                                                                                               DISPID_BACKCOLOR, VT_I4),
        vell::DispProperty<COleControl, &COleControl::GetForeColor, &COleControl::SetForeColor>("ForeColor",
                                                                                               DISPID_FORECOLOR, VT_I4),
        vell::DispProperty<COleControl, &COleControl::GetEnabled, &COleControl::SetEnabled>("Enabled", DISPID_ENABLED,
                                                                                           VT_BOOL),
        vell::DispProperty<COleControl, &COleControl::GetText, &COleControl::SetText>("Caption", DISPID_CAPTION),
        vell::DispMethod<COleControl, &COleControl::AboutBox>("AboutBox", DISPID_ABOUTBOX),
    };
    return table;
}

const vell::DispatchTable& COleControl::GetStockEventTable()
{
    // The parameter types follow FireError's arguments: the short code, description by reference,
    // full code, source, help file, help context, and cancel-display by reference.
    static const vell::DispatchTable table{
        vell::DispEvent("Error", DISPID_ERROREVENT,
                        {VT_I2, VT_BSTR | VT_BYREF, VT_I4, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL | VT_BYREF}),
    };
    return table;
}

// Enumeration is not supported, but the out pointer is still cleared.
HRESULT COleControl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points)
        *points = nullptr;
    return E_NOTIMPL;
}

HRESULT COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    // Sinks connect by the control's event interface; the points compare against it.
    return vell::FindConnectionPointIn({&m_events}, iid, point);
}

// A null pointer keeps the IID in place; a new events IID also changes the interface the
// connection point accepts.
void COleControl::InitializeIIDs(const IID* dispatchIID, const IID* eventsIID)
{
    if (dispatchIID)
        m_dispatchIID = *dispatchIID;
    if (eventsIID) {
        m_eventsIID = *eventsIID;
        m_events.SetInterface(*eventsIID);
    }
}

// The size is used until a window exists, and it is saved as the extent by DoPropExchange.
void COleControl::SetInitialSize(int cx, int cy)
{
    m_initialSize = CSize(cx, cy);
}

// A control makes one window: a second call answers E_UNEXPECTED. WS_CHILD is always added. A
// failed Create reports the error recorded while WM_CREATE ran, else E_FAIL.
HRESULT COleControl::CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, const char* name,
                                         HWND* window)
{
    if (window)
        *window = nullptr;
    if (GetSafeHwnd())
        return E_UNEXPECTED;
    CWnd* parentWnd = CWnd::FromHandle(parent);
    if (!parentWnd)
        return E_INVALIDARG;
    if (!Create(nullptr, name ? name : "", style | WS_CHILD, rect, parentWnd, id))
        return FAILED(m_creationError) ? m_creationError : E_FAIL;
    // The window keeps the object alive until it is destroyed.
    AddRef();
    m_windowHoldsReference = true;
    if (window)
        *window = GetSafeHwnd();
    return S_OK;
}

// WM_CREATE clears the recorded error as creation starts, so OnEscapedException can set the error
// this creation raises.
LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A control that goes away is no longer the active one of its window.
    if (message == WM_DESTROY)
        UIDeactivate();
    if (message == WM_CREATE)
        m_creationError = S_OK;
    return CWnd::WindowProc(message, wParam, lParam);
}

// Answering -1 to WM_CREATE is what makes the creation fail.
LRESULT COleControl::OnEscapedException(UINT message)
{
    if (message != WM_CREATE)
        return CWnd::OnEscapedException(message);
    // An error thrown while the control builds its window fails the creation with its result, which
    // CreateControlWindow answers the container; Create then destroys what was made.
    m_creationError = vell::ConvertCurrentException().result;
    return -1;
}

namespace {

// The UI-active control of each top-level window.
std::map<HWND, COleControl*>& UIActiveControls()
{
    // Keyed by top-level window; an entry is erased only by the control it names, in UIDeactivate.
    static std::map<HWND, COleControl*> controls;
    return controls;
}

// Climbs while the window has the child style and a parent; a window that is not a child is its
// own top level.
HWND TopLevelOf(CWnd* window)
{
    while ((window->GetStyle() & WS_CHILD) && window->GetParent())
        window = window->GetParent();
    return window->GetSafeHwnd();
}

} // namespace

// A call without UI activation, or on a control already UI-active, changes nothing. After the
// previous control is deactivated, the state is checked again, as that call may have activated
// this control or destroyed its window.
HRESULT COleControl::OnActivateInPlace(BOOL bUIActivate, LPMSG)
{
    if (!GetSafeHwnd())
        return E_UNEXPECTED;
    if (!bUIActivate || m_bUIActive)
        return S_OK;
    const HWND topLevel = TopLevelOf(this);
    // The control before may tell a sink, which may reach this control again.
    if (const auto found = UIActiveControls().find(topLevel); found != UIActiveControls().end())
        found->second->UIDeactivate();
    if (m_bUIActive || !GetSafeHwnd())
        return S_OK;
    UIActiveControls()[topLevel] = this;
    m_hWndUIActiveIn = topLevel;
    m_bUIActive = TRUE;
    OnShowToolBars();
    if (!(GetControlFlags() & kControlFlagNoFlickerActivate))
        InvalidateControl();
    return S_OK;
}

// The entry is erased only if it still names this control, since another control may already have
// taken the top-level window.
void COleControl::UIDeactivate()
{
    if (!m_bUIActive)
        return;
    m_bUIActive = FALSE;
    if (const auto found = UIActiveControls().find(m_hWndUIActiveIn);
        found != UIActiveControls().end() && found->second == this)
        UIActiveControls().erase(found);
    m_hWndUIActiveIn = nullptr;
    OnHideToolBars();
    if (!(GetControlFlags() & kControlFlagNoFlickerActivate))
        InvalidateControl();
}

// The base class decides the answer, which is passed back unchanged; only an activating answer
// makes the control UI-active.
int COleControl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int answer = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        OnActivateInPlace(TRUE, nullptr);
    return answer;
}

// Only UI activation and properties are handled; any other verb answers E_NOTIMPL.
HRESULT COleControl::DoVerb(LONG verb, HWND parent)
{
    // The container's call answers a result: what the verb throws stays on this side.
    try {
        switch (verb) {
        case OLEIVERB_UIACTIVATE:
            return OnActivateInPlace(TRUE, nullptr);
        case OLEIVERB_PROPERTIES:
            return OnProperties(nullptr, parent, nullptr) ? S_OK : E_FAIL;
        default:
            return E_NOTIMPL;
        }
    } catch (...) {
        return vell::ConvertCurrentException().result;
    }
}

// With no parent handle the sheet is owned by the control's own window; the caption reads, for
// example, "Class Control Properties". A negative sheet result means failure.
BOOL COleControl::OnProperties(LPMSG, HWND hWndParent, LPCRECT)
{
    // Hold the object while its frame is open: the container may let go of it meanwhile.
    const vell::ComPtr<IDispatch> alive(static_cast<IDispatch*>(this));
    CWnd* parent = CWnd::FromHandle(hWndParent ? hWndParent : GetSafeHwnd());
    const std::string caption = ClassBaseName(m_factory.GetProgID() ? m_factory.GetProgID() : "") + " Control Properties";
    return ShowControlPropertySheet(this, parent, caption.c_str()) >= 0;
}

// The flag is cleared before releasing, so a second call does nothing. The Release may delete the
// control, which is why it comes last.
void COleControl::PostNcDestroy()
{
    if (!m_windowHoldsReference)
        return;
    m_windowHoldsReference = false;
    Release();
}

// Metafile DCs go to OnDrawMetafile, others to OnDraw with the bounds also as the invalid area. An
// exception becomes the returned HRESULT.
HRESULT COleControl::Draw(CDC* dc, const RECT& rcBounds)
{
    if (!dc)
        return E_POINTER;
    const CRect bounds(rcBounds);
    try {
        if (dynamic_cast<CMetaFileDC*>(dc))
            OnDrawMetafile(dc, bounds);
        else
            OnDraw(dc, bounds, bounds);
    } catch (...) {
        return vell::ConvertCurrentException().result;
    }
    return S_OK;
}

// The default drawing fills the bounds with the back color.
void COleControl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&)
{
    CBrush background(m_backColor);
    pdc->FillRect(rcBounds, &background);
}

void COleControl::OnDrawMetafile(CDC* pdc, const CRect& rcBounds)
{
    OnDraw(pdc, rcBounds, rcBounds);
}

// Drawing covers the whole client area, while the paint rectangle tells OnDraw what needs
// redrawing.
void COleControl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    OnDraw(&dc, client, CRect(dc.m_ps.rcPaint));
}

// Without a window nothing is invalidated; a null rectangle invalidates the whole window.
void COleControl::InvalidateControl(LPCRECT lpRect, BOOL bErase)
{
    if (!GetSafeHwnd())
        return;
    if (lpRect)
        InvalidateRect(lpRect, bErase);
    else
        Invalidate(bErase);
}

// Properties are exchanged in this order: _ExtentX, _ExtentY, BackColor, ForeColor, Enabled,
// Caption; a derived class that adds properties extends this format. Storing a 120 by 40 window
// writes 120 and 40, and loading them sets the initial size.
void COleControl::DoPropExchange(CPropExchange* pPX)
{
    // The extent: the window's size while there is one, else the size the container is to give it.
    CSize extent = m_initialSize;
    if (!pPX->IsLoading() && GetSafeHwnd()) {
        CRect client;
        GetClientRect(client);
        extent = client.Size();
    }
    LONG cx = extent.cx;
    LONG cy = extent.cy;
    PX_Long(pPX, "_ExtentX", cx, m_initialSize.cx);
    PX_Long(pPX, "_ExtentY", cy, m_initialSize.cy);
    if (pPX->IsLoading())
        m_initialSize = CSize(cx, cy);

    PX_Color(pPX, "BackColor", m_backColor, 0x00FFFFFF);
    PX_Color(pPX, "ForeColor", m_foreColor, 0);
    PX_Bool(pPX, "Enabled", m_bEnabled, TRUE);
    PX_String(pPX, "Caption", m_strText, CString());
}

// These are the same defaults DoPropExchange names, so a reset and a fresh control match.
void COleControl::OnResetState()
{
    m_backColor = 0x00FFFFFF;
    m_foreColor = 0;
    m_bEnabled = TRUE;
    m_strText.Empty();
}

void COleControl::Serialize(CArchive&) {}

// The property exchange runs before Serialize, so derived data follows the properties in the
// stream; an exception partway becomes an HRESULT with part of the state already exchanged.
HRESULT COleControl::ExchangeState(CArchive& ar)
{
    try {
        CPropExchange px(ar);
        DoPropExchange(&px);
        Serialize(ar);
    } catch (...) {
        return vell::ConvertCurrentException().result;
    }
    return S_OK;
}

// Only a storing archive is accepted, and the modified flag is cleared only when everything was
// written.
HRESULT COleControl::SaveState(CArchive& ar)
{
    if (!ar.IsStoring())
        return E_INVALIDARG;
    const HRESULT hr = ExchangeState(ar);
    if (SUCCEEDED(hr))
        SetModifiedFlag(FALSE);
    return hr;
}

HRESULT COleControl::LoadState(CArchive& ar)
{
    if (!ar.IsLoading())
        return E_INVALIDARG;
    const HRESULT hr = ExchangeState(ar);
    // A torn state leaves the control as a new one rather than half loaded.
    if (FAILED(hr))
        OnResetState();
    // The flag is cleared and the control redrawn whether loading succeeded or fell back to the
    // reset state.
    SetModifiedFlag(FALSE);
    InvalidateControl();
    return hr;
}

HRESULT COleControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = GetControlClassID();
    return S_OK;
}

// The window rectangle is turned from screen coordinates into the parent's client coordinates.
BOOL COleControl::GetRectInContainer(LPRECT lpRect)
{
    CWnd* parent = GetParent();
    if (!lpRect || !GetSafeHwnd() || !parent)
        return FALSE;
    GetWindowRect(lpRect);
    parent->ScreenToClient(lpRect);
    return TRUE;
}

BOOL COleControl::SetRectInContainer(LPCRECT lpRect)
{
    if (!lpRect || !GetSafeHwnd())
        return FALSE;
    MoveWindow(lpRect, TRUE);
    return TRUE;
}

// Negative sizes are refused; before there is a window the size is only remembered for creation
// and saving.
BOOL COleControl::SetControlSize(int cx, int cy)
{
    if (cx < 0 || cy < 0)
        return FALSE;
    if (!GetSafeHwnd()) {
        m_initialSize = CSize(cx, cy);
        return TRUE;
    }
    return SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The about box runs with the module's resources current; the scope restores the previous ones
// when it returns or throws.
void COleControl::AboutBox()
{
    const ResourceScope scope(m_factory.Module().ResourceHandle());
    OnAboutBox();
}

// Each stock setter marks the control modified and redraws it.
void COleControl::SetBackColor(COLORREF color)
{
    m_backColor = color;
    SetModifiedFlag();
    InvalidateControl();
}

void COleControl::SetForeColor(COLORREF color)
{
    m_foreColor = color;
    SetModifiedFlag();
    InvalidateControl();
}

void COleControl::SetText(CString text)
{
    m_strText = text;
    SetModifiedFlag();
    OnTextChanged();
    InvalidateControl();
}

// The short code is the low 16 bits of the SCODE: 0x800A0001 becomes 1. The help file is empty and
// helpId is the help context. The message box is shown unless a sink sets cancel-display; the
// description string is freed after it is read back.
void COleControl::FireError(SCODE scode, const char* description, UINT helpId)
{
    BSTR text = vell::AllocSysString(CString(description ? description : ""));
    const CString source = m_factory.Module().AppName();
    VARIANT_BOOL cancelDisplay = VARIANT_FALSE;
    FireEvent(DISPID_ERROREVENT, static_cast<SHORT>(scode & 0xFFFF), &text, static_cast<LONG>(scode),
              static_cast<const char*>(source), "", static_cast<LONG>(helpId), vell::AsBoolRef{&cancelDisplay});
    // A sink may have put a description of its own in place of the control's.
    const CString shown = vell::StringFromBstr(text);
    SysFreeString(text);
    if (cancelDisplay == VARIANT_FALSE)
        AfxMessageBox(shown, MB_OK | MB_ICONEXCLAMATION, helpId);
}

// The help ID is unused; the thrown exception carries the code, the description and the module's
// name as its source.
void COleControl::ThrowError(SCODE scode, const char* description, UINT)
{
    throw vell::DispatchException{scode, CString(description ? description : ""), m_factory.Module().AppName()};
}

// The window's enabled state follows only when a window exists; otherwise the value is just stored
// and saved.
void COleControl::SetEnabled(BOOL enabled)
{
    m_bEnabled = enabled;
    SetModifiedFlag();
    if (GetSafeHwnd())
        EnableWindow(enabled);
}

// ---- property pages -------------------------------------------------------------------------

COlePropertyPage::COlePropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

namespace {

// A page maker together with the resources its page loads from.
struct PageClass {
    PropertyPageMaker maker;
    HINSTANCE resources = nullptr;
};

// Byte order of the CLSIDs gives the map a strict ordering.
bool ClassIdLess(const CLSID& a, const CLSID& b)
{
    return std::memcmp(&a, &b, sizeof(CLSID)) < 0;
}

std::map<CLSID, PageClass, bool (*)(const CLSID&, const CLSID&)>& PageClasses()
{
    static std::map<CLSID, PageClass, bool (*)(const CLSID&, const CLSID&)> classes(&ClassIdLess);
    return classes;
}

} // namespace

// Registering a CLSID again replaces its maker and resources.
void RegisterPropertyPage(REFCLSID clsid, PropertyPageMaker maker, HINSTANCE resources)
{
    PageClasses()[clsid] = PageClass{std::move(maker), resources};
}

void UnregisterPropertyPage(REFCLSID clsid)
{
    PageClasses().erase(clsid);
}

// An unknown CLSID answers null and leaves *resources unset; otherwise the resources are reported
// before the page is made.
COlePropertyPage* MakePropertyPage(REFCLSID clsid, HINSTANCE* resources)
{
    const auto found = PageClasses().find(clsid);
    if (found == PageClasses().end())
        return nullptr;
    if (resources)
        *resources = found->second.resources;
    // The page loads its caption as it is made, from its own library's strings.
    const ResourceScope scope(found->second.resources);
    return found->second.maker();
}

// Answers -1 when there is no control or it gives no IDispatch; Adopt takes over the reference
// from QueryInterface. The frame shows one object with the control's pages, starting at page 0 in
// the user's locale.
INT_PTR ShowControlPropertySheet(IVellControl* control, CWnd* parent, const CString& caption)
{
    if (!control)
        return -1;
    IDispatch* raw = nullptr;
    if (FAILED(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&raw))))
        return -1;
    const auto dispatch = vell::ComPtr<IDispatch>::Adopt(raw);
    const std::vector<CLSID> pages = control->GetPropertyPages();
    return vell::RunPropertyFrame(parent, std::nullopt, caption, {dispatch.get()}, pages, 0, LOCALE_USER_DEFAULT);
}

// ---- container side -------------------------------------------------------------------------

namespace vell {

// The parent must have a window. The control is made in-process and asked for its window. The
// local pointer drops its reference on return, leaving the control alive through the reference its
// window took. *dispatch stays null if the IDispatch query fails.
CWnd* CreateControlWindowIn(REFCLSID clsid, const char* name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                            IDispatch** dispatch)
{
    if (dispatch)
        *dispatch = nullptr;
    if (!parent || !parent->GetSafeHwnd())
        return nullptr;
    IVellControl* raw = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVellControl, reinterpret_cast<void**>(&raw))))
        return nullptr;
    const auto control = ComPtr<IVellControl>::Adopt(raw);
    HWND window = nullptr;
    if (FAILED(control->CreateControlWindow(parent->GetSafeHwnd(), rect, id, style, name, &window)))
        return nullptr;
    if (dispatch)
        control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch));
    return CWnd::FromHandle(window);
}

} // namespace vell

// A window drives at most one control; a second call answers FALSE without making anything.
BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    if (m_controlDriver)
        return FALSE;
    IDispatch* dispatch = nullptr;
    CWnd* window = vell::CreateControlWindowIn(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID, &dispatch);
    if (!window)
        return FALSE;
    m_controlDriver = std::make_unique<vell::DispatchDriver>(dispatch, true);
    m_hWndControl = window->GetSafeHwnd();
    return TRUE;
}

// Null when no control was created.
CWnd* CWnd::GetControlWnd() const
{
    return m_hWndControl ? CWnd::FromHandle(m_hWndControl) : nullptr;
}

// Without a control an empty static driver is returned, so callers always get a reference.
const vell::DispatchDriver& CWnd::ControlDriver() const
{
    static const vell::DispatchDriver none;
    return m_controlDriver ? *m_controlDriver : none;
}

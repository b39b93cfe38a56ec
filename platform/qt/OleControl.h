// In-process controls: the server side (module, class factories, the control base, property pages)
// of controls that containers create by class id and call through IDispatch.
//
// A control library defines:
//   - one `COleControlModule` (global) and, per control class, a `COleObjectFactory` subclass (static
//     instance) whose CreateObject makes the control and whose UpdateRegistry calls
//     RegisterControlClass / UnregisterControlClass; the four server entry points forward to
//     COleObjectFactory::GetClassObject, RegisterServer and UnregisterServer and to the module's
//     Server().
//   - a `COleControl` subclass that overrides
//       GetDispatchMap()      its dispatch table (the stock properties are served by the base);
//       GetEventMap()         its events, described for its type library (optional);
//       DispatchObject()      `this` as the class its table was built for;
//       GetControlClassID()   its class id;  GetPropPageIDs()  its property pages;
//       OnDraw(CDC*, rcBounds, rcInvalid)  drawing on screen, metafile and printer;
//       DoPropExchange(CPropExchange*)     ExchangeVersion, then the base's (extent, stock properties);
//       OnResetState(), Serialize(CArchive&), OnAboutBox(), OnCreate/OnSize/OnDestroy as any CWnd;
//     and calls InitializeIIDs, SetInitialSize, SetModifiedFlag, InvalidateControl, FireEvent,
//     FireError (the stock Error event) and ThrowError (an automation error from a member, or a
//     failed window creation from OnCreate).
// A control's saved state is the framework's records (the version its DoPropExchange exchanges, the
// extent, the stock properties), then what its Serialize writes.
//   - `COlePropertyPage` subclasses for its pages, made by class id through RegisterPropertyPage.
// The control object outlives its window: containers hold references to it after the window is
// gone, so members a method touches must live with the object, not with the window.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/ResourceModule.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ServerModule.h"
#include "platform/com/TypeLibrary.h"
#include "platform/qt/PropertyPage.h"
#include "platform/qt/Wnd.h"

#include <functional>
#include <vector>

class CArchive;
class CDC;
class COleObjectFactory;

// Stock dispatch ids.
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_CAPTION = -518;
constexpr DISPID DISPID_ABOUTBOX = -552;
// The stock Error event.
constexpr DISPID DISPID_ERROREVENT = -608;

// Status bits a control registers under MiscStatus.
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// Control flags: how the framework may paint and activate the control. With noFlickerActivate the
// control looks the same active and inactive, and activation does not repaint it.
constexpr DWORD kControlFlagClipPaintDC = 0x1;
constexpr DWORD kControlFlagNoFlickerActivate = 0x8;
constexpr DWORD kControlFlagCanOptimizeDraw = 0x20;

// Verbs a container asks a control to carry out.
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// The interface through which a container gets a control's window, draws it elsewhere, moves its
// state and carries out its verbs. Activation is the small part of the desktop's protocol that
// containers here need: within one top-level window at most one control is UI-active; a click in a
// control makes it so (WM_MOUSEACTIVATE, unless the container answers MA_NOACTIVATE) and deactivates
// the one before; the control shows its tool bars on activation and hides them on deactivation.
inline constexpr IID IID_IVellControl{0x7C1A5E20, 0x4B6D, 0x4F0E, {0x9A, 0x31, 0x52, 0x6B, 0x0C, 0x1D, 0x7E, 0x01}};
struct IVellControl : IUnknown {
    // Creates the control's window as a child of `parent`; fails when it exists already.
    virtual HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, const char* name,
                                        HWND* window) = 0;
    // Null when the control has no window (never created, or destroyed).
    virtual HWND GetControlWindow() = 0;
    // Draws the control into `rcBounds` of any DC: a screen DC, a metafile DC or a printer DC.
    virtual HRESULT Draw(CDC* dc, const RECT& rcBounds) = 0;
    virtual HRESULT SaveState(CArchive& ar) = 0;
    virtual HRESULT LoadState(CArchive& ar) = 0;
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual std::vector<CLSID> GetPropertyPages() = 0;
    // OLEIVERB_UIACTIVATE activates the control; OLEIVERB_PROPERTIES opens its property frame over
    // `parent` (the control's window when null) and returns when the frame has closed. E_NOTIMPL for
    // other verbs, E_UNEXPECTED for activating a control without a window.
    virtual HRESULT DoVerb(LONG verb, HWND parent) = 0;
    virtual BOOL IsUIActive() = 0;

protected:
    ~IVellControl() = default;
};

// The control library's module: its living-object count and its class factories.
class COleControlModule {
public:
    // `resources` holds the library's templates and strings, current while the control shows its
    // dialogs; null for a library without any.
    explicit COleControlModule(vell::ResourceModule* resources = nullptr);
    virtual ~COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    vell::ServerModule& Server() { return m_server; }
    HINSTANCE ResourceHandle() const;
    // The name of the library's resource module; the source of the errors its controls report.
    CString AppName() const;

private:
    friend class COleObjectFactory;
    vell::ResourceModule* m_resources;
    vell::ServerModule m_server;
    std::vector<COleObjectFactory*> m_factories;
};

// One per creatable class, a static object of the library; it joins its module's list.
class COleObjectFactory {
public:
    COleObjectFactory(COleControlModule& module, REFCLSID clsid, const char* progId);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    REFCLSID GetClassID() const { return m_clsid; }
    const char* GetProgID() const { return m_progId; }
    COleControlModule& Module() const { return m_module; }

    // A new object with a reference count of 0, or null.
    virtual IUnknown* CreateObject() = 0;
    virtual BOOL UpdateRegistry(BOOL bRegister) = 0;

    // Every factory of `module`; FALSE at the first that fails.
    static BOOL UpdateRegistryAll(COleControlModule& module, BOOL bRegister);
    static HRESULT GetClassObject(COleControlModule& module, REFCLSID clsid, REFIID riid, void** object);
    // What a control library's DllRegisterServer and DllUnregisterServer answer: its type library
    // (registered from the library that holds `module`), then every factory; SELFREG_E_TYPELIB or
    // SELFREG_E_CLASS at the first step that fails.
    static HRESULT RegisterServer(COleControlModule& module, REFGUID libid, const char* version,
                                  const char* helpString);
    static HRESULT UnregisterServer(COleControlModule& module, REFGUID libid, const char* version);

private:
    COleControlModule& m_module;
    CLSID m_clsid;
    const char* m_progId;
};

// Registers (or removes) a control class; `registration.control` carries the control's own keys.
BOOL RegisterControlClass(const vell::ClassRegistration& registration);
BOOL UnregisterControlClass(const vell::ClassRegistration& registration);

// Reads or writes the persistent properties of a control, in the order they are exchanged.
class CPropExchange {
public:
    explicit CPropExchange(CArchive& ar);
    BOOL IsLoading() const;
    // Exchanges the version; on load FALSE when the stored one differs and conversion is not allowed.
    BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert);
    CArchive& Archive() { return m_archive; }

private:
    CArchive& m_archive;
};
// `value` keeps `defaultValue` when there is nothing to read; FALSE when the archive fails.
BOOL PX_Long(CPropExchange* pPX, const char* name, LONG& value, LONG defaultValue = 0);
BOOL PX_Bool(CPropExchange* pPX, const char* name, BOOL& value, BOOL defaultValue = FALSE);
BOOL PX_String(CPropExchange* pPX, const char* name, CString& value, const CString& defaultValue = CString());
BOOL PX_Color(CPropExchange* pPX, const char* name, COLORREF& value, COLORREF defaultValue = 0);

class COleControl : public CWnd, public IDispatch, public IConnectionPointContainer, public IVellControl {
public:
    // Error 383: a put on a property that has no setter.
    static constexpr SCODE CTL_E_SETNOTSUPPORTED = static_cast<SCODE>(0x800A017F);

    explicit COleControl(COleObjectFactory& factory);
    ~COleControl() override;

    // IUnknown: the object is deleted at its last release; its window keeps a reference while it lives.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch over the control's table, then the stock members. A put on a property without a
    // setter ends in an exception with CTL_E_SETNOTSUPPORTED. The type information is that of the
    // primary dispatch interface in the control's library; names the tables lack are looked up in
    // the interfaces the control's class implements there.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argErr) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, const char* name,
                                HWND* window) override;
    HWND GetControlWindow() override { return GetSafeHwnd(); }
    HRESULT Draw(CDC* dc, const RECT& rcBounds) override;
    HRESULT SaveState(CArchive& ar) override;
    HRESULT LoadState(CArchive& ar) override;
    HRESULT GetClassID(CLSID* clsid) override;
    std::vector<CLSID> GetPropertyPages() override { return GetPropPageIDs(); }
    HRESULT DoVerb(LONG verb, HWND parent) override;
    BOOL IsUIActive() override { return m_bUIActive; }

    // Activation. With bUIActivate the control becomes the UI-active one of its top-level window,
    // after the one active there is deactivated; without, nothing beyond the window it has.
    // E_UNEXPECTED without a window.
    HRESULT OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg);
    void UIDeactivate();
    // The control's own tool bars around activation; the base has none.
    virtual void OnShowToolBars() {}
    virtual void OnHideToolBars() {}
    // The Properties verb: the control's pages in the framework's property frame.
    virtual BOOL OnProperties(LPMSG pMsg, HWND hWndParent, LPCRECT lpRect);

    // What a control provides.
    virtual const vell::DispatchTable& GetDispatchMap() const = 0;
    virtual void* DispatchObject() = 0;
    virtual CLSID GetControlClassID() const = 0;
    virtual std::vector<CLSID> GetPropPageIDs() const { return {}; }
    // The page of property `dispid` for a container that asks: TRUE with the page's class id (and
    // whether the page is optional); the framework maps no property itself.
    virtual BOOL OnMapPropertyToPage(DISPID dispid, CLSID* page, BOOL* optional) { return FALSE; }
    // The events the control fires, described for its event interface (the table is never invoked);
    // the stock Error event is the base's.
    virtual const vell::DispatchTable* GetEventMap() const { return nullptr; }
    // The control's type library; the default loads the one its class registration names.
    virtual HRESULT GetTypeLib(LCID lcid, ITypeLib** library);
    // Where the control's library is kept once loaded; null when its class names no library.
    virtual vell::TypeLibCache* GetTypeLibCache();
    // What the control's library holds, built when it is first loaded. The default: the primary
    // dispatch interface "_D<class>" with the control's and the stock members, the event interface
    // "_D<class>Events" and the class "<class>", <class> being the middle of the ProgID without "Ctrl".
    virtual vell::TypeLibLayout GetTypeLibLayout() const;
    HRESULT GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** info);
    // A control adds the flags its drawing allows to the base's.
    virtual DWORD GetControlFlags() const { return kControlFlagClipPaintDC; }
    virtual void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid);
    // The default draws as on screen.
    virtual void OnDrawMetafile(CDC* pdc, const CRect& rcBounds);
    // The base exchanges the extent and the stock properties; a control exchanges its version first.
    virtual void DoPropExchange(CPropExchange* pPX);
    // The stock properties to their defaults.
    virtual void OnResetState();
    // The state after the exchanged properties; nothing by default.
    virtual void Serialize(CArchive& ar);
    virtual void OnAboutBox() {}

    // The control's stock Error event: Number (the low word of `scode`), Description (which a sink may
    // replace), Scode, Source (the module's name), HelpFile (empty), HelpContext and CancelDisplay.
    // Unless a sink sets CancelDisplay, the description is then shown in a message box.
    void FireError(SCODE scode, const char* description, UINT helpId = 0);
    // Ends the current automation call with DISP_E_EXCEPTION carrying `scode` and `description`;
    // thrown from OnCreate it fails the window's creation instead. Never returns.
    [[noreturn]] void ThrowError(SCODE scode, const char* description = nullptr, UINT helpId = 0);

    void InitializeIIDs(const IID* dispatchIID, const IID* eventsIID);
    // Around a modal dialog the control runs itself; the base does nothing.
    virtual void BeginModalState() {}
    virtual void EndModalState() {}
    void SetInitialSize(int cx, int cy);
    CSize GetInitialSize() const { return m_initialSize; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL IsModified() const { return m_bModified; }
    // Repaints the control's window, or the part `lpRect` of it.
    void InvalidateControl(LPCRECT lpRect = nullptr, BOOL bErase = TRUE);
    // Calls the event `dispid` on every advised sink of the event interface.
    template <class... A>
    void FireEvent(DISPID dispid, const A&... args)
    {
        m_events.FireDispatch(dispid, args...);
    }
    size_t EventSinkCount() const { return m_events.ConnectionCount(); }

    // The control's rectangle in its container's client coordinates; FALSE without a window.
    BOOL GetRectInContainer(LPRECT lpRect);
    BOOL SetRectInContainer(LPCRECT lpRect);
    BOOL SetControlSize(int cx, int cy);

    // Stock properties.
    COLORREF GetBackColor() const { return m_backColor; }
    void SetBackColor(COLORREF color);
    COLORREF GetForeColor() const { return m_foreColor; }
    void SetForeColor(COLORREF color);
    BOOL GetEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled);
    CString GetText() const { return m_strText; }
    void SetText(CString text);
    void AboutBox();

    static const vell::DispatchTable& GetStockDispatchTable();
    static const vell::DispatchTable& GetStockEventTable();

protected:
    // The stock Caption changed.
    virtual void OnTextChanged() {}
    // The library `libid` at version major.minor, when it is registered (else TYPE_E_LIBNOTREGISTERED):
    // from the cache, or built from GetTypeLibLayout, as libraries have no binary form here.
    HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);
    // An interface the control offers besides the base's, or null. The interface counts its
    // references through the control's: QueryInterface adds the answer's reference with AddRef.
    virtual void* GetInterfaceHook(REFIID) { return nullptr; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnEscapedException(UINT message) override;
    void OnPaint() override;
    void PostNcDestroy() override;
    // The container's answer; a click it lets activate makes the control UI-active.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    // The exchanged properties, then Serialize; E_FAIL when the archive fails.
    HRESULT ExchangeState(CArchive& ar);
    // DISP_E_EXCEPTION carrying CTL_E_SETNOTSUPPORTED.
    HRESULT RefusePut(EXCEPINFO* exception);
    // The name's dispatch id in the interfaces the control's class implements in its library.
    HRESULT GetIDsOfNamesFromTypeLib(LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);

    COleObjectFactory& m_factory;
    ULONG m_refs = 0;
    IID m_dispatchIID = IID_IDispatch;
    IID m_eventsIID = IID_IDispatch;
    vell::ConnectionPoint m_events;
    CSize m_initialSize{100, 50};
    BOOL m_bModified = FALSE;
    COLORREF m_backColor = 0x00FFFFFF;
    COLORREF m_foreColor = 0;
    BOOL m_bEnabled = TRUE;
    CString m_strText;
    bool m_windowHoldsReference = false;
    BOOL m_bUIActive = FALSE;
    // The top-level window the control is UI-active in.
    HWND m_hWndUIActiveIn = nullptr;
    // What an error thrown during window creation came to.
    HRESULT m_creationError = S_OK;
};

// A property page of a control: a CPropertyPage made by its class id and bound by its frame to the
// objects it edits (the control's IDispatch; see OleCreatePropertyFrame in OlePropertyFrame.h).
//
// A page binds a dialog control to a named automation property in its DoDataExchange, one DDP_ call
// before the DDX_ call of the same member (the DDP_ functions are in OlePropertyFrame.h):
//     DDP_Text(pDX, IDC_LEVEL, m_level, "Level");  // opening: the property "Level" into m_level
//     DDX_Text(pDX, IDC_LEVEL, m_level);           // the member into the control, and back on apply
//     DDV_MinMaxInt(pDX, m_level, 0, 100);         // on apply: a value out of range keeps the page
//     ...
//     DDP_PostProcessing(pDX);                     // last: on apply, the changed controls' properties
// On opening (OnInitDialog) every bound property is read and shown. A control the user changes
// (an edit's text, a check box or radio button clicked, a list's selection) is marked changed and the
// page modified; on Apply or OK the page validates and writes only the properties of the changed
// controls, then forgets the marks. A control that tells of a change otherwise (a colour swatch)
// is marked with SetControlStatus(id, TRUE) and SetModified().
class COlePropertyPage : public CPropertyPage {
public:
    COlePropertyPage(UINT nIDTemplate, UINT nIDCaption);

    // The objects the page edits; the frame sets them (with its own references) before the page's
    // window is made.
    void SetObjects(std::vector<IDispatch*> objects) { m_objects = std::move(objects); }
    LPDISPATCH* GetObjectArray(ULONG* count);
    // Marks control `nID` changed (its property is written on apply) or unchanged.
    BOOL SetControlStatus(UINT nID, BOOL bDirty);
    BOOL GetControlStatus(UINT nID) const;
    // The page's help: a document string, a help file and a context.
    void SetHelpInfo(LPCTSTR docString, LPCTSTR helpFile = nullptr, DWORD helpContext = 0);
    const CString& HelpDocString() const { return m_helpDocString; }
    const CString& HelpFile() const { return m_helpFile; }
    // The frame asks each page for the property it opens on; TRUE when this page edits `dispid`
    // (it may put the focus on that property's control). The default edits none.
    virtual BOOL OnEditProperty(DISPID dispid);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    // Used by the DDP_ functions: whether the current exchange writes, and the writes it queued.
    struct PendingProperty {
        UINT control;
        CString name;
        std::function<void(VARIANT*)> value;
    };
    bool IsWritingProperties() const { return m_bWriting; }
    std::vector<PendingProperty>& PendingProperties() { return m_pending; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<IDispatch*> m_objects;
    std::vector<UINT> m_changed;
    std::vector<PendingProperty> m_pending;
    CString m_helpDocString;
    CString m_helpFile;
    DWORD m_helpContext = 0;
    bool m_bWriting = false;
    bool m_bFilling = false;
};

using PropertyPageMaker = std::function<COlePropertyPage*()>;
// Makes the pages of a class id known to containers; `maker` returns a new page the caller owns, whose
// template is found in `resources` (null: the program's).
void RegisterPropertyPage(REFCLSID clsid, PropertyPageMaker maker, HINSTANCE resources = nullptr);
void UnregisterPropertyPage(REFCLSID clsid);
// A new page of class `clsid` that the caller owns, with the resources its template is in; null for
// a class id that no library registered.
COlePropertyPage* MakePropertyPage(REFCLSID clsid, HINSTANCE* resources);
// Shows the control's pages in a modal sheet titled `caption`, bound to the control's IDispatch; the
// sheet's result, or -1 when the control has no page known here.
INT_PTR ShowControlPropertySheet(IVellControl* control, CWnd* parent, const CString& caption);

namespace vell {
// Creates the control of `clsid` in `parent`; the window of the control, or null.
CWnd* CreateControlWindowIn(REFCLSID clsid, const char* name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                            IDispatch** dispatch);
} // namespace vell

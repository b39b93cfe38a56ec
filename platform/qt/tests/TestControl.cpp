// A small control library for the control framework's tests: a gauge with a level, a label, a
// property page and an about box.
#include "platform/qt/tests/TestControl.h"

#include "platform/base/CArchive.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/Button.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/Static.h"

#include <cstdlib>

namespace {

// The module whose name holds the dialog templates and resources declared below.
vell::ResourceModule g_resources("vell_qt_testcontrol");

// The about box template, 180×60 dialog units: one line of text and a default OK button that ends
// the dialog with IDOK.
const vell::DialogResource kAbout(g_resources, kGaugeAboutDialog,
                                  {"About TestGauge", 180, 60, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   "MS Sans Serif", 8,
                                   {
                                       {"STATIC", "TestGauge Control, Version 1.0", kGaugeAboutText, SS_LEFT, 10, 10, 160, 8},
                                       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 35, 50, 14},
                                   }});
// The property page template is a child window, so a property sheet can embed it.
const vell::DialogResource kPage(g_resources, kGaugePageDialog,
                                 {"General", 200, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                  {
                                      {"STATIC", "Settings of the gauge go here.", IDC_STATIC, SS_LEFT, 7, 7, 180, 8},
                                      {"EDIT", "", 1002, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 100, 14},
                                  }});

COleControlModule g_module(&g_resources);

// Declared ahead so the factory can name it; the factory's CreateObject is defined after the
// class.
class TestGaugeCtrl;

class TestGaugeFactory final : public COleObjectFactory {
public:
    TestGaugeFactory() : COleObjectFactory(g_module, CLSID_TestGauge, kTestGaugeProgId) {}
    IUnknown* CreateObject() override;
    BOOL UpdateRegistry(BOOL bRegister) override
    {
        vell::ControlKeys keys;
        keys.miscStatus = kTestGaugeMiscStatus;
        keys.toolboxBitmapId = 1;
        // The control is marked insertable only while the environment variable is set, whatever
        // its value.
        keys.insertable = std::getenv(kTestGaugeInsertableVariable) != nullptr;
        const CString path = vell::ModulePath(&g_module);
        vell::ClassRegistration registration{CLSID_TestGauge, "TestGauge Control", kTestGaugeProgId, nullptr,
                                             "Apartment", path, &LIBID_TestGauge, false, &keys};
        // The same registration record serves both registering and unregistering.
        return bRegister ? RegisterControlClass(registration) : UnregisterControlClass(registration);
    }
};
TestGaugeFactory g_factory;

class TestGaugePage final : public COlePropertyPage {
public:
    TestGaugePage() : COlePropertyPage(kGaugePageDialog, 0) {}
};

class TestGaugePageFactory final : public COleObjectFactory {
public:
    TestGaugePageFactory() : COleObjectFactory(g_module, CLSID_TestGaugePage, kTestGaugePageProgId)
    {
        // Gives the page's maker and the module's resources for its template; the destructor
        // unregisters the same CLSID.
        RegisterPropertyPage(CLSID_TestGaugePage, [] { return new TestGaugePage; }, g_resources.Handle());
    }
    ~TestGaugePageFactory() override { UnregisterPropertyPage(CLSID_TestGaugePage); }
    // Pages are made through the container's sheet, not by the registry.
    IUnknown* CreateObject() override { return nullptr; }
    BOOL UpdateRegistry(BOOL bRegister) override
    {
        const CString path = vell::ModulePath(&g_module);
        vell::ClassRegistration registration{CLSID_TestGaugePage, "TestGauge Property Page", kTestGaugePageProgId,
                                             nullptr, "Apartment", path, nullptr, false};
        // SUCCEEDED turns the HRESULT into the BOOL this override returns.
        return SUCCEEDED(bRegister ? vell::RegisterClassObject(registration)
                                   : vell::UnregisterClassObject(registration));
    }
};
TestGaugePageFactory g_pageFactory;

class TestGaugeCtrl final : public COleControl {
public:
    TestGaugeCtrl() : COleControl(g_factory)
    {
        InitializeIIDs(&DIID_DTestGauge, &DIID_DTestGaugeEvents);
        // Starting size 120×40, in the units SetInitialSize takes.
        SetInitialSize(120, 40);
    }

    const vell::DispatchTable& GetDispatchMap() const override
    {
        // Built once on first call and shared by all instances. Level is a member with a change
        // handler, DrawCount and AboutShown have only getters, and RectInContainer returns its
        // four coordinates through by-reference arguments.
        static const vell::DispatchTable table{
            vell::DispMember<TestGaugeCtrl, &TestGaugeCtrl::m_level, &TestGaugeCtrl::OnLevelChanged>("Level",
                                                                                                      kGaugeLevel),
            vell::DispProperty<TestGaugeCtrl, &TestGaugeCtrl::GetLabel, &TestGaugeCtrl::SetLabel>("Label", kGaugeLabel),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::Add>("Add", kGaugeAdd),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::Modified>("IsModified", kGaugeModified, VT_BOOL, {}),
            vell::DispProperty<TestGaugeCtrl, &TestGaugeCtrl::GetDrawCount>("DrawCount", kGaugeDrawCount),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::RectInContainer>(
                "RectInContainer", kGaugeRectInContainer, VT_BOOL, {VT_I4 | VT_BYREF, VT_I4 | VT_BYREF,
                                                                    VT_I4 | VT_BYREF, VT_I4 | VT_BYREF}),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::Resize>("Resize", kGaugeResize, VT_BOOL, {VT_I4, VT_I4}),
            vell::DispProperty<TestGaugeCtrl, &TestGaugeCtrl::GetAboutShown>("AboutShown", kGaugeAboutShown),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::Fail>("Fail", kGaugeFail),
            vell::DispMethod<TestGaugeCtrl, &TestGaugeCtrl::ReportError>("ReportError", kGaugeReportError),
            vell::DispMember<TestGaugeCtrl, &TestGaugeCtrl::m_failCreation>("FailCreation", kGaugeFailCreation),
            vell::DispMember<TestGaugeCtrl, &TestGaugeCtrl::m_noFlickerActivate>("NoFlickerActivate",
                                                                                  kGaugeNoFlickerActivate),
        };
        return table;
    }
    // The dispatch table's member pointers are applied to the object returned here.
    void* DispatchObject() override { return this; }
    CLSID GetControlClassID() const override { return CLSID_TestGauge; }
    std::vector<CLSID> GetPropPageIDs() const override { return {CLSID_TestGaugePage}; }
    DWORD GetControlFlags() const override
    {
        // Adds the no-flicker flag only while the NoFlickerActivate property is nonzero.
        return COleControl::GetControlFlags() | (m_noFlickerActivate ? kControlFlagNoFlickerActivate : 0);
    }
    void OnShowToolBars() override { m_toolBar.ShowWindow(SW_SHOW); }
    void OnHideToolBars() override { m_toolBar.ShowWindow(SW_HIDE); }

    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override
    {
        COleControl::OnDraw(pdc, rcBounds, rcInvalid);
        // The level as a bar from the left, in the foreground colour.
        CRect bar(rcBounds);
        // The bar's width is the level's share of the bounds: 120 wide at level 25 gives 30.
        bar.right = bar.left + bar.Width() * m_level / 100;
        CBrush fill(GetForeColor());
        pdc->FillRect(bar, &fill);
        // DrawCount and the kGaugeDrawn event let a caller see each paint.
        ++m_drawCount;
        FireEvent(kGaugeDrawn);
    }

    void DoPropExchange(CPropExchange* pPX) override
    {
        DWORD version = 0;
        // Exchanges a version number before the base class's stock properties.
        pPX->ExchangeVersion(version, 0x10000, TRUE);
        COleControl::DoPropExchange(pPX);
    }
    void OnResetState() override
    {
        COleControl::OnResetState();
        // Clears level and label; the draw and about-box counts are kept.
        m_level = 0;
        m_label.Empty();
    }
    void Serialize(CArchive& ar) override
    {
        // The level goes first and then the label, in the same order both ways, so stored data
        // reads back into the same fields.
        if (ar.IsStoring())
            ar << m_level << m_label;
        else
            ar >> m_level >> m_label;
    }
    void OnAboutBox() override
    {
        // DoModal blocks until the box closes; the count rises only afterwards.
        CDialog about(kGaugeAboutDialog);
        about.DoModal();
        ++m_aboutShown;
    }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (COleControl::OnCreate(lpCreateStruct) == -1)
            return -1;
        // A nonzero FailCreation makes creation throw that code after the base class has created
        // the window.
        if (m_failCreation != 0)
            ThrowError(static_cast<SCODE>(m_failCreation), kGaugeErrorText);
        // The tool bar starts hidden, as wide as the control and 8 high; OnShowToolBars and
        // OnHideToolBars toggle it.
        m_toolBar.Create(nullptr, "Tools", WS_CHILD, CRect(0, 0, lpCreateStruct->cx, 8), this, kGaugeToolBarId);
        return 0;
    }

private:
    // Fail throws the code to the caller, while ReportError raises it through FireError.
    void Fail(LONG scode) { ThrowError(static_cast<SCODE>(scode), kGaugeErrorText); }
    void ReportError(LONG scode) { FireError(static_cast<SCODE>(scode), kGaugeErrorText, 7); }

    void OnLevelChanged()
    {
        // Runs after Level is set through dispatch: marks the control modified, repaints, and
        // fires the event with the new level.
        SetModifiedFlag();
        InvalidateControl();
        FireEvent(kGaugeLevelChanged, m_level);
    }
    CString GetLabel() const { return m_label; }
    void SetLabel(CString label)
    {
        m_label = label;
        SetModifiedFlag();
    }
    LONG Add(LONG a, LONG b) { return a + b; }
    BOOL Modified() { return IsModified(); }
    LONG GetDrawCount() const { return m_drawCount; }
    LONG GetAboutShown() const { return m_aboutShown; }
    BOOL RectInContainer(LONG* left, LONG* top, LONG* right, LONG* bottom)
    {
        CRect rect;
        // On failure the out-arguments are left as the caller passed them.
        if (!GetRectInContainer(rect))
            return FALSE;
        *left = rect.left;
        *top = rect.top;
        *right = rect.right;
        *bottom = rect.bottom;
        return TRUE;
    }
    BOOL Resize(LONG cx, LONG cy) { return SetControlSize(cx, cy); }

    LONG m_level = 0;
    CString m_label;
    LONG m_drawCount = 0;
    LONG m_aboutShown = 0;
    LONG m_noFlickerActivate = 0;
    CWnd m_toolBar;
    LONG m_failCreation = 0;
};

IUnknown* TestGaugeFactory::CreateObject()
{
    // Goes through IDispatch so that IUnknown is reached by one unambiguous path.
    return static_cast<IDispatch*>(new TestGaugeCtrl);
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    // Hands out the factory registered for clsid in this module.
    return COleObjectFactory::GetClassObject(g_module, clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return g_module.Server().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    // Registers the module's classes together with type library version 1.0.
    return COleObjectFactory::RegisterServer(g_module, LIBID_TestGauge, "1.0", "TestGauge ActiveX Control module");
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return COleObjectFactory::UnregisterServer(g_module, LIBID_TestGauge, "1.0");
}

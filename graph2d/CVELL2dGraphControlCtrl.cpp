/*
 * Implements the graph ActiveX control: its class factory and registry entries, its dispatch and
 * event tables, the window that hosts a CCustomGraphView child, its properties, and the reset of
 * its graph state. The constructor creates seven object managers. All of them point back at the
 * control, and the curve, tracer and marker managers also point at m_Plot. OnCreate creates the
 * view and hands it to the curve manager, and OnDestroy drops it again. The managers stay until
 * the destructor, so calls on the control still work when it has no window. Property setters store
 * a value and mark the control modified. The Fire methods forward to FireEvent using the ids and
 * argument types declared in the event table.
 */
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CDS_TracerMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlPropPage.h"
#include "graph2d/GraphControlResource.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/CBitmap.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Static.h"

namespace graph2d {

namespace {

// Dialog 1, with the tool-box picture as the control's icon.
class CAboutDlg final : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX_VELL2DGRAPHCONTROL) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The picture is set only if the static exists and the bitmap loads. Otherwise the box
        // opens without an icon.
        auto* icon = dynamic_cast<CStatic*>(GetDlgItem(IDC_ABOUT_ICON));
        if (icon && m_icon.LoadBitmap(IDB_VELL2DGRAPHCONTROL))
            icon->SetBitmap(m_icon);
        return TRUE;
    }

private:
    // The bitmap is kept as a member so that it stays valid for as long as the static shows it.
    CBitmap m_icon;
};

} // namespace

// ---- the factory ----------------------------------------------------------------------------

CVELL2dGraphControlCtrl::CVELL2dGraphControlCtrlFactory CVELL2dGraphControlCtrl::factory;

// It binds the factory to the module returned by Instance, together with the class id and prog id
// that UpdateRegistry writes.
CVELL2dGraphControlCtrl::CVELL2dGraphControlCtrlFactory::CVELL2dGraphControlCtrlFactory()
    : COleObjectFactory(CVELL2dGraphControlApp::Instance(), CLSID_VELL2dGraphControl, kVELL2dGraphControlProgId)
{
}

IUnknown* CVELL2dGraphControlCtrl::CVELL2dGraphControlCtrlFactory::CreateObject()
{
    // The cast goes through IDispatch, so the IUnknown pointer returned is the one from the
    // control's dispatch base.
    return static_cast<IDispatch*>(new CVELL2dGraphControlCtrl);
}

BOOL CVELL2dGraphControlCtrl::CVELL2dGraphControlCtrlFactory::UpdateRegistry(BOOL bRegister)
{
    CVELL2dGraphControlApp& app = CVELL2dGraphControlApp::Instance();
    vell::ControlKeys keys;
    keys.miscStatus = kMiscStatus;
    keys.toolboxBitmapId = IDB_VELL2DGRAPHCONTROL;
    keys.version = kVELL2dGraphControlTypeLibVersion;
    // The type name comes from the module's string table. If the string is missing, the name is
    // registered empty.
    const CString typeName = app.LoadString(IDS_VELL2DGRAPHCONTROL);
    // The registered server path is the file of the module that holds the static factory object.
    const CString path = vell::ModulePath(&factory);
    const vell::ClassRegistration registration{CLSID_VELL2dGraphControl,
                                               typeName,
                                               kVELL2dGraphControlProgId,
                                               nullptr,
                                               "Apartment",
                                               path,
                                               &LIBID_VELL2DGRAPHCONTROLLib,
                                               false,
                                               &keys};
    // The same registration record drives both directions, so registering and unregistering touch
    // the same keys.
    return bRegister ? RegisterControlClass(registration) : UnregisterControlClass(registration);
}

// ---- construction ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVELL2dGraphControlCtrl, COleControl)
    ON_COMMAND(ID_CONTROL_PROPERTIES, OnControlProperties)
    ON_COMMAND(ID_CONTROL_COMMAND_32798, OnControlCommand32798)
END_MESSAGE_MAP()

CVELL2dGraphControlCtrl::CVELL2dGraphControlCtrl() : COleControl(factory)
{
    // Ties the control to the dispatch interface and event interface ids that GetDispatchMap and
    // GetEventMap serve.
    InitializeIIDs(&DIID__DVELL2dGraphControl, &DIID__DVELL2dGraphControlEvents);

    // All seven managers are created before any is wired, and the destructor deletes them. Only
    // the curve, tracer and marker managers are given the plot.
    m_pCurveMgr = new CDS_CurveMgr;
    m_pTracerMgr = new CDS_TracerMgr;
    m_pMarkerMgr = new CDS_MarkerMgr;
    m_pToolMgr = new CDS_UserToolMgr;
    m_pPolygonMgr = new CDS_PolygonMgr;
    m_pRegionMgr = new CDS_RegionMgr;
    m_pLabelMgr = new CDS_LabelMgr;

    m_pCurveMgr->SetControl(this);
    m_pCurveMgr->SetPlot(&m_Plot);
    m_pTracerMgr->SetControl(this);
    m_pTracerMgr->SetPlot(&m_Plot);
    m_pMarkerMgr->SetControl(this);
    m_pMarkerMgr->SetPlot(&m_Plot);
    m_pToolMgr->SetControl(this);
    m_pPolygonMgr->SetControl(this);
    m_pRegionMgr->SetControl(this);
    m_pLabelMgr->SetControl(this);

    // Runs after the managers exist, so the plot's first display is made on a fully wired control.
    CreateFirstDisplay();
}

CVELL2dGraphControlCtrl::~CVELL2dGraphControlCtrl()
{
    // The window, and with it the view, goes before the managers the view draws from.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pCurveMgr;
    delete m_pTracerMgr;
    delete m_pMarkerMgr;
    delete m_pToolMgr;
    delete m_pPolygonMgr;
    delete m_pRegionMgr;
    delete m_pLabelMgr;
    delete[] m_pStateBuffer;
}

void CVELL2dGraphControlCtrl::CreateFirstDisplay()
{
    // The plot learns its owner before the display is added.
    m_Plot.SetOwner(this);
    // Slot 0 keeps the id returned by AddNewDisplay. The loop below sets the other three of the
    // four slots to -1.
    m_nDefaultDisplays[0] = m_Plot.AddNewDisplay();
    m_Plot.SetActiveDisplay(m_Plot.GetDisplayCount() - 1);
    for (int index = 1; index < 4; ++index)
        m_nDefaultDisplays[index] = -1;
}

// ---- what the framework asks ----------------------------------------------------------------

const vell::DispatchTable& CVELL2dGraphControlCtrl::GetDispatchMap() const
{
    using C = CVELL2dGraphControlCtrl;
    // The table is a function-local static, built once on first call and shared by every control.
    // Each entry binds a name and dispid to a member. The first type is the return type and the
    // braces list the parameter types in order. VT_BYREF parameters arrive as pointers the method
    // writes through.
    static const vell::DispatchTable table{
        vell::DispProperty<C, &C::GetAxisColor, &C::SetAxisColor>("AxisColor", dispidAxisColor, VT_I4),
        vell::DispProperty<C, &C::GetAxisXBottomTitle, &C::SetAxisXBottomTitle>("AxisXBottomTitle",
                                                                                 dispidAxisXBottomTitle),
        vell::DispProperty<C, &C::GetAxisXTopTitle, &C::SetAxisXTopTitle>("AxisXTopTitle", dispidAxisXTopTitle),
        vell::DispProperty<C, &C::GetAxisYLeftTitle, &C::SetAxisYLeftTitle>("AxisYLeftTitle", dispidAxisYLeftTitle),
        vell::DispProperty<C, &C::GetAxisYRightTitle, &C::SetAxisYRightTitle>("AxisYRightTitle",
                                                                               dispidAxisYRightTitle),
        vell::DispProperty<C, &C::GetBackgroundColor, &C::SetBackgroundColor>("BackgroundColor",
                                                                               dispidBackgroundColor, VT_I4),
        vell::DispProperty<C, &C::GetIsDrawWithOwnDC, &C::SetIsDrawWithOwnDC>("IsDrawWithOwnDC",
                                                                               dispidIsDrawWithOwnDC, VT_BOOL),
        vell::DispProperty<C, &C::GetShowContentMenu, &C::SetShowContentMenu>("ShowContentMenu",
                                                                               dispidShowContentMenu, VT_BOOL),
        vell::DispProperty<C, &C::GetSignature, &C::SetSignature>("Signature", dispidSignature),
        vell::DispProperty<C, &C::GetTitle, &C::SetTitle>("Title", dispidTitle),
        vell::DispMethod<C, &C::AddCurveData>("AddCurveData", dispidAddCurveData, VT_BOOL, {VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL, VT_BOOL, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::GetCtrlSizeInPixel>("GetCtrlSizeInPixel", dispidGetCtrlSizeInPixel, VT_EMPTY, {VT_I2 | VT_BYREF, VT_I2 | VT_BYREF}),
        vell::DispMethod<C, &C::GetCurveCount>("GetCurveCount", dispidGetCurveCount, VT_I4, {}),
        vell::DispMethod<C, &C::GetCurveDataSizeFromOrder>("GetCurveDataSizeFromOrder", dispidGetCurveDataSizeFromOrder, VT_I4, {VT_I4}),
        vell::DispMethod<C, &C::GetCurveDataSizeFromSign>("GetCurveDataSizeFromSign", dispidGetCurveDataSizeFromSign, VT_I4, {VT_BSTR}),
        vell::DispMethod<C, &C::GetCurvePolygons>("GetCurvePolygons", dispidGetCurvePolygons, VT_R8, {VT_BSTR}),
        vell::DispMethod<C, &C::GetCurvePropertyFromOrder>("GetCurvePropertyFromOrder", dispidGetCurvePropertyFromOrder, VT_BOOL, {VT_I4, VT_BOOL | VT_BYREF, VT_I2 | VT_BYREF, VT_I4 | VT_BYREF}),
        vell::DispMethod<C, &C::GetCurvePropertyFromSign>("GetCurvePropertyFromSign", dispidGetCurvePropertyFromSign, VT_BOOL, {VT_BSTR, VT_BOOL | VT_BYREF, VT_I2 | VT_BYREF, VT_I4 | VT_BYREF}),
        vell::DispMethod<C, &C::GetCurveSignFromDWORD>("GetCurveSignFromDWORD", dispidGetCurveSignFromDWORD, VT_BSTR, {VT_I4}),
        vell::DispMethod<C, &C::GetCurveTitleFromOrder>("GetCurveTitleFromOrder", dispidGetCurveTitleFromOrder, VT_BSTR, {VT_I4}),
        vell::DispMethod<C, &C::GetCurveTitleFromSign>("GetCurveTitleFromSign", dispidGetCurveTitleFromSign, VT_BSTR, {VT_BSTR}),
        vell::DispMethod<C, &C::GetGraphRange>("GetGraphRange", dispidGetGraphRange, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::GetGridProperty>("GetGridProperty", dispidGetGridProperty, VT_BOOL, {VT_I4, VT_BOOL | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF}),
        vell::DispMethod<C, &C::GetRectInContainer>("GetRectInContainer", dispidGetRectInContainer, VT_BOOL, {VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF}),
        vell::DispMethod<C, &C::GetCurveDataSizeFromOrder>("GetValidCurveDataSizeFromOrder", dispidGetValidCurveDataSizeFromOrder, VT_I4, {VT_I4}),
        vell::DispMethod<C, &C::GetCurveDataSizeFromSign>("GetValidCurveDataSizeFromSign", dispidGetValidCurveDataSizeFromSign, VT_I4, {VT_BSTR}),
        vell::DispMethod<C, &C::RemoveAllCurves>("RemoveAllCurves", dispidRemoveAllCurves, VT_BOOL, {}),
        vell::DispMethod<C, &C::RemoveCurveFromDWORD>("RemoveCurveFromDWORD", dispidRemoveCurveFromDWORD, VT_BOOL, {VT_I4}),
        vell::DispMethod<C, &C::RemoveCurveFromOrder>("RemoveCurveFromOrder", dispidRemoveCurveFromOrder, VT_BOOL, {VT_I4}),
        vell::DispMethod<C, &C::RemoveCurveFromSign>("RemoveCurveFromSign", dispidRemoveCurveFromSign, VT_BOOL, {VT_BSTR}),
        vell::DispMethod<C, &C::SetCtrlSizeInPixel>("SetCtrlSizeInPixel", dispidSetCtrlSizeInPixel, VT_BOOL, {VT_I2, VT_I2}),
        vell::DispMethod<C, &C::SetCurveData>("SetCurveData", dispidSetCurveData, VT_BOOL, {VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL, VT_BOOL, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::SetCurveDWORD>("SetCurveDWORD", dispidSetCurveDWORD, VT_BOOL, {VT_BSTR, VT_I4}),
        vell::DispMethod<C, &C::SetCurvePolygons>("SetCurvePolygons", dispidSetCurvePolygons, VT_BOOL, {VT_BSTR, VT_R8}),
        vell::DispMethod<C, &C::SetCurvePropertyFromOrder>("SetCurvePropertyFromOrder", dispidSetCurvePropertyFromOrder, VT_BOOL, {VT_I4, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::SetCurvePropertyFromSign>("SetCurvePropertyFromSign", dispidSetCurvePropertyFromSign, VT_BOOL, {VT_BSTR, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::SetGridProperty>("SetGridProperty", dispidSetGridProperty, VT_BOOL, {VT_I4, VT_BOOL, VT_I4, VT_I4, VT_I4}),
        vell::DispMethod<C, &C::SetRectInContainer>("SetRectInContainer", dispidSetRectInContainer, VT_BOOL, {VT_I4, VT_I4, VT_I4, VT_I4}),
        vell::DispMethod<C, &C::UpdateCurveData>("UpdateCurveData", dispidUpdateCurveData, VT_BOOL, {VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_BOOL, VT_BOOL, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::AddPolygon>("AddPolygon", dispidAddPolygon, VT_BOOL, {VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL}),
        vell::DispMethod<C, &C::SetCurveGroupBySign>("SetCurveGroupBySign", dispidSetCurveGroupBySign, VT_EMPTY, {VT_BSTR, VT_I4}),
        vell::DispMethod<C, &C::SetCurveGroupByID>("SetCurveGroupByID", dispidSetCurveGroupByID, VT_EMPTY, {VT_I4, VT_I4}),
        vell::DispMethod<C, &C::AddDisplay>("AddDisplay", dispidAddDisplay, VT_I4, {VT_BOOL, VT_BOOL}),
        vell::DispMethod<C, &C::RemoveDisplayById>("RemoveDisplayById", dispidRemoveDisplayById, VT_BOOL, {VT_I4}),
        vell::DispMethod<C, &C::AddCurveToDisplay>("AddCurveToDisplay", dispidAddCurveToDisplay, VT_BOOL, {VT_I4, VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::SetCurveTitleByID>("SetCurveTitleByID", dispidSetCurveTitleByID, VT_EMPTY, {VT_I4, VT_BSTR}),
        vell::DispMethod<C, &C::SetGroupMode>("SetGroupMode", dispidSetGroupMode, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetGroupMode>("GetGroupMode", dispidGetGroupMode, VT_BOOL, {}),
        vell::DispMethod<C, &C::GetCurveTitleByID>("GetCurveTitleByID", dispidGetCurveTitleByID, VT_BSTR, {VT_I4}),
        vell::DispMethod<C, &C::RemoveCurvesByGroup>("RemoveCurvesByGroup", dispidRemoveCurvesByGroup, VT_I4, {VT_I4}),
        vell::DispMethod<C, &C::SetCurvePropertyByGroup>("SetCurvePropertyByGroup", dispidSetCurvePropertyByGroup, VT_EMPTY, {VT_I4, VT_BOOL, VT_I2, VT_I4}),
        vell::DispMethod<C, &C::SetID>("SetID", dispidSetID, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::PrepareMemBuffer>("PrepareMemBuffer", dispidPrepareMemBuffer, VT_I4, {}),
        vell::DispMethod<C, &C::SerializeToBSTR>("SerializeToBSTR", dispidSerializeToBSTR, VT_BOOL, {VT_BSTR | VT_BYREF, VT_I4}),
        vell::DispMethod<C, &C::SerializeFromBSTR>("SerializeFromBSTR", dispidSerializeFromBSTR, VT_BOOL, {VT_BSTR | VT_BYREF, VT_I4}),
        vell::DispMethod<C, &C::RefreshDisplay>("RefreshDisplay", dispidRefreshDisplay, VT_EMPTY, {}),
        vell::DispMethod<C, &C::AddLabel>("AddLabel", dispidAddLabel, VT_EMPTY, {}),
        vell::DispMethod<C, &C::AddLabelAtPosition>("AddLabelAtPosition", dispidAddLabelAtPosition, VT_BOOL, {VT_BSTR, VT_R8, VT_R8, VT_I4}),
        vell::DispMethod<C, &C::CopyBitmap>("CopyBitmap", dispidCopyBitmap, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisableTracing>("DisableDiffTracing", dispidDisableDiffTracing, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisableTracing>("DisableTracing", dispidDisableTracing, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisplayProperties>("DisplayAxisProperties", dispidDisplayAxisProperties, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisplayProperties>("DisplayCurveProperties", dispidDisplayCurveProperties, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisplayProperties>("DisplayGraphProperties", dispidDisplayGraphProperties, VT_EMPTY, {}),
        vell::DispMethod<C, &C::DisplayProperties>("DisplayGridProperties", dispidDisplayGridProperties, VT_EMPTY, {}),
        vell::DispMethod<C, &C::EnableDiffTracing>("EnableDiffTracing", dispidEnableDiffTracing, VT_EMPTY, {}),
        vell::DispMethod<C, &C::EnableTracing>("EnableTracing", dispidEnableTracing, VT_EMPTY, {}),
        vell::DispMethod<C, &C::ZoomIn>("ZoomIn", dispidZoomIn, VT_EMPTY, {}),
        vell::DispMethod<C, &C::ZoomOut>("ZoomOut", dispidZoomOut, VT_EMPTY, {}),
        vell::DispMethod<C, &C::GetZoomStatus>("GetZoomStatus", dispidGetZoomStatus, VT_BOOL, {}),
        vell::DispMethod<C, &C::GetTraceStatus>("GetTraceStatus", dispidGetTraceStatus, VT_BOOL, {}),
        vell::DispMethod<C, &C::GetZoomingInStatus>("GetZoomingInStatus", dispidGetZoomingInStatus, VT_BOOL, {}),
        vell::DispMethod<C, &C::PrintToFileBMP>("PrintToFileBMP", dispidPrintToFileBMP, VT_EMPTY, {VT_BSTR}),
        vell::DispMethod<C, &C::PrintToFileEMF>("PrintToFileEMF", dispidPrintToFileEMF, VT_EMPTY, {VT_BSTR}),
        vell::DispMethod<C, &C::RemoveLabel>("RemoveLabel", dispidRemoveLabel, VT_EMPTY, {}),
        vell::DispMethod<C, &C::Print>("Print", dispidPrint, VT_EMPTY, {}),
        vell::DispMethod<C, &C::GetDiffTraceStatus>("GetDiffTraceStatus", dispidGetDiffTraceStatus, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetAxisRange>("SetAxisRange", dispidSetAxisRange, VT_BOOL, {VT_I4, VT_BOOL, VT_R8, VT_R8}),
        vell::DispMethod<C, &C::SetAxisScaleType>("SetAxisScaleType", dispidSetAxisScaleType, VT_BOOL, {VT_I4, VT_BOOL, VT_I4}),
        vell::DispMethod<C, &C::GetAxisRange>("GetAxisRange", dispidGetAxisRange, VT_BOOL, {VT_I4, VT_BOOL, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::GetAxisScaleType>("GetAxisScaleType", dispidGetAxisScaleType, VT_I4, {VT_I4, VT_BOOL}),
        vell::DispMethod<C, &C::SetCrossHairPosition>("SetCrossHairPosition", dispidSetCrossHairPosition, VT_BOOL, {VT_I4, VT_R8, VT_R8}),
        vell::DispMethod<C, &C::GetCrossHairPosition>("GetCrossHairPosition", dispidGetCrossHairPosition, VT_BOOL, {VT_I4, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::SetAxisAutoRange>("SetAxisAutoRange", dispidSetAxisAutoRange, VT_BOOL, {VT_I4, VT_BOOL, VT_BOOL}),
        vell::DispMethod<C, &C::SetVisibleInfoWnd>("SetVisibleInfoWnd", dispidSetVisibleInfoWnd, VT_BOOL, {VT_BOOL}),
        vell::DispMethod<C, &C::SetAxisScaleFormat>("SetAxisScaleFormat", dispidSetAxisScaleFormat, VT_BOOL, {VT_I4, VT_BOOL, VT_I4}),
        vell::DispMethod<C, &C::GetAxisScaleFormat>("GetAxisScaleFormat", dispidGetAxisScaleFormat, VT_I4, {VT_I4, VT_BOOL}),
        vell::DispMethod<C, &C::AddMultiCurveDataToDisplay>("AddMultiCurveDataToDisplay", dispidAddMultiCurveDataToDisplay, VT_BOOL, {VT_I4, VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL, VT_I2, VT_I4, VT_I4 | VT_BYREF, VT_I4, VT_I4}),
        vell::DispMethod<C, &C::AddMultiCurveData>("AddMultiCurveData", dispidAddMultiCurveData, VT_BOOL, {VT_BSTR, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_I4, VT_BOOL, VT_BOOL, VT_BOOL, VT_I2, VT_I4, VT_I4 | VT_BYREF, VT_I4, VT_I4}),
        vell::DispMethod<C, &C::ModifyCurvePropertiesBySign>("ModifyCurvePropertiesBySign", dispidModifyCurvePropertiesBySign, VT_BOOL, {VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4}),
        vell::DispMethod<C, &C::ModifyAxisProperties>("ModifyAxisProperties", dispidModifyAxisProperties, VT_BOOL, {VT_I4, VT_BOOL, VT_I4, VT_I4, VT_BSTR, VT_BSTR}),
        vell::DispMethod<C, &C::LockDisplayXAxis>("LockDisplayXAxis", dispidLockDisplayXAxis, VT_BOOL, {VT_I4, VT_I4}),
        vell::DispMethod<C, &C::LockDisplayYAxis>("LockDisplayYAxis", dispidLockDisplayYAxis, VT_BOOL, {VT_I4, VT_I4}),
        vell::DispMethod<C, &C::UnlockAllDisplays>("UnlockAllDisplays", dispidUnlockAllDisplays, VT_EMPTY, {}),
        vell::DispMethod<C, &C::SetPreviewMode>("SetPreviewMode", dispidSetPreviewMode, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::IsPreviewMode>("IsPreviewMode", dispidIsPreviewMode, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetAdvancedUserMode>("SetAdvancedUserMode", dispidSetAdvancedUserMode, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::LaunchHelp>("LaunchHelp", dispidLaunchHelp, VT_BOOL, {}),
        vell::DispMethod<C, &C::ResetControl>("ResetControl", dispidResetControl, VT_EMPTY, {}),
        vell::DispMethod<C, &C::RetreiveBitmap>("RetreiveBitmap", dispidRetreiveBitmap, VT_I4, {}),
    };
    return table;
}

const vell::DispatchTable* CVELL2dGraphControlCtrl::GetEventMap() const
{
    // GetFilteredData is declared for containers that sink it but never fired.
    static const vell::DispatchTable events{
        vell::DispEvent("GetFilteredData", eventidGetFilteredData, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_BSTR}),
        vell::DispEvent("RegionSelected", eventidRegionSelected, {VT_R8, VT_R8, VT_R8, VT_R8, VT_I4}),
        vell::DispEvent("MarkerPlaced", eventidMarkerPlaced, {VT_R8, VT_R8, VT_I4}),
        vell::DispEvent("ControlRedrawn", eventidControlRedrawn),
        vell::DispEvent("ScaleReset", eventidScaleReset),
    };
    return &events;
}

CLSID CVELL2dGraphControlCtrl::GetControlClassID() const
{
    return CLSID_VELL2dGraphControl;
}

std::vector<CLSID> CVELL2dGraphControlCtrl::GetPropPageIDs() const
{
    return {CLSID_VELL2dGraphControlPropPage};
}

DWORD CVELL2dGraphControlCtrl::GetControlFlags() const
{
    // Adds kControlFlagCanOptimizeDraw to the flags the base class reports.
    return COleControl::GetControlFlags() | kControlFlagCanOptimizeDraw;
}

void CVELL2dGraphControlCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid)
{
    // After the base drawing, the child view is invalidated without erasing so it repaints itself.
    // ControlRedrawn is fired on every call, even when there is no view window.
    COleControl::OnDraw(pdc, rcBounds, rcInvalid);
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->Invalidate(FALSE);
    FireControlRedrawn();
}

void CVELL2dGraphControlCtrl::DoPropExchange(CPropExchange* pPX)
{
    DWORD version = 0;
    // Only the version stamp and the base class's properties pass through here. The titles,
    // colours and signature are not exchanged.
    pPX->ExchangeVersion(version, kPropExchangeVersion, TRUE);
    COleControl::DoPropExchange(pPX);
}

void CVELL2dGraphControlCtrl::OnAboutBox()
{
    CAboutDlg about;
    about.DoModal();
}

// ---- window messages ------------------------------------------------------------------------

int CVELL2dGraphControlCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // If the base returns -1, creation stops before a view is made.
    const int created = COleControl::OnCreate(lpCreateStruct);
    if (created == -1)
        return created;
    CRect client;
    GetClientRect(client);
    // The view deletes itself when its window goes.
    m_pView = new CCustomGraphView;
    // If the view window fails, the view is freed and the base's success value is still returned.
    // The control then lives without a view, which is why each later use checks m_pView.
    if (!m_pView->Create(nullptr, "View", WS_CHILD | WS_VISIBLE, client, this, kViewId)) {
        delete m_pView;
        m_pView = nullptr;
        return created;
    }
    // The view gets its control before Initialize runs, and the curve manager receives the view
    // only once it is ready.
    m_pView->SetControl(this);
    m_pView->Initialize();
    m_pCurveMgr->SetView(m_pView);
    return created;
}

void CVELL2dGraphControlCtrl::OnSize(UINT nType, int cx, int cy)
{
    COleControl::OnSize(nType, cx, cy);
    // Keeps the view covering the whole client area at each size change.
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->MoveWindow(0, 0, cx, cy, TRUE);
}

void CVELL2dGraphControlCtrl::OnDestroy()
{
    COleControl::OnDestroy();
    // The view goes with the window; the managers stay with the object for the calls still to come.
    m_pCurveMgr->SetView(nullptr);
    // With the pointer cleared, SetTitle, SetID, OnSize, OnDraw and ResetGraphState skip the view.
    m_pView = nullptr;
}

BOOL CVELL2dGraphControlCtrl::OnEraseBkgnd(CDC*)
{
    // Returning FALSE paints no background, because the child view is sized to cover the client
    // area.
    return FALSE;
}

// ---- properties -----------------------------------------------------------------------------

void CVELL2dGraphControlCtrl::SetStringProperty(CString& member, const CString& value)
{
    // This is the single path for the string properties: store the value, then mark the control
    // modified.
    member = value;
    SetModifiedFlag();
}

void CVELL2dGraphControlCtrl::SetAxisColor(LONG color)
{
    // The LONG's bits are taken unchanged as the colour value.
    m_clrAxisColor = static_cast<COLORREF>(color);
    SetModifiedFlag();
}

void CVELL2dGraphControlCtrl::SetAxisXBottomTitle(CString title)
{
    SetStringProperty(m_strAxisXBottomTitle, title);
}

void CVELL2dGraphControlCtrl::SetAxisXTopTitle(CString title)
{
    SetStringProperty(m_strAxisXTopTitle, title);
}

void CVELL2dGraphControlCtrl::SetAxisYLeftTitle(CString title)
{
    SetStringProperty(m_strAxisYLeftTitle, title);
}

void CVELL2dGraphControlCtrl::SetAxisYRightTitle(CString title)
{
    SetStringProperty(m_strAxisYRightTitle, title);
}

void CVELL2dGraphControlCtrl::SetBackgroundColor(LONG color)
{
    m_clrBackgroundColor = static_cast<COLORREF>(color);
    SetModifiedFlag();
}

void CVELL2dGraphControlCtrl::SetIsDrawWithOwnDC(BOOL)
{
    SetModifiedFlag();
}

void CVELL2dGraphControlCtrl::SetShowContentMenu(BOOL)
{
    SetModifiedFlag();
}

void CVELL2dGraphControlCtrl::SetSignature(CString signature)
{
    SetStringProperty(m_strSignature, signature);
}

void CVELL2dGraphControlCtrl::SetTitle(CString title)
{
    SetStringProperty(m_strTitle, title);
    // The title is always stored. It reaches the view only while one exists.
    if (m_pView)
        m_pView->SetTitle(m_strTitle);
}

// ---- the control's own state ----------------------------------------------------------------

void CVELL2dGraphControlCtrl::SetID(LONG nID)
{
    // The id is kept even without a view, but nothing here pushes it to a view created later.
    m_nID = nID;
    if (m_pView)
        m_pView->SetID(nID);
}

void CVELL2dGraphControlCtrl::SetPreviewMode(BOOL bPreviewOn)
{
    // The two modes exclude each other, since setting either one clears the other even when
    // turning it off. For example, SetAdvancedUserMode(TRUE) followed by SetPreviewMode(FALSE)
    // leaves both FALSE.
    m_bPreviewMode = bPreviewOn;
    m_bAdvancedUserMode = FALSE;
}

void CVELL2dGraphControlCtrl::SetAdvancedUserMode(BOOL bUserModeOn)
{
    m_bAdvancedUserMode = bUserModeOn;
    m_bPreviewMode = FALSE;
}

void CVELL2dGraphControlCtrl::ResetControl()
{
    // Displays are removed first because ResetGraphState ends by creating a fresh first display.
    // The control is then repainted.
    m_Plot.RemoveAllDisplays();
    ResetGraphState();
    InvalidateControl();
}

void CVELL2dGraphControlCtrl::ResetGraphState()
{
    // Curves, markers, regions and labels are cleared, while the tracer, user-tool and polygon
    // managers are left as they are.
    m_pCurveMgr->RemoveAll();
    m_pMarkerMgr->RemoveAll();
    m_pRegionMgr->RemoveAll();
    m_pLabelMgr->RemoveAll();
    if (m_pView)
        m_pView->SetTitle(CString());
    m_strAxisXBottomTitle.Empty();
    m_strAxisYLeftTitle.Empty();
    m_strAxisYRightTitle.Empty();
    m_strAxisXTopTitle.Empty();
    m_strTitle.Empty();
    m_strSignature.Empty();
    // The background colour is set to 0 and the state flag to 1. Then a new first display is made
    // and recorded in slot 0 of m_nDefaultDisplays.
    m_clrBackgroundColor = 0;
    m_dwStateFlag = 1;
    CreateFirstDisplay();
}

void CVELL2dGraphControlCtrl::SetDialogs(std::unique_ptr<IGraphDialogs> dialogs)
{
    // A null argument installs CancelledGraphDialogs, so m_pDialogs is never null after this call.
    m_pDialogs = dialogs ? std::move(dialogs) : std::make_unique<CancelledGraphDialogs>();
}

void CVELL2dGraphControlCtrl::RemoveDeletedObjects()
{
    // Objects flagged as deleted are purged from the label, marker, region and polygon managers.
    // The curve manager is not touched here.
    m_pLabelMgr->RemoveDeleted();
    m_pMarkerMgr->RemoveDeleted();
    m_pRegionMgr->RemoveDeleted();
    m_pPolygonMgr->RemoveDeleted();
}

// ---- events ---------------------------------------------------------------------------------

void CVELL2dGraphControlCtrl::FireRegionSelected(double dX1, double dY1, double dX2, double dY2, LONG nID)
{
    // The arguments are passed in the order the event table declares: two corners, then the id.
    FireEvent(eventidRegionSelected, dX1, dY1, dX2, dY2, nID);
}

void CVELL2dGraphControlCtrl::FireMarkerPlaced(double dX, double dY, LONG nMarkerID)
{
    // The marker's position is passed first and its id last, matching the MarkerPlaced entry.
    FireEvent(eventidMarkerPlaced, dX, dY, nMarkerID);
}

void CVELL2dGraphControlCtrl::FireControlRedrawn()
{
    // This is called from OnDraw, so containers receive it after every draw.
    FireEvent(eventidControlRedrawn);
}

void CVELL2dGraphControlCtrl::FireScaleReset()
{
    // The event carries no arguments, matching its ScaleReset entry in the event table.
    FireEvent(eventidScaleReset);
}

} // namespace graph2d

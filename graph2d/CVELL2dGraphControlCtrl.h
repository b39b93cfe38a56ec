// The 2D graph control: the object a container creates by class id. It owns the plot, the view
// window that draws it and takes all input, and the managers of curves, tracers, markers, tools,
// polygons, regions and labels; the other classes of the control reach each other through it.
//
// The managers live with the object, not with its window: a container may still call the control
// after destroying the window, so they are made in the constructor and deleted in the destructor.
#pragma once

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/GraphDialogs.h"
#include "graph2d/ModalGraphDialogs.h"
#include "platform/base/CString.h"
#include "platform/qt/OleControl.h"

#include <memory>

class CArchive;

namespace graph2d {

class CCustomGraphView;
class CGD_Axis;
class CDS_CurveMgr;
class CDS_LabelMgr;
class CDS_MarkerMgr;
class CDS_PolygonMgr;
class CDS_RegionMgr;
class CDS_TracerMgr;
class CDS_UserToolMgr;

// Dispatch ids of _DVELL2dGraphControl.
enum VELL2dGraphControlDispid : DISPID {
    dispidAxisColor = 1,
    dispidAxisXBottomTitle = 2,
    dispidAxisXTopTitle = 3,
    dispidAxisYLeftTitle = 4,
    dispidAxisYRightTitle = 5,
    dispidBackgroundColor = 6,
    dispidIsDrawWithOwnDC = 7,
    dispidShowContentMenu = 8,
    dispidSignature = 9,
    dispidTitle = 10,
    dispidAddCurveData = 11,
    dispidGetCtrlSizeInPixel = 12,
    dispidGetCurveCount = 13,
    dispidGetCurveDataSizeFromOrder = 14,
    dispidGetCurveDataSizeFromSign = 15,
    dispidGetCurvePolygons = 16,
    dispidGetCurvePropertyFromOrder = 17,
    dispidGetCurvePropertyFromSign = 18,
    dispidGetCurveSignFromDWORD = 19,
    dispidGetCurveTitleFromOrder = 20,
    dispidGetCurveTitleFromSign = 21,
    dispidGetGraphRange = 22,
    dispidGetGridProperty = 23,
    dispidGetRectInContainer = 24,
    dispidGetValidCurveDataSizeFromOrder = 25,
    dispidGetValidCurveDataSizeFromSign = 26,
    dispidRemoveAllCurves = 27,
    dispidRemoveCurveFromDWORD = 28,
    dispidRemoveCurveFromOrder = 29,
    dispidRemoveCurveFromSign = 30,
    dispidSetCtrlSizeInPixel = 31,
    dispidSetCurveData = 32,
    dispidSetCurveDWORD = 33,
    dispidSetCurvePolygons = 34,
    dispidSetCurvePropertyFromOrder = 35,
    dispidSetCurvePropertyFromSign = 36,
    dispidSetGridProperty = 37,
    dispidSetRectInContainer = 38,
    dispidUpdateCurveData = 39,
    dispidAddPolygon = 40,
    dispidSetCurveGroupBySign = 41,
    dispidSetCurveGroupByID = 42,
    dispidAddDisplay = 43,
    dispidRemoveDisplayById = 44,
    dispidAddCurveToDisplay = 45,
    dispidSetCurveTitleByID = 46,
    dispidSetGroupMode = 47,
    dispidGetGroupMode = 48,
    dispidGetCurveTitleByID = 49,
    dispidRemoveCurvesByGroup = 50,
    dispidSetCurvePropertyByGroup = 51,
    dispidSetID = 52,
    dispidPrepareMemBuffer = 53,
    dispidSerializeToBSTR = 54,
    dispidSerializeFromBSTR = 55,
    dispidRefreshDisplay = 56,
    dispidAddLabel = 57,
    dispidAddLabelAtPosition = 58,
    dispidCopyBitmap = 59,
    dispidDisableDiffTracing = 60,
    dispidDisableTracing = 61,
    dispidDisplayAxisProperties = 62,
    dispidDisplayCurveProperties = 63,
    dispidDisplayGraphProperties = 64,
    dispidDisplayGridProperties = 65,
    dispidEnableDiffTracing = 66,
    dispidEnableTracing = 67,
    dispidZoomIn = 68,
    dispidZoomOut = 69,
    dispidGetZoomStatus = 70,
    dispidGetTraceStatus = 71,
    dispidGetZoomingInStatus = 72,
    dispidPrintToFileBMP = 73,
    dispidPrintToFileEMF = 74,
    dispidRemoveLabel = 75,
    dispidPrint = 76,
    dispidGetDiffTraceStatus = 77,
    dispidSetAxisRange = 78,
    dispidSetAxisScaleType = 79,
    dispidGetAxisRange = 80,
    dispidGetAxisScaleType = 81,
    dispidSetCrossHairPosition = 82,
    dispidGetCrossHairPosition = 83,
    dispidSetAxisAutoRange = 84,
    dispidSetVisibleInfoWnd = 85,
    dispidSetAxisScaleFormat = 86,
    dispidGetAxisScaleFormat = 87,
    dispidAddMultiCurveDataToDisplay = 88,
    dispidAddMultiCurveData = 89,
    dispidModifyCurvePropertiesBySign = 90,
    dispidModifyAxisProperties = 91,
    dispidLockDisplayXAxis = 92,
    dispidLockDisplayYAxis = 93,
    dispidUnlockAllDisplays = 94,
    dispidSetPreviewMode = 95,
    dispidIsPreviewMode = 96,
    dispidSetAdvancedUserMode = 97,
    dispidLaunchHelp = 98,
    dispidResetControl = 99,
    dispidRetreiveBitmap = 100,
};

// Dispatch ids of _DVELL2dGraphControlEvents.
enum VELL2dGraphControlEventDispid : DISPID {
    eventidGetFilteredData = 1,
    eventidRegionSelected = 2,
    eventidMarkerPlaced = 3,
    eventidControlRedrawn = 4,
    eventidScaleReset = 5,
};

class CVELL2dGraphControlCtrl : public COleControl {
public:
    class CVELL2dGraphControlCtrlFactory final : public COleObjectFactory {
    public:
        CVELL2dGraphControlCtrlFactory();
        IUnknown* CreateObject() override;
        BOOL UpdateRegistry(BOOL bRegister) override;
    };
    static CVELL2dGraphControlCtrlFactory factory;

    // The view's child id and the control's own status and flags.
    static constexpr UINT kViewId = 1;
    static constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT
                                         | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    static constexpr DWORD kPropExchangeVersion = 0x10000;
    // Commands the control answers without doing anything: "Properties..." and 32798.
    static constexpr UINT ID_CONTROL_PROPERTIES = 32775;
    static constexpr UINT ID_CONTROL_COMMAND_32798 = 32798;

    CVELL2dGraphControlCtrl();
    ~CVELL2dGraphControlCtrl() override;

    // COleControl
    const vell::DispatchTable& GetDispatchMap() const override;
    const vell::DispatchTable* GetEventMap() const override;
    void* DispatchObject() override { return this; }
    CLSID GetControlClassID() const override;
    std::vector<CLSID> GetPropPageIDs() const override;
    DWORD GetControlFlags() const override;
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
    void DoPropExchange(CPropExchange* pPX) override;
    void OnAboutBox() override;

    // Accessors of the other parts of the control.
    CGD_2DGraph* GetPlot() { return &m_Plot; }
    CCustomGraphView* GetView() const { return m_pView; }
    CDS_CurveMgr* GetCurveMgr() const { return m_pCurveMgr; }
    CDS_TracerMgr* GetTracerMgr() const { return m_pTracerMgr; }
    CDS_MarkerMgr* GetMarkerMgr() const { return m_pMarkerMgr; }
    CDS_UserToolMgr* GetToolMgr() const { return m_pToolMgr; }
    CDS_RegionMgr* GetRegionMgr() const { return m_pRegionMgr; }
    CDS_LabelMgr* GetLabelMgr() const { return m_pLabelMgr; }
    CDS_PolygonMgr* GetPolygonMgr() const { return m_pPolygonMgr; }
    // The dialogs the tools and annotations open; never null. The control's own modal dialogs
    // until another service is installed; installing null installs the service that cancels
    // every dialog.
    IGraphDialogs* GetDialogs() const { return m_pDialogs.get(); }
    void SetDialogs(std::unique_ptr<IGraphDialogs> dialogs);
    BOOL IsPreviewMode() const { return m_bPreviewMode; }
    BOOL IsAdvancedUserMode() const { return m_bAdvancedUserMode; }
    LONG GetID() const { return m_nID; }
    // The display id of default display `index` (0 to 3), -1 when it has none yet.
    LONG GetDefaultDisplay(int index) const { return m_nDefaultDisplays[index]; }
    void SetDefaultDisplay(int index, LONG displayId) { m_nDefaultDisplays[index] = displayId; }
    BOOL GetStateBufferMode() const { return m_bStateBufferMode; }
    void SetStateBufferMode(BOOL mode) { m_bStateBufferMode = mode; }
    DWORD GetStateFlag() const { return m_dwStateFlag; }
    void SetStateFlag(DWORD flag) { m_dwStateFlag = flag; }

    // Removes, from the label, marker, region and polygon managers in that order, the first object of
    // each whose delete request is set; the select tool calls it after a properties dialog.
    void RemoveDeletedObjects();
    // The control's part of a reset: curves, markers, regions and labels go (tracers and polygons
    // stay), the strings and the view's title empty, background colour 0, state flag 1, and the plot
    // makes a new first display as default display 0. The caller has the plot delete its displays
    // first. AxisColor keeps its value.
    void ResetGraphState();

    // Properties 1 to 10.
    LONG GetAxisColor() const { return static_cast<LONG>(m_clrAxisColor); }
    void SetAxisColor(LONG color);
    CString GetAxisXBottomTitle() const { return m_strAxisXBottomTitle; }
    void SetAxisXBottomTitle(CString title);
    CString GetAxisXTopTitle() const { return m_strAxisXTopTitle; }
    void SetAxisXTopTitle(CString title);
    CString GetAxisYLeftTitle() const { return m_strAxisYLeftTitle; }
    void SetAxisYLeftTitle(CString title);
    CString GetAxisYRightTitle() const { return m_strAxisYRightTitle; }
    void SetAxisYRightTitle(CString title);
    LONG GetBackgroundColor() const { return static_cast<LONG>(m_clrBackgroundColor); }
    void SetBackgroundColor(LONG color);
    BOOL GetIsDrawWithOwnDC() const { return TRUE; }
    void SetIsDrawWithOwnDC(BOOL value);
    BOOL GetShowContentMenu() const { return TRUE; }
    void SetShowContentMenu(BOOL value);
    CString GetSignature() const { return m_strSignature; }
    void SetSignature(CString signature);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(CString title);

    // Methods of the control's own state.
    void SetID(LONG nID);
    void SetPreviewMode(BOOL bPreviewOn);
    void SetAdvancedUserMode(BOOL bUserModeOn);
    void ResetControl();

    // The methods of the dispatch interface. BOOL out-parameters travel as VARIANT_BOOL. Data arrays
    // and size arrays that are null, or sizes that would read past nCurveSize, are refused with FALSE.
    BOOL AddCurveData(CString strCurveSignature, double* pDataX, double* pDataY, LONG nCurveSize, BOOL bHide,
                      BOOL bWithAxisYLeft, BOOL bWithAxisXBottom, short nLineStyle, LONG nLineColor);
    void GetCtrlSizeInPixel(short* pCx, short* pCy);
    LONG GetCurveCount();
    // -1 when no curve matches.
    LONG GetCurveDataSizeFromOrder(LONG nCurveNo);
    LONG GetCurveDataSizeFromSign(CString strCurveSignature);
    double GetCurvePolygons(CString strCurveSignature);
    BOOL GetCurvePropertyFromOrder(LONG nCurveNo, VARIANT_BOOL* pbHide, short* pnLineStyle, LONG* pnLineColor);
    BOOL GetCurvePropertyFromSign(CString strSignature, VARIANT_BOOL* pbHide, short* pnLineStyle, LONG* pnLineColor);
    // Empty texts when no curve matches.
    CString GetCurveSignFromDWORD(LONG nCurveDWORD);
    CString GetCurveTitleFromOrder(LONG nCurveNo);
    CString GetCurveTitleFromSign(CString strCurveSignature);
    BOOL GetGraphRange(double* pdTopXMin, double* pdTopXMax, double* pdBottomXMin, double* pdBottomXMax,
                       double* pdLeftYMin, double* pdLeftYMax, double* pdRightYMin, double* pdRightYMax);
    BOOL GetGridProperty(LONG nGridNo, VARIANT_BOOL* pbGridVisible, LONG* pnLineStyle, LONG* pnColor, LONG* pnTick);
    BOOL GetRectInContainer(LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom);
    BOOL RemoveAllCurves();
    BOOL RemoveCurveFromDWORD(LONG nCurveDWORD);
    BOOL RemoveCurveFromOrder(LONG nCurveNo);
    BOOL RemoveCurveFromSign(CString strCurveSignature);
    BOOL SetCtrlSizeInPixel(short nCx, short nCy);
    BOOL SetCurveData(CString strCurveSignature, double* pDataX, double* pDataY, LONG nCurveSize, BOOL bHide,
                      BOOL bWithLeftAxisY, BOOL bWithBottomAxisX, short nLineStyle, LONG nLineColor);
    BOOL SetCurveDWORD(CString strCurveSignature, LONG nCurveDWORD);
    BOOL SetCurvePolygons(CString strCurveSignature, double dPolygon);
    BOOL SetCurvePropertyFromOrder(LONG nCurveNo, BOOL bHide, short nLineStyle, LONG nLineColor);
    BOOL SetCurvePropertyFromSign(CString strCurveSignature, BOOL bHide, short nLineStyle, LONG nLineColor);
    BOOL SetGridProperty(LONG nGridNo, BOOL bGridVisible, LONG nLineStyle, LONG nColor, LONG nTick);
    BOOL SetRectInContainer(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom);
    BOOL UpdateCurveData(CString strCurveSignature, double* pDataX, double* pDataY, BOOL bHide, BOOL bWithLeftAxisY,
                         BOOL bWithBottomAxisX, short nLineStyle, LONG nLineColor);
    BOOL AddPolygon(CString sPolySign, double* dXVals, double* dYVals, LONG nNumberOfPoints, BOOL bWithLeftAxis);
    void SetCurveGroupBySign(CString sSignature, LONG nGroupID);
    void SetCurveGroupByID(LONG nCurveID, LONG nGroupID);
    LONG AddDisplay(BOOL bWithAxisYLeft, BOOL bWithAxisXBottom);
    BOOL RemoveDisplayById(LONG nDisplayID);
    BOOL AddCurveToDisplay(LONG nDisplayID, CString strCurveSignature, double* pDataX, double* pDataY,
                           LONG nCurveSize, BOOL bHide, short nLineStyle, LONG nLineColor);
    void SetCurveTitleByID(LONG nCurveID, CString sTitle);
    void SetGroupMode(BOOL bGroupMode);
    BOOL GetGroupMode();
    CString GetCurveTitleByID(LONG nCurveID);
    LONG RemoveCurvesByGroup(LONG nGroup);
    void SetCurvePropertyByGroup(LONG nGroup, BOOL bHide, short nLineStyle, LONG nLineColor);
    void RefreshDisplay();
    void AddLabel();
    BOOL AddLabelAtPosition(CString sLabelText, double dPosX, double dPosY, LONG nDisplayID);
    void CopyBitmap();
    void DisableTracing();
    void DisplayProperties();
    void EnableDiffTracing();
    void EnableTracing();
    void ZoomIn();
    void ZoomOut();
    BOOL GetZoomStatus();
    BOOL GetTraceStatus();
    BOOL GetZoomingInStatus();
    void PrintToFileBMP(CString szFileName);
    void PrintToFileEMF(CString szFileName);
    void RemoveLabel();
    void Print();
    BOOL GetDiffTraceStatus();
    BOOL SetAxisRange(LONG nDisplayID, BOOL bAxisXorY, double dMin, double dMax);
    BOOL SetAxisScaleType(LONG nDisplay, BOOL bAxisXorY, LONG nScaleType);
    BOOL GetAxisRange(LONG nDisplayID, BOOL bAxisXorY, double* pdMin, double* pdMax);
    LONG GetAxisScaleType(LONG nDisplayID, BOOL bAxisXorY);
    BOOL SetCrossHairPosition(LONG nDisplayID, double dPosX, double dPosY);
    BOOL GetCrossHairPosition(LONG nDisplayID, double* dPosX, double* dPosY);
    BOOL SetAxisAutoRange(LONG nDisplayID, BOOL bAxisXorY, BOOL bAutoRange);
    BOOL SetVisibleInfoWnd(BOOL bVisible);
    BOOL SetAxisScaleFormat(LONG nDisplay, BOOL bAxisXorY, LONG nScaleFormat);
    LONG GetAxisScaleFormat(LONG nDisplay, BOOL bAxisXorY);
    BOOL AddMultiCurveDataToDisplay(LONG nDisplayID, CString strCurveSignature, double* pDataX, double* pDataY,
                                    LONG nCurveSize, BOOL bHide, short nLineStyle, LONG nLineColor, LONG* pSizeArray,
                                    LONG nSizeArraySize, LONG nGroupNumber);
    BOOL AddMultiCurveData(CString strCurveSignature, double* pDataX, double* pDataY, LONG nCurveSize, BOOL bHide,
                           BOOL bWithAxisYLeft, BOOL bWithAxisXBottom, short nLineStyle, LONG nLineColor,
                           LONG* pSizeArray, LONG nSizeArraySize, LONG nGroupNumber);
    BOOL ModifyCurvePropertiesBySign(CString sCurveSignature, LONG nLineStyle, LONG nLineThickness, LONG nPlotStyle,
                                     LONG nPointStyle, LONG nColorRGB);
    BOOL ModifyAxisProperties(LONG nDisplayID, BOOL bAxisXorY, LONG nScaleType, LONG nScaleFormat,
                              CString sScalePrefix, CString sScaleSuffix);
    BOOL LockDisplayXAxis(LONG nMasterDisplayID, LONG nSlaveDisplayID);
    BOOL LockDisplayYAxis(LONG nMasterDisplayID, LONG nSlaveDisplayID);
    void UnlockAllDisplays();
    BOOL LaunchHelp();
    LONG RetreiveBitmap();

    // The state buffer. PrepareMemBuffer answers 0 and keeps no buffer when storing fails;
    // SerializeToBSTR hands out at most the prepared bytes, once; SerializeFromBSTR applies a block
    // only when the whole of it reads, and otherwise answers FALSE with the control unchanged.
    LONG PrepareMemBuffer();
    BOOL SerializeToBSTR(BSTR* sBuffer, LONG nSize);
    BOOL SerializeFromBSTR(BSTR* sBuffer, LONG nSize);
    // Storing writes the state record; loading reads one into the control. Both do nothing until
    // the state-buffer mode is set. Loading is not atomic: SerializeFromBSTR checks a block first.
    void Serialize(CArchive& ar) override;

    // Events.
    // GetFilteredData (1) is declared by the event interface and never fired.
    void FireRegionSelected(double dX1, double dY1, double dX2, double dY2, LONG nID);
    void FireMarkerPlaced(double dX, double dY, LONG nMarkerID);
    void FireControlRedrawn();
    void FireScaleReset();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnControlProperties() {}
    void OnControlCommand32798() {}

    DECLARE_MESSAGE_MAP()

private:
    // Gives the plot the control and makes its first display the active one and default display 0.
    void CreateFirstDisplay();
    // The display of default display `index`, created (and X-locked to its sibling) when missing.
    LONG EnsureDefaultDisplay(int index);
    static int DefaultDisplayIndex(BOOL axisYLeft, BOOL axisXBottom);
    CGD_Axis* FindAxis(LONG displayId, BOOL axisXorY);
    void RepaintView(BOOL erase);
    // Starts the curves of an add call that adds: the ones SetCurveDWORD tags next.
    void MarkNewCurves();
    // AddCurveData without starting a new call's curves, for each piece of a split curve.
    BOOL AppendCurveData(const CString& signature, double* x, double* y, LONG size, BOOL hide, BOOL axisYLeft,
                         BOOL axisXBottom, short lineStyle, LONG colour);
    // New points and style for the first curve of the signature, on the default display's entry.
    BOOL ReplaceCurveData(const CString& signature, const double* x, const double* y, BOOL hide, BOOL axisYLeft,
                          BOOL axisXBottom, short lineStyle, LONG colour, BOOL erase);
    BOOL LockDisplay(LONG masterId, LONG slaveId, void (CGD_2DGraphDisplay::*setLock)(int));
    void StoreState(CArchive& ar);
    // Reads a state record into this control, or, with `apply` FALSE, into scratch objects that
    // only prove the record whole; throws the archive's exceptions.
    void LoadState(CArchive& ar, BOOL apply);
    // Runs this control's Serialize over `size` bytes; throws as LoadState does.
    void LoadStateBlock(const BYTE* bytes, UINT size);
    void ClearStaleDefaultDisplays();
    void FreeStateBuffer();
    void SetStringProperty(CString& member, const CString& value);

    LONG m_nID = 0;
    CGD_2DGraph m_Plot;
    CCustomGraphView* m_pView = nullptr;
    CDS_CurveMgr* m_pCurveMgr = nullptr;
    CDS_TracerMgr* m_pTracerMgr = nullptr;
    CDS_MarkerMgr* m_pMarkerMgr = nullptr;
    CDS_UserToolMgr* m_pToolMgr = nullptr;
    CDS_RegionMgr* m_pRegionMgr = nullptr;
    CDS_LabelMgr* m_pLabelMgr = nullptr;
    CString m_strAxisXBottomTitle;
    CString m_strAxisYLeftTitle;
    CString m_strAxisYRightTitle;
    CString m_strAxisXTopTitle;
    CString m_strTitle;
    CString m_strSignature;
    COLORREF m_clrBackgroundColor = 0;
    COLORREF m_clrAxisColor = 0;
    LONG m_nDefaultDisplays[4] = {0, -1, -1, -1};
    // The id of the first curve the latest add call made, for SetCurveDWORD.
    int m_nFirstNewCurveId = 0;
    BOOL m_bPreviewMode = FALSE;
    BOOL m_bAdvancedUserMode = FALSE;
    BOOL m_bStateBufferMode = FALSE;
    BYTE* m_pStateBuffer = nullptr;
    LONG m_nStateBufferSize = 0;
    CDS_PolygonMgr* m_pPolygonMgr = nullptr;
    DWORD m_dwStateFlag = 1;
    std::unique_ptr<IGraphDialogs> m_pDialogs = std::make_unique<ModalGraphDialogs>();
};

} // namespace graph2d

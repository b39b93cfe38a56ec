// The 2D graph control: the object a container creates by class id. It owns the plot, the view
// window that draws it and takes all input, and the managers of curves, tracers, markers, tools,
// polygons, regions and labels; the other classes of the control reach each other through it.
//
// The managers live with the object, not with its window: a container may still call the control
// after destroying the window, so they are made in the constructor and deleted in the destructor.
#pragma once

#include "graph2d/CGD_2DGraph.h"
#include "platform/base/CString.h"
#include "platform/qt/OleControl.h"

class CCustomGraphView;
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
    dispidSetID = 52,
    dispidSetPreviewMode = 95,
    dispidIsPreviewMode = 96,
    dispidSetAdvancedUserMode = 97,
    dispidResetControl = 99,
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
    BOOL m_bPreviewMode = FALSE;
    BOOL m_bAdvancedUserMode = FALSE;
    BOOL m_bStateBufferMode = FALSE;
    BYTE* m_pStateBuffer = nullptr;
    CDS_PolygonMgr* m_pPolygonMgr = nullptr;
    DWORD m_dwStateFlag = 1;
};

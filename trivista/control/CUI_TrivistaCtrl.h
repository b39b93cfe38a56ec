// The 3D graph control: the object a container creates by class id. It owns the engine, the two view
// windows, the data sets, the scene objects, the tools, the palette, the legend, the info window and
// its strips; everything it owns reaches it back only through its host interface.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CGD_Palette.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/CUI_FontCache.h"
#include "trivista/IGraphHost.h"
#include "trivista/control/CToolsCtrl.h"
#include "trivista/control/CUI_TrivistaCommands.h"
#include "trivista/control/CUI_TrivistaEngine.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/CUIW_LegendWindow.h"
#include "trivista/control/CUID_GeneralDlg.h"
#include "trivista/control/CUIW_ViewWnd.h"
#include "platform/base/CString.h"
#include "platform/com/Print.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"

#include <memory>

namespace trivista {

class CGD_Axis;
class CRegistryKey;
struct CUI_ControlFields;
struct CUI_ControlRecord;

class CUI_TrivistaCtrl final : public COleControl, public IGraphHost {
public:
    class CUI_TrivistaCtrlFactory final : public COleObjectFactory {
    public:
        CUI_TrivistaCtrlFactory();
        IUnknown* CreateObject() override;
        BOOL UpdateRegistry(BOOL bRegister) override;
    };
    static CUI_TrivistaCtrlFactory factory;

    // Automation errors of the control's own.
    static constexpr SCODE CTL_E_INVALIDPROPERTYVALUE = static_cast<SCODE>(0x800A017C);
    static constexpr SCODE CTL_E_DEVICEUNAVAILABLE = static_cast<SCODE>(0x800A0044);
    static constexpr SCODE kNotImplemented = static_cast<SCODE>(0x800A0005);
    static constexpr const char* kInvalidValueText = "Sorry, property value isn't valid.";
    static constexpr const char* kNotImplementedText = "Sorry but this function is not yet implemented.";
    static constexpr const char* kNo3DDeviceText = "Can't start 3D device.";
    // The text of a restart that found no engine.
    static constexpr const char* kDeviceUnavailableText = "Device unavailable";
    static constexpr double kNoValue = 4294967295.0;

    CUI_TrivistaCtrl();
    ~CUI_TrivistaCtrl() override;

    // ---- what the framework asks ----
    const vell::DispatchTable& GetDispatchMap() const override;
    void* DispatchObject() override { return this; }
    // The library holds both dispatch interfaces over the one table, with their event interfaces.
    const vell::DispatchTable* GetEventMap() const override;
    HRESULT GetTypeLib(LCID lcid, ITypeLib** library) override;
    vell::TypeLibCache* GetTypeLibCache() override;
    vell::TypeLibLayout GetTypeLibLayout() const override;
    // The library needs no control: the scene's automation objects, which may outlive every control,
    // load it through this too.
    static HRESULT LoadTypeLib(LCID lcid, ITypeLib** library);
    static vell::TypeLibLayout DescribeTypeLib();
    static const vell::DispatchTable& DispatchMap();
    static const vell::DispatchTable& EventMap();
    CLSID GetControlClassID() const override;
    std::vector<CLSID> GetPropPageIDs() const override;
    DWORD GetControlFlags() const override;
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
    void DoPropExchange(CPropExchange* pPX) override;
    void BeginModalState() override;
    void EndModalState() override;

    // ---- property frame ----
    // The control's pages in one frame over `control`'s IDispatch: all six for `initial` 0, else the
    // one page of property `initial`. S_OK also when a frame is open already (nothing opens then).
    HRESULT ShowPropertyFrame(CUI_TrivistaCtrl* control, DISPID initial);
    // The pages a frame for `initial` shows, in order.
    std::vector<CLSID> PropertyFramePages(DISPID initial);
    BOOL OnMapPropertyToPage(DISPID dispid, CLSID* page, BOOL* optional) override;
    BOOL m_bPropertyFrameOpen = FALSE;

    // ---- engine: its own object; the view in use ----
    CUI_TrivistaEngine& Engine() { return m_Engine; }
    void SwitchView(int mode);

    // ---- IGraphHost ----
    CGD_ObjectManager* GetObjectManager() override { return &m_ObjectManager; }
    CGD_GraphObjectList* GetGraphObjectList() override { return &m_GraphObjects; }
    CGD_ToolManager* GetToolManager() override { return &m_ToolManager; }
    HWND GetCtrlHwnd() override { return GetSafeHwnd(); }
    HWND GetHintTextHwnd() override { return m_HintText.GetSafeHwnd(); }
    HWND GetPositionTextHwnd() override { return m_TitleText.GetSafeHwnd(); }
    HWND Get2DViewHwnd() override { return m_2DView.GetSafeHwnd(); }
    HWND Get3DViewHwnd() override { return m_3DView.GetSafeHwnd(); }
    CUIW_InfoWnd* GetInfoWindow() override { return GetSafeHwnd() ? &m_InfoWnd : nullptr; }
    void ToggleInfoWindow() override;
    void ToggleLegend() override;
    void SetLegendOffset(RECT rect) override;
    void SetLegendRect(int left, int top, int right, int bottom) override;
    void ShowInfoProperties() override;
    void ShowXAxisProperties() override;
    void ShowYAxisProperties() override;
    void ShowZAxisProperties() override;
    void SetSystemCursor(UINT cursorId) override;
    void SetResourceCursor(UINT resourceId) override;
    COLORREF GetBackgroundColor() override { return m_Settings.m_BackgroundColor; }
    IVellDraw* GetVellDraw() override { return m_Engine.Draw(); }
    CUI_FontCache* GetFontCache() override { return &m_FontCache; }
    BOOL GetFixedAspectRatio() override { return m_bFixedAspectRatio; }
    int Is3DView() override { return m_nViewMode; }
    void ToggleGrid() override;
    void ToggleMesh() override;
    void SetViewMode(int cx, int cy, int engineUpdate) override;
    void SetRedrawNeeded() override { m_bRedrawNeeded = TRUE; }
    void Redraw(BOOL full) override;
    void RefreshAxis(CString name) override;
    void SetXAxisLabel(LPCTSTR text) override;
    void SetYAxisLabel(LPCTSTR text) override;
    void SetZAxisLabel(LPCTSTR text) override;
    void FireDataSelect(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) override;
    void FireDataCellMouseOver(double x, double y, double z, BOOL select, CString& tip) override;
    int ScreenToData(int x, int y, tagVertex* out, BOOL presetZ, BOOL useZ) override;
    double GetValueAtPoint(int x, int y) override;
    void GetVisibleRange(tagVertex* min, tagVertex* max) override;
    void GetVisibleRangeXY(double* xmin, double* xmax, double* ymin, double* ymax) override;
    void ResetZoom() override;
    void SetVisibleRange(tagVertex a, tagVertex b) override;
    void SetZoomRange(double xmin, double xmax, double ymin, double ymax) override;
    void GetDataRange(tagVertex* min, tagVertex* max) override;
    void SetDataRange(tagVertex min, tagVertex max) override;
    HBITMAP CreateViewBitmap(int cx, int cy, BOOL mode) override;
    void SetPaletteBarState(BOOL show) override;
    void SetSecantPlane(double position) override;
    void EnableDataTools() override;
    void DisableDataTools() override;
    void EditPalette() override;
    void SetInfoDocked(BOOL docked) override;
    void SetInfoTransparent(BOOL on) override;
    void ShowInfoWindow(BOOL show) override;

    // ---- automation ----
    BSTR GetCaption();
    void SetCaption(LPCTSTR text);
    void SetData(IUnknown* dataObject);
    VARIANT_BOOL LoadSerialize(LPCTSTR file);
    VARIANT_BOOL SaveSerialize(LPCTSTR file);
    long GetGraphMode();
    void SetGraphMode(long mode);
    short GetShadingMode();
    void SetShadingMode(short shading);
    VARIANT_BOOL GetLowResolution();
    void SetLowResolution(BOOL res);
    VARIANT_BOOL GetXRange(double* xmin, double* xmax);
    VARIANT_BOOL GetYRange(double* ymin, double* ymax);
    VARIANT_BOOL GetZRange(double* zmin, double* zmax);
    VARIANT_BOOL GetShowXAxis();
    VARIANT_BOOL GetShowYAxis();
    double GetCamXPosition() { return CameraComponent(&IVellDraw3D::GetCamPos, 0); }
    double GetCamYPosition() { return CameraComponent(&IVellDraw3D::GetCamPos, 1); }
    double GetCamZPosition() { return CameraComponent(&IVellDraw3D::GetCamPos, 2); }
    void SetCamXPosition(double v) { SetCameraComponent(&IVellDraw3D::GetCamPos, &IVellDraw3D::SetCamPos, 0, v); }
    void SetCamYPosition(double v) { SetCameraComponent(&IVellDraw3D::GetCamPos, &IVellDraw3D::SetCamPos, 1, v); }
    void SetCamZPosition(double v) { SetCameraComponent(&IVellDraw3D::GetCamPos, &IVellDraw3D::SetCamPos, 2, v); }
    double GetCamXCenter() { return CameraComponent(&IVellDraw3D::GetCamCoi, 0); }
    double GetCamYCenter() { return CameraComponent(&IVellDraw3D::GetCamCoi, 1); }
    double GetCamZCenter() { return CameraComponent(&IVellDraw3D::GetCamCoi, 2); }
    void SetCamXCenter(double v) { SetCameraComponent(&IVellDraw3D::GetCamCoi, &IVellDraw3D::SetCamCoi, 0, v); }
    void SetCamYCenter(double v) { SetCameraComponent(&IVellDraw3D::GetCamCoi, &IVellDraw3D::SetCamCoi, 1, v); }
    void SetCamZCenter(double v) { SetCameraComponent(&IVellDraw3D::GetCamCoi, &IVellDraw3D::SetCamCoi, 2, v); }
    float GetCamDist() { return CameraFloat(&IVellDraw3D::GetCamDistance); }
    float GetCamElev() { return CameraFloat(&IVellDraw3D::GetCamElevation); }
    float GetCamAzim() { return CameraFloat(&IVellDraw3D::GetCamAzimuth); }
    void SetCamDist(float v) { SetCameraFloat(&IVellDraw3D::SetCamDistance, v); }
    void SetCamElev(float v) { SetCameraFloat(&IVellDraw3D::SetCamElevation, v); }
    void SetCamAzim(float v) { SetCameraFloat(&IVellDraw3D::SetCamAzimuth, v); }
    BOOL IsShowPalette();
    void ShowPalette(BOOL flag);
    void SetPaletteFile(LPCTSTR file);
    BSTR GetPaletteFile();
    void SetMetaFileName(LPCTSTR file);
    BSTR GetMetaFileName();
    long RetrieveBitmap();
    void EnableDataCellToolTip(BOOL show);
    void Enable1DView(BOOL enable, short mode);
    void SetSecantPlane1DView(double pos);
    void SetPlotStyle1DView(short style);
    void SetPointStyle1DView(short style);
    void SetCurveColor1DView(long colour);
    void SetActive(IUnknown*) {}
    void NotImplemented();
    // Members of the older interface that were never given a body: the Error event and a fixed
    // result.
    long PlaceholderOne() { return PlaceholderFixed(1); }
    long PlaceholderZero() { return PlaceholderFixed(0); }
    long PlaceholderMinusOne() { return PlaceholderFixed(-1); }
    double PlaceholderZeroDouble();
    // Properties whose bodies come with the windows; the scene-object collections.
    BSTR GetInfoFont();
    void SetInfoFont(LPCTSTR font);
    long GetWindowsVisible() { return m_Commands.GetWindowsVisible(); }
    void SetWindowsVisible(long windows) { m_Commands.SetWindowsVisible(windows); }
    IDispatch* GetMarkers();
    IDispatch* GetRegions();
    IDispatch* GetLabels();
    void PlaceholderSet(VARIANT* ignored);
    void ApplyPalette(int standardId);
    // Data transfer.
    void CopyArrayData(VARIANT* array);
    void CopyAxisScaleData(short axis, VARIANT* array);
    void CallSetXAxisLabel(LPCTSTR text) { SetXAxisLabel(text); }
    void CallSetYAxisLabel(LPCTSTR text) { SetYAxisLabel(text); }
    void CallSetZAxisLabel(LPCTSTR text) { SetZAxisLabel(text); }
    BSTR GetXLabel();
    BSTR GetYLabel();
    BSTR GetZLabel();
    void PutXLabel(LPCTSTR text) { PutAxisLabel(0, text); }
    void PutYLabel(LPCTSTR text) { PutAxisLabel(1, text); }
    void PutZLabel(LPCTSTR text) { PutAxisLabel(2, text); }
    void ClearNavigatorEntries() { m_3DView.ClearNavigatorEntries(); }
    void RemoveNavigatorEntry(CGD_GraphObject* set) { m_3DView.RemoveNavigatorEntry(set); }
    // The set is going: when it is the one made for copied array data, the control forgets it.
    void ForgetCopyDataSet(const CGD_GraphObject* set)
    {
        if (m_pCopyDataSet == set)
            m_pCopyDataSet = nullptr;
    }
    void OnMemberChanged() {}

    // ---- the settings: their own object; the properties bound to it ----
    CUI_TrivistaSettings& Settings() { return m_Settings; }
    // A name the engine servers did not register is refused: nothing is written or restarted.
    BSTR GetGraphEngine();
    void SetGraphEngine(LPCTSTR name);

    // ---- the older dispatch interface: forwarders to the members above, and its own small members ----
    double GetXScale() { return GetAxisScale("X"); }
    void SetXScale(double factor) { SetAxisScale("X", factor); }
    double GetYScale() { return GetAxisScale("Y"); }
    void SetYScale(double factor) { SetAxisScale("Y", factor); }
    double GetZScale() { return GetAxisScale("Z"); }
    void SetZScale(double factor) { SetAxisScale("Z", factor); }
    // The zoom of the axis "X", "Y" or "Z"; 0.0, and a put does nothing, when the scene has no such axis.
    double GetAxisScale(const CString& axis);
    void SetAxisScale(const CString& axis, double factor);
    long GetGraphStyle() { return GetGraphMode(); }
    void SetGraphStyle(long style) { SetGraphMode(style); }
    float GetLineWidth() { return 1.0f; }
    BOOL GetShowGrid() { return m_bGrid; }
    void SetShowGrid(BOOL show) { m_bGrid = show; }
    long GetColumnStart() { return FirstTick(true); }
    long GetRowStart() { return FirstTick(false); }
    long GetNumColumns() { return DataSize(0); }
    long GetNumRows() { return DataSize(1); }
    BOOL GetShowAxis() { return m_bShowAxis; }
    void SetShowAxis(BOOL show);
    long GetAxisColor() { return static_cast<long>(m_Settings.m_XAxisColor); }
    // All three axes' number colours; each that changes writes its setting and refreshes its axis.
    void SetAxisColor(long colour);
    BSTR GetAxisFontName();
    // The stock BackColor keeps the plain names; these serve the older interface's pair.
    long GetBackgroundColorValue() { return static_cast<long>(m_Settings.m_BackgroundColor); }
    void SetBackgroundColorValue(long colour);
    // Tick counts of axis 0, 1 or 2; a put outside 1 to 10 is ignored.
    template <int Axis, AxisSetting Setting>
    short GetTickmarks() { return TickmarkCount(Axis, Setting); }
    template <int Axis, AxisSetting Setting>
    void SetTickmarks(short count) { SetTickmarkCount(Axis, Setting, count); }
    template <int Axis>
    long GetNumGridLines()
    {
        return TickmarkCount(Axis, AxisSetting::MajorTicks) + TickmarkCount(Axis, AxisSetting::MinorTicks);
    }
    template <int Axis>
    void SetNumGridLines(long lines) { SetGridLineCount(Axis, lines); }
    BSTR GetMetaFile() { return GetMetaFileName(); }
    void SetMetaFile(LPCTSTR file) { SetMetaFileName(file); }
    BOOL GetUseColorPalette();
    void SetUseColorPalette(BOOL use);
    double GetPaletteMinVal() { return ActiveZBound(false); }
    double GetPaletteMaxVal() { return ActiveZBound(true); }
    BOOL GetShowPalette() { return IsShowPalette(); }
    void SetShowPalette(BOOL show) { ShowPalette(show); }
    BOOL GetShowPaletteLabels();
    void SetShowPaletteLabels(BOOL show);
    BSTR GetPaletteFileName() { return GetPaletteFile(); }
    void SetPaletteFileName(LPCTSTR file) { SetPaletteFile(file); }
    BOOL GetShowCursor() { return m_bShowCursor; }
    // Also moves the process's cursor display counter; the control takes its own moves back when it goes.
    void SetShowCursor(BOOL show);
    float GetCamXPos() { return static_cast<float>(GetCamXPosition()); }
    void SetCamXPos(float v) { SetCamXPosition(v); }
    float GetCamYPos() { return static_cast<float>(GetCamYPosition()); }
    void SetCamYPos(float v) { SetCamYPosition(v); }
    float GetCamZPos() { return static_cast<float>(GetCamZPosition()); }
    void SetCamZPos(float v) { SetCamZPosition(v); }
    float GetCamXCoi() { return static_cast<float>(GetCamXCenter()); }
    void SetCamXCoi(float v) { SetCamXCenter(v); }
    float GetCamYCoi() { return static_cast<float>(GetCamYCenter()); }
    void SetCamYCoi(float v) { SetCamYCenter(v); }
    float GetCamZCoi() { return static_cast<float>(GetCamZCenter()); }
    void SetCamZCoi(float v) { SetCamZCenter(v); }
    float GetCamDistance() { return GetCamDist(); }
    void SetCamDistance(float v) { SetCamDist(v); }
    float GetCamElevation() { return GetCamElev(); }
    void SetCamElevation(float v) { SetCamElev(v); }
    float GetCamAzimuth() { return GetCamAzim(); }
    void SetCamAzimuth(float v) { SetCamAzim(v); }
    long GetShading() { return GetShadingMode(); }
    // The low 16 bits: 1 flat, 2 smooth.
    void SetShading(long shading) { SetShadingMode(static_cast<short>(static_cast<unsigned short>(shading))); }
    // 1 full, 2 low resolution; a put of anything but 1 means low.
    long GetResolution() { return GetLowResolution() ? 2 : 1; }
    void SetResolution(long resolution) { SetLowResolution(resolution != 1); }
    BOOL GetShowDataTip() { return m_Settings.m_bShowToolTips; }
    void SetShowDataTip(BOOL show);
    BSTR GetFileName() { return nullptr; }
    double GetZMinClamp() { return ActiveZBound(false); }
    double GetZMaxClamp() { return ActiveZBound(true); }
    long GetPaletteId() { return m_Palette.GetPaletteId(); }
    void SetPaletteId(long id);
    // 0 while the 3D view is current, 2 in the 2D view; a put of 0 shows the 3D view, anything else the 2D.
    long GetCamViewType() { return m_nViewMode == 1 ? 0 : 2; }
    void SetCamViewType(long type) { SwitchView(type == 0 ? 1 : 0); }
    // Asks the container, through the Resample event, for new data over the selected region's range,
    // or over the visible range where the scene has no region.
    void OnExternalResampling();
    // The texts of external resampling.
    static constexpr const char* kResampleNoRangeText =
        "For external resampling you must create or select region or zoom visible range.";
    static constexpr const char* kResampleIdenticalText =
        "Data range and visible range is identical. Do you want external resampling?";
    // ---- printing, clipboard and image export ----
    static constexpr DWORD kPrintRecordSize = 66;
    static constexpr const char* kPrintDocumentName = "Trivista";
    static constexpr const char* kBmpFilter = "Bitmap file (*.BMP)|*.bmp|All files (*.*)|*.*||";
    static constexpr const char* kEmfFilter = "Enhanced metafile (*.EMF)|*.emf|All files (*.*)|*.*||";
    static constexpr const char* kNoImageText = "The view gave no image: no file was written.";
    static constexpr COLORREF kDesignBackground = RGB(200, 200, 200);
    static constexpr const char* kDesignText = "Trivista Control";
    void Print();
    void OnPrintSetup();
    // Prints the view on one page of `printer` and deletes the DC, on every path. FALSE when the document did not
    // reach its printer or file; `why` then names the file and the cause when they are known.
    BOOL PrintOnDC(HDC printer, CString* why = nullptr);
    HPALETTE CreateSystemPalette();
    void OnCopyToClipboard();
    void OnExportBMP();
    void ExportMetafile(int cx, int cy);
    void OnExportEMF() { ExportMetafile(0, 0); }
    const PRINTDLG& PrintRecord() const { return m_PrintDlg; }
    BOOL IsPrintSetupDone() const { return m_bPrintSetupDone; }
    // The control's IPrint: counting and queries go to the control.
    class XPrint final : public IPrint {
    public:
        explicit XPrint(CUI_TrivistaCtrl& control) : m_control(control) {}
        HRESULT QueryInterface(REFIID riid, void** object) override { return m_control.QueryInterface(riid, object); }
        ULONG AddRef() override { return m_control.AddRef(); }
        ULONG Release() override { return m_control.Release(); }
        HRESULT SetInitialPageNum(LONG firstPage) override;
        HRESULT GetPageInfo(LONG* firstPage, LONG* pages) override;
        HRESULT Print(DWORD flags, DVTARGETDEVICE** target, PAGESET** pages, STGMEDIUM* options,
                      IContinueCallback* callback, LONG firstPage, LONG* pagesPrinted, LONG* lastPage) override;

    private:
        CUI_TrivistaCtrl& m_control;
    };

    // ---- events ----
    static constexpr DISPID kDispidDataSelect = 1;
    static constexpr DISPID kDispidResample = 2;
    static constexpr DISPID kDispidDataCellMouseOver = 3;
    // Asks the container to recompute the data of a range.
    void FireResample(double xmin, double xmax, double ymin, double ymax);
    // The gate of the DataSelect event.
    VARIANT_BOOL GetDataSelectEnable();
    void SetDataSelectEnable(BOOL enable);
    // ---- graph files and the control archive ----
    static constexpr UINT ID_LOAD_GRAPH = 32798;
    static constexpr UINT ID_SAVE_GRAPH = 32799;
    static constexpr const char* kGraphFileFilter = "3DO file (*.3do)|*.3do|All Files (*.*)|*.*||";
    static constexpr const char* kGraphFileExt = "3do";
    static constexpr const char* kGraphNotReadText = "The graph file could not be read; the graph is unchanged.";
    static constexpr const char* kGraphNotWrittenText = "The graph file could not be written.";
    // Automation errors of a graph file that cannot be opened or created.
    static constexpr SCODE CTL_E_FILENOTFOUND = static_cast<SCODE>(0x800A0035);
    static constexpr SCODE CTL_E_PATHFILEACCESSERROR = static_cast<SCODE>(0x800A004B);
    // The whole archive: written from the members, or read whole and applied only once complete (an
    // archive that ends early or cannot be right raises the archive exception and changes nothing).
    void Serialize(CArchive& ar) override;
    // The two commands of the Serialize submenu; the save is offered only while a set is active.
    void OnLoadGraph();
    void OnSaveGraph();
    BOOL CanSaveGraph() const { return m_GraphObjects.GetActive() != nullptr; }
    // ---- control state: the archive without the data sets, in a file or a registry value ----
    static constexpr short kStateInRegistry = 1;
    static constexpr short kStateInFile = 2;
    static constexpr const char* kStateSizeValue = "ControlStateSize";
    static constexpr const char* kStateValue = "ControlState";
    // Any other source type, or an empty source, does nothing.
    void SaveControlState(LPCTSTR Source, short sourceType);
    void LoadControlState(LPCTSTR Source, short sourceType);
    // The registry route below HKEY_CURRENT_USER\key; a load is refused (nothing changes) when the
    // stored size and the stored archive's length disagree.
    BOOL SaveStateToRegistry(const CString& key);
    BOOL LoadStateFromRegistry(const CString& key);
    // ---- commands and the window set: their own object; keyboard and cursors ----
    CUI_TrivistaCommands& Commands() { return m_Commands; }
    void ShowWindows(long wndWindows, BOOL bVisible) { m_Commands.ShowWindows(wndWindows, bVisible); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnAboutBox() override;
    HCURSOR CurrentCursor() const { return m_hCursor; }
    void EnableCursorChanges(BOOL enable) { m_bShowCursor = enable; }
    HACCEL Accelerators() const { return m_hAccel; }
    CToolsCtrl& MenuStrip() { return m_MenuStrip; }
    CToolsCtrl& LegendStrip() { return m_LegendStrip; }
    CStatic& TitleText() { return m_TitleText; }
    CStatic& HintText() { return m_HintText; }

    // ---- what tests and the later parts read ----
    IVellDraw2D* Draw2D() const { return m_Engine.Draw2D(); }
    IVellDraw3D* Draw3D() const { return m_Engine.Draw3D(); }
    CUIW_2DViewWnd& View2D() { return m_2DView; }
    CUIW_3DViewWnd& View3D() { return m_3DView; }
    CUIW_LegendWindow& Legend() { return m_Legend; }
    CGD_GraphObject* CopyDataSet() const { return m_pCopyDataSet; }
    BOOL IsRedrawNeeded() const { return m_bRedrawNeeded; }
    const CString& EngineName() const { return m_Engine.Name(); }
    BOOL IsCreating() const { return m_bCreating; }
    int TextHeight() const { return m_nTextHeight; }
    BOOL IsModalState() const { return m_bModalState; }
    int ViewMode() const { return m_nViewMode; }
    CUIW_InfoWnd& InfoWnd() { return m_InfoWnd; }


protected:
    // Design mode: a grey picture with the control's name, nothing of the graph.
    void OnDrawMetafile(CDC* pdc, const CRect& rcBounds) override;
    void* GetInterfaceHook(REFIID riid) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    UINT OnGetDlgCode() override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnResetState() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnShowToolBars() override;
    void OnHideToolBars() override;

    // The Palette submenu: a .plt file into the palette or out of it, and the Colors dialog.
    void OnLoadPalette();
    void OnSavePalette();
    void OnEditPalette() { EditPalette(); }
    void OnControlProperties();
    void OnAppAbout() { AboutBox(); }
    DECLARE_MESSAGE_MAP()

private:
    // How a graph file fared: read or written, refused (the control unchanged, or no file left
    // behind), or not opened at all with the file error's text in `error`.
    enum class GraphFileResult { Done, Refused, NotOpened };
    GraphFileResult LoadGraphFile(const CString& path, CString& error);
    GraphFileResult SaveGraphFile(const CString& path, CString& error);
    // LoadSerialize's and SaveSerialize's common part: an open failure is thrown to the caller.
    VARIANT_BOOL RunGraphFileMethod(BOOL load, LPCTSTR file);
    // The Load and Save Graph commands' common part: asks for the file, reads or writes it, and tells
    // the user what failed.
    void RunGraphFileCommand(BOOL load);
    CUI_ControlFields CaptureFields();
    void ApplyFields(const CUI_ControlFields& fields);
    void ApplyRecord(CUI_ControlRecord& record);

    double CameraComponent(HRESULT (IVellDraw3D::*get)(tagVertex*), int component);
    void SetCameraComponent(HRESULT (IVellDraw3D::*get)(tagVertex*), HRESULT (IVellDraw3D::*set)(tagVertex),
                            int component, double value);
    float CameraFloat(HRESULT (IVellDraw3D::*get)(float*));
    void SetCameraFloat(HRESULT (IVellDraw3D::*set)(float), float value);
    long PlaceholderFixed(long value);
    // The older interface's helpers: the active set's first tick and matrix size (0 without a set), its
    // smallest or largest value (0.0 without a set), and the tick counts by axis.
    long FirstTick(bool alongX);
    long DataSize(int dimension);
    double ActiveZBound(bool largest);
    short TickmarkCount(int axis, AxisSetting setting);
    void SetTickmarkCount(int axis, AxisSetting setting, long count);
    void SetGridLineCount(int axis, long lines);
    // The cursor display changes SetShowCursor made, taken back when the control goes: the counter is
    // the whole process's, and a container that drops the control must keep its cursor.
    struct CursorDisplayChanges {
        int net = 0;
        CursorDisplayChanges() = default;
        CursorDisplayChanges(const CursorDisplayChanges&) = delete;
        CursorDisplayChanges& operator=(const CursorDisplayChanges&) = delete;
        ~CursorDisplayChanges();
    };
    CursorDisplayChanges m_CursorDisplayChanges;
    // The axis along x (0), y (1) or z (2); null when the scene has none.
    CGD_Axis* FindAxis(int component);
    void MarkAndRedraw();
    // The active set while it shows its 1D view, else null.
    CGD_GraphObject* ActiveIn1DView();
    void RepaintAroundInfoWindow();
    // Layout steps: the visible range kept to the client's aspect, and the child windows' places.
    void AdjustForAspectRatio(int cx, int cy);
    int DockedInfoWidth() const;
    void PlaceChildWindows(int cx, int cy, int top, int bars);
    void PutAxisLabel(int axis, LPCTSTR text);
    // The strip buttons' notifications; FALSE for any other message.
    BOOL OnStripNotification(UINT message, WPARAM id);
    void OnStripMoved(CToolsCtrl& strip);
    void OnMenuSelect(UINT item);
    void UpdateMenuBeforeShow(HMENU menu);
    // The automation error of a failed data-object call: the code past the data object's range base.
    [[noreturn]] void ThrowDataObjectError(HRESULT hr, const CString& text);
    // The end of every palette change: the 2D view's bar rebuilt, the engine given the palette's
    // colours while there is one, the active set's surface rebuilt and the control redrawn. A changed
    // property does the last two only with an engine and only invalidates; a command always redraws.
    enum class PaletteChange { Property, Command };
    void HandOverPalette(PaletteChange change);

    BOOL m_bCreating = TRUE;
    int m_nViewMode = 1;
    HACCEL m_hAccel = nullptr;
    CUIW_3DViewWnd m_3DView;
    CUIW_2DViewWnd m_2DView;
    CUIW_ViewWnd* m_pCurrentView = nullptr;
    CGD_GraphObjectList m_GraphObjects;
    CGD_ObjectManager m_ObjectManager;
    CUIW_LegendWindow m_Legend;
    CUIW_InfoWnd m_InfoWnd;
    // Declared after the info window and the object manager, so that it goes first and can still take
    // its position section and an unfinished object out of them.
    CGD_ToolManager m_ToolManager;
    CStatic m_TitleText;
    CStatic m_HintText;
    CToolsCtrl m_MenuStrip;
    CToolsCtrl m_LegendStrip;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bMesh = FALSE;
    // Stopped by the destructor once the window is gone; it reaches back into the views, the palette
    // and the data sets above to set them up for the engine it starts.
    friend class CUI_TrivistaEngine;
    CUI_TrivistaEngine m_Engine{*this};
    // Its change handlers apply a put value to the windows above.
    CUI_TrivistaSettings m_Settings{*this};
    CUI_TrivistaCommands m_Commands{*this};
    CGD_Palette m_Palette;
    CUID_GeneralDlg m_GeneralDlg;
    BOOL m_bGrid = TRUE;
    BOOL m_bRedrawNeeded = TRUE;
    int m_nTextHeight = 0;
    CUI_FontCache m_FontCache;
    BOOL m_bDataSelectEnabled = TRUE;
    BOOL m_bFixedAspectRatio = FALSE;
    CSize m_szLastSize{1, 1};
    CGD_GraphObject* m_pCopyDataSet = nullptr;
    double m_VisibleRange[6] = {0, 1, 0, 1, 0, 1};
    BOOL m_bSerializeData = TRUE;
    BOOL m_bShowAxis = TRUE;
    CString m_strMetaFileName;
    BOOL m_bShowCursor = TRUE;
    BOOL m_bModalState = FALSE;
    // The view rendered by the engine at a fixed size between two layouts; null without an image.
    HBITMAP ExportViewBitmap(int cx, int cy, LONG flag3D, int layoutCx3D);
    // The window whose DC reads the exported pixels: the view in use, or the control before it has one.
    CWnd* ViewInUse();
    // The width the docked info window takes from an export's layout.
    int InfoAllowance() const { return DockedInfoWidth() > 0 ? 150 : 0; }
    void ResetPrintRecord(DWORD flags);
    PRINTDLG m_PrintDlg;
    BOOL m_bPrintSetupDone = FALSE;
    // Frees the printer choice the record keeps when the control goes.
    struct PrintRecordRelease {
        PRINTDLG& record;
        ~PrintRecordRelease();
    } m_PrintRecordRelease{m_PrintDlg};
    XPrint m_xPrint{*this};
};

} // namespace trivista

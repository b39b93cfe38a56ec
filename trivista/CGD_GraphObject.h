// One value grid of the 3D graph control: binds a data object, follows its change events, keeps the
// grid's display settings, builds the engine surfaces while it is the active set and draws itself on
// every redraw. The data-set list owns it.
#pragma once

#include "RUX/IVellDraw.h"
#include "Trivdata/ITrivdataCalc.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EventSink.h"
#include "platform/storage/IPersistFile.h"

#include <functional>
#include <memory>
#include <vector>

class COleSafeArray;

namespace trivista {

class CGD_Label;
class CUID_DataEditorDlg;
struct IGraphHost;

class CGD_GraphObject : public CObject {
    DECLARE_SERIAL(CGD_GraphObject)
public:
    // Markers around the set's record in an archive.
    static constexpr const char* kBeginMarker = "GraphObjectBegin";
    static constexpr const char* kEndMarker = "GraphObjectEnd";

    // 3D drawing modes.
    static constexpr int kWireFrame = 1;
    static constexpr int kSolidSurface = 2;
    static constexpr int kDots = 4;
    // Flags of the 3D side's DrawObject besides the drawing mode.
    static constexpr int kFlagMesh = 0x08;
    static constexpr int kFlagLighting = 0x10;
    static constexpr int kFlagFlatShading = 0x20;
    static constexpr int kFlagGlobalPalette = 0x80;
    // Event dispids of the data object.
    static constexpr DISPID kDataChanged = 1;
    static constexpr DISPID kTicksChanged = 2;
    static constexpr DISPID kLabelsChanged = 3;
    // The most contour levels a set traces and draws, whatever count it keeps: twice what the
    // properties dialog's spin offers, each level still a colour of its own on the level ramp
    // (1024 / 256 = 4 steps apart); more lines run together on any view, and tracing them costs
    // time in proportion (256 levels on a 500 x 500 grid: a few tenths of a second).
    static constexpr int kMaxContourLevels = 256;

    CGD_GraphObject();
    ~CGD_GraphObject() override;
    CGD_GraphObject(const CGD_GraphObject&) = delete;
    CGD_GraphObject& operator=(const CGD_GraphObject&) = delete;

    // Binding and lifetime (the list calls these).
    void SetEngine(IVellDraw* draw);
    BOOL Attach(IUnknown* dataObject, IGraphHost* host, BOOL wholeWindow);
    // Creates a new data object of the data file's class by class id, loads the file and binds it.
    BOOL AttachFile(const CString& path, IGraphHost* host, BOOL wholeWindow);
    void Detach();
    void BuildSurface();
    void Deactivate();
    void Render(BOOL active);
    void OnShow() {}
    void OnHide() {}

    void SetShadingMode(BOOL smooth);
    void ReadSize();
    void SetResampleStep(int step);
    void SetVisibleRange(double xMin, double xMax, double yMin, double yMax);
    // One pointer per column for the 3D engine, or null; the caller deletes the array, not the values.
    double** GetColumnPointers(int firstColumn, int firstRow, int columns, int rows);
    double GetValueAt(double x, double y);
    void GetDataSize(int size[2]) const;
    // The X or Y span the set covers, smaller end first; FALSE with both ends 0 while it cannot be drawn.
    BOOL GetXRange(double* first, double* last);
    BOOL GetYRange(double* first, double* last);
    // The range of the finite values; FALSE with both ends 0 while the set cannot be drawn.
    BOOL GetZRange(double* low, double* high);
    // Why the set cannot be drawn as its data object is now, or empty when it can: no data object,
    // data that fail the object's own check, ticks that are not numbers or begin and end at one value,
    // no finite value, or a span of values or ticks that no double holds. Looked at afresh each time,
    // as the object may change without telling the set.
    CString WhyNotDrawable();
    bool CanDraw() { return WhyNotDrawable().IsEmpty(); }
    // The sentence that says so, naming the file the set was loaded from, else the data's name.
    CString NotDrawableText(const CString& why);
    // The file the set's data came from through its file commands, or empty.
    const CString& FileName() const { return m_strFile; }
    BOOL LoadFromFile(const CString& path);
    BOOL SaveToFile(const CString& path);
    // The set's record: its settings and its data object with the object's class identifier. Only
    // the data object's own class is accepted back; anything else is the archive exception.
    void Serialize(CArchive& ar) override;

    // Transfer to and from the data object, one call each. The Copy calls fill `out` with a copy,
    // the Get calls wrap the object's own array (the caller detaches instead of clearing it); both
    // answer FALSE with `out` cleared when the call fails. GetCell and SetCell raise a COM error.
    BOOL CopyData(COleSafeArray& out);
    BOOL CopyTicksX(COleSafeArray& out);
    BOOL CopyTicksY(COleSafeArray& out);
    BOOL PutData(SAFEARRAY* data);
    BOOL PutTicksX(SAFEARRAY* ticks);
    BOOL PutTicksY(SAFEARRAY* ticks);
    BOOL GetDataDirect(COleSafeArray& out);
    BOOL GetTicksX(COleSafeArray& out);
    BOOL GetTicksY(COleSafeArray& out);
    double GetCell(long x, long y);
    void SetCell(long x, long y, double value);

    CString GetXLabel();
    CString GetYLabel();
    CString GetZLabel();
    CString GetName();

    // Contours, the 1D view and the 2D mesh.
    void DrawContours(COLORREF colour);
    // Contour lines of one level for the tracer; unless `wait`, gives up as soon as a mouse message
    // waits, so that only the latest position is drawn.
    void DrawContourAt(double z, BOOL wait, COLORREF colour);
    void DrawMesh(int stepX, int stepY, COLORREF colour);
    void UpdateAxes();
    void SetSecantPlane(double percent);
    void SelectSecant(int index);
    // The colour of contour level `level` of `levels` by the blue-to-red ramp; `fallback` past its end.
    static COLORREF LevelColour(int level, int levels, COLORREF fallback);

    // The Graph Properties dialog for the set; TRUE when the user pressed OK and the settings were
    // applied.
    BOOL ShowProperties();
    // A cx x cy picture of the grid in a new bitmap that the caller owns; TRUE when one was made.
    // Raises a COM error without a data object or when the data object fails.
    BOOL ExtractThumbnail(long cx, long cy, HBITMAP* out);
    // Opens the Data Editor on the data object's own arrays; FALSE when an open one was brought to
    // front instead.
    BOOL EditData();
    // Shows the data editor's selected cell in the picture: a scene label and, in 2D, its pixel.
    void MarkCell(double x, double y, COLORREF markColour);
    void UnmarkCell();
    // Previews a typed value on the surface; with `store` it goes to the data object as well.
    void SetValueAt(double x, double y, double value, BOOL store);
    // Puts the value into the data object's cell at the tick position; FALSE when the position lies
    // outside the ticks or the put failed. Raises nothing.
    BOOL StoreValueAt(double x, double y, double value);
    void EnableCellToolTip(BOOL show);

    // Event handlers.
    void OnDataChanged();
    void OnTicksChanged(long axis);
    void OnLabelsChanged();

    // Display settings, public as the legend, the properties dialog and the control write them.
    BYTE m_bVisible = 1;
    BYTE m_bSmoothShading = 1;
    BYTE m_bLowResolution = 0;
    BYTE m_bContoursOnly = 0;
    BYTE m_bLighting = 1;
    int m_nDrawMode = kSolidSurface;
    int m_nContourProjection = 0;
    int m_nY = 0;
    int m_nX = 0;
    int m_nVisibleRows = 0;
    int m_nVisibleColumns = 0;
    int m_nFirstVisibleColumn = 0;
    int m_nFirstVisibleRow = 0;
    int m_nYd = 0;
    int m_nXd = 0;
    int m_nRowStep = 0;
    int m_nColumnStep = 0;
    BYTE m_bGlobalPaletteRange = 1;
    int m_nContourLevels = 3;
    int m_bMeshLines = 0;
    int m_nMeshDensityX = 1;
    int m_nMeshDensityY = 1;
    int m_n1DMode = 0;
    int m_n1DPlotStyle = 2;
    int m_n1DPointStyle = 0;
    CString m_str1DCaption;
    // The tick at which the 1D view cuts the grid: a Y tick in mode 2, an X tick in mode 1.
    double m_dSecantPosition = 0.0;
    COLORREF m_cr1DColour = 0x0000FFFF;
    COLORREF m_crContourColour = 1;
    // The scene label of the cell marked from the data editor; the scene owns the label.
    CGD_Label* m_pMarkingLabel = nullptr;
    // The open Data Editor dialog, owned by the set.
    std::unique_ptr<CUID_DataEditorDlg> m_pDataEditor;
    // The cell the data editor marked, its pixel's former colour, and the cell tooltip switch.
    double m_dMarkedX = 0.0;
    double m_dMarkedY = 0.0;
    BYTE m_bCellMarked = 0;
    COLORREF m_crMarkedCell = 0;
    BOOL m_bCellToolTip = FALSE;

    ITrivistaDataObject* DataObject() const { return m_dataObject.get(); }
    ITrivdataCalc* Calculator() const { return m_calc.get(); }
    IGraphHost* Host() const { return m_host; }
    void SetHost(IGraphHost* host) { m_host = host; }
    const std::vector<double>& ResampledCopy() const { return m_resampled; }
    const std::vector<tagVertex>& Curve() const { return m_curve; }
    DWORD AdviseCookie() const { return m_cookie; }
    // Connects the event sink to the bound data object; TRUE on success.
    BOOL Advise();

private:
    class Sink;

    bool IsActive() const;
    void NeedObject() const;
    void NeedCalculator() const;
    void ReleaseObject();
    // Why the object's arrays cannot be indexed as one grid, or empty when they can.
    CString StructureFault();
    // The range of the finite values; FALSE when there is none.
    bool FiniteZ(double& low, double& high);
    // Whether infinities stand among the values (NaNs are never part of the object's range).
    bool HasInfinities();
    // Shows in a box why the set cannot be drawn, once for each new cause; an empty set says nothing.
    void SayWhyNotDrawn();
    void AttachBound(IGraphHost* host, BOOL wholeWindow);
    // Runs `acquire` to take the data object, then binds it; errors release it again.
    BOOL Bind(IGraphHost* host, BOOL wholeWindow, const std::function<void()>& acquire);
    // The calculation interface of `object`; an object without one leaves the field empty.
    void QueryCalculator(IUnknown* object);
    vell::ComPtr<IPersistFile> ObjectFile() const;
    void LoadObjectFile(const CString& path);
    void AutoResample();
    // Keeps the stored size, visible window and resampled copy inside the grid the object holds now.
    void ClampToGrid();
    void Render2D(BOOL active);
    void Render3D(BOOL active);
    void Draw1DCurve();
    CString ReadLabel(HRESULT (ITrivistaDataObject::*get)(BSTR*));
    // The smaller and larger ends of the X and Y ticks.
    struct TickSpan {
        double xFirst = 0.0;
        double xLast = 0.0;
        double yFirst = 0.0;
        double yLast = 0.0;
    };
    TickSpan TickBounds();
    // The smaller and larger end of one axis's ticks.
    BOOL TickEnds(HRESULT (ITrivdataCalc::*get)(SAFEARRAY**), double* low, double* high);
    // Closes and deletes the data editor, whose window reads the data object's arrays.
    void CloseDataEditor();
    // Whether the data object still holds the matrix the editor was handed.
    bool EditorMatrixCurrent();
    void Store(CArchive& ar);
    void Load(CArchive& ar);

    vell::ComPtr<IVellDraw2D> m_draw2D;
    vell::ComPtr<IVellDraw3D> m_draw3D;
    IGraphHost* m_host = nullptr;
    std::vector<tagVertex> m_curve;
    vell::ComPtr<ITrivistaDataObject> m_dataObject;
    vell::ComPtr<ITrivdataCalc> m_calc;
    DWORD m_cookie = 0;
    IVellDraw* m_draw = nullptr;
    std::vector<double> m_resampled;
    std::unique_ptr<Sink> m_sink;
    // The matrix handed to the data editor, and its size in elements.
    const void* m_pEditorMatrix = nullptr;
    std::size_t m_nEditorCells = 0;
    CString m_strFile;
    // The cause last said by SayWhyNotDrawn, so that it is said once.
    CString m_strSaidWhy;
};

} // namespace trivista

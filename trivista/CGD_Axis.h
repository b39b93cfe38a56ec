// One axis of the 3D graph control's scene: X (1, 0, 0), Y (0, 1, 0) or Z (0, 0, 1), its direction
// being its position. X and Y draw the edges of the 2D plot with ticks, numbers and grid lines; Z
// draws the palette bar with its scale and level marker; in 3D each draws one line with eleven
// numbers. The settings come from the control's registry key and are read again on every
// SetPosition; dragging pans the visible range, the keypad zooms.
#pragma once

#include "trivista/CGD_Object.h"

#include "platform/base/CArray.h"
#include "platform/base/UsedCount.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

namespace trivista {

class CUI_FontCache;

// The bands of the 2D view around the plot and the palette bar, in pixels: the fixed sizes where the
// axes' names and numbers fit them, grown by the texts' own heights where they do not.
struct PlotBands {
    static constexpr int kFixed = 15;
    int left = kFixed;
    int top = kFixed;
    int bottom = kFixed;
    // Below the palette bar, where the X axis's name stands.
    int barBottom = kFixed;
};

class CGD_Axis : public CGD_Object {
    DECLARE_SERIAL(CGD_Axis)
public:
    // The up-down arrow over the level marker.
    static constexpr UINT kCursorSizeNS = 32645;
    static constexpr UINT kKeyAdd = 107;
    static constexpr UINT kKeySubtract = 109;
    // The info window's section type of the cursor position and the scale rows.
    static constexpr UINT kInfoSectionType = 1;
    static constexpr COLORREF kSelectedColor = 0x00FF00FF;

    // The axis fonts' heights: the title font of the names and of the X and Z numbers, the turned
    // font of the Y numbers.
    static constexpr int kTitleFontHeight = 14;
    static constexpr int kVerticalFontHeight = 12;

    CGD_Axis();
    ~CGD_Axis() override;

    // The bands for the control's text height and the heights the axis fonts' texts take: a name or
    // an X number (title font), a turned Y number across (vertical font).
    static PlotBands BandsFor(int textHeight, int titleTextHeight, int verticalTextHeight);
    // The same, with the axis fonts measured on the DC.
    static PlotBands MeasureBands(CDC& dc, int textHeight);

    void Serialize(CArchive& ar) override;
    void Draw() override;
    BOOL Properties() override;
    int HitTest(int x, int y) override;
    void Move(int fromX, int fromY, int toX, int toY, UINT flags, BOOL final) override;
    void SetInfoWindow(CUIW_InfoWnd* window) override;
    // Stores the direction and reads the axis's registry values again.
    void SetPosition(double x, double y, double z) override;
    void RemoveFromInfoWindow() override;
    UINT GetCursor(int x, int y) override;
    void Update() override { SetPosition(m_x, m_y, m_z); }
    void OnKeyDown(UINT key) override;
    void OnShiftDoubleClick() override;

    void ShowAxis(BOOL show) { m_bVisible = show; }
    CString GetFontName();
    // Zoom in percent: 100 unzoomed, 200 with half the data span visible; 1.0 for the Z axis.
    double GetScale();
    // The visible maximum becomes the visible minimum times the factor.
    void SetScale(double factor);
    // A grid that the registry turned off stays off when the control switches grids on.
    void LoadGridFlags(BOOL major, BOOL minor);
    void UpdatePaletteBarPos(double percent);

    // Tick values and labels.
    static int RoundToInt(double x);
    // On entry *step is the wished step, on return the step used. A span or step that is not a
    // positive finite number gives an empty list.
    static void MakeTicks(double min, double max, double* step, CArray<double, double>* list);
    static void GetEngineeringPrefix(double value, double* scale, char* prefix);
    static void GetPowerOfTen(double value, double* out);
    CString FormatValue(double value);

    void DrawXAxis2D();
    void DrawYAxis2D();
    void DrawPaletteScale2D();
    // Draws a number label at the anchor, its "\SUP" or "\SUB" part smaller and moved by the
    // axis's offsets.
    void DrawLabel2D(const CString& text, const tagVertex& anchor);

    COLORREF m_NumberColor = 0x00FFFF80;
    COLORREF m_MajorGridColor = 0x00C0C0C0;
    COLORREF m_MinorGridColor = 0x00ACACAC;
    RECT m_PaletteRect{0, 0, 0, 0};
    int m_nReserved = 0;
    CFont m_TitleFont;
    CFont m_VerticalFont;
    CFont m_SmallFont;
    CFont m_SmallVerticalFont;
    int m_nScaleFormat = 0;
    // 0 linear, 1 dB (drawn as linear), 2 logarithmic.
    int m_nDisplayMode = 0;
    BOOL m_bMajorGrid = TRUE;
    BOOL m_bMinorGrid = TRUE;
    int m_nMajorCount = 5;
    int m_nMinorCount = 5;
    CUI_FontCache* m_pFontCache = nullptr;
    BOOL m_bVisible = TRUE;
    BOOL m_bShowName = TRUE;
    // Nonzero: the palette bar shows the colour strip; 0: the level marker.
    int m_nPaletteBarState = 1;
    // View row of the level marker; 0 until placed.
    int m_nMarkerPos = 0;
    int m_nDecimalCount = 10;

private:
    // The registry prefix "X", "Y" or "Z" (the last nonzero coordinate wins).
    CString Prefix() const;
    bool IsXAxis() const { return m_x != 0.0; }
    bool IsYAxis() const { return m_y != 0.0; }
    bool IsZAxis() const { return m_z != 0.0; }
    // Counts from the registry may be 0 or negative; as divisors they count as 1.
    // The counts come from graph files and the registry as they stand; far more ticks than a scale has
    // pixels would only keep the drawing busy for minutes.
    static constexpr int kMaxTickCount = 100;
    int MajorCount() const { return vell::BoundCount(m_nMajorCount, 1, kMaxTickCount); }
    int MinorCount() const { return vell::BoundCount(m_nMinorCount, 1, kMaxTickCount); }
    COLORREF DrawColor() const { return m_bSelected ? kSelectedColor : m_NumberColor; }
    RECT Bar() const { return m_pPlotRect ? *m_pPlotRect : RECT{0, 0, 0, 0}; }

    // 2D engine helpers: view pixel of a data point and data point of a view pixel.
    POINT ToScreen(const tagVertex& v);
    tagVertex ToData(int px, int py);
    void Line2D(tagVertex a, const tagVertex& b, COLORREF colour, LONG clip);
    void Text2D(const CString& text, tagVertex at, CFont& font, COLORREF colour, LONG clip);
    // The engine's own measure of a text, so that placement follows the font it really draws with.
    SIZE TextSize(const CString& text, CFont& font);
    // The row of a name in the band above the plot: inside the view and clear of the plot's edge
    // whenever the band is tall enough for the font.
    int NameRowAbovePlot(const CString& name);
    void DrawLinearTicksX(const tagVertex& vmin, const tagVertex& vmax, int sxmin, int sxmax);
    void DrawLinearTicksY(const tagVertex& vmin, const tagVertex& vmax, const tagVertex& smin,
                          const tagVertex& smax, int symin, int symax);
    void DrawLogTicks(tagVertex vmin, tagVertex vmax, const tagVertex& smax, bool xAxis);
    void DrawPaletteBar2D();
    void DrawLogScaleZ(double zmin, double zmax);
    // A number of the Z scale ending at the bar's left edge; its raised or lowered part in the small
    // font at the given row.
    void DrawScaleLabelZ(const CString& text, int row, int raisedRow, int loweredRow);
    void DrawAxis3D();
    void UpdateScaleLine();
    void MoveMarker(int fromX, int fromY, int toY, bool* continueWithRange);

    // Where this draw's numbers ended: the name is set beside them, never over them.
    int m_nNumbersRight = 0;
    int m_nNumbersLeft = 0;
    // The view's bottom row, below which no turned number may reach.
    int m_nViewBottom = 0;
    static constexpr int kNameGap = 4;
};

} // namespace trivista

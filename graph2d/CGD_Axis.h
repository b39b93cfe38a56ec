// One axis of a display: the visible and reset ranges, the scale type and number format, colours,
// grid and tick settings and the plot rectangle. It maps data values to device pixels and back for
// everything drawn in its display, and draws the outer scale on its edge of the plot and the inner
// axis line through the display's crossing point.
//
// Numbers and titles go through two labels shared by every axis in the process, so the fonts are
// common to all axes while the colours are each axis's own.
#pragma once

#include "graph2d/CDS_GraphObject.h"

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <vector>

class CArchive;
class CDC;

namespace graph2d {

class CGD_2DGraph;
class CGD_Label;
class CVELL2dGraphControlCtrl;

class CGD_Axis : public CDS_GraphObject {
    DECLARE_SERIAL(CGD_Axis)
public:
    // Any stored value reads back safely; one outside these draws no scale.
    enum Position : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    static constexpr int kScaleLinear = 0;
    static constexpr int kScaleLogarithmic = 1;
    // Mapped and drawn as linear; the curves on it show their values in decibels.
    static constexpr int kScaleDecibel = 2;

    static constexpr COLORREF kDefaultMajorGridColour = 0xC8C8C8;
    static constexpr COLORREF kDefaultMinorGridColour = 0xE6E6E6;
    // What a logarithmic axis stores for a reset minimum that it cannot show.
    static constexpr double kLogResetMinimum = 0.001;
    // Pixels are computed in double and clamped to this before they become 32-bit coordinates.
    static constexpr double kPixelLimit = 1e7;

    CGD_Axis();
    explicit CGD_Axis(Position position);
    ~CGD_Axis() override;

    void Serialize(CArchive& ar) override;
    // An axis is drawn through DrawScale and DrawCrossLine only.
    BOOL Draw(CDC* dc) override;
    // The outer scale: line, ticks, numbers, grid lines and title; nothing when not visible.
    virtual void DrawScale(CDC* dc, int unused);
    // The inner axis line through the cross pixel, with its tick marks; only while active.
    virtual void DrawCrossLine(CDC* dc, int unused);

    // The plot whose automatic ranging a scale type change runs.
    void SetGraph(CGD_2DGraph* graph) { m_graph = graph; }
    CGD_2DGraph* GetGraph() const { return m_graph; }
    // Null is refused with FALSE.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_owner; }

    void SetSuffix(const CString& suffix) { m_suffix = suffix; }
    CString GetSuffix() const { return m_suffix; }
    void SetPrefix(const CString& prefix) { m_prefix = prefix; }
    CString GetPrefix() const { return m_prefix; }
    void SetAutoTicks(BOOL automatic) { m_autoTicks = automatic; }
    BOOL GetAutoTicks() const { return m_autoTicks; }
    void SetScaleFormat(int format) { m_scaleFormat = format; }
    int GetScaleFormat() const { return m_scaleFormat; }
    void SetAutoRangeFlag(BOOL automatic) { m_autoRange = automatic; }
    BOOL GetAutoRangeFlag() const { return m_autoRange; }

    void SetAxisColour(COLORREF colour) { m_axisColour = colour; }
    COLORREF GetAxisColour() const { return m_axisColour; }
    // Both answer the colour they replace.
    COLORREF SetTitleColour(COLORREF colour);
    COLORREF SetNumberColour(COLORREF colour);
    COLORREF GetTitleColour() const { return m_titleColour; }
    COLORREF GetNumberColour() const { return m_numberColour; }
    void SetMajorGridColour(COLORREF colour) { m_majorGridColour = colour; }
    COLORREF GetMajorGridColour() const { return m_majorGridColour; }
    void SetMinorGridColour(COLORREF colour) { m_minorGridColour = colour; }
    COLORREF GetMinorGridColour() const { return m_minorGridColour; }

    void SetVisible(BOOL visible) { m_visible = visible; }
    BOOL IsVisible() const { return m_visible; }
    void SetCrossPointVisible(BOOL visible) { m_crossPointVisible = visible; }
    BOOL IsCrossPointVisible() const { return m_crossPointVisible; }
    void SetCrossPixel(int pixel) { m_crossPixel = pixel; }
    int GetCrossPixel() const { return m_crossPixel; }
    void SetMajorGrid(BOOL on) { m_majorGrid = on; }
    BOOL GetMajorGrid() const { return m_majorGrid; }
    void SetMinorGrid(BOOL on) { m_minorGrid = on; }
    BOOL GetMinorGrid() const { return m_minorGrid; }
    void SetMinorCount(int count) { m_minorCount = count; }
    int GetMinorCount() const { return m_minorCount; }
    void SetMajorCount(int count) { m_majorCount = count; }
    int GetMajorCount() const { return m_majorCount; }
    // Counts the axis page and a loaded state may hand on: a major count not negative and at least
    // one minor tick (the decade subdivision of a logarithmic axis).
    static BOOL AreCountsAllowed(int majorCount, int minorCount);

    void SetPlotRect(const CRect& rect) { m_plotRect = rect; }
    void SetPlotRect(int left, int top, int right, int bottom) { m_plotRect = CRect(left, top, right, bottom); }
    CRect GetPlotRect() const { return m_plotRect; }

    // Both ends of the visible range, unchecked.
    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetMinimum(double minimum) { m_minimum = minimum; }
    void SetMaximum(double maximum) { m_maximum = maximum; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    // A logarithmic axis keeps kLogResetMinimum for a reset minimum <= 0 or not a number.
    void SetResetRange(double minimum, double maximum);
    void SetResetMinimum(double minimum);
    void SetResetMaximum(double maximum) { m_resetMaximum = maximum; }
    double GetResetMinimum() const { return m_resetMinimum; }
    double GetResetMaximum() const { return m_resetMaximum; }

    void SetActive(BOOL active) { m_active = active; }
    BOOL IsActive() const { return m_active; }
    int GetScaleType() const { return m_scaleType; }
    // Stores the type, then re-ranges the whole plot.
    void SetScaleType(int type);
    void SetPosition(Position position) { m_position = position; }
    Position GetPosition() const { return m_position; }
    BOOL IsHorizontal() const { return m_position == Bottom || m_position == Top; }

    int ValueToPixel(double value) const;
    double PixelToValue(int pixel) const;
    // Prefix, number text in the scale format, suffix.
    CString FormatValue(double value) const;
    // FALSE when maximum < minimum; an empty range is widened by 1.0 to each side.
    BOOL CheckRange();

    // ---- The labels every axis draws through ---------------------------------------------------
    static CGD_Label* GetScaleLabel();
    static CGD_Label* GetTitleLabel();
    static void SetScaleFont(const LOGFONT* logFont);
    static void GetScaleFont(LOGFONT* logFont);
    static void SetTitleFont(const LOGFONT* logFont);
    static void GetTitleFont(LOGFONT* logFont);
    // h1 and h2: the character heights of the scale-number and the axis-title font.
    static int GetScaleCharHeight();
    static int GetTitleCharHeight();
    // h1 + h2 + 8, the room the layout leaves around the plot for the scales.
    static int GetAxisMargin();

private:
    // Tick values of an automatic linear scale and the final step between them.
    struct TickList {
        std::vector<double> values;
        double step = 0.0;
    };
    // An automatic linear scale's marks within the plot, worked out once for the range, plot and
    // number format they come from rather than on every redraw: each major tick's pixel and
    // number, and the pixels of the minor ticks around it.
    struct AutoMarks {
        struct Major {
            int pixel = 0;
            CString text;
            std::vector<int> minorPixels;
        };
        double minimum = 0.0;
        double maximum = 0.0;
        int majorCount = 0;
        int minorCount = 0;
        int scaleType = 0;
        int scaleFormat = 0;
        Position position = Bottom;
        CRect plotRect;
        CString prefix;
        CString suffix;
        bool made = false;
        std::vector<Major> majors;
    };

    // Fixed divisions as drawn: their number, the minor marks in each and the step between them.
    struct Divisions {
        int count = 0;
        int minor = 0;
        double step = 0.0;
    };

    double PlotLength() const;
    int UsedMajorCount() const;
    int UsedMinorCount(double pixelsPerDivision) const;
    Divisions UsedDivisions() const;
    double DivisionMark(const Divisions& divisions, int i, int j) const;
    int UsedDecadeSteps() const;
    BOOL CanWalkDecades() const;
    BOOL HasKnownPosition() const;
    BOOL IsWithinPlot(int pixel) const;
    TickList ComputeAutoTicks() const;
    const AutoMarks& CurrentAutoMarks();
    int EdgeOfScale() const;
    void DrawLine(CDC* dc, int x1, int y1, int x2, int y2);
    void DrawTickMark(CDC* dc, int edge, int pixel, int halfLength);
    void DrawGridLine(CDC* dc, int pixel, COLORREF colour);
    void DrawNumber(CDC* dc, int pixel, const CString& text);
    void DrawTitle(CDC* dc);
    void DrawArrowhead(CDC* dc, int pixel);
    void DrawAutoTicks(CDC* dc);
    void DrawFixedDivisions(CDC* dc);
    void WalkDecades(const std::function<void(double value, BOOL labelled)>& visit) const;
    void DrawDecades(CDC* dc);
    void DrawCrossMarks(CDC* dc, int cross);
    void SelectColourPen(CDC* dc, COLORREF colour);

    CString m_suffix;
    CString m_prefix;
    BOOL m_autoTicks = TRUE;
    int m_scaleFormat = 0;
    BOOL m_autoRange = TRUE;
    CVELL2dGraphControlCtrl* m_owner = nullptr;
    COLORREF m_axisColour = 0;
    COLORREF m_titleColour = 0;
    COLORREF m_numberColour = 0;
    COLORREF m_majorGridColour = kDefaultMajorGridColour;
    COLORREF m_minorGridColour = kDefaultMinorGridColour;
    BOOL m_visible = TRUE;
    BOOL m_crossPointVisible = TRUE;
    int m_crossPixel = 0;
    BOOL m_majorGrid = TRUE;
    BOOL m_minorGrid = TRUE;
    int m_minorCount = 5;
    int m_majorCount = 5;
    CRect m_plotRect;
    double m_maximum = 2.0;
    double m_minimum = -2.0;
    double m_resetMaximum = 2.0;
    double m_resetMinimum = -2.0;
    BOOL m_active = FALSE;
    int m_scaleType = kScaleLinear;
    Position m_position = Bottom;

    CGD_2DGraph* m_graph = nullptr;
    AutoMarks m_autoMarks;
};

} // namespace graph2d

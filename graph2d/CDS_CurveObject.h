// One curve of x/y values: the source points the caller gave, the displayed points derived from them
// for the scale types of the curve's display, and how to draw them.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "platform/base/Geometry.h"

#include <cstdio>
#include <vector>

class CPen;

namespace graph2d {

class CGD_2DGraph;
class CGD_2DGraphDisplay;
class CurveViewLink;


class CDS_CurveObject : public CDS_GraphObject {
    DECLARE_DYNCREATE(CDS_CurveObject)
public:
    enum PointStyle { MarkerNone, MarkerCircle, MarkerSquare, MarkerDiamond, MarkerCross, MarkerX, MarkerTriangle, MarkerStar };
    enum PlotStyle {
        PlotPoint,
        PlotLine,
        PlotSegmentLeft,
        PlotSegmentRight,
        PlotSegmentCenter,
        PlotStepLeft,
        PlotStepRight,
        PlotDropLine
    };
    // How the displayed values were derived from the source values, per axis.
    enum ScaleState { ScaleUnchanged, ScaleDroppedNonPositive, ScaleDecibel };

    struct Extent {
        double maxX = 0.0;
        double maxY = 0.0;
        double minX = 0.0;
        double minY = 0.0;
    };

    CDS_CurveObject();
    CDS_CurveObject(const CString& signature, const double* x, const double* y, int count, BOOL hidden,
                    int displayId, short lineStyle, COLORREF colour);
    ~CDS_CurveObject() override;

    void Serialize(CArchive& ar) override;
    CString GetInfoText() const override;
    BOOL Draw(CDC* dc) override { return Draw(dc, FALSE); }
    BOOL HitTest(int x, int y) override;

    // Draws nothing for a hidden curve, a curve whose display is gone, or while no view holds the
    // pens; answers TRUE.
    BOOL Draw(CDC* dc, BOOL fast);

    // Where the curve finds its display and its view; the manager sets them when it takes the curve.
    void SetPlot(CGD_2DGraph* plot) { m_plot = plot; }
    void SetView(CurveViewLink* view) { m_view = view; }

    // The arrays hold as many values as the curve has points; the count never changes.
    void SetData(const double* x, const double* y, BOOL hidden, int displayId, short lineStyle, COLORREF colour);
    void GetProperty(BOOL* hidden, short* lineStyle, COLORREF* colour) const;
    void SetProperty(BOOL hidden, short lineStyle, COLORREF colour);
    void SetDWORD(DWORD tag) { m_dwordTag = tag; }
    DWORD GetDWORD() const { return m_dwordTag; }
    void SetGroup(int group) { m_group = group; }
    int GetGroup() const { return m_group; }
    void SetPointStyle(int style) { m_pointStyle = style; }
    int GetPointStyle() const { return m_pointStyle; }
    void SetPlotStyle(int style) { m_plotStyle = style; }
    int GetPlotStyle() const { return m_plotStyle; }
    void SetThickness(int thickness) { m_thickness = thickness; }
    int GetThickness() const { return m_thickness; }
    void SetAllProperties(BOOL hidden, short lineStyle, COLORREF colour, int pointStyle, int plotStyle, int thickness);

    const CString& GetSignature() const { return m_signature; }
    const CString& GetTitle() const { return m_title; }
    BOOL IsHidden() const { return m_hidden; }
    int GetLineStyle() const { return m_lineStyle; }
    COLORREF GetColour() const { return m_colour; }
    int GetDisplayId() const { return m_displayId; }
    int GetCurveId() const { return m_curveId; }
    void SetCurveId(int id) { m_curveId = id; }
    int GetXScaleState() const { return m_xScaleState; }
    int GetYScaleState() const { return m_yScaleState; }

    int GetCount() const { return static_cast<int>(m_x.size()); }
    int GetSourceCount() const { return static_cast<int>(m_sourceX.size()); }
    // The displayed value at i; 0.0 outside the points.
    double PointX(int i) const;
    double PointY(int i) const;
    // The displayed point whose x is closest; the earlier one on a tie.
    int NearestPointIndex(double x) const;

    void ApplyAxisScales();
    // Derives the displayed points again for the scale types of the curve's display, whatever the
    // scale states say (linear when the display is missing).
    void RefreshDisplayedPoints();
    void ComputeExtent();
    // A curve without displayed points (none given, or every one dropped by a log or dB axis) has no
    // extent, and automatic ranging leaves it out.
    BOOL HasExtent() const { return !m_x.empty(); }
    const Extent& GetExtent() const { return m_extent; }
    WORD GetColourIndex() const { return m_colourIndex; }
    // The pen the curve draws with now: on paper the stock pen of its colour index, else its own.
    CPen* SelectedPen() const;
    void SetColourIndex(WORD index) { m_colourIndex = index; }

    // The displayed points as text (formats in CurveTextFormat.h): 0 single pair, 1 table, another
    // format writes nothing. The file is created or replaced whole; FALSE when it cannot be
    // written, with `why` (when given) naming the file and the cause. The stream stays the caller's;
    // FALSE without one.
    BOOL ExportToFile(const CString& fileName, int format, CString* why = nullptr) const;
    BOOL ExportToStream(std::FILE* stream, int format) const;

    // Takes over how the other curve is named and drawn: title, signature, point and plot style,
    // tag, hidden flag, line style, colour and thickness; not its id, group, display or points.
    void TakeLookFrom(const CDS_CurveObject& other);

    // Takes over what a loaded record carries: everything but the id, group, tag and points.
    void TakeRecordFrom(const CDS_CurveObject& loaded);

private:
    CGD_2DGraphDisplay* FindDisplay() const;
    void DeriveDisplayedPoints(int xType, int yType);
    void DrawMarker(CDC* dc, int x, int y) const;
    // polyline: a plain line in a solid one-pixel pen, whose points are already reduced to those
    // that change its pixels; it is drawn as one polyline.
    void DrawPlotStyle(CDC* dc, const std::vector<POINT>& points, bool polyline) const;

    CGD_2DGraph* m_plot = nullptr;
    CurveViewLink* m_view = nullptr;

    WORD m_colourIndex = 0;
    int m_yScaleState = ScaleUnchanged;
    int m_xScaleState = ScaleUnchanged;
    CString m_title;
    int m_group = 0;
    int m_pointStyle = MarkerNone;
    int m_plotStyle = PlotLine;
    DWORD m_dwordTag = 0;
    BOOL m_hidden = FALSE;
    int m_curveId = 0;
    int m_lineStyle = 0;
    COLORREF m_colour = 0;
    int m_thickness = 1;
    CString m_signature;
    int m_displayId = -1;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_sourceX;
    std::vector<double> m_sourceY;
    Extent m_extent;
    // Kept with the extent, so that drawing checks the data once and not at every point: x values
    // without gaps in ascending order let a column's points be found by search.
    bool m_xAscending = true;
    bool m_yHasGaps = false;
};

} // namespace graph2d

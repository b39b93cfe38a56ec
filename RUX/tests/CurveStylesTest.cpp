// Curves in every plot and point style, recorded as the canvas calls they make: a canvas whose
// pixel grid is the data grid (pixel (x, y) is data (x, -y)) and the stub engine's view.
#include "RUX/common/CurveStyles.h"

#include "RUX/tests/StubEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints a vertex as "(x,y #colour)" with both coordinates truncated to int, so the expected
// strings in the table below stay short and exact.
std::string Text(const tagVertex& v)
{
    return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + " #"
        + std::to_string(v.color) + ")";
}

// Stands in for a real canvas. Only DrawVertex, DrawLine, DrawFilledRect, PolyLine and DrawCircle
// leave an entry in calls. Every other method returns S_OK and does nothing, so a style that used
// one of them would show up as a missing entry.
class RecordingCanvas final : public IVellDrawCanvas {
public:
    std::vector<std::string> calls;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The canvas lives on the stack of each loop pass, so no reference count is kept.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateCanvas(tagRECT, IVellDrawEngine*) override { return S_OK; }
    HRESULT UpdateCanvas(tagRECT) override { return S_OK; }
    HRESULT DrawCanvas(IUnknown**) override { return S_OK; }
    HRESULT DestroyCanvas() override { return S_OK; }
    HRESULT ClearCanvas() override { return S_OK; }
    HRESULT SetWorldViewport(IVellDrawViewport*) override { return S_OK; }
    HRESULT GetWorldViewport(IVellDrawViewport**) override { return S_OK; }
    // Pixel (x, y) maps to data (x, -y), with z set to kVellDrawNoValue and colour 0. It reports
    // in range for any pixel.
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inRange) override
    {
        *vertex = {static_cast<double>(screen.x), static_cast<double>(-screen.y), kVellDrawNoValue, 0};
        *inRange = 1;
        return S_OK;
    }
    // Flips y back and truncates, so data (10,-20) lands on pixel (10,20). This is the inverse of
    // ScreenToData on whole numbers, which lets marker sizes in pixels read directly as data
    // units.
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inRange) override
    {
        *screen = {static_cast<LONG>(vertex.x), static_cast<LONG>(-vertex.y)};
        *inRange = 1;
        return S_OK;
    }
    HRESULT DrawVertex(tagVertex v, LONG c) override { return Record("vertex " + Text(v), c); }
    HRESULT DrawLine(tagVertex a, tagVertex b, LONG c) override { return Record("line " + Text(a) + Text(b), c); }
    HRESULT DrawString(BSTR, tagVertex, tagVertex, LONG, LONG) override { return S_OK; }
    HRESULT DrawString2(BSTR, tagVertex, LONG, LONG) override { return S_OK; }
    HRESULT DrawFilledRect(tagVertex a, tagVertex b, ULONG mode, ULONG step, LONG c) override
    {
        return Record("fill " + Text(a) + Text(b) + " " + std::to_string(mode) + "/" + std::to_string(step), c);
    }
    HRESULT DrawBitmap(tagVertex, tagVertex, ULONG, LONG, LONG) override { return S_OK; }
    HRESULT DrawBitmap2(tagVertex, ULONG, LONG, LONG) override { return S_OK; }
    HRESULT PolyLine(tagVertex*, ULONG n, ULONG color, LONG c) override
    {
        return Record("polyline " + std::to_string(n) + " #" + std::to_string(color), c);
    }
    HRESULT SetClippingViewport(IVellDrawViewport*) override { return S_OK; }
    HRESULT GetClippingViewport(IVellDrawViewport**) override { return S_OK; }
    HRESULT SetBackgroundColor(ULONG) override { return S_OK; }
    HRESULT GetTextExtent(BSTR, LONG, tagSIZE*) override { return S_OK; }
    HRESULT ExportBitmap(LONG*) override { return S_OK; }
    HRESULT ExportMetafile(LONG*, LONG) override { return S_OK; }
    HRESULT DrawCurve(tagVertex*, ULONG, ULONG, ULONG, ULONG, LONG) override { return S_OK; }
    // Records the radius truncated to int and passes clipping 0, so a circle entry never ends in "
    // clip", even when the curve was drawn clipped.
    HRESULT DrawCircle(tagVertex v, double r) override
    {
        return Record("circle " + Text(v) + " " + std::to_string(static_cast<int>(r)), 0);
    }

private:
    // Appends " clip" for any nonzero clipping flag, so the table can check that DrawCurve passes
    // its clipping argument on to each call.
    HRESULT Record(std::string call, LONG clipping)
    {
        calls.push_back(call + (clipping ? " clip" : ""));
        return S_OK;
    }
};

// The two back ends differ only in two choices. RuxGL drops lines from the top edge and draws
// circle markers as single vertices; Drawlet drops from the bottom edge and draws real circles.
// The expected rows place those edges at y 100 and -100.
constexpr rux::CurveBackEnd kRuxGL{rux::CurveBackEnd::DropLineEdge::Top, rux::CurveBackEnd::CircleMarker::Point};
constexpr rux::CurveBackEnd kDrawlet{rux::CurveBackEnd::DropLineEdge::Bottom,
                                     rux::CurveBackEnd::CircleMarker::Circle};

// Every row draws the same two vertices with curve colour 9 and clipping 1. Drop-line ends and
// point-style markers keep each vertex's own colour (#5, #6), while the shaped markers use colour
// 9. A line style still issues a PolyLine when there are no vertices, but points do not. The
// square is the point ±3 (7..13), filled in mode 0 with step 1. The crosses run from 4 below to 5
// above the point (6..15). Style numbers the code does not know, such as 4 and 7, draw nothing.
TEST(CurveStylesTest, EachStyleMakesItsCanvasCalls)
{
    struct Row {
        const char* name;
        rux::CurveBackEnd backEnd;
        ULONG count, plotstyle, pointstyle;
        std::vector<std::string> calls;
    } rows[] = {
        {"no vertices, line", kRuxGL, 0, rux::plsLine, rux::posStar, {"polyline 0 #9 clip"}},
        {"no vertices, points", kRuxGL, 0, rux::plsPoint, rux::posSquare, {}},
        {"points in their own colour", kRuxGL, 2, rux::plsPoint, rux::posNone,
         {"vertex (10,-20 #5) clip", "vertex (30,-40 #6) clip"}},
        {"line only", kRuxGL, 2, rux::plsLine, rux::posNone, {"polyline 2 #9 clip"}},
        {"drop lines from the top", kRuxGL, 2, rux::plsDropLine, rux::posNone,
         {"line (10,100 #9)(10,-20 #5) clip", "line (30,100 #9)(30,-40 #6) clip"}},
        {"drop lines from the bottom", kDrawlet, 1, rux::plsDropLine, rux::posNone,
         {"line (10,-100 #9)(10,-20 #5) clip"}},
        {"circle as a point", kRuxGL, 1, rux::plsNone, rux::posCircle, {"vertex (10,-20 #5) clip"}},
        {"circle as a circle", kDrawlet, 1, rux::plsNone, rux::posCircle, {"circle (10,-20 #5) 6"}},
        {"square", kRuxGL, 1, rux::plsNone, rux::posSquare, {"fill (7,-17 #9)(13,-23 #9) 0/1 clip"}},
        {"upright cross", kRuxGL, 1, rux::plsNone, rux::posX,
         {"line (6,-20 #9)(15,-20 #9) clip", "line (10,-16 #9)(10,-25 #9) clip"}},
        {"diagonal cross", kRuxGL, 1, rux::plsNone, rux::posCross,
         {"line (6,-16 #9)(15,-25 #9) clip", "line (6,-25 #9)(15,-16 #9) clip"}},
        {"triangle", kRuxGL, 1, rux::plsNone, rux::posTriangle,
         {"line (10,-20 #9)(7,-30 #9) clip", "line (7,-30 #9)(13,-30 #9) clip", "line (13,-30 #9)(10,-20 #9) clip"}},
        {"star", kRuxGL, 1, rux::plsNone, rux::posStar,
         {"line (6,-16 #9)(15,-25 #9) clip", "line (6,-25 #9)(15,-16 #9) clip", "line (6,-20 #9)(15,-20 #9) clip",
          "line (10,-16 #9)(10,-25 #9) clip"}},
        {"unknown styles", kRuxGL, 2, 4, 7, {}},
        {"line then markers", kRuxGL, 2, rux::plsLine, rux::posCircle,
         {"polyline 2 #9 clip", "vertex (10,-20 #5) clip", "vertex (30,-40 #6) clip"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rebuilt on every pass, so one row's drawing cannot change the vertices seen by the next
        // row.
        tagVertex vertices[] = {{10, -20, 0, 5}, {30, -40, 0, 6}};
        RecordingCanvas canvas;
        rux::test::StubEngine engine;
        // count picks how many of the two vertices are drawn: 0, 1 or 2.
        EXPECT_EQ(rux::DrawCurve(canvas, engine, row.backEnd, vertices, row.count, 9, row.plotstyle, row.pointstyle, 1),
                  S_OK);
        EXPECT_EQ(canvas.calls, row.calls);
    }
}

} // namespace

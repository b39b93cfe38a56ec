// Labels, polygons, curve tracers and the annotations' dialogs on the real control: the label runs,
// the label tool, the select tool's double click through the scripted dialogs, the polygons'
// drawing and the tracers' stepping, markers and figures.
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_CurveObject.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CGD_Axis.h"
#include "graph2d/CGD_DockingWnd.h"
#include "graph2d/GraphToolPictures.h"
#include "graph2d/tests/GraphViewFixture.h"
#include "graph2d/tests/ScriptedGraphDialogs.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/QtIcons.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace graph2d {

namespace {

using LabelRun = CDS_Label::Run;
using Mode = LabelRunMode;

// SplitRuns cuts a label's text into runs, each carrying one drawing mode. Going by the rows,
// \SUP, \SUB, \NOR and \SYM switch the mode for the text after them. Any other backslash swallows
// the character that follows it. A new run starts at every escape, even when the mode stays the
// same: "x\SUPa\qb" yields "a" and "b" as separate superscript runs.
TEST(LabelRunsTest, EscapesSwitchModesAndOtherBackslashesGoWithTheNextCharacter)
{
    // One case: its name is streamed on a failure, then the input text and the runs it must split
    // into, in order.
    struct Row {
        const char* name;
        const char* text;
        std::vector<LabelRun> runs;
    };
    const Row rows[] = {
        {"plain", "Volts", {{"Volts", Mode::Normal}}},
        {"superscript", "x\\SUPn", {{"x", Mode::Normal}, {"n", Mode::Superscript}}},
        {"back to normal", "H\\SUB2\\NORO", {{"H", Mode::Normal}, {"2", Mode::Subscript}, {"O", Mode::Normal}}},
        {"symbol", "\\SYMa", {{"a", Mode::Symbol}}},
        {"a lone backslash takes the q with it", "\\q", {}},
        {"the mode stays over a quoted character", "x\\SUPa\\qb",
         {{"x", Mode::Normal}, {"a", Mode::Superscript}, {"b", Mode::Superscript}}},
        {"a backslash at the end stands alone", "ab\\", {{"ab", Mode::Normal}}},
        {"an escape cut short", "a\\SU", {{"a", Mode::Normal}, {"U", Mode::Normal}}},
    };
    // Each row is checked on its own, so one failing row does not hide the others.
    for (const Row& row : rows)
        EXPECT_EQ(CDS_Label::SplitRuns(row.text), row.runs) << row.name;
}

// Runs the real control, but with dialogs that answer from scripts instead of showing a window.
// The opened map counts how many times each dialog resource id was shown.
class GraphAnnotationTest : public GraphToolTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because it creates the control and view that the rest of
        // this setup uses.
        GraphToolTest::SetUp();
        dialogs = new ScriptedGraphDialogs;
        // The count map is wired in before the dialogs are handed over, so the map also sees
        // dialogs opened during later setup.
        dialogs->opened = &opened;
        // The control takes ownership through the unique_ptr. The raw dialogs pointer is kept only
        // for scripting and stays valid while the control lives.
        control->SetDialogs(std::unique_ptr<IGraphDialogs>(dialogs));
    }

    // A label on the active display with its anchor at a pixel of the view.
    CDS_Label* AddLabelAt(QPoint at, const char* text)
    {
        // The label is created, filled and only then added. Its anchor is converted from the view
        // pixel into data values on both axes.
        CDS_Label* label = control->GetLabelMgr()->CreateLabel();
        label->SetDisplayId(plot().GetActiveDisplay()->GetId());
        label->SetText(text);
        label->SetPosition(xAxis().PixelToValue(at.x()), yAxis().PixelToValue(at.y()));
        control->GetLabelMgr()->AddLabel(label);
        return label;
    }

    // Returns the cursor the active tool sets for a plain mouse move over the client area. The
    // cursor is cleared first, so a tool that sets none yields null rather than a stale cursor.
    HCURSOR CursorOfActiveTool()
    {
        ::SetCursor(nullptr);
        tools().GetActiveTool()->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE);
        return ::GetCursor();
    }

    ScriptedGraphDialogs* dialogs = nullptr;
    // Keyed by dialog resource id, such as IDD_LABEL, and filled by the scripted dialogs each time
    // one opens.
    std::map<UINT, int> opened;
};

// Text drawn: position, text and the height of the font selected at the time.
struct Text {
    long long x;
    long long y;
    std::string text;
    long long fontHeight;
    // Defaulted equality lets vectors of drawn texts be compared whole in EXPECT_EQ, with the
    // stream operator below naming each one on a failure.
    bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t)
{
    return out << "(" << t.x << ", " << t.y << ") \"" << t.text << "\" " << t.fontHeight;
}

// Replays the recorded calls in order, remembering the height of the last font selected. Each
// TextOut is stamped with that height, so a run drawn after a switch to the small font reports 10
// instead of 14. A TextOut made before any font is selected gets height 0.
std::vector<Text> TextsOf(const vell::RecordingDC& dc)
{
    std::vector<Text> texts;
    long long height = 0;
    for (const vell::DrawCall& call : dc.Calls()) {
        // Only a five-value SelectObject of a font counts, and its second value is the height.
        if (call.op == "SelectObject" && call.ints.size() == 5 && call.ints[0] == OBJ_FONT)
            height = call.ints[1];
        else if (call.op == "TextOut")
            texts.push_back({call.ints[0], call.ints[1], call.texts[0].GetString(), height});
    }
    return texts;
}

// The recording DC measures a character of a font of height h as h / 2 wide and h high.
TEST_F(GraphAnnotationTest, LabelRunsDrawFromTheAnchorEachInItsFont)
{
    // The label starts empty and each row sets its text again, so every row draws from the same
    // anchor.
    const QPoint c = Centre();
    CDS_Label* label = AddLabelAt(c, "");
    int px = 0;
    int py = 0;
    // The expected positions all hang off this anchor pixel, so the test stops if the anchor falls
    // outside the display.
    ASSERT_TRUE(plot().GetActiveDisplay()->ValueToPixel(label->GetX(), label->GetY(), &px, &py));
    struct Row {
        const char* text;
        std::vector<Text> drawn;
    };
    // With the normal font of height 14 a character is 7 wide. The second run therefore starts 7
    // right of the anchor, drawn in the small font of height 10. A subscript run also sits 8
    // pixels lower.
    const Row rows[] = {
        {"x\\SUPn", {{px, py, "x", 14}, {px + 7, py, "n", 10}}},
        {"H\\SUB2", {{px, py, "H", 14}, {px + 7, py + 8, "2", 10}}},
        {"\\q", {}},
        {"a\\qb", {{px, py, "a", 14}, {px + 7, py, "b", 14}}},
    };
    for (const Row& row : rows) {
        vell::RecordingDC dc;
        label->SetText(row.text);
        label->Draw(&dc);
        EXPECT_EQ(TextsOf(dc), row.drawn) << row.text;
        // The width follows the raw text length, escapes included, and not the drawn runs. For
        // example, "x\SUPn" has 6 characters, giving 42, and "\q" draws nothing but still measures
        // 14.
        EXPECT_EQ(label->GetWidth(), 7 * static_cast<int>(std::string(row.text).size())) << row.text;
        EXPECT_EQ(label->GetHeight(), 14);
    }
}

TEST_F(GraphAnnotationTest, LabelToolPlacesTheDialogsTextAndCancelPlacesNothing)
{
    CDS_LabelMgr& labels = *control->GetLabelMgr();
    const QPoint c = Centre();
    // Tool 2 is made active first, so the later checks can show that the label tool hands back to
    // the tool that was active before it, not to tool 0.
    tools().SelectTool(2);
    tools().SelectTool(8);
    // The label tool shows the text beam cursor.
    EXPECT_EQ(CursorOfActiveTool(), LoadStandardCursor(IDC_IBEAM));

    // Cancel: nothing, and the tool stays until the button is released.
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(labels.GetLabelCount(), 0);
    EXPECT_EQ(tools().GetActiveToolIndex(), 8);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(tools().GetActiveToolIndex(), 2);

    // The second time through, OK is answered with the text "Peak" and with coordinates appended.
    dialogs->label = [](CUID_LabelDlg& dialog) {
        dialog.m_strText = "Peak";
        dialog.m_bAppendCoordinates = TRUE;
        return IDOK;
    };
    tools().SelectTool(8);
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c);
    // The label is placed at the clicked pixel, converted to data values, on the active display.
    ASSERT_EQ(labels.GetLabelCount(), 1);
    const CDS_Label& label = *labels.GetLabel(0);
    const double x = xAxis().PixelToValue(c.x());
    const double y = yAxis().PixelToValue(c.y());
    EXPECT_DOUBLE_EQ(label.GetX(), x);
    EXPECT_DOUBLE_EQ(label.GetY(), y);
    // The stored text is exactly what ComposeText builds from the dialog's text, the append flag
    // and the anchor values.
    EXPECT_EQ(label.GetText(), CDS_Label::ComposeText("Peak", TRUE, x, y));
    EXPECT_EQ(label.GetDisplayId(), plot().GetActiveDisplay()->GetId());
    EXPECT_EQ(tools().GetActiveToolIndex(), 2);
    // Two opens: the cancelled one and the accepted one.
    EXPECT_EQ(opened[IDD_LABEL], 2);
}

TEST_F(GraphAnnotationTest, LabelsAreHitOnTheirBoxDraggedAndEditedOrDeletedInTheirDialog)
{
    const QPoint c = Centre();
    CDS_Label* label = AddLabelAt(c, "Label");
    view->Invalidate(FALSE);
    vell::test::GrabWidget(*widget()); // the drawing measures the box: 35 by 14 pixels
    // Tool 0 is the select tool. Its hovered and grabbed labels are read directly.
    auto& select = static_cast<CGM_SelectTool&>(*tools().GetTool(0));

    // Moves reach the active tool once a press was made inside the plot.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c - QPoint(100, 60));
    QTest::mouseMove(widget(), c + QPoint(30, 10));
    // With the 35 by 14 box at the anchor, the offset (30, 10) lies inside it and (40, 10) lies
    // past its right edge.
    EXPECT_EQ(select.GetHovered(), label);
    EXPECT_EQ(view->GetToolTip()->GetText(), label->GetInfoText());
    // The highlight draws the text once more in blue over the black.
    const QImage lit = vell::test::GrabWidget(*widget());
    // Counts strongly blue, weakly red pixels inside the label's box in the grabbed picture.
    int blue = 0;
    for (int y = c.y(); y < c.y() + label->GetHeight(); ++y)
        for (int x = c.x(); x < c.x() + label->GetWidth(); ++x)
            blue += qBlue(lit.pixel(x, y)) > 150 && qRed(lit.pixel(x, y)) < 100;
    EXPECT_GT(blue, 10);
    EXPECT_EQ(CursorOfActiveTool(), LoadStandardCursor(IDC_ARROW));
    QTest::mouseMove(widget(), c + QPoint(40, 10));
    EXPECT_EQ(select.GetHovered(), nullptr);

    // Dragging moves the anchor by the drag in data values.
    const double x = label->GetX();
    const double y = label->GetY();
    // Pressing at (2, 2) and releasing at (42, -18) is a drag of 40 pixels right and 20 pixels up.
    // The anchor moves by the data distance those pixel offsets span on each axis.
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, c + QPoint(2, 2));
    MoveWithButton(c + QPoint(42, -18), Qt::NoModifier);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, c + QPoint(42, -18));
    EXPECT_NEAR(label->GetX(), x + xAxis().PixelToValue(c.x() + 40) - xAxis().PixelToValue(c.x()), 1e-9);
    EXPECT_NEAR(label->GetY(), y + yAxis().PixelToValue(c.y() - 20) - yAxis().PixelToValue(c.y()), 1e-9);

    // OK: position, text with coordinates, font and colour from the dialog.
    dialogs->labelProperties = [](CUID_LabelPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.m_strText, "Label");
        EXPECT_EQ(dialog.m_logFont.lfHeight, 14);
        dialog.m_dX = 0.5;
        dialog.m_dY = -0.25;
        dialog.m_strText = "At";
        dialog.m_bAppendCoordinates = TRUE;
        dialog.m_logFont.lfHeight = 27;
        dialog.m_clrColor = RGB(0, 128, 0);
        return IDOK;
    };
    const QPoint at = c + QPoint(42, -18);
    // The label now sits where the drag left it, so the double click at that point hits it and
    // opens its properties dialog.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, at);
    // The dialog's position is taken as given, not snapped to pixels.
    EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY()}), (std::vector<double>{0.5, -0.25}));
    // With coordinates appended, the new text becomes "At (0.5, -0.25)", the values written after
    // the text.
    EXPECT_EQ(label->GetText(), "At (0.5, -0.25)");
    EXPECT_EQ(label->GetLogFont().lfHeight, 27);
    EXPECT_EQ(label->GetSmallLogFont().lfHeight, 12) << "27 - 27 * 5/9";
    EXPECT_EQ(label->GetColor(), RGB(0, 128, 0));

    // Delete: the label goes, and the select tool holds on to nothing.
    int px = 0;
    int py = 0;
    // The dialog moved the anchor to (0.5, -0.25), so the hit point is found again from its new
    // pixel.
    plot().GetActiveDisplay()->ValueToPixel(label->GetX(), label->GetY(), &px, &py);
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c - QPoint(100, 60));
    QTest::mouseMove(widget(), QPoint(px + 2, py + 2));
    ASSERT_EQ(select.GetHovered(), label);
    dialogs->labelProperties = [](CUID_LabelPropertiesDlg& dialog) {
        // Deletion is requested through the flag even though the dialog answers cancel. The label
        // still goes.
        dialog.m_bDelete = TRUE;
        return IDCANCEL;
    };
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(px + 2, py + 2));
    EXPECT_EQ(control->GetLabelMgr()->GetLabelCount(), 0);
    EXPECT_EQ(select.GetHovered(), nullptr);
    EXPECT_EQ(select.GetGrabbed(), nullptr);
    // A move after the deletion must find no hovered label to touch, since the one the tool held
    // is gone.
    QTest::mouseMove(widget(), QPoint(px + 5, py + 5));
}

TEST_F(GraphAnnotationTest, RemovingLabelsLeavesTheSelectToolNothingToTouch)
{
    const QPoint c = Centre();
    CDS_Label* label = AddLabelAt(c, "Label");
    view->Invalidate(FALSE);
    vell::test::GrabWidget(*widget());
    auto& select = static_cast<CGM_SelectTool&>(*tools().GetTool(0));
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c - QPoint(100, 60));
    QTest::mouseMove(widget(), c + QPoint(3, 3));
    ASSERT_EQ(select.GetHovered(), label);
    // Removing the label through the control also clears the select tool's hover, as the next
    // check shows.
    control->RemoveLabel();
    EXPECT_EQ(select.GetHovered(), nullptr);
    // This move runs the hover test again over a plot that has no labels left.
    QTest::mouseMove(widget(), c + QPoint(60, 60));
}

TEST_F(GraphAnnotationTest, MarkerAndRegionDialogsApplyOnOkAndDeleteOnRequest)
{
    // The sink records the marker events the control fires while the connection lives.
    MarkerSink sink;
    const vell::test::EventConnection connection(static_cast<IDispatch*>(control), &sink,
                                                 DIID__DVELL2dGraphControlEvents);
    const QPoint c = Centre();
    int px = 0;
    int py = 0;
    CDS_RegionMgr& regions = *control->GetRegionMgr();
    CDS_Region* region = regions.CreateRegion();
    region->SetDisplayId(plot().GetActiveDisplay()->GetId());
    region->SetType(CDS_Region::kRectangle);
    // The rectangle region spans 40 by 30 pixels from this corner. The double click below lands 10
    // pixels inside it.
    const QPoint corner = c + QPoint(100, 60);
    region->SetRegion(xAxis().PixelToValue(corner.x()), yAxis().PixelToValue(corner.y()),
                      xAxis().PixelToValue(corner.x() + 40), yAxis().PixelToValue(corner.y() + 30));
    ASSERT_TRUE(regions.AddRegion(region));
    // The region dialog opens in the region's own mode. OK applies the four new bounds.
    dialogs->region = [](CUID_Region& dialog) {
        EXPECT_EQ(dialog.m_nRegionMode, CDS_Region::kRectangle);
        dialog.m_dX1 = -0.5;
        dialog.m_dY1 = -0.5;
        dialog.m_dX2 = 0.5;
        dialog.m_dY2 = 0.5;
        return IDOK;
    };
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, corner + QPoint(10, 10));
    EXPECT_EQ(std::vector<double>({region->GetX(), region->GetY(), region->GetX2(), region->GetY2()}),
              std::vector<double>({-0.5, -0.5, 0.5, 0.5}));
    dialogs->region = [](CUID_Region& dialog) {
        dialog.m_bDelete = TRUE;
        return IDCANCEL;
    };
    // The point (0.25, 0.3) lies inside the region's new bounds, so this double click opens its
    // dialog again.
    plot().GetActiveDisplay()->ValueToPixel(0.25, 0.3, &px, &py);
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(px, py));
    EXPECT_EQ(regions.GetRegionCount(), 0);

    // Tool 6 places a marker at the clicked point.
    tools().SelectTool(6);
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, c);
    CDS_Marker& marker = *control->GetMarkerMgr()->GetMarker(0);
    // Events from placing the marker are dropped, so only those caused by the dialog are counted.
    sink.placed.clear();
    dialogs->marker = [](CUID_Marker& dialog) {
        // A freshly placed marker shows 0 for its lines setting.
        EXPECT_EQ(dialog.m_nLines, 0);
        dialog.m_dX = 0.5;
        dialog.m_dY = 0.25;
        dialog.m_nLines = CDS_Marker::kVerticalOnly;
        return IDOK;
    };
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ((std::vector<double>{marker.GetX(), marker.GetY()}), (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(marker.GetStyle(), CDS_Marker::kVerticalOnly);
    ASSERT_EQ(sink.placed.size(), 2u) << "SetX and SetY fire once each";
    // The second event already carries the new x, because SetX ran before SetY.
    EXPECT_EQ(sink.placed[1].x, 0.5);

    dialogs->marker = [](CUID_Marker& dialog) {
        dialog.m_bDelete = TRUE;
        return IDCANCEL;
    };
    // The marker moved to (0.5, 0.25), so the double click that deletes it aims at that value's
    // pixel.
    plot().GetActiveDisplay()->ValueToPixel(0.5, 0.25, &px, &py);
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(px, py));
    EXPECT_EQ(control->GetMarkerMgr()->GetMarkerCount(), 0);
    // Each dialog was opened twice, once to edit and once to delete.
    EXPECT_EQ(opened[IDD_MARKER_PROPERTIES], 2);
    EXPECT_EQ(opened[IDD_REGION_PROPERTIES], 2);
}

TEST_F(GraphAnnotationTest, RegionToolSetupTakesTheModeOnOkOnly)
{
    // Tool 7 is the region tool. It starts in mode 1, as the first script's check shows.
    auto& regionTool = static_cast<CGM_RegionSelectTool&>(*tools().GetTool(7));
    dialogs->regionTool = [](CUID_RegionToolProperties& dialog) {
        EXPECT_EQ(dialog.m_nRegionMode, 1);
        dialog.m_nRegionMode = 2;
        return IDCANCEL;
    };
    // Cancel returns FALSE and discards the mode the dialog changed.
    EXPECT_FALSE(regionTool.ShowProperties());
    EXPECT_EQ(regionTool.GetMode(), 1);
    dialogs->regionTool = [](CUID_RegionToolProperties& dialog) {
        dialog.m_nRegionMode = 0;
        return IDOK;
    };
    // OK returns TRUE and takes the dialog's mode.
    EXPECT_TRUE(regionTool.ShowProperties());
    EXPECT_EQ(regionTool.GetMode(), 0);
}

TEST_F(GraphAnnotationTest, PolygonsRefuseAHeldSignatureAndDrawAnOpenInvertedLine)
{
    CDS_PolygonMgr& polygons = *control->GetPolygonMgr();
    const double x[3] = {-0.5, 0.0, 0.5};
    const double y[3] = {-0.5, 0.5, -0.5};
    const int display = plot().GetActiveDisplay()->GetId();
    // Accepted polygons are handed to the manager and never freed here. The refused twin below
    // stays owned by its unique_ptr.
    auto* first = new CDS_Polygon("P", x, y, 3, display);
    first->SetControl(control);
    ASSERT_TRUE(polygons.AddPolygon(first));
    std::unique_ptr<CDS_Polygon> twin(new CDS_Polygon("P", x, y, 2, display));
    // The same signature "P" is refused even though the point count differs.
    EXPECT_FALSE(polygons.AddPolygon(twin.get()));
    // This polygon uses display 77, which does not exist, so the drawing below shows none of it.
    auto* other = new CDS_Polygon("p", x, y, 1, 77);
    other->SetControl(control);
    EXPECT_TRUE(polygons.AddPolygon(other)) << "signatures are case-sensitive";
    EXPECT_EQ(polygons.FindPolygon("P"), first);
    // The second polygon accepted receives id 1.
    EXPECT_EQ(other->GetId(), 1);

    vell::RecordingDC dc;
    polygons.DrawAll(&dc);
    std::vector<CPoint> pixels(3);
    for (size_t i = 0; i < 3; ++i)
        plot().GetActiveDisplay()->ValueToPixel(x[i], y[i], &pixels[i].x, &pixels[i].y);
    // The expected drawing inverts the pen, moves to the first vertex and draws a line to each
    // vertex, starting again at the first. It never draws back to close the shape. A circle of
    // radius 3 then goes around each vertex.
    std::vector<vell::DrawCall> expected{{"SetROP2", {R2_NOT}, {}}, {"MoveTo", {pixels[0].x, pixels[0].y}, {}}};
    for (const CPoint& p : pixels)
        expected.push_back({"LineTo", {p.x, p.y}, {}});
    for (const CPoint& p : pixels)
        expected.push_back({"Ellipse", {p.x - 3, p.y - 3, p.x + 3, p.y + 3}, {}});
    std::vector<vell::DrawCall> drawn;
    // Only these four kinds of call are compared, so pens, brushes and other setup calls in the
    // recording do not matter.
    for (const vell::DrawCall& call : dc.Calls())
        if (call.op == "SetROP2" || call.op == "MoveTo" || call.op == "LineTo" || call.op == "Ellipse")
            drawn.push_back(call);
    // The drawing ends by restoring the copy pen.
    expected.push_back({"SetROP2", {R2_COPYPEN}, {}});
    EXPECT_EQ(drawn, expected) << "the polygon on a missing display draws nothing";
}

TEST_F(GraphAnnotationTest, ARegionDrawsItsFillAndFocusFrameOnItsRectangle)
{
    CDS_Region* region = control->GetRegionMgr()->CreateRegion();
    region->SetDisplayId(plot().GetActiveDisplay()->GetId());
    region->SetType(CDS_Region::kXBand);
    const QPoint c = Centre();
    // Dragged to the left: the rectangle comes out ordered.
    region->SetRegion(xAxis().PixelToValue(c.x() + 50), 0, xAxis().PixelToValue(c.x() - 50), 0);
    ASSERT_TRUE(control->GetRegionMgr()->AddRegion(region));
    const CRect plotRect = plot().GetPlotRect();
    // An x band takes its width from the x values and spans the plot rectangle from top to bottom.
    const CRect expected(c.x() - 50, plotRect.top, c.x() + 50, plotRect.bottom);
    EXPECT_EQ(region->GetRect(), expected);
    EXPECT_TRUE(region->HitTest(c.x(), c.y()));

    vell::RecordingDC dc;
    control->GetRegionMgr()->DrawAll(&dc);
    // The fill covers exactly the region's rectangle in the colour (240, 240, 250).
    EXPECT_EQ(dc.CallsNamed("FillSolidRect"),
              (std::vector<vell::DrawCall>{{"FillSolidRect",
                                            {expected.left, expected.top, expected.right, expected.bottom,
                                             RGB(240, 240, 250)},
                                            {}}}));
    EXPECT_EQ(dc.CallsNamed("DrawFocusRect").size(), 1u);
}

TEST_F(GraphAnnotationTest, TracersWithoutCurvesGiveTheMouseToTheSelectTool)
{
    // With no curves to trace, selecting a tracer falls back to tool 0. It does not return to tool
    // 2, which was active before.
    for (int tracer : {CDS_UserToolMgr::kTracerTool, CDS_UserToolMgr::kDiffTracerTool}) {
        tools().SelectTool(2);
        tools().SelectTool(tracer);
        EXPECT_EQ(tools().GetActiveToolIndex(), 0) << tracer;
    }
}

// Two curves of ten points on the default display: x = 0 .. 9, y1 alternating 0 and 2, y2 = 1 + x / 3.
class GraphTracerTest : public GraphAnnotationTest {
protected:
    // The curves below have ten points each.
    static constexpr int kPoints = 10;

    void SetUp() override
    {
        GraphAnnotationTest::SetUp();
        // For example, point 3 is (3, 2) on the first curve, and point 6 is (6, 3) on the second.
        for (int i = 0; i < kPoints; ++i) {
            x[i] = i;
            first[i] = (i % 2) * 2.0;
            second[i] = 1.0 + i / 3.0;
        }
        ASSERT_TRUE(control->AddCurveData("first", x, first, kPoints, FALSE, TRUE, TRUE, 0, 0xFF0000));
        ASSERT_TRUE(control->AddCurveData("second", x, second, kPoints, FALSE, TRUE, TRUE, 0, 0x00FF00));
        // The invalidate and grab force a paint with both curves before any test runs.
        view->Invalidate(FALSE);
        vell::test::GrabWidget(*widget());
    }

    // The id of the curve at the given position in the manager. Position 0 is "first".
    int CurveId(int position) { return control->GetCurveMgr()->GetAt(position)->GetCurveId(); }
    // The view pixel of point i, taking the given y values against the shared x values.
    QPoint PixelOf(const double* values, int i)
    {
        int px = 0;
        int py = 0;
        plot().GetActiveDisplay()->ValueToPixel(x[i], values[i], &px, &py);
        return {px, py};
    }
    CurveTracingTool& Tracer(int index) { return static_cast<CurveTracingTool&>(*tools().GetTool(index)); }
    // A move without buttons, with the keys held.
    void MoveWith(QPoint to, Qt::KeyboardModifiers modifiers)
    {
        // QTest's mouseMove cannot carry modifier keys, so the move event is built and sent by
        // hand.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), widget()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::NoButton, modifiers);
        QApplication::sendEvent(widget(), &move);
    }
    // Converting to one format lets pictures be compared whole and pixel by pixel.
    QImage Picture() { return vell::test::GrabWidget(*widget()).convertToFormat(QImage::Format_RGB32); }

    double x[kPoints];
    double first[kPoints];
    double second[kPoints];
};

TEST_F(GraphTracerTest, TracerFollowsTheNearestPointAndShiftStepsOneWithinTheCurve)
{
    tools().SelectTool(CDS_UserToolMgr::kTracerTool);
    ASSERT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kTracerTool);
    CurveTracingTool& tracer = Tracer(CDS_UserToolMgr::kTracerTool);
    EXPECT_EQ(tracer.GetTracedCurveId(), CurveId(0)) << "the first activation traces the first curve";
    EXPECT_EQ(CursorOfActiveTool(), LoadStandardCursor(IDC_SIZEWE));
    // This click arms the tracer. Without Control it places no marker.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 3));
    EXPECT_EQ(control->GetMarkerMgr()->GetMarkerCount(), 0) << "a click without Control places nothing";

    const QPoint p3 = PixelOf(first, 3);
    // Moving 40 pixels below point 3 still selects it, since the tracer snaps to the nearest
    // point. Point 3 is (3, 2).
    MoveWith(p3 + QPoint(2, 40), Qt::NoModifier);
    EXPECT_EQ(tracer.GetDataIndex(), 3);
    EXPECT_EQ((std::vector<double>{tracer.GetTraceX(), tracer.GetTraceY()}), (std::vector<double>{3, 2}));
    EXPECT_TRUE(tracer.IsFigureDrawn());

    struct Step {
        const char* name;
        int dx;
        int index;
    };
    // The last Shift point starts at x 0, so the first Shift move steps right.
    const Step steps[] = {
        {"right", 0, 4}, {"same x steps left", 0, 3}, {"left", -30, 2}, {"right again", -10, 3},
    };
    for (const Step& step : steps) {
        MoveWith(p3 + QPoint(step.dx, 0), Qt::ShiftModifier);
        EXPECT_EQ(tracer.GetDataIndex(), step.index) << step.name;
    }
    EXPECT_EQ(tracer.GetTraceX(), 3.0);

    // Stepping stops at both ends of the curve (the view keeps the mouse inside the plot, so the
    // steps stay short of its edges).
    MoveWith(PixelOf(first, 9), Qt::NoModifier);
    ASSERT_EQ(tracer.GetDataIndex(), 9);
    // At index 9, both Shift moves go right of the last Shift point, but the index is held at the
    // curve's end.
    MoveWith(PixelOf(first, 9) - QPoint(20, 0), Qt::ShiftModifier);
    MoveWith(PixelOf(first, 9) - QPoint(10, 0), Qt::ShiftModifier);
    EXPECT_EQ(tracer.GetDataIndex(), 9);
    EXPECT_EQ((std::vector<double>{tracer.GetTraceX(), tracer.GetTraceY()}), (std::vector<double>{9, 2}));
    MoveWith(PixelOf(first, 0), Qt::NoModifier);
    // At index 0, the first Shift move lies left of the last Shift point at point 9, and the
    // second lies left of the first. Both step left, and both are held at 0.
    MoveWith(PixelOf(first, 0) + QPoint(20, 0), Qt::ShiftModifier);
    MoveWith(PixelOf(first, 0) + QPoint(10, 0), Qt::ShiftModifier);
    EXPECT_EQ(tracer.GetDataIndex(), 0);
    EXPECT_EQ(tracer.GetTraceX(), 0.0);
}

TEST_F(GraphTracerTest, ControlKeepsTheCrossHairAndControlClickPlacesAMarkerAtTheTracedPoint)
{
    MarkerSink sink;
    const vell::test::EventConnection connection(static_cast<IDispatch*>(control), &sink,
                                                 DIID__DVELL2dGraphControlEvents);
    tools().SelectTool(CDS_UserToolMgr::kTracerTool);
    CurveTracingTool& tracer = Tracer(CDS_UserToolMgr::kTracerTool);
    // This click arms the tracer before the first picture, so that picture shows no cross-hair.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 1));
    const QImage plain = Picture();
    const QPoint p5 = PixelOf(first, 5);
    MoveWith(p5, Qt::NoModifier);
    const QImage traced = Picture();
    const CRect plotRect = plot().GetPlotRect();
    // Three pixels below the plot's top edge, on the vertical line through point 5.
    const QPoint onVertical(p5.x(), plotRect.top + 3);
    EXPECT_NE(traced.pixel(onVertical), plain.pixel(onVertical)) << "the cross-hair spans the plot";

    // With Control held the tracer keeps point 5 rather than following the mouse to point 2.
    MoveWith(PixelOf(first, 2), Qt::ControlModifier);
    EXPECT_EQ(tracer.GetDataIndex(), 5);
    EXPECT_EQ(Picture(), traced) << "with Control the cross-hair stays";

    // The marker goes at the traced point (5, 2), not at the clicked point 2, and on the traced
    // curve's display.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::ControlModifier, PixelOf(first, 2));
    CDS_MarkerMgr& markers = *control->GetMarkerMgr();
    ASSERT_EQ(markers.GetMarkerCount(), 1);
    EXPECT_EQ((std::vector<double>{markers.GetMarker(0)->GetX(), markers.GetMarker(0)->GetY()}),
              (std::vector<double>{5, 2}));
    EXPECT_EQ(markers.GetMarker(0)->GetDisplayId(), control->GetCurveMgr()->GetAt(0)->GetDisplayId());
    ASSERT_EQ(sink.placed.size(), 3u);
    // Of the three events recorded, the last two both carry (5, 2).
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ((std::vector<double>{sink.placed[i].x, sink.placed[i].y}), (std::vector<double>{5, 2}));

    // Three more Control clicks at the same point bring the total to three markers, not four.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::ControlModifier, PixelOf(first, 2));
    EXPECT_EQ(markers.GetMarkerCount(), 3) << "a fourth marker is not placed";
}

TEST_F(GraphTracerTest, CurveSelectionChoosesTheTracedCurveAndCancelLeavesTheTracer)
{
    tools().SelectTool(CDS_UserToolMgr::kTracerTool);
    CurveTracingTool& tracer = Tracer(CDS_UserToolMgr::kTracerTool);
    const int secondId = CurveId(1);
    dialogs->curveSelection = [secondId](CUID_CurveSelectionDialog& dialog) {
        dialog.m_nCurveId = secondId;
        return IDOK;
    };
    // A double click opens the curve selection dialog. OK with the second curve's id switches
    // tracing to it and keeps the tracer active.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 4));
    EXPECT_EQ(tracer.GetTracedCurveId(), secondId);
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kTracerTool);
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 4));
    MoveWith(PixelOf(second, 6), Qt::NoModifier);
    // Point 6 of the second curve has y = 1 + 6 / 3 = 3.
    EXPECT_EQ(tracer.GetTraceY(), 3.0);

    struct Row {
        const char* name;
        int answer;
        LONG chosen;
    };
    // Both a cancel and an OK with no curve chosen (-1) leave the tracer for the select tool and
    // keep the curve traced before.
    const Row rows[] = {{"cancelled", IDCANCEL, 0}, {"nothing chosen", IDOK, -1}};
    for (const Row& row : rows) {
        // The tracer is selected again on every row, because each row ends by leaving it.
        tools().SelectTool(CDS_UserToolMgr::kTracerTool);
        dialogs->curveSelection = [row](CUID_CurveSelectionDialog& dialog) {
            dialog.m_nCurveId = row.chosen;
            return row.answer;
        };
        QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 4));
        EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kSelectTool) << row.name;
        EXPECT_EQ(tracer.GetTracedCurveId(), secondId) << row.name;
    }
    // Three opens: the accepted one above and the two rows.
    EXPECT_EQ(opened[IDD_CURVE_SELECTION], 3);
}

TEST_F(GraphTracerTest, DifferenceTracerDrawsItsCrossHairThenTheLineAndCircleOfItsFixedPoint)
{
    tools().SelectTool(CDS_UserToolMgr::kDiffTracerTool);
    auto& tracer = static_cast<CGM_TraceDiffTool&>(*tools().GetTool(CDS_UserToolMgr::kDiffTracerTool));
    EXPECT_EQ(tracer.GetTracedCurveId(), CurveId(0));
    // This click arms the tool. Its moves are then made by calling OnMouseMove directly.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 1));
    const QPoint p3 = PixelOf(first, 3);
    const QPoint p7 = PixelOf(second, 7);
    // A point 10 pixels above the point that will be fixed. The circle around the fixed point is
    // expected to change it.
    const QPoint circleTop = p3 - QPoint(0, 10);

    // Before a fixed curve exists only the cross-hair is drawn.
    const QImage plain = Picture();
    EXPECT_TRUE(tracer.OnMouseMove(view, 0, p7.x(), p7.y())) << "the difference tracer answers TRUE";
    const QImage crossOnly = Picture();
    // With no fixed point yet, nothing is drawn near point 3.
    EXPECT_EQ(crossOnly.pixel(circleTop), plain.pixel(circleTop));
    tracer.OnMouseMove(view, 0, p7.x(), p7.y());
    EXPECT_EQ(Picture(), crossOnly) << "drawn again at the same point, the figure is where it was";

    // Fix point 3 of the first curve and go on with the second.
    const int firstId = CurveId(0);
    const int secondId = CurveId(1);
    dialogs->curveSelection = [secondId](CUID_CurveSelectionDialog& dialog) {
        dialog.m_nCurveId = secondId;
        return IDOK;
    };
    // The double click fixes the traced point nearest p3, which is (3, 2) on the first curve. It
    // then asks for the next curve to trace.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, p3);
    EXPECT_EQ((std::vector<double>{tracer.GetFixedX(), tracer.GetFixedY()}), (std::vector<double>{3, 2}));
    EXPECT_EQ(tracer.GetFixedCurveId(), firstId);
    EXPECT_EQ(tracer.GetTracedCurveId(), secondId);
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kDiffTracerTool);

    const QImage repainted = Picture();
    // Grabbing the picture repaints the view, which wipes the figure, and the tool knows it.
    EXPECT_FALSE(tracer.IsFigureDrawn()) << "the repaint took the figure away";
    tracer.OnMouseMove(view, 0, p7.x(), p7.y());
    // The move snaps to point 7 of the second curve: 1 + 7 / 3.
    EXPECT_EQ((std::vector<double>{tracer.GetTraceX(), tracer.GetTraceY()}), (std::vector<double>{7, second[7]}));
    const QImage figure = Picture();
    const QPoint middle = (p3 + p7) / 2;
    EXPECT_NE(figure.pixel(circleTop), repainted.pixel(circleTop)) << "the circle around the fixed point";
    int changedNearMiddle = 0;
    // The 3 by 3 block around the midpoint of the fixed and traced pixels must touch the line that
    // joins them.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            changedNearMiddle += figure.pixel(middle + QPoint(dx, dy)) != repainted.pixel(middle + QPoint(dx, dy));
    EXPECT_GT(changedNearMiddle, 0) << "the line from the fixed point";
}

TEST_F(GraphAnnotationTest, ZoomAndPanningToolsShowTheControlsOwnCursors)
{
    // The control's own cursors are loaded from its resource module.
    const void* module = CVELL2dGraphControlApp::Instance().Resources().Handle();
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    const HCURSOR zoom = CursorOfActiveTool();
    EXPECT_NE(zoom, nullptr);
    EXPECT_EQ(zoom, LoadCursor(module, IDC_TOOL_ZOOM));
    // The zoom cursor handle is the same one the drawn zoom cursor yields.
    EXPECT_EQ(zoom, vell::LoadDrawnCursor(vell::DrawnCursor::Zoom));

    tools().SelectTool(CDS_UserToolMgr::kPanTool);
    EXPECT_EQ(CursorOfActiveTool(), LoadCursor(module, IDC_TOOL_PAN));
    const QPoint c = Centre();
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, c);
    // While the button is held the pan tool shows its drag cursor. It goes back to the open one on
    // release.
    EXPECT_EQ(CursorOfActiveTool(), LoadCursor(module, IDC_TOOL_PAN_DRAG)) << "the closed hand while dragging";
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(CursorOfActiveTool(), LoadCursor(module, IDC_TOOL_PAN));
    EXPECT_NE(LoadCursor(module, IDC_TOOL_PAN), LoadCursor(module, IDC_TOOL_PAN_DRAG));
}

TEST_F(GraphAnnotationTest, PaletteToolsHaveIconsAndTheRegionToolsFollowsItsMode)
{
    std::set<HICON> icons;
    // One 16-pixel cell per picture. Cells 12 and 13 take the region tool's other two pictures.
    QImage sheet(16 * 15, 16, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int index = 0; index < tools().GetToolbarToolCount(); ++index) {
        const HICON icon = tools().GetTool(index)->GetIcon();
        ASSERT_NE(icon, nullptr) << index;
        // Asking twice gives the same handle, so icons are not made afresh on each call.
        EXPECT_EQ(icon, tools().GetTool(index)->GetIcon()) << "one handle per picture";
        const QImage picture = vell::IconToQImage(icon);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << index;
        painter.drawImage(16 * index, 0, picture);
        icons.insert(icon);
    }
    EXPECT_EQ(icons.size(), 12u) << "every palette tool has a picture of its own";
    // The window tool has no picture.
    EXPECT_EQ(tools().GetTool(CDS_UserToolMgr::kWindowTool)->GetIcon(), nullptr);

    auto& region = static_cast<CGM_RegionSelectTool&>(*tools().GetTool(7));
    // In its starting mode the region tool shows the x band picture. Each mode set below swaps the
    // picture.
    EXPECT_EQ(region.GetIcon(), LoadGraphToolIcon(IDI_TOOL_REGION_X_BAND));
    region.SetMode(0);
    EXPECT_EQ(region.GetIcon(), LoadGraphToolIcon(IDI_TOOL_REGION_RECTANGLE));
    painter.drawImage(16 * 12, 0, vell::IconToQImage(region.GetIcon()));
    region.SetMode(2);
    EXPECT_EQ(region.GetIcon(), LoadGraphToolIcon(IDI_TOOL_REGION_Y_BAND));
    painter.drawImage(16 * 13, 0, vell::IconToQImage(region.GetIcon()));
    // An unknown picture id gives no icon.
    EXPECT_EQ(LoadGraphToolIcon(9999), nullptr);
    painter.end();
    // The sheet is saved four times larger so each 16-pixel picture can be seen.
    vell::test::SavePicture(sheet.scaled(sheet.size() * 4), "graph2d-tool-icons.png");
}

TEST_F(GraphTracerTest, ScreenshotOfMarkersALabelARegionAndATracerCrossHair)
{
    control->SetTitle("Annotations");
    auto& regionTool = static_cast<CGM_RegionSelectTool&>(*tools().GetTool(7));
    // The region tool in x band mode turns the drag from point 1 to point 3 into a band across the
    // plot's full height.
    regionTool.SetMode(CDS_Region::kXBand);
    tools().SelectTool(7);
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 1));
    QTest::mouseMove(widget(), PixelOf(first, 3));
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 3));
    // Two markers, at points 2 and 6 of the second curve.
    for (int i : {2, 6}) {
        tools().SelectTool(6);
        QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(second, i));
    }
    dialogs->label = [](CUID_LabelDlg& dialog) {
        // The \SUP and \NOR escapes make the "2" a superscript, so the label mixes two fonts.
        dialog.m_strText = "P = x\\SUP2\\NOR + 1";
        return IDOK;
    };
    tools().SelectTool(8);
    // The label is placed 8 right and 40 above point 4 of the second curve.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(second, 4) + QPoint(8, -40));
    // The flag and invalidate make the grab below redraw everything placed so far.
    view->SetRedrawFlag(TRUE);
    view->Invalidate(FALSE);
    const QImage annotated = Picture();

    tools().SelectTool(CDS_UserToolMgr::kTracerTool);
    // This click arms the tracer. The move then traces point 7 of the first curve.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, 7));
    MoveWith(PixelOf(first, 7) + QPoint(3, 20), Qt::NoModifier);
    const QImage picture = Picture();
    vell::test::SavePicture(picture, "graph2d-annotations-tracer.png");

    ASSERT_EQ(control->GetLabelMgr()->GetLabelCount(), 1);
    ASSERT_EQ(control->GetMarkerMgr()->GetMarkerCount(), 2);
    ASSERT_EQ(control->GetRegionMgr()->GetRegionCount(), 1);
    const CRect plotRect = plot().GetPlotRect();
    const QPoint band = (PixelOf(first, 1) + PixelOf(first, 3)) / 2;
    // Three pixels above the plot's bottom, midway between the band's edges, only the band's fill
    // shows.
    EXPECT_EQ(QColor(picture.pixel(band.x(), plotRect.bottom - 3)), QColor(240, 240, 250)) << "the x band";
    // On the vertical line through the traced point, near the plot's top, where only the
    // cross-hair can change the picture.
    const QPoint crossHair(PixelOf(first, 7).x(), plotRect.top + 2);
    EXPECT_NE(picture.pixel(crossHair), annotated.pixel(crossHair)) << "the tracer's cross-hair";
    int red = 0;
    // Counts pure red pixels across the whole picture.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 200) << "two dotted cross-hairs";
    const CDS_Label& label = *control->GetLabelMgr()->GetLabel(0);
    int px = 0;
    int py = 0;
    plot().GetActiveDisplay()->ValueToPixel(label.GetX(), label.GetY(), &px, &py);
    // Counts dark pixels inside the label's measured box at its anchor.
    int ink = 0;
    for (int y = py; y < py + label.GetHeight(); ++y)
        for (int x = px; x < px + label.GetWidth(); ++x)
            ink += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20) << "the label's text";
}

} // namespace

} // namespace graph2d

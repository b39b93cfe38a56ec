/*
 * Tests for CGD_Axis that draw into a RecordingDC and check what was drawn. DrawingOf replays the
 * recorded calls into strokes, each tagged with the colour of the pen selected at the time, and
 * text outputs, so tests can compare exact coordinates. The AxisTest fixture keeps one axis that
 * tests reconfigure through MakeAxis and draw with Scale or CrossLine. The tests cover
 * value-to-pixel mapping and its clamping, range guards, the archive record layout, margins set by
 * the shared fonts, where numbers and titles are placed, ticks, grids and arrowheads, logarithmic
 * decades, axes that cannot be divided, the inner cross line, redrawing after changes, and counts
 * of any size.
 */
#include "graph2d/CGD_Axis.h"

#include "graph2d/AxisScale.h"
#include "graph2d/CGD_Label.h"
#include "graph2d/CGD_PenManager.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace graph2d {

namespace {

// Awkward inputs for mapping and ranges: kInf serves as a logarithmic maximum and kNaN as a value
// or range end.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// kLimit is the bound ValueToPixel clamps far values to, as an int so it compares directly with
// returned pixels.
constexpr int kLimit = static_cast<int>(CGD_Axis::kPixelLimit);

// One stroke from the pen position to a LineTo point. Defaulted equality lets whole vectors of
// strokes be compared, and operator<< lets gtest print a stroke when a comparison fails.
struct Line {
    int x1, y1, x2, y2;
    COLORREF colour;

    friend bool operator==(const Line&, const Line&) = default;
    friend std::ostream& operator<<(std::ostream& stream, const Line& l)
    {
        // The colour prints in hex so its RGB bytes can be read; std::dec restores decimal for
        // whatever is streamed next.
        return stream << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ") #" << std::hex
                      << l.colour << std::dec;
    }
};

// One TextOut: its reference point and its string. The title appears as an entry with an empty
// string.
struct Text {
    int x, y;
    std::string text;

    friend bool operator==(const Text&, const Text&) = default;
    friend std::ostream& operator<<(std::ostream& stream, const Text& t)
    {
        return stream << "(" << t.x << ", " << t.y << ") \"" << t.text << "\"";
    }
};

// What an axis drew: each MoveTo/LineTo stroke with the colour of its pen, and each text output.
struct Drawing {
    std::vector<Line> lines;
    std::vector<Text> texts;

    // Keeps the drawing order, so callers can still test which stroke comes first or last within
    // one colour.
    std::vector<Line> LinesIn(COLORREF colour) const
    {
        std::vector<Line> result;
        for (const Line& line : lines)
            if (line.colour == colour)
                result.push_back(line);
        return result;
    }
    // Strings in drawing order. In these tests the numbers come first and the empty title last.
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> result;
        for (const Text& text : texts)
            result.push_back(text.text);
        return result;
    }
};

// Replays the calls the way a DC tracks its state: a current position moved by MoveTo and LineTo,
// and a current pen colour changed by pen selections.
Drawing DrawingOf(const vell::RecordingDC& dc)
{
    Drawing drawing;
    // Before any MoveTo the position is the origin, and before any pen is selected the colour is
    // 0.
    POINT position{0, 0};
    COLORREF colour = 0;
    for (const vell::DrawCall& call : dc.Calls()) {
        // Only pen selections recorded with four integers change the colour, read from the fourth.
        // Fonts and other objects leave the last pen colour in force.
        if (call.op == "SelectObject" && call.ints.size() == 4 && call.ints[0] == OBJ_PEN) {
            colour = static_cast<COLORREF>(call.ints[3]);
        } else if (call.op == "MoveTo") {
            position = {static_cast<LONG>(call.ints[0]), static_cast<LONG>(call.ints[1])};
        } else if (call.op == "LineTo") {
            const POINT to{static_cast<LONG>(call.ints[0]), static_cast<LONG>(call.ints[1])};
            // LineTo also moves the position, so a chain such as an arrowhead's two strokes shares
            // its middle point.
            drawing.lines.push_back({position.x, position.y, to.x, to.y, colour});
            position = to;
        } else if (call.op == "TextOut") {
            drawing.texts.push_back({static_cast<int>(call.ints[0]), static_cast<int>(call.ints[1]),
                                     call.texts[0].GetString()});
        }
    }
    return drawing;
}

// A colour unlike the default grid colours, so LinesIn can separate axis strokes from grid lines.
constexpr COLORREF kAxisColour = RGB(0, 0, 128);

class AxisTest : public ::testing::Test {
protected:
    // An axis over the plot (100, 50)-(500, 250), range [0, 10], with the display set-up's defaults.
    CGD_Axis& MakeAxis(CGD_Axis::Position position, double minimum = 0, double maximum = 10)
    {
        axis.SetPosition(position);
        axis.SetPlotRect(100, 50, 500, 250);
        axis.SetRange(minimum, maximum);
        axis.SetAxisColour(kAxisColour);
        return axis;
    }
    Drawing Scale()
    {
        // A fresh recorder for each call, so successive drawings never add up.
        vell::RecordingDC dc;
        axis.DrawScale(&dc, 0);
        return DrawingOf(dc);
    }
    Drawing CrossLine()
    {
        vell::RecordingDC dc;
        axis.DrawCrossLine(&dc, 0);
        return DrawingOf(dc);
    }

    // Declared before axis, so it is constructed first and destroyed last, and the pens exist for
    // the axis's whole life.
    CGD_PenManager::ViewReference pens;
    CGD_Axis axis;
};

TEST_F(AxisTest, MapsValuesToPixelsAndBack)
{
    struct Row {
        const char* name;
        CGD_Axis::Position position;
        int scaleType;
        CRect plot;
        double minimum, maximum;
        double value;
        int pixel;
    };
    // 400 pixels wide and 200 high. For example, the bottom axis over [0, 10] puts 5 at 100 +
    // 5/10·400 = 300. A left axis runs upward, so 100 of [0, 100] sits at the top, 50.
    const CRect wide(100, 50, 500, 250);
    // Logarithmic rows use 300 pixels for three decades, so 100 on [1, 1000] lies two thirds
    // along, at 200.
    const CRect logPlot(0, 0, 300, 100);
    const Row rows[] = {
        {"bottom middle", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 0, 10, 5, 300},
        {"bottom quarter", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 0, 10, 2.5, 200},
        {"decibel maps as linear", CGD_Axis::Top, CGD_Axis::kScaleDecibel, wide, 0, 10, 2.5, 200},
        {"left top end", CGD_Axis::Left, CGD_Axis::kScaleLinear, CRect(0, 50, 10, 250), 0, 100, 100, 50},
        {"left bottom end", CGD_Axis::Left, CGD_Axis::kScaleLinear, CRect(0, 50, 10, 250), 0, 100, 0, 250},
        {"log start", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, logPlot, 1, 1000, 1, 0},
        {"log end", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, logPlot, 1, 1000, 1000, 300},
        {"log decade", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, logPlot, 1, 1000, 100, 200},
        {"zero-width plot", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, CRect(70, 0, 70, 10), 0, 10, 5, 70},
        {"zero-height plot", CGD_Axis::Right, CGD_Axis::kScaleLinear, CRect(0, 30, 10, 30), 0, 10, 5, 30},
        {"unknown scale type", CGD_Axis::Bottom, 9, wide, 0, 10, 5, 0},
        // Far values stay far, instead of wrapping around 32 bits.
        {"huge value clamped", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 0, 10, 1e300, kLimit},
        {"huge negative clamped", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 0, 10, -1e300, -kLimit},
        {"vertical clamped", CGD_Axis::Left, CGD_Axis::kScaleLinear, wide, 0, 10, 1e300, -kLimit},
        {"deep zoom", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 1.9e14, 1.9e14 + 1e-2, 0, -kLimit},
        {"not a number", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 0, 10, kNaN, -kLimit},
        {"empty range", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, wide, 3, 3, 3, -kLimit},
        {"log of zero lies before the start", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, logPlot, 1, 1000, 0,
         -kLimit},
        {"log of zero below a vertical axis", CGD_Axis::Left, CGD_Axis::kScaleLogarithmic, logPlot, 1, 1000, 0,
         kLimit},
    };
    // Each row builds its own axis, so no setting carries over from the previous row.
    for (const Row& row : rows) {
        CGD_Axis mapped(row.position);
        mapped.SetPlotRect(row.plot);
        mapped.SetRange(row.minimum, row.maximum);
        mapped.SetScaleType(row.scaleType);
        EXPECT_EQ(mapped.ValueToPixel(row.value), row.pixel) << row.name;
    }

    CGD_Axis logAxis(CGD_Axis::Bottom);
    logAxis.SetPlotRect(logPlot);
    logAxis.SetRange(1, 1000);
    logAxis.SetScaleType(CGD_Axis::kScaleLogarithmic);
    // 10 is one decade of three, a third of 300 pixels.
    EXPECT_EQ(logAxis.ValueToPixel(10), 100);
    EXPECT_DOUBLE_EQ(logAxis.PixelToValue(200), 100);

    MakeAxis(CGD_Axis::Bottom);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(300), 5.0);
    MakeAxis(CGD_Axis::Left, 0, 100);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(50), 100.0);
    // With an empty range, PixelToValue returns the minimum for any pixel rather than dividing by
    // zero.
    axis.SetRange(4, 4);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(50), 4.0);
}

TEST_F(AxisTest, RangesResetRangesAndOwner)
{
    axis.SetScaleType(CGD_Axis::kScaleLogarithmic);
    // On a logarithmic axis the reset minimum is forced to 0.001 for a negative, zero or NaN
    // entry.
    for (const double minimum : {-5.0, 0.0, kNaN}) {
        axis.SetResetRange(minimum, 100);
        EXPECT_EQ(axis.GetResetMinimum(), 0.001) << minimum;
    }
    EXPECT_EQ(axis.GetResetMaximum(), 100);
    // The visible range has no such guard.
    axis.SetRange(-5, 100);
    EXPECT_EQ(axis.GetMinimum(), -5);
    axis.SetScaleType(CGD_Axis::kScaleLinear);
    axis.SetResetRange(-5, 100);
    EXPECT_EQ(axis.GetResetMinimum(), -5);

    // Equal ends are widened by one on each side, 3 becomes [2, 4], and CheckRange accepts the
    // result. Reversed ends are rejected and left as they are.
    axis.SetRange(3, 3);
    EXPECT_TRUE(axis.CheckRange());
    EXPECT_EQ(axis.GetMinimum(), 2);
    EXPECT_EQ(axis.GetMaximum(), 4);
    axis.SetRange(4, 3);
    EXPECT_FALSE(axis.CheckRange());
    EXPECT_EQ(axis.GetMinimum(), 4);

    // A null owner is refused.
    EXPECT_FALSE(axis.SetOwner(nullptr));
    // Colour setters return the previous colour, 0 on a fresh axis.
    EXPECT_EQ(axis.SetNumberColour(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(axis.SetNumberColour(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(axis.SetTitleColour(RGB(7, 8, 9)), 0u);
    EXPECT_EQ(axis.GetTitleColour(), RGB(7, 8, 9));
}

TEST_F(AxisTest, CountsAllowed)
{
    // By these cases, a major count of zero or more is accepted and a minor count must be at least
    // one.
    EXPECT_TRUE(CGD_Axis::AreCountsAllowed(5, 5));
    EXPECT_TRUE(CGD_Axis::AreCountsAllowed(0, 1));
    EXPECT_FALSE(CGD_Axis::AreCountsAllowed(-1, 5));
    EXPECT_FALSE(CGD_Axis::AreCountsAllowed(5, 0));
    EXPECT_FALSE(CGD_Axis::AreCountsAllowed(5, -3));
}

TEST_F(AxisTest, ArchiveRecordKeepsTheSavedFieldsInOrder)
{
    // Every saved field is set away from its default, so a field that is not written or read back
    // would show up as a mismatch.
    CGD_Axis saved(CGD_Axis::Right);
    saved.SetAutoRangeFlag(FALSE);
    saved.SetCrossPointVisible(FALSE);
    saved.SetMajorGrid(FALSE);
    saved.SetMinorGrid(TRUE);
    saved.SetAutoTicks(FALSE);
    saved.SetVisible(FALSE);
    saved.SetScaleType(CGD_Axis::kScaleLogarithmic);
    saved.SetRange(0.5, 5000);
    saved.SetResetRange(0.25, 4000);
    saved.SetAxisColour(RGB(10, 20, 30));
    saved.SetMajorCount(7);
    saved.SetMinorCount(10);
    saved.SetScaleFormat(kScaleFormatScientific);
    saved.SetPrefix("f=");
    saved.SetSuffix(" Hz");
    // Not saved:
    saved.SetTitleColour(RGB(1, 1, 1));
    saved.SetActive(TRUE);
    saved.SetCrossPixel(77);

    // The store archive lives in its own scope so that it is finished before the file is measured
    // and read again.
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        saved.Serialize(store);
    }
    // Six flags, four doubles, six integers and two strings with one length byte each.
    EXPECT_EQ(file.GetLength(), 6u * 4 + 4 * 8 + 6 * 4 + (1 + 2) + (1 + 3));

    file.SeekToBegin();
    CGD_Axis loaded;
    CArchive load(&file, CArchive::load);
    loaded.Serialize(load);
    EXPECT_EQ(loaded.GetAutoRangeFlag(), FALSE);
    EXPECT_EQ(loaded.IsCrossPointVisible(), FALSE);
    EXPECT_EQ(loaded.GetMajorGrid(), FALSE);
    EXPECT_EQ(loaded.GetMinorGrid(), TRUE);
    EXPECT_EQ(loaded.GetAutoTicks(), FALSE);
    EXPECT_EQ(loaded.IsVisible(), FALSE);
    EXPECT_EQ(loaded.GetMinimum(), 0.5);
    EXPECT_EQ(loaded.GetMaximum(), 5000);
    EXPECT_EQ(loaded.GetResetMinimum(), 0.25);
    EXPECT_EQ(loaded.GetResetMaximum(), 4000);
    EXPECT_EQ(loaded.GetAxisColour(), RGB(10, 20, 30));
    EXPECT_EQ(loaded.GetScaleType(), CGD_Axis::kScaleLogarithmic);
    EXPECT_EQ(loaded.GetMajorCount(), 7);
    EXPECT_EQ(loaded.GetMinorCount(), 10);
    EXPECT_EQ(loaded.GetPosition(), CGD_Axis::Right);
    EXPECT_EQ(loaded.GetScaleFormat(), kScaleFormatScientific);
    EXPECT_EQ(std::string(loaded.GetPrefix().GetString()), "f=");
    EXPECT_EQ(std::string(loaded.GetSuffix().GetString()), " Hz");
    // Unsaved fields come back as a fresh axis has them: title colour 0, inactive, cross pixel 0.
    EXPECT_EQ(loaded.GetTitleColour(), 0u);
    EXPECT_EQ(loaded.IsActive(), FALSE);
    EXPECT_EQ(loaded.GetCrossPixel(), 0);
    EXPECT_TRUE(loaded.IsKindOf(RUNTIME_CLASS(CGD_Axis)));
    // The class's archive schema number, checked so that a change to the record layout must also
    // change it.
    EXPECT_EQ(RUNTIME_CLASS(CGD_Axis)->m_wSchema, 1u);
}

// A state from elsewhere may carry any position: such an axis reads back and draws nothing.
TEST_F(AxisTest, UnknownStoredPositionDrawsNothing)
{
    // A record written by hand in the saved order: six flags, four doubles, six integers and two
    // empty strings. The fifth integer, 7, becomes the position, as the read-back check shows.
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        for (int flag = 0; flag < 6; ++flag)
            store << LONG{1};
        store << 10.0 << 0.0 << 10.0 << 0.0;
        store << DWORD{0} << LONG{0} << LONG{5} << LONG{5} << LONG{7} << LONG{0};
        store << CString() << CString();
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    axis.Serialize(load);
    EXPECT_EQ(static_cast<int>(axis.GetPosition()), 7);
    // Plot, active flag and cross pixel are set as for a drawable axis, so an empty drawing can
    // only come from the unknown position.
    axis.SetPlotRect(100, 50, 500, 250);
    axis.SetActive(TRUE);
    axis.SetCrossPixel(150);
    EXPECT_TRUE(Scale().lines.empty());
    EXPECT_TRUE(Scale().texts.empty());
    EXPECT_TRUE(CrossLine().lines.empty());
}

TEST_F(AxisTest, SharedLabelFontsSetTheMargin)
{
    // Defaults: both fonts give 11-pixel characters and the margin is 30. Raising the scale height
    // by 3, from 11 to 14, raises the margin by the same 3.
    EXPECT_EQ(CGD_Axis::GetScaleCharHeight(), 11);
    EXPECT_EQ(CGD_Axis::GetTitleCharHeight(), 11);
    EXPECT_EQ(CGD_Axis::GetAxisMargin(), 30);

    LOGFONT original{};
    CGD_Axis::GetScaleFont(&original);
    LOGFONT larger = original;
    // A negative LOGFONT height asks for a character height of 14 pixels, which GetScaleCharHeight
    // then reports.
    larger.lfHeight = -14;
    CGD_Axis::SetScaleFont(&larger);
    EXPECT_EQ(CGD_Axis::GetScaleCharHeight(), 14);
    EXPECT_EQ(CGD_Axis::GetAxisMargin(), 33);
    // The top axis's numbers move up with the larger font: h1 + 6 above the line.
    MakeAxis(CGD_Axis::Top);
    // With 14-pixel numbers the first top number sits at 50 − 14 − 6 = 30.
    EXPECT_EQ(Scale().texts.front(), (Text{100, 50 - 14 - 6, "0"}));
    // The fonts are shared by every axis, so the original must be put back or later tests would
    // see the larger margin.
    CGD_Axis::SetScaleFont(&original);
    EXPECT_EQ(CGD_Axis::GetAxisMargin(), 30);
}

TEST_F(AxisTest, NumbersAndTitleSitBesideTheirLine)
{
    struct Row {
        const char* name;
        CGD_Axis::Position position;
        BOOL autoTicks;
        Text firstNumber;
        Text title;
    };
    // Plot (100, 50)-(500, 250), range [0, 10]: ticks every 2, the first at the plot's start.
    const Row rows[] = {
        {"bottom", CGD_Axis::Bottom, TRUE, {100, 256, "0"}, {300, 250 + 11 + 8, ""}},
        {"bottom, fixed divisions", CGD_Axis::Bottom, FALSE, {180, 256, "2"}, {300, 269, ""}},
        {"top", CGD_Axis::Top, TRUE, {100, 50 - 11 - 6, "0"}, {300, 50 - 11 - 11 - 8, ""}},
        {"top, fixed divisions", CGD_Axis::Top, FALSE, {180, 33, "2"}, {300, 20, ""}},
        // Turned: the left numbers' baseline 6 pixels off the line, a face's ascent (here 9 of the
        // 11 pixels) from their top; the lowest number lifted by half its width (3) to end at the
        // plot's bottom.
        {"left", CGD_Axis::Left, TRUE, {100 - 9 - 6, 250 - 3, "0"}, {100 - 11 - 11 - 8, 150, ""}},
        {"right", CGD_Axis::Right, TRUE, {500 + 6, 250 - 3, "0"}, {500 + 11 + 8, 150, ""}},
    };
    // MakeAxis leaves the auto-tick flag from the previous row, so every row sets it explicitly.
    for (const Row& row : rows) {
        MakeAxis(row.position);
        axis.SetAutoTicks(row.autoTicks);
        const Drawing drawing = Scale();
        // ASSERT stops the row before front() and back() could be called on too short a list.
        ASSERT_GE(drawing.texts.size(), 2u) << row.name;
        EXPECT_EQ(drawing.texts.front(), row.firstNumber) << row.name;
        EXPECT_EQ(drawing.texts.back(), row.title) << row.name;
    }

    MakeAxis(CGD_Axis::Bottom);
    axis.SetAutoTicks(TRUE);
    EXPECT_EQ(Scale().Strings(), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", ""}));
}

TEST_F(AxisTest, AutomaticTicksWithGridOnlyWhileActive)
{
    // Range [0, 4] in four divisions puts ticks every 100 pixels from 100 to 500. Each tick runs 4
    // pixels to either side of the line at 250, from 246 to 254.
    MakeAxis(CGD_Axis::Bottom, 0, 4);
    axis.SetMajorCount(4);
    axis.SetMinorCount(2);
    axis.SetMinorGrid(FALSE);
    const std::vector<Line> ticks{
        {100, 246, 100, 254, kAxisColour}, {200, 246, 200, 254, kAxisColour}, {300, 246, 300, 254, kAxisColour},
        {400, 246, 400, 254, kAxisColour}, {500, 246, 500, 254, kAxisColour}};
    // While inactive, the drawing is exactly the axis line followed by the five ticks: no grid and
    // no minor marks, as the minor grid is off.
    std::vector<Line> expected{{100, 250, 500, 250, kAxisColour}};
    expected.insert(expected.end(), ticks.begin(), ticks.end());
    EXPECT_EQ(Scale().lines, expected);

    axis.SetActive(TRUE);
    const Drawing active = Scale();
    // Each major grid line twice: once under and once over the minor lines of its tick.
    const Line grid{300, 254, 300, 50, CGD_Axis::kDefaultMajorGridColour};
    EXPECT_EQ(std::count(active.lines.begin(), active.lines.end(), grid), 2);
    // Five ticks, each grid line drawn twice, gives 10, and no minor grid while the minor flag is
    // off.
    EXPECT_EQ(active.LinesIn(CGD_Axis::kDefaultMajorGridColour).size(), 10u);
    EXPECT_EQ(active.LinesIn(CGD_Axis::kDefaultMinorGridColour).size(), 0u);

    axis.SetMinorGrid(TRUE);
    const Drawing minor = Scale();
    // Minor values t - s + k·s/2, k = 1…3, of each tick, where they fall inside the plot.
    EXPECT_EQ(minor.LinesIn(CGD_Axis::kDefaultMinorGridColour).size(), 2u + 3 + 3 + 3 + 2);
    // Value 0.5 (pixel 150) comes from tick 0 with k = 3 and again from tick 1 with k = 1, so its
    // 2-pixel minor mark appears twice.
    EXPECT_EQ(std::count(minor.lines.begin(), minor.lines.end(), Line{150, 248, 150, 252, kAxisColour}), 2);
}

TEST_F(AxisTest, FixedDivisionsEndInAnArrowhead)
{
    MakeAxis(CGD_Axis::Bottom);
    axis.SetAutoTicks(FALSE);
    axis.SetMinorGrid(FALSE);
    const Drawing drawing = Scale();
    // With the default count, fixed divisions step 80 pixels. Ticks stand at the four inner
    // divisions only, and the end at 500 is drawn as an arrowhead of two strokes meeting at the
    // tip.
    EXPECT_EQ(drawing.lines, (std::vector<Line>{{100, 250, 500, 250, kAxisColour},
                                                {180, 246, 180, 254, kAxisColour},
                                                {260, 246, 260, 254, kAxisColour},
                                                {340, 246, 340, 254, kAxisColour},
                                                {420, 246, 420, 254, kAxisColour},
                                                {492, 246, 500, 250, kAxisColour},
                                                {500, 250, 491, 255, kAxisColour}}));
    // Numbers only at inner ticks: nothing at 0, nothing under the arrowhead at 10.
    EXPECT_EQ(drawing.Strings(), (std::vector<std::string>{"2", "4", "6", "8", ""}));

    MakeAxis(CGD_Axis::Left);
    const std::vector<Line> lines = Scale().lines;
    ASSERT_GE(lines.size(), 2u);
    // A vertical axis ends its arrowhead at the plot's top, (100, 50).
    EXPECT_EQ(lines[lines.size() - 2], (Line{96, 58, 100, 50, kAxisColour}));
    EXPECT_EQ(lines.back(), (Line{100, 50, 105, 59, kAxisColour}));

    // Minor marks in every division but the arrowhead's last; minor grid lines without the major flag.
    MakeAxis(CGD_Axis::Bottom);
    axis.SetMinorGrid(TRUE);
    axis.SetMinorCount(2);
    axis.SetMajorGrid(FALSE);
    axis.SetActive(TRUE);
    const Drawing minor = Scale();
    EXPECT_EQ(minor.LinesIn(CGD_Axis::kDefaultMinorGridColour).size(), 5u);
    EXPECT_EQ(minor.LinesIn(CGD_Axis::kDefaultMajorGridColour).size(), 0u);
    // No minor mark at the arrowhead's tip, while the last inner major tick at 420 still gets one.
    EXPECT_EQ(std::count(minor.lines.begin(), minor.lines.end(), Line{500, 248, 500, 252, kAxisColour}), 0);
    EXPECT_EQ(std::count(minor.lines.begin(), minor.lines.end(), Line{420, 248, 420, 252, kAxisColour}), 1);
}

// Typed ends near the largest double, whose span overflows: the axis still maps, numbers and divides
// the range it holds.
TEST_F(AxisTest, RangesWiderThanADoubleHoldsStillMapNumberAndDivide)
{
    struct Row {
        const char* name;
        double minimum, maximum;
        double middle; // the value half way along
    };
    // In each row maximum − minimum is either very large or, in the last two rows, overflows to
    // infinity, yet the mapping must still put the ends at 100 and 500.
    const Row rows[] = {
        {"largest maximum", 0.0, 1e308, 5e307},
        {"largest minimum", -1e308, 10.0, -5e307},
        {"both", -1e308, 1e308, 0.0},
        {"the extremes", std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeAxis(CGD_Axis::Bottom, row.minimum, row.maximum);
        EXPECT_EQ(axis.ValueToPixel(row.minimum), 100);
        EXPECT_EQ(axis.ValueToPixel(row.maximum), 500);
        EXPECT_NEAR(axis.ValueToPixel(row.middle), 300, 1);
        // The tolerance scales with the larger end, a relative error of 1e-9.
        EXPECT_NEAR(axis.PixelToValue(300), row.middle, 1e-9 * std::max(-row.minimum, row.maximum));
        EXPECT_TRUE(std::isfinite(axis.PixelToValue(500)));
        EXPECT_NEAR(axis.PixelToValue(100), row.minimum, 1e-9 * std::max(-row.minimum, row.maximum));
        EXPECT_NEAR(axis.PixelToValue(500), row.maximum, 1e-9 * std::max(-row.minimum, row.maximum));

        // Automatic ticks: round numbers, rising along the axis and all on it.
        axis.SetAutoTicks(TRUE);
        const Drawing automatic = Scale();
        ASSERT_GE(automatic.texts.size(), 3u);
        double previous = -std::numeric_limits<double>::infinity();
        for (const Text& text : automatic.texts) {
            // The empty title is not a number, so it is skipped.
            if (text.text.empty())
                continue;
            // Each label is parsed back and must be finite, strictly rising and inside the range.
            const double value = std::stod(text.text);
            EXPECT_TRUE(std::isfinite(value)) << text;
            EXPECT_GT(value, previous) << text;
            EXPECT_GE(value, row.minimum) << text;
            EXPECT_LE(value, row.maximum) << text;
            previous = value;
        }

        // Fixed divisions, the step of one division overflowing too: numbers between, the arrowhead
        // at the end, the minor mark half way.
        axis.SetAutoTicks(FALSE);
        axis.SetMinorGrid(TRUE);
        axis.SetMinorCount(2);
        for (const int count : {1, 4}) {
            SCOPED_TRACE(count);
            axis.SetMajorCount(count);
            const Drawing fixed = Scale();
            // Numbers stand at count − 1 inner divisions, plus the empty title: 1 text for one
            // division and 4 for four.
            EXPECT_EQ(fixed.texts.size(), static_cast<size_t>(count));
            EXPECT_EQ(std::count(fixed.lines.begin(), fixed.lines.end(), Line{492, 246, 500, 250, kAxisColour}), 1);
            EXPECT_TRUE(std::any_of(fixed.lines.begin(), fixed.lines.end(), [](const Line& l) {
                // Half way the mark may round to pixel 299 or 300. For one division it is the
                // minor mark, for four it is the middle major tick.
                return l.x1 == l.x2 && (l.x1 == 299 || l.x1 == 300) && l.y1 < 250 && l.y2 > 250;
            }));
        }
        // Puts back a fresh axis's major count, since MakeAxis does not reset it and the next
        // row's automatic ticks would otherwise use 4.
        axis.SetMajorCount(CGD_Axis().GetMajorCount());
    }
}

TEST_F(AxisTest, LogarithmicNumbersAtDecadesOnly)
{
    MakeAxis(CGD_Axis::Bottom, 1, 1000);
    axis.SetPlotRect(0, 0, 300, 100);
    axis.SetScaleType(CGD_Axis::kScaleLogarithmic);
    axis.SetMinorCount(10);
    axis.SetActive(TRUE);
    const Drawing drawing = Scale();
    // Numbers only at the decades 10, 100 and 1000. The minimum, 1, is not labelled.
    EXPECT_EQ(drawing.Strings(), (std::vector<std::string>{"10", "100", "1000", ""}));
    // Ticks at 2…9 × 10^e and the decades, none at the minimum itself.
    EXPECT_EQ(drawing.LinesIn(kAxisColour).size(), 1u + 8 + 9 + 9 + 1);
    EXPECT_EQ(drawing.LinesIn(CGD_Axis::kDefaultMajorGridColour).size(), 3u);
    // Major grid at the three decades, minor grid at the 8 values 2…9 within each decade.
    EXPECT_EQ(drawing.LinesIn(CGD_Axis::kDefaultMinorGridColour).size(), 8u + 8 + 8);

    // Another subdivision labels the first tick of each later decade with its own value.
    axis.SetMinorCount(5);
    EXPECT_EQ(Scale().Strings(), (std::vector<std::string>{"20", "200", ""}));
}

TEST_F(AxisTest, AxesThatCannotBeWalkedDrawLineAndTitleOnly)
{
    struct Row {
        const char* name;
        int scaleType;
        BOOL autoTicks;
        double minimum, maximum;
        int majorCount, minorCount;
    };
    // Each row's range, scale type or counts leave no steps to take, so only the axis line, the
    // empty title and the bare inner line may appear.
    const Row rows[] = {
        {"log through zero", CGD_Axis::kScaleLogarithmic, TRUE, -2, 2, 5, 5},
        {"log from zero", CGD_Axis::kScaleLogarithmic, TRUE, 0, 100, 5, 10},
        {"log without subdivision", CGD_Axis::kScaleLogarithmic, TRUE, 1, 100, 5, 0},
        {"log negative subdivision", CGD_Axis::kScaleLogarithmic, TRUE, 1, 100, 5, -4},
        {"log to infinity", CGD_Axis::kScaleLogarithmic, TRUE, 1, kInf, 5, 10},
        {"negative divisions", CGD_Axis::kScaleLinear, TRUE, 0, 10, -3, 5},
        {"negative fixed divisions", CGD_Axis::kScaleLinear, FALSE, 0, 10, -3, 5},
        {"negative divisions on a log axis", CGD_Axis::kScaleLogarithmic, TRUE, 1, 100, -1, 10},
    };
    for (const Row& row : rows) {
        MakeAxis(CGD_Axis::Bottom, row.minimum, row.maximum);
        axis.SetScaleType(row.scaleType);
        axis.SetAutoTicks(row.autoTicks);
        axis.SetMajorCount(row.majorCount);
        axis.SetMinorCount(row.minorCount);
        axis.SetActive(TRUE);
        axis.SetCrossPixel(150);
        const Drawing scale = Scale();
        EXPECT_EQ(scale.lines, (std::vector<Line>{{100, 250, 500, 250, kAxisColour}})) << row.name;
        EXPECT_EQ(scale.texts, (std::vector<Text>{{300, 269, ""}})) << row.name;
        // The inner line spans the plot at the cross pixel, with no marks.
        EXPECT_EQ(CrossLine().lines, (std::vector<Line>{{100, 150, 500, 150, kAxisColour}})) << row.name;
    }
    // No divisions at all is a valid request: the tick rule takes the range in seven.
    MakeAxis(CGD_Axis::Bottom);
    axis.SetScaleType(CGD_Axis::kScaleLinear);
    // Unlike the negative counts above, zero divisions pass AreCountsAllowed and draw numbers.
    axis.SetMajorCount(0);
    axis.SetMinorCount(5);
    EXPECT_EQ(Scale().Strings(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", ""}));
}

TEST_F(AxisTest, InnerLineOnlyWhileActiveAndStrictlyInside)
{
    struct Row {
        const char* name;
        CGD_Axis::Position position;
        BOOL active;
        BOOL crossPointVisible;
        int cross;
        bool drawn;
    };
    // The cross pixel must lie strictly between the plot's edges along the other direction: 50 and
    // 250 for horizontal axes, 100 and 500 for vertical ones. 249 is inside, both edges are not.
    const Row rows[] = {
        {"inside", CGD_Axis::Bottom, TRUE, TRUE, 150, true},
        {"inactive", CGD_Axis::Bottom, FALSE, TRUE, 150, false},
        {"cross point hidden", CGD_Axis::Bottom, TRUE, FALSE, 150, false},
        {"on the top edge", CGD_Axis::Bottom, TRUE, TRUE, 50, false},
        {"on the bottom edge", CGD_Axis::Bottom, TRUE, TRUE, 250, false},
        {"just inside", CGD_Axis::Top, TRUE, TRUE, 249, true},
        {"y axis inside", CGD_Axis::Left, TRUE, TRUE, 300, true},
        {"y axis on the right edge", CGD_Axis::Left, TRUE, TRUE, 500, false},
        {"y axis beyond the left edge", CGD_Axis::Right, TRUE, TRUE, 20, false},
    };
    for (const Row& row : rows) {
        MakeAxis(row.position);
        axis.SetActive(row.active);
        axis.SetCrossPointVisible(row.crossPointVisible);
        axis.SetCrossPixel(row.cross);
        const Drawing drawing = CrossLine();
        EXPECT_EQ(!drawing.lines.empty(), row.drawn) << row.name;
        EXPECT_TRUE(drawing.texts.empty()) << row.name;
        EXPECT_TRUE(drawing.LinesIn(CGD_Axis::kDefaultMajorGridColour).empty()) << row.name;
    }

    MakeAxis(CGD_Axis::Bottom, 0, 4);
    axis.SetActive(TRUE);
    axis.SetCrossPointVisible(TRUE);
    axis.SetCrossPixel(150);
    axis.SetMajorCount(4);
    axis.SetMinorCount(2);
    const Drawing marks = CrossLine();
    EXPECT_EQ(marks.lines.front(), (Line{100, 150, 500, 150, kAxisColour}));
    // On [0, 4], pixel 250 is value 1.5, reached as a minor value of both tick 1 and tick 2, so
    // its 2-pixel mark around the cross line at 150 appears twice.
    EXPECT_EQ(std::count(marks.lines.begin(), marks.lines.end(), Line{250, 148, 250, 152, kAxisColour}), 2);

    // A logarithmic inner line marks every tick of the decade walk 4 pixels to each side, no numbers.
    axis.SetRange(1, 1000);
    axis.SetScaleType(CGD_Axis::kScaleLogarithmic);
    axis.SetMinorCount(10);
    const Drawing decades = CrossLine();
    // The same 1 + 8 + 9 + 9 + 1 count as the scale's logarithmic ticks: the line, then one mark
    // per tick.
    EXPECT_EQ(decades.lines.size(), 1u + 8 + 9 + 9 + 1);
    EXPECT_EQ(decades.lines.back(), (Line{500, 146, 500, 154, kAxisColour}));
    EXPECT_TRUE(decades.texts.empty());

    // Hiding the axis removes both the scale and the inner line.
    axis.SetVisible(FALSE);
    EXPECT_TRUE(CrossLine().lines.empty());
    EXPECT_TRUE(Scale().lines.empty());
    EXPECT_TRUE(Scale().texts.empty());
}

TEST_F(AxisTest, ScaleDrawnAgainFollowsEveryChangeSinceTheLastDrawing)
{
    // The axis under test has drawn its scale and inner line before each change; an axis made
    // afresh with the same changes never has, and both must draw the same.
    const auto setUp = [](CGD_Axis& axis) {
        axis.SetPosition(CGD_Axis::Bottom);
        axis.SetPlotRect(100, 50, 500, 250);
        axis.SetRange(0, 10);
        axis.SetAxisColour(kAxisColour);
        axis.SetActive(TRUE);
        axis.SetCrossPixel(150);
    };
    using Change = void (*)(CGD_Axis&);
    // Changes are cumulative: after step n the fresh axis replays changes 0…n. NaN is followed by
    // a valid range, to show the axis recovers once the range is usable again.
    const std::pair<const char*, Change> changes[] = {
        {"range", [](CGD_Axis& axis) { axis.SetRange(-3, 7); }},
        {"prefix", [](CGD_Axis& axis) { axis.SetPrefix("$"); }},
        {"suffix", [](CGD_Axis& axis) { axis.SetSuffix(" V"); }},
        {"number format", [](CGD_Axis& axis) { axis.SetScaleFormat(kScaleFormatExponential); }},
        {"plot", [](CGD_Axis& axis) { axis.SetPlotRect(120, 60, 380, 240); }},
        {"major count", [](CGD_Axis& axis) { axis.SetMajorCount(3); }},
        {"minor count", [](CGD_Axis& axis) { axis.SetMinorCount(3); }},
        {"position", [](CGD_Axis& axis) { axis.SetPosition(CGD_Axis::Left); }},
        {"range not a number", [](CGD_Axis& axis) { axis.SetRange(kNaN, 7); }},
        {"range again", [](CGD_Axis& axis) { axis.SetRange(1, 2); }},
    };
    const auto drawn = [](CGD_Axis& axis) {
        vell::RecordingDC dc;
        axis.DrawScale(&dc, 0);
        axis.DrawCrossLine(&dc, 0);
        return DrawingOf(dc);
    };
    setUp(axis);
    for (size_t done = 0; done < std::size(changes); ++done) {
        // Draws before the change, so the following draw is a redraw after a change.
        drawn(axis);
        changes[done].second(axis);
        CGD_Axis fresh;
        setUp(fresh);
        for (size_t i = 0; i <= done; ++i)
            changes[i].second(fresh);
        const Drawing expected = drawn(fresh);
        const Drawing again = drawn(axis);
        EXPECT_EQ(again.lines, expected.lines) << changes[done].first;
        EXPECT_EQ(again.texts, expected.texts) << changes[done].first;
    }
    // After every change: range [1, 2], exponential format with prefix "$" and suffix " V",
    // numbers at 1 and 2, then the empty title.
    EXPECT_EQ(drawn(axis).Strings(), (std::vector<std::string>{"$1.000e0 V", "$2.000e0 V", ""}));
}

// A count of any size, from a page, a method or a stored record, draws no more than one mark per
// pixel of the axis: the drawing stays small and quick, the count reads back as set, and a count past
// the axis's length in pixels draws just what that length draws.
TEST_F(AxisTest, CountsOfAnySizeDrawNoMoreThanTheAxisPixelsShow)
{
    struct Mode {
        const char* name;
        CGD_Axis::Position position;
        int scaleType;
        BOOL autoTicks;
        double minimum, maximum;
    };
    // The plot is 400 pixels wide and 200 high.
    const Mode modes[] = {
        {"automatic ticks", CGD_Axis::Bottom, CGD_Axis::kScaleLinear, TRUE, 0, 10},
        {"fixed divisions", CGD_Axis::Left, CGD_Axis::kScaleLinear, FALSE, 0, 10},
        {"logarithmic decades", CGD_Axis::Bottom, CGD_Axis::kScaleLogarithmic, TRUE, 1, 1000},
    };
    // Zero, one, a negative count, a large count and the largest int.
    const int counts[] = {0, 1, -1, 10'000'000, std::numeric_limits<int>::max()};
    for (const Mode& mode : modes) {
        // The axis length in pixels: the plot's width for a bottom axis, its height for a left
        // one.
        const int length = mode.position == CGD_Axis::Bottom ? 400 : 200;
        // Varies either the major or the minor count while the other stays at 5.
        for (const bool minorField : {false, true}) {
            const auto drawWith = [&](int count) {
                MakeAxis(mode.position, mode.minimum, mode.maximum);
                axis.SetScaleType(mode.scaleType);
                axis.SetAutoTicks(mode.autoTicks);
                axis.SetActive(TRUE);
                axis.SetMajorGrid(TRUE);
                axis.SetMinorGrid(TRUE);
                axis.SetCrossPixel(mode.position == CGD_Axis::Bottom ? 150 : 300);
                // MakeAxis keeps the shared axis, so every flag that matters is set again on each
                // draw.
                axis.SetMajorCount(minorField ? 5 : count);
                axis.SetMinorCount(minorField ? count : 5);
                Drawing drawing = Scale();
                const Drawing cross = CrossLine();
                drawing.lines.insert(drawing.lines.end(), cross.lines.begin(), cross.lines.end());
                return drawing;
            };
            // The drawing at exactly one count per pixel, the reference for every larger count.
            const Drawing atLength = drawWith(length);
            for (const int count : counts) {
                SCOPED_TRACE(std::string(mode.name) + (minorField ? ", minor " : ", major ") + std::to_string(count));
                const auto start = std::chrono::steady_clock::now();
                const Drawing drawing = drawWith(count);
                EXPECT_LT(std::chrono::steady_clock::now() - start, vell::test::Deadline(std::chrono::seconds(10)));
                // Tick marks, grid lines and cross marks: a few per pixel at most.
                EXPECT_LE(drawing.lines.size(), 8u * length + 100);
                EXPECT_LE(drawing.texts.size(), 3u * length + 10);

                // The count is kept as given, not clamped, both in memory and through the archive.
                EXPECT_EQ(minorField ? axis.GetMinorCount() : axis.GetMajorCount(), count);
                CMemFile file;
                {
                    CArchive store(&file, CArchive::store);
                    axis.Serialize(store);
                }
                file.SeekToBegin();
                CGD_Axis loaded;
                CArchive load(&file, CArchive::load);
                loaded.Serialize(load);
                EXPECT_EQ(minorField ? loaded.GetMinorCount() : loaded.GetMajorCount(), count);

                // Any count from the axis length upward draws exactly what the length draws.
                if (count >= length) {
                    EXPECT_EQ(drawing.lines, atLength.lines);
                    EXPECT_EQ(drawing.Strings(), atLength.Strings());
                }
                // Still a mark on (nearly, as values round to pixels) every pixel of the scale.
                if (mode.autoTicks && mode.scaleType == CGD_Axis::kScaleLinear && minorField && count >= length) {
                    std::set<int> marked;
                    for (const Line& line : drawing.lines)
                        if (line.y1 == 250 - 2 && line.y2 == 250 + 2)
                            marked.insert(line.x1);
                    EXPECT_GE(marked.size(), static_cast<std::size_t>(length) * 9 / 10);
                }
            }
        }
    }
}

} // namespace

} // namespace graph2d

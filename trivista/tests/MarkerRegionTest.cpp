// The marker and the region against the recording engine and host: their records byte for byte, what
// they draw in each view, which view pixels pick them and which cursor shows there, how a drag changes
// them, their info-window sections and their property dialogs.
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Region.h"
#include "trivista/CUID_MarkerPropertiesDlg.h"
#include "trivista/CUID_RegionPropertiesDlg.h"
#include "trivista/CUI_FontCache.h"
#include "trivista/SceneCursors.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/SceneFixture.h"

#include "platform/base/CMemFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/qt/testing/ModalDialogs.h"

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {
namespace {

using vell::test::Click;
using vell::test::WhileShown;

// Loads an object from a hand-built record. The memory file wraps the vector's bytes, which last
// for the whole call because the vector is taken by value, and the archive in load mode feeds them
// to Serialize.
void ReadRecord(CGD_Object& object, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// Copies the raw bytes of any value in memory order. The expected records built with it are
// compared byte for byte with what the object's Serialize writes.
void Append(std::vector<BYTE>& bytes, const void* data, std::size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Eight bytes of a double, the form in which the records hold coordinates.
void AppendDouble(std::vector<BYTE>& bytes, double value)
{
    Append(bytes, &value, sizeof value);
}

// Four bytes, used for colours, flags and the layer; 1 and 0 stand for TRUE and FALSE.
void AppendLong(std::vector<BYTE>& bytes, std::uint32_t value)
{
    Append(bytes, &value, sizeof value);
}

// A text is one length byte followed by its characters, with no terminator, so "Peak" takes five
// bytes and the empty text is the lone byte 0. Because the length is a single byte, the helper
// suits texts of at most 255 characters.
void AppendText(std::vector<BYTE>& bytes, const std::string& text)
{
    bytes.push_back(static_cast<BYTE>(text.size()));
    Append(bytes, text.data(), text.size());
}

// The three coordinates as one vector, so a single EXPECT_EQ compares and prints them all.
std::vector<double> Position(CGD_Object& object)
{
    return {object.GetX(), object.GetY(), object.GetZ()};
}

// Ten view pixels a data unit on both sides, y pointing down; a host point carries the surface
// value 7. The colour bar runs from row 50 to 250 at x 600 to 620; data reach 40 × 40 × 20.
class SceneObjectTest : public SceneFixture {
protected:
    SceneObjectTest()
    {
        // Data to view pixel multiplies by ten and rounds, so (10, 10) lands on pixel (100, 100).
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(std::lround(v.x * 10)), static_cast<LONG>(std::lround(v.y * 10))};
        };
        // The reverse mapping, with z fixed at 7 whatever the pixel.
        engine->side2D->toData = [](tagPOINT p) { return tagVertex{p.x / 10.0, p.y / 10.0, 7, 0}; };
        engine->side3D->toScreen = engine->side2D->toScreen;
        // The 3D side's nearest point keeps the first vertex's x and y and takes z from the pixel
        // row, so row 150 gives z 15; the 3D value drags rely on this.
        engine->side3D->nearest = [](tagPOINT p, tagVertex a, tagVertex) { return tagVertex{a.x, a.y, p.y / 10.0, 0}; };
        // The host's mapping matches the 2D side's, so pixel (300, 200) reads as (30, 20, 7).
        host.screenToData = [](int x, int y) { return tagVertex{x / 10.0, y / 10.0, 7, 0}; };
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{40, 40, 20, 0};
        // The 2D side reports the same range as the host; tests that flatten the data change both
        // in step.
        engine->side2D->range[0] = host.data[0];
        engine->side2D->range[1] = host.data[1];
        // Text draws are logged as well, so the expected logs include the DrawString2 calls.
        engine->side2D->logText = true;
        // Letters restart here, so the first marker in each test gets "A".
        ResetMarkerLetters();
    }

    // An object's own record, written alone.
    static std::vector<BYTE> RecordOf(CGD_Object& object)
    {
        // The archive's scope ends before the bytes are taken, so whatever it writes reaches the
        // file first.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            object.Serialize(ar);
        }
        return Bytes(file);
    }

    // The section's rows, title first, tabs shown as the info window shows them.
    std::vector<std::string> Rows(POSITION section) const
    {
        // The vector is empty once the section has been removed from the info window.
        std::vector<std::string> rows;
        for (const CString& row : info.Section(section))
            rows.emplace_back(row.GetString());
        return rows;
    }
};

class MarkerTest : public SceneObjectTest {
protected:
    MarkerTest()
    {
        // A fresh marker, owned through the manager, sits unplaced at the origin; the draw logs
        // below show its stock name "Marker" and its white colour.
        marker = new CGD_Marker;
        manager.AddObject(marker, FALSE);
    }

    // At (10, 10, 5): pixel (100, 100), value row 50 + 0.75 × 200 = 200.
    void Place(BOOL placed)
    {
        marker->SetPosition(10, 10, 5);
        // Without placing, the marker stays unplaced. Tests reset m_bPlaced before calling this,
        // so every row starts from the same state.
        if (placed)
            marker->FinishPlacement();
    }

    CGD_Marker* marker = nullptr;
};

TEST_F(MarkerTest, TheRecordHoldsPositionColourNameFlagsAndLetterByteForByte)
{
    // Every field gets a distinct value, so a missing or swapped field changes the bytes.
    marker->SetPosition(1.5, -2, 3);
    marker->m_Color = 0x00123456;
    marker->SetName("Peak");
    marker->m_bSelected = TRUE;
    marker->m_bDrawLines = FALSE;
    marker->SetLetter("C");
    marker->m_bPlaced = TRUE;
    // The record order is x, y, z, colour, name, selected flag, layer, draw-lines flag, letter,
    // placed flag. The layer 3 is not set by this test; it is the marker's own and reads back into
    // m_nLayer.
    std::vector<BYTE> expected;
    AppendDouble(expected, 1.5);
    AppendDouble(expected, -2);
    AppendDouble(expected, 3);
    AppendLong(expected, 0x00123456);
    AppendText(expected, "Peak");
    AppendLong(expected, 1);
    AppendLong(expected, 3);
    AppendLong(expected, 0);
    AppendText(expected, "C");
    AppendLong(expected, 1);
    EXPECT_EQ(RecordOf(*marker), expected);

    // A fresh marker is read from the expected bytes alone, so every value checked below comes
    // from the record.
    CGD_Marker loaded;
    ReadRecord(loaded, expected);
    EXPECT_EQ(Position(loaded), (std::vector<double>{1.5, -2, 3}));
    EXPECT_EQ(loaded.m_Color, 0x00123456u);
    EXPECT_EQ(loaded.GetName(), "Peak");
    EXPECT_TRUE(loaded.m_bSelected);
    EXPECT_EQ(loaded.m_nLayer, 3);
    EXPECT_FALSE(loaded.m_bDrawLines);
    EXPECT_EQ(loaded.m_strLetter, "C");
    EXPECT_TRUE(loaded.m_bPlaced);
}

TEST_F(MarkerTest, TooltipAndSectionReportThePosition)
{
    // Before any placement the position is zero and the letter is "A". The tooltip keeps the tab
    // that the section shows as three spaces.
    EXPECT_EQ(marker->GetToolTipText(), "Marker A:\n\tX(0.000000) Y(0.000000) Z(0.000000)\n");
    marker->SetInfoWindow(&info);
    const POSITION first = marker->m_InfoSection;
    EXPECT_EQ(Rows(first), (std::vector<std::string>{"Marker A:", "   X(0.000000) Y(0.000000) Z(0.000000)"}));

    // Moving does not rewrite the line; finishing does.
    marker->SetPosition(1, 2, 3);
    EXPECT_EQ(Rows(first)[1], "   X(0.000000) Y(0.000000) Z(0.000000)");
    marker->FinishPlacement();
    EXPECT_EQ(Rows(first)[1], "   X(1.000000) Y(2.000000) Z(3.000000)");

    // A second window call without removing gives a second section; only the newer one follows.
    marker->SetInfoWindow(&info);
    const POSITION second = marker->m_InfoSection;
    // Each SetInfoWindow call adds a section of its own.
    EXPECT_NE(second, first);
    marker->SetPosition(4, 5, 6);
    marker->UpdateInfoText();
    // The first section keeps the values it held when the second one was added.
    EXPECT_EQ(Rows(first)[1], "   X(1.000000) Y(2.000000) Z(3.000000)");
    EXPECT_EQ(Rows(second)[1], "   X(4.000000) Y(5.000000) Z(6.000000)");

    // Removal empties the newer section and clears the added flag.
    marker->RemoveFromInfoWindow();
    EXPECT_TRUE(Rows(second).empty());
    EXPECT_FALSE(marker->m_bSectionAdded);
}

TEST_F(MarkerTest, InA1DViewTheLineNamesTheAxesTheValuesStandFor)
{
    marker->SetInfoWindow(&info);
    marker->SetPosition(1, 2, 3);
    // A 10 × 1 grid, which the list makes its active set.
    DataObject data(10, 1);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(list.GetActive(), set);
    struct Row {
        int mode;
        const char* line;
    };
    // The third value is the set's and starts at 0.
    for (const Row& row : {Row{0, "   X(1.000000) Y(2.000000) Z(3.000000)"},
                           Row{2, "   X(1.000000) Z(2.000000) Y(0.000000)"},
                           Row{1, "   Y(1.000000) Z(2.000000) X(0.000000)"}}) {
        // Mode 0 shows the marker's own three values. Mode 2 names the second value Z and the
        // third Y; mode 1 names the first Y, the second Z and the third X. Both of these put 0 in
        // the third place instead of the marker's z 3.
        set->m_n1DMode = row.mode;
        marker->UpdateInfoText();
        EXPECT_EQ(Rows(marker->m_InfoSection)[1], row.line) << "mode " << row.mode;
    }
    // The set is removed before the fixture ends.
    list.RemoveAll();
}

TEST_F(MarkerTest, DrawsCrossLinesLetterAndTextIn2DAndLinesOrCircleIn3D)
{
    struct Row {
        const char* name;
        int view3D;
        BOOL placed;
        BOOL selected;
        BOOL lines;
        std::vector<std::string> calls;
    };
    // The stock text font is 12 high; the text's top-left is 5 pixels right of and 15 above the point.
    const std::vector<Row> rows = {
        {"2D", 0, TRUE, FALSE, TRUE,
         {"2D DrawLine (0,10)-(40,10) colour 16777215 clip 1", "2D DrawLine (10,0)-(10,40) colour 16777215 clip 1",
          "2D DrawLine (9.7,9.7)-(10.3,10.3) colour 16777215 clip 1",
          "2D DrawLine (9.7,10.3)-(10.3,9.7) colour 16777215 clip 1",
          "2D DrawString2 \"AMarker\" (10.5,8.5) colour 16777215 font 12 clip 1"}},
        {"2D selected without lines", 0, TRUE, TRUE, FALSE,
         {"2D DrawLine (9.7,9.7)-(10.3,10.3) colour 255 clip 1", "2D DrawLine (9.7,10.3)-(10.3,9.7) colour 255 clip 1",
          "2D DrawString2 \"AMarker\" (10.5,8.5) colour 255 font 12 clip 1"}},
        {"3D placed with lines", 1, TRUE, FALSE, TRUE,
         {"3D DrawLine (0,10,5)-(40,10,5) colour 16777215 clip 1", "3D DrawLine (10,0,5)-(10,40,5) colour 16777215 clip 1",
          "3D DrawLine (10,10,0)-(10,10,20) colour 16777215 clip 1",
          "3D DrawString \"Marker\" (10,10,5) colour 16777215 clip 0"}},
        {"3D placed without lines", 1, TRUE, FALSE, FALSE,
         {"3D DrawCircle (10,10,5) r 3 colour 16777215", "3D DrawString \"Marker\" (10,10,5) colour 16777215 clip 0"}},
        {"3D not placed: only the vertical", 1, FALSE, FALSE, TRUE,
         {"3D DrawLine (10,10,0)-(10,10,20) colour 16777215 clip 1",
          "3D DrawString \"Marker\" (10,10,5) colour 16777215 clip 0"}},
    };
    // The 3D side gets the host's range, so the 3D lines span 0 to 40 along x and y and 0 to 20
    // along z.
    engine->side3D->range[0] = host.data[0];
    engine->side3D->range[1] = host.data[1];
    for (const Row& row : rows) {
        // The reset makes FinishPlacement run from the unplaced state in each row. A row with
        // placed FALSE leaves the marker unplaced, which in 3D draws only the vertical line.
        marker->m_bPlaced = FALSE;
        Place(row.placed);
        host.view3D = row.view3D;
        marker->m_bSelected = row.selected;
        marker->m_bDrawLines = row.lines;
        log.clear();
        // In the 2D rows the cross arms reach 3 pixels each way, logged as 9.7 to 10.3 data units.
        // The letter and name are drawn as one text at pixel (105, 85), logged as (10.5, 8.5).
        // 16777215 is white and 255 the selected red.
        marker->Draw();
        EXPECT_EQ(log, row.calls) << row.name;
    }
}

TEST_F(MarkerTest, WithTheFontCacheTheTextIsDrawnRunByRunWithSubscriptsLower)
{
    // A local cache, so the marker's pointer to it is cleared at the end.
    CUI_FontCache cache;
    marker->m_pFontCache = &cache;
    // The markup in the name splits the text into runs: the letter with "V" in the normal font,
    // "out" in the small font, then "!" in the normal font again.
    marker->SetName("V\\\\SUBout\\\\NOR!");
    marker->m_bDrawLines = FALSE;
    Place(TRUE);
    // Each run measures 100 × 20 pixels, which is 10 data units across, so the runs start at 10.5,
    // 20.5 and 30.5.
    engine->side2D->textExtent = tagSIZE{100, 20};
    log.clear();
    marker->Draw();
    const auto height = [](HFONT font) { return Recording2D::FontHeight(vell::handles::HandleToLong(font)); };
    // Each run advances the text point by its width; the subscript sits 6 pixels lower.
    EXPECT_EQ(Matching(log, "2D DrawString2"),
              (std::vector<std::string>{
                  Format("2D DrawString2 \"AV\" (10.5,8.5) colour 16777215 font %g clip 1", height(cache.NormalFont(TRUE))),
                  Format("2D DrawString2 \"out\" (20.5,9.1) colour 16777215 font %g clip 1", height(cache.SmallFont(TRUE))),
                  Format("2D DrawString2 \"!\" (30.5,8.5) colour 16777215 font %g clip 1", height(cache.NormalFont(TRUE))),
              }));
    // After three runs the text point has moved from 105 to 105 + 3 × 100 = 405.
    EXPECT_EQ(marker->m_TextPoint.x, 405);
    marker->m_pFontCache = nullptr;
}

TEST_F(MarkerTest, TheIconIsBuiltOnceWithAnInfoWindowAndSitsRightOfTheBarAtTheValueHeight)
{
    // The icon needs the host's 2D view window. The black background shows up in the icon's corner
    // below.
    const HWND view = vell::CreateVirtualWindow(200, 100);
    host.view2D = view;
    host.background = RGB(0, 0, 0);
    marker->m_Color = RGB(0, 200, 0);
    Place(TRUE);
    log.clear();
    marker->Draw();
    // Without an info window no icon is drawn.
    EXPECT_EQ(Matching(log, "2D DrawBitmap2"), std::vector<std::string>{});

    marker->SetInfoWindow(&info);
    log.clear();
    marker->Draw();
    // Top-left at (bar right + 1, row 200 - 8).
    EXPECT_EQ(Matching(log, "2D DrawBitmap2"), std::vector<std::string>{"2D DrawBitmap2 (62.1,19.2) mode 0 bitmap 1 clip 0"});
    // The icon's device context stays on the marker after the draw.
    ASSERT_TRUE(marker->m_pIconDC);
    CDC* icon = marker->m_pIconDC.get();
    // The outer ring: light at the upper left, dark at the lower right; the corner keeps the background.
    const COLORREF upperLeft = icon->GetPixel(3, 3);
    const COLORREF lowerRight = icon->GetPixel(13, 13);
    // The marker is green, so red plus green measures how light each ring pixel is.
    EXPECT_GT(GetRValue(upperLeft) + GetGValue(upperLeft), GetRValue(lowerRight) + GetGValue(lowerRight));
    EXPECT_EQ(icon->GetPixel(0, 0), RGB(0, 0, 0));
    int green = 0;
    for (int x = 4; x < 12; ++x) {
        for (int y = 4; y < 12; ++y)
            green += icon->GetPixel(x, y) == RGB(0, 200, 0) ? 1 : 0;
    }
    EXPECT_GT(green, 3) << "the letter in the marker's colour";

    // A later colour change does not reach the icon, which is not built again.
    marker->m_Color = RGB(200, 0, 0);
    marker->Draw();
    // The icon is the same device context as before, not a rebuilt one.
    EXPECT_EQ(marker->m_pIconDC.get(), icon);
    marker->RemoveFromInfoWindow();
    // The virtual window is destroyed so it does not outlive the test.
    DestroyWindow(view);
}

TEST_F(MarkerTest, ShadeRunsFromLightAtTheUpperLeftToDarkAtTheLowerRight)
{
    const COLORREF white = RGB(255, 255, 255);
    struct Row {
        double angle;
        COLORREF colour;
    };
    // With y pointing down, −2.356 (about −3π/4) gives full white and 0.785 (about π/4) gives
    // black. Angles 0 and π fall between these, at 37 and 216.
    for (const Row& row : {Row{-2.356, RGB(255, 255, 255)}, Row{0.785, RGB(0, 0, 0)}, Row{0.0, RGB(37, 37, 37)},
                           Row{3.14159, RGB(216, 216, 216)}}) {
        EXPECT_EQ(CGD_Marker::ShadeColor(row.angle, white, 0), row.colour) << row.angle;
    }
}

TEST_F(MarkerTest, HitTestAndCursorFollowPointLinesAndIcon)
{
    Place(TRUE);
    struct Row {
        const char* name;
        int view3D;
        BOOL lines;
        int x;
        int y;
        int hit;
        UINT cursor;
    };
    // The point picks within 2 pixels and shows the all-directions cursor. A line picks within 2
    // pixels of its row or column, with the vertical cursor on the horizontal line and the
    // horizontal cursor on the vertical one. Being 3 pixels off misses. The icon band right of the
    // bar picks at (630, 191) but not at row 190, column 621 or column 641. In 3D, (96, 96) picks
    // with no cursor and (104, 100) misses, while the cursor shows at (102, 97).
    const std::vector<Row> rows = {
        {"point", 0, TRUE, 102, 98, 1, kCursorSizeAll},
        {"horizontal line", 0, TRUE, 300, 102, 1, kCursorSizeNS},
        {"vertical line", 0, TRUE, 98, 300, 1, kCursorSizeWE},
        {"three pixels off both", 0, TRUE, 103, 300, 0, 0},
        {"icon", 0, TRUE, 630, 191, 1, kCursorSizeNS},
        {"icon's top edge excluded", 0, TRUE, 630, 190, 0, 0},
        {"icon's left edge excluded", 0, TRUE, 621, 200, 0, 0},
        {"icon's right edge excluded", 0, TRUE, 641, 200, 0, 0},
        {"no lines: point", 0, FALSE, 100, 100, 1, kCursorSizeAll},
        {"no lines: horizontal", 0, FALSE, 300, 100, 0, 0},
        {"3D square's left and top", 1, TRUE, 96, 96, 1, 0},
        {"3D square's right excluded", 1, TRUE, 104, 100, 0, 0},
        {"3D cursor square", 1, TRUE, 102, 97, 1, kCursorSizeAll},
    };
    for (const Row& row : rows) {
        // Only the view and the lines flag change between rows; the position stays where Place put
        // it.
        host.view3D = row.view3D;
        marker->m_bDrawLines = row.lines;
        EXPECT_EQ(marker->HitTest(row.x, row.y), row.hit) << row.name;
        EXPECT_EQ(marker->GetCursor(row.x, row.y), row.cursor) << row.name;
    }
}

TEST_F(MarkerTest, TheHorizontalLineOfAMarkerAtTheBarCannotBePickedThoughItShowsTheCursor)
{
    // x 60 maps to pixel 600, the bar's left column.
    marker->SetPosition(60, 10, 5);
    EXPECT_EQ(marker->m_ScreenPoint.x, 600);
    // Row 100 is the horizontal line's own row, yet the pick fails while the cursor still shows.
    EXPECT_EQ(marker->HitTest(300, 100), 0);
    EXPECT_EQ(marker->GetCursor(300, 100), kCursorSizeNS);
}

TEST_F(MarkerTest, WithoutZExtentOrBarHeightThereIsNoIconNoIconHitAndNoValueDrag)
{
    const HWND view = vell::CreateVirtualWindow(200, 100);
    host.view2D = view;
    marker->SetInfoWindow(&info);
    // The marker is unplaced, so without an icon band the drag below would set z from the height.
    Place(FALSE);
    struct Row {
        const char* name;
        double maxZ;
        RECT bar;
    };
    for (const Row& row : {Row{"flat data", 0, {600, 50, 620, 250}}, Row{"flat bar", 20, {600, 50, 620, 50}}}) {
        // The host data and the 2D side's range are changed together. The first row leaves no z
        // extent; the second gives the bar zero height.
        host.data[1].z = row.maxZ;
        engine->side2D->range[1].z = row.maxZ;
        bar = row.bar;
        log.clear();
        marker->Draw();
        EXPECT_EQ(Matching(log, "2D DrawBitmap2"), std::vector<std::string>{}) << row.name;
        EXPECT_EQ(marker->HitTest(630, 50), 0) << row.name;
        EXPECT_EQ(marker->GetCursor(630, 50), 0u) << row.name;
        // A value drag from row 100 to row 150 on the unplaced marker leaves z at 5.
        marker->Move(100, 100, 100, 150, 1, FALSE);
        EXPECT_EQ(marker->GetZ(), 5.0) << row.name;
    }
    // The icon was never built in either row.
    EXPECT_FALSE(marker->m_pIconDC);
    marker->RemoveFromInfoWindow();
    DestroyWindow(view);
}

TEST_F(MarkerTest, AMarkerWithoutAValueKeepsItsIconFarOffTheBar)
{
    const HWND view = vell::CreateVirtualWindow(200, 100);
    host.view2D = view;
    marker->SetInfoWindow(&info);
    // kNoZValue as the marker's z.
    marker->SetPosition(10, 10, kNoZValue);
    log.clear();
    marker->Draw();
    // Ten million view rows above the bar, in data units of a tenth.
    EXPECT_EQ(Matching(log, "2D DrawBitmap2"), std::vector<std::string>{"2D DrawBitmap2 (62.1,-1e+07) mode 0 bitmap 1 clip 0"});
    // With the icon far above the bar, row 200 beside the bar picks nothing.
    EXPECT_EQ(marker->HitTest(630, 200), 0);
    EXPECT_EQ(marker->GetCursor(630, 200), 0u);
    marker->RemoveFromInfoWindow();
    DestroyWindow(view);
}

TEST_F(MarkerTest, DragsMoveThePointALineOrTheValue)
{
    struct Row {
        const char* name;
        int view3D;
        BOOL placed;
        UINT flags;
        int x0;
        int y0;
        int x;
        int y;
        std::vector<double> position;
    };
    // From (10, 10, 5) at pixel (100, 100); a host point is (x / 10, y / 10, 7).
    const std::vector<Row> rows = {
        {"on the point: x and y, z kept", 0, TRUE, 1, 101, 99, 300, 200, {30, 20, 5}},
        {"on the horizontal line: only y", 0, TRUE, 1, 150, 101, 300, 200, {10, 20, 5}},
        {"on the vertical line: only x", 0, TRUE, 1, 101, 150, 300, 200, {30, 10, 5}},
        {"nowhere: nothing", 0, TRUE, 1, 150, 150, 300, 200, {10, 10, 5}},
        {"right button alone: nothing", 0, TRUE, 2, 101, 99, 300, 200, {10, 10, 5}},
        {"value band: z by the height", 0, TRUE, 1, 625, 100, 630, 150, {10, 10, 10}},
        {"value band above the bar: the maximum", 0, TRUE, 1, 632, 60, 630, 10, {10, 10, 20}},
        {"value band below the bar: the minimum", 0, TRUE, 1, 623, 249, 630, 400, {10, 10, 0}},
        {"right of the band: a placed drag", 0, TRUE, 1, 633, 120, 630, 150, {10, 10, 5}},
        {"not placed: the value from anywhere", 0, FALSE, 1, 100, 100, 300, 150, {10, 10, 10}},
        {"3D left: x and y clamped, z kept", 1, TRUE, 0, 0, 0, 300, 500, {30, 40, 5}},
        {"3D right: z along the vertical", 1, TRUE, 2, 0, 0, 300, 150, {10, 10, 15}},
        {"3D right: z clamped", 1, TRUE, 2, 0, 0, 300, 900, {10, 10, 20}},
    };
    // Each row places the marker in the 2D view first, so its screen point is (100, 100), then
    // switches to the row's view.
    for (const Row& row : rows) {
        host.view3D = 0;
        marker->m_bPlaced = FALSE;
        Place(row.placed);
        host.view3D = row.view3D;
        // In the value band, row 150 gives 20 × (250 − 150) / 200 = 10. Row 10 lies above the bar
        // and clamps to 20; row 400 lies below and clamps to 0. At x 633 the drag counts as a
        // placed one, and it starts away from the point and lines, so nothing moves. In 3D the
        // left drag to (300, 500) reads y 50, clamped to 40. The right drag takes z from row 900
        // as 90, clamped to 20.
        marker->Move(row.x0, row.y0, row.x, row.y, row.flags, FALSE);
        EXPECT_EQ(Position(*marker), row.position) << row.name;
    }
}

TEST_F(MarkerTest, APlacedMarkerDoesNotFollowOutsideTheClippingRange)
{
    Place(TRUE);
    // Without the host's mapping the drag finds no data point, and the placed marker stays where
    // it is.
    host.screenToData = nullptr;
    marker->Move(100, 100, 300, 200, 1, FALSE);
    EXPECT_EQ(Position(*marker), (std::vector<double>{10, 10, 5}));
}

TEST_F(MarkerTest, PropertiesApplyOnlyWhenConfirmed)
{
    marker->SetInfoWindow(&info);
    Place(TRUE);
    // Shows the dialog modally and returns its result as TRUE or FALSE.
    const auto run = [this] { return static_cast<INT_PTR>(marker->Properties()); };
    EXPECT_EQ(WhileShown(run,
                         [](CDialog& d) {
                             d.SetDlgItemText(CUID_MarkerPropertiesDlg::IDC_X, "33");
                             Click(d, IDCANCEL);
                         }),
              FALSE);
    // Cancelling throws away the typed x.
    EXPECT_EQ(marker->GetX(), 10.0);

    EXPECT_EQ(WhileShown(run,
                         [](CDialog& d) {
                             EXPECT_EQ(vell::test::Text(d, CUID_MarkerPropertiesDlg::IDC_LABEL), "Marker");
                             d.SetDlgItemText(CUID_MarkerPropertiesDlg::IDC_X, "33");
                             d.SetDlgItemText(CUID_MarkerPropertiesDlg::IDC_LABEL, "Peak");
                             Click(d, IDOK);
                         }),
              TRUE);
    // OK applies the new x and the new name; y, z and the letter are kept.
    EXPECT_EQ(Position(*marker), (std::vector<double>{33, 10, 5}));
    EXPECT_EQ(marker->GetName(), "Peak");
    EXPECT_EQ(marker->m_strLetter, "A");
    EXPECT_EQ(Rows(marker->m_InfoSection),
              (std::vector<std::string>{"Marker A:", "   X(33.000000) Y(10.000000) Z(5.000000)"}));
    // The screen point is recomputed: 33 × 10 = 330.
    EXPECT_EQ(marker->m_ScreenPoint.x, 330);
    marker->RemoveFromInfoWindow();
}

class RegionTest : public SceneObjectTest {
protected:
    RegionTest()
    {
        // The 3D side gets the host's range, which bounds the 3D drags below.
        engine->side3D->range[0] = host.data[0];
        engine->side3D->range[1] = host.data[1];
        region = new CGD_Region;
        manager.AddObject(region, FALSE);
    }

    // Corners (10, 10, 2) and (30, 20, 7): screen rectangle (99, 99)-(301, 201), colour-bar rows 230
    // for z1 and 180 for z2.
    void Place()
    {
        region->m_x = 10;
        region->m_y = 10;
        region->m_z = 2;
        region->m_x2 = 30;
        region->m_y2 = 20;
        region->m_z2 = 7;
        // FinishPlacement orders the corners and computes the screen rectangle. With events on it
        // also fires FireDataSelect, as the event test shows.
        region->FinishPlacement();
    }

    std::vector<double> Corners() const
    {
        return {region->m_x, region->m_y, region->m_z, region->m_x2, region->m_y2, region->m_z2};
    }

    CGD_Region* region = nullptr;
};

TEST_F(RegionTest, TheRecordHoldsCornersNameFlagsAndColourButNotStyleSpacingOrEventFlag)
{
    region->m_x = 1;
    region->m_y = 2;
    region->m_z = 3;
    region->m_x2 = 4;
    region->m_y2 = 5;
    region->m_z2 = 6;
    region->m_bSelected = TRUE;
    region->m_Color = 0x00ABCDEF;
    region->m_bPlaced = TRUE;
    region->m_nStyle = 3;
    region->m_nSpacing = 7;
    region->m_bEventEnabled = FALSE;
    // The record order is x, y, z, name (here empty, so the lone byte 0), selected flag, layer 2,
    // colour, x2, y2, z2, placed flag.
    std::vector<BYTE> expected;
    for (double value : {1.0, 2.0, 3.0})
        AppendDouble(expected, value);
    AppendText(expected, "");
    AppendLong(expected, 1);
    AppendLong(expected, 2);
    AppendLong(expected, 0x00ABCDEF);
    for (double value : {4.0, 5.0, 6.0})
        AppendDouble(expected, value);
    AppendLong(expected, 1);
    EXPECT_EQ(RecordOf(*region), expected);

    CGD_Region loaded;
    ReadRecord(loaded, expected);
    EXPECT_EQ((std::vector<double>{loaded.m_x, loaded.m_y, loaded.m_z, loaded.m_x2, loaded.m_y2, loaded.m_z2}),
              (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loaded.m_Color, 0x00ABCDEFu);
    EXPECT_EQ(loaded.m_nLayer, 2);
    EXPECT_TRUE(loaded.m_bSelected);
    EXPECT_TRUE(loaded.m_bPlaced);
    // The record lacks style, spacing and the event flag, so these come back as a fresh region's
    // 0, 2 and TRUE.
    EXPECT_EQ(loaded.m_nStyle, 0);
    EXPECT_EQ(loaded.m_nSpacing, 2);
    EXPECT_TRUE(loaded.m_bEventEnabled);
}

TEST_F(RegionTest, TheSectionFirstShowsADashAndAfterEveryUpdateACommaBetweenTheValues)
{
    region->m_x = 1;
    region->m_x2 = 2;
    region->SetInfoWindow(&info);
    EXPECT_EQ(Rows(region->m_InfoSection),
              (std::vector<std::string>{"Region:", "   X(1.000000 - 2.000000)", "   Y(0.000000 - 0.000000)",
                                        "   Z(0.000000 - 0.000000)"}));
    // After the update the separator is " , ", while the tooltip puts a bare comma between the
    // values.
    region->UpdateInfoText();
    EXPECT_EQ(Rows(region->m_InfoSection)[1], "   X(1.000000 , 2.000000)");
    EXPECT_EQ(region->GetToolTipText(), "Region:\n\tX(1.000000,2.000000)\n\tY(0.000000,0.000000)\n\tZ(0.000000,0.000000)\n");

    // A zoom box keeps no window and adds no section.
    const INT_PTR rows = info.Entries().GetCount();
    // The constructor argument 1 makes a zoom box.
    CGD_Region zoom(1);
    zoom.SetInfoWindow(&info);
    EXPECT_EQ(zoom.m_pInfoWnd, nullptr);
    EXPECT_EQ(info.Entries().GetCount(), rows);
    region->RemoveFromInfoWindow();
    // Removal drops four rows: the title and one row per axis.
    EXPECT_EQ(info.Entries().GetCount(), rows - 4);
}

TEST_F(RegionTest, DrawsTheFilledBoxAndItsZMarkIn2DAndTwelveEdgesIn3D)
{
    // The bar from row 15 to 265 over data z 0 to 10: z 2 at row 215, z 7 at row 90.
    bar = RECT{600, 15, 620, 265};
    // Only the top of the z range changes, to match the bar rows computed above.
    engine->side2D->range[1].z = 10;
    region->m_x = 1;
    region->m_y = 1;
    region->m_z = 2;
    region->m_x2 = 3;
    region->m_y2 = 2;
    region->m_z2 = 7;
    region->m_Color = 100;
    log.clear();
    region->Draw();
    // First comes the fill in data units. Then the mark, in pixels divided by ten: a strip from
    // column 622 to 624 between rows 215 and 90, a line at column 626, and ticks from 622 to 632
    // at both rows. The fill clips and the mark does not.
    EXPECT_EQ(log, (Log{"2D DrawFilledRect (1,1)-(3,2) style 0 spacing 2 colour 100 clip 1",
                        "2D DrawFilledRect (62.2,21.5)-(62.4,9) style 1 spacing 2 colour 100 clip 0",
                        "2D DrawLine (62.6,21.5)-(62.6,9) colour 100 clip 0",
                        "2D DrawLine (62.2,21.5)-(63.2,21.5) colour 100 clip 0",
                        "2D DrawLine (62.2,9)-(63.2,9) colour 100 clip 0"}));

    // A selected zoom box fills with style 2, spacing 6 and colour 255, and draws no mark.
    region->m_bZoomFrame = TRUE;
    region->m_bSelected = TRUE;
    log.clear();
    region->Draw();
    EXPECT_EQ(log, Log{"2D DrawFilledRect (1,1)-(3,2) style 2 spacing 6 colour 255 clip 1"});

    // In 3D the twelve edges of the box are drawn, still in the selected colour.
    host.view3D = 1;
    log.clear();
    region->Draw();
    const std::vector<std::string> edges = {
        "(1,1,2)-(3,1,2)", "(1,1,2)-(1,2,2)", "(1,1,2)-(1,1,7)", "(1,1,7)-(3,1,7)", "(1,1,7)-(1,2,7)", "(1,2,2)-(1,2,7)",
        "(1,2,2)-(3,2,2)", "(3,1,2)-(3,2,2)", "(3,1,2)-(3,1,7)", "(1,2,7)-(3,2,7)", "(3,1,7)-(3,2,7)", "(3,2,2)-(3,2,7)",
    };
    Log expected;
    for (const std::string& edge : edges)
        expected.push_back("3D DrawLine " + edge + " colour 255 clip 0");
    EXPECT_EQ(log, expected);
}

TEST_F(RegionTest, CornersAreOrderedOnlyOncePlaced)
{
    region->m_x = 3;
    region->m_x2 = 1;
    region->m_y = 5;
    region->m_y2 = 4;
    // Updating the screen rectangle leaves the reversed corners as they are.
    region->UpdateScreenRect();
    EXPECT_EQ(Corners(), (std::vector<double>{3, 5, 0, 1, 4, 0}));
    // Placing sorts each pair of corners; z stays 0 at both ends.
    region->FinishPlacement();
    EXPECT_EQ(Corners(), (std::vector<double>{1, 4, 0, 3, 5, 0}));
}

TEST_F(RegionTest, HandlesCursorsAndHitsOverTheBoxAndTheMark)
{
    Place();
    // The rectangle is grown by one pixel on each side: 100 becomes 99 and 300 becomes 301.
    EXPECT_EQ(region->m_ScreenRect.left, 99);
    EXPECT_EQ(region->m_ScreenRect.top, 99);
    EXPECT_EQ(region->m_ScreenRect.right, 301);
    EXPECT_EQ(region->m_ScreenRect.bottom, 201);
    struct Row {
        const char* name;
        int x;
        int y;
        int handle;
        UINT cursor;
        int hit;
    };
    // Handles are numbered 1 to 8 clockwise from the top-left, with 9 inside, each within 2 pixels
    // of the grown edges. The hit area reaches 3 pixels left, so 96 hits without a handle. Ticks
    // at rows 230 and 180 pick within 2 rows, out to column 632, and show the cursor. Column 623
    // picks but shows no cursor. The filled strip picks up to column 624 between the two rows.
    const std::vector<Row> rows = {
        {"top-left", 101, 97, 1, kCursorSizeNWSE, 1},
        {"top", 200, 101, 2, kCursorSizeNS, 1},
        {"top-right", 299, 99, 3, kCursorSizeNESW, 1},
        {"right", 303, 150, 4, kCursorSizeWE, 1},
        {"bottom-right", 301, 203, 5, kCursorSizeNWSE, 1},
        {"bottom", 200, 199, 6, kCursorSizeNS, 1},
        {"bottom-left", 97, 201, 7, kCursorSizeNESW, 1},
        {"left", 99, 150, 8, kCursorSizeWE, 1},
        {"inside", 102, 150, 9, kCursorSizeAll, 1},
        {"three pixels left of the left edge", 96, 150, 0, 0, 1},
        {"grown rectangle's right edge excluded", 304, 150, 0, 0, 0},
        {"far off", 50, 50, 0, 0, 0},
        {"z1 tick", 625, 232, 0, kCursorSizeNS, 1},
        {"z2 tick's end", 632, 178, 0, kCursorSizeNS, 1},
        {"tick's left end is picked but shows no cursor", 623, 230, 0, 0, 1},
        {"tick's right end excluded", 633, 230, 0, 0, 0},
        {"filled part between the rows", 624, 200, 0, 0, 1},
        {"right of the filled part", 627, 200, 0, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(region->HitHandle(row.x, row.y), row.handle) << row.name;
        EXPECT_EQ(region->GetCursor(row.x, row.y), row.cursor) << row.name;
        EXPECT_EQ(region->HitTest(row.x, row.y), row.hit) << row.name;
    }

    // In 3D the corners' bounding rectangle, left and top inclusive.
    host.view3D = 1;
    EXPECT_EQ(region->HitTest(100, 100), 1);
    EXPECT_EQ(region->GetCursor(100, 100), kCursorSizeAll);
    // Column 300 is the right edge in 3D, which is excluded.
    EXPECT_EQ(region->HitTest(300, 150), 0);
    EXPECT_EQ(region->GetCursor(99, 150), 0u);
}

TEST_F(RegionTest, DragsResizeMoveOrShiftTheZRange)
{
    struct Row {
        const char* name;
        int view3D;
        UINT flags;
        int x0;
        int y0;
        int x;
        int y;
        std::vector<double> corners;
    };
    const std::vector<Row> rows = {
        {"top handle: only y2", 0, 1, 200, 99, 200, 89, {10, 10, 2, 30, 19, 7}},
        {"top-left handle: x1 and y2", 0, 1, 99, 99, 89, 109, {9, 10, 2, 30, 21, 7}},
        {"bottom-right handle: x2 and y1", 0, 1, 301, 201, 311, 211, {10, 11, 2, 31, 20, 7}},
        {"left handle: only x1", 0, 1, 99, 150, 79, 170, {8, 10, 2, 30, 20, 7}},
        {"inside: all four by the same distance", 0, 1, 200, 150, 220, 170, {12, 12, 2, 32, 22, 7}},
        {"outside: nothing", 0, 1, 50, 50, 60, 60, {10, 10, 2, 30, 20, 7}},
        {"right button alone: nothing", 0, 2, 200, 150, 220, 170, {10, 10, 2, 30, 20, 7}},
        {"bar near z1, past z2: swapped", 0, 1, 625, 228, 625, 150, {10, 10, 7, 30, 20, 10}},
        {"bar near z2", 0, 1, 625, 180, 625, 60, {10, 10, 2, 30, 20, 19}},
        {"bar at equal distance: z2", 0, 1, 625, 205, 625, 240, {10, 10, 1, 30, 20, 2}},
        {"bar above its top: the maximum", 0, 1, 625, 180, 625, 0, {10, 10, 2, 30, 20, 20}},
        {"3D: x and y move", 1, 1, 100, 100, 150, 120, {15, 12, 2, 35, 22, 7}},
        {"3D: x would leave the range and stays", 1, 1, 100, 100, 220, 120, {10, 12, 2, 30, 22, 7}},
        {"3D: y just reaching the range's edge", 1, 1, 100, 100, 150, 0, {15, 0, 2, 35, 10, 7}},
        {"3D: y would leave below and stays", 1, 1, 100, 100, 150, -10, {15, 10, 2, 35, 20, 7}},
    };
    // Each row places the region again in the 2D view before switching to the row's view.
    for (const Row& row : rows) {
        host.view3D = 0;
        Place();
        host.view3D = row.view3D;
        // Dragging the top-left handle by (−10, +10) pixels gives x1 9 and y2 21, and dragging
        // inside by 20 pixels adds 2 to all four corners. A bar drag from row 228, nearest z1's
        // row 230, to row 150 gives 10, which is past z2 7, so the pair swaps to 7 and 10. Row 205
        // is 25 rows from both ticks, so z2 is taken; row 240 gives 1, below z1 2, so the pair
        // becomes 1 and 2. In 3D, a 120-pixel x drag would take x2 to 42, past 40, so x stays
        // while y moves.
        region->Move(row.x0, row.y0, row.x, row.y, row.flags, FALSE);
        EXPECT_EQ(Corners(), row.corners) << row.name;
    }
}

TEST_F(RegionTest, FinishedChangesFireDataSelectUnlessTurnedOffOrAZoomBox)
{
    Place();
    struct Row {
        const char* name;
        BOOL events;
        BOOL zoom;
        std::function<void()> act;
        Log calls;
    };
    // The event lists x1, x2, y1, y2, z1, z2. A drag fires only at its end, with the moved values
    // 11 and 31. A bar drag with flags 0 leaves the corners unchanged yet still fires at its end.
    const std::vector<Row> rows = {
        {"placing", TRUE, FALSE, [this] { region->FinishPlacement(); }, {"host FireDataSelect 10 30 10 20 2 7"}},
        {"selecting", TRUE, FALSE, [this] { region->SetSelected(TRUE); }, {"host FireDataSelect 10 30 10 20 2 7"}},
        {"deselecting", TRUE, FALSE, [this] { region->SetSelected(FALSE); }, {}},
        {"a drag step", TRUE, FALSE, [this] { region->Move(200, 150, 210, 150, 1, FALSE); }, {}},
        {"the drag's end", TRUE, FALSE, [this] { region->Move(200, 150, 210, 150, 1, TRUE); },
         {"host FireDataSelect 11 31 10 20 2 7"}},
        {"the end of a bar drag: the event alone", TRUE, FALSE, [this] { region->Move(625, 228, 625, 60, 0, TRUE); },
         {"host FireDataSelect 10 30 10 20 2 7"}},
        {"events off", FALSE, FALSE, [this] { region->FinishPlacement(); }, {}},
        {"zoom box", TRUE, TRUE, [this] { region->Move(200, 150, 210, 150, 1, TRUE); }, {}},
    };
    for (const Row& row : rows) {
        region->m_bEventEnabled = row.events;
        region->m_bZoomFrame = row.zoom;
        // Place fires the event too, so the log is cleared after it.
        Place();
        log.clear();
        row.act();
        EXPECT_EQ(Matching(log, "host FireDataSelect"), row.calls) << row.name;
    }
}

TEST_F(RegionTest, SetPositionPutsCorner1OnTheTopOfTheHostsRange)
{
    // A region in the manager gets z 20, the top of the host's range.
    region->SetPosition(3, 4, 1);
    EXPECT_EQ(Position(*region), (std::vector<double>{3, 4, 20}));
    CGD_Region loose;
    // A region outside any manager keeps the given z.
    loose.SetPosition(3, 4, 1);
    EXPECT_EQ(Position(loose), (std::vector<double>{3, 4, 1}));
}

TEST_F(RegionTest, WithoutZExtentOrBarHeightThereIsNoMarkNoMarkHitAndNoBarDrag)
{
    Place();
    struct Row {
        const char* name;
        double maxZ;
        RECT bar;
    };
    for (const Row& row : {Row{"flat data", 0, {600, 50, 620, 250}}, Row{"flat bar", 20, {600, 50, 620, 50}}}) {
        engine->side2D->range[1].z = row.maxZ;
        bar = row.bar;
        log.clear();
        region->Draw();
        // With no z extent or no bar height, only the fill is drawn.
        EXPECT_EQ(log.size(), 1u) << row.name << ": the fill alone";
        EXPECT_EQ(region->HitTest(625, 50), 0) << row.name;
        EXPECT_EQ(region->GetCursor(625, 50), 0u) << row.name;
        // A bar drag from row 50 leaves all six corners unchanged.
        region->Move(625, 50, 625, 40, 1, FALSE);
        EXPECT_EQ(Corners(), (std::vector<double>{10, 10, 2, 30, 20, 7})) << row.name;
    }
}

TEST_F(RegionTest, WithoutTheShownViewsSideNothingIsDrawnHitOrMoved)
{
    Place();
    for (int view3D : {0, 1}) {
        host.view3D = view3D;
        // The sides are cleared here and restored afterwards, so the next pass and the fixture's
        // teardown find them again.
        IVellDraw2D* side2D = std::exchange(region->m_pVellDraw2D, nullptr);
        IVellDraw3D* side3D = std::exchange(region->m_pVellDraw3D, nullptr);
        log.clear();
        region->Draw();
        EXPECT_EQ(log, Log{}) << view3D;
        EXPECT_EQ(region->HitTest(200, 150), 0) << view3D;
        EXPECT_EQ(region->GetCursor(200, 150), 0u) << view3D;
        region->Move(200, 150, 220, 170, 1, FALSE);
        EXPECT_EQ(Corners(), (std::vector<double>{10, 10, 2, 30, 20, 7})) << view3D;
        region->m_pVellDraw2D = side2D;
        region->m_pVellDraw3D = side3D;
    }
}

TEST_F(RegionTest, PropertiesApplyCornersColourStyleAndSpacingOnlyWhenConfirmed)
{
    Place();
    region->SetInfoWindow(&info);
    const auto run = [this] { return static_cast<INT_PTR>(region->Properties()); };
    EXPECT_EQ(WhileShown(run,
                         [](CDialog& d) {
                             d.SetDlgItemText(CUID_RegionPropertiesDlg::IDC_SPACING, "9");
                             Click(d, IDCANCEL);
                         }),
              FALSE);
    // Cancelling keeps the spacing at 2.
    EXPECT_EQ(region->m_nSpacing, 2);

    EXPECT_EQ(WhileShown(run,
                         [](CDialog& d) {
                             // The bottom X field shows x2, which is 30.
                             EXPECT_EQ(vell::test::Text(d, CUID_RegionPropertiesDlg::IDC_BOTTOM_X), "30");
                             d.SetDlgItemText(CUID_RegionPropertiesDlg::IDC_SPACING, "9");
                             // The top X field sets x1.
                             d.SetDlgItemText(CUID_RegionPropertiesDlg::IDC_TOP_X, "5");
                             Click(d, IDOK);
                         }),
              TRUE);
    EXPECT_EQ(region->m_nSpacing, 9);
    EXPECT_EQ(Corners(), (std::vector<double>{5, 10, 2, 30, 20, 7}));
    EXPECT_EQ(Rows(region->m_InfoSection)[1], "   X(5.000000 , 30.000000)");
    // The screen rectangle follows the new x1: 5 × 10 − 1 = 49.
    EXPECT_EQ(region->m_ScreenRect.left, 49);
    region->RemoveFromInfoWindow();
}

} // namespace
} // namespace trivista_test

} // namespace trivista

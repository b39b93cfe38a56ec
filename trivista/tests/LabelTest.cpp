// The label: its number styles, what it draws in each view, which part a view pixel picks and how a
// drag moves the picked part.
#include "trivista/CGD_Label.h"

#include "trivista/tests/SceneFixture.h"

#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {
namespace {

// The fixture draws through both views at ten pixels per data unit and keeps the data between (0,
// 0, 0) and (40, 40, 20), the bounds that the drags clamp to.
class LabelTest : public SceneFixture {
protected:
    LabelTest()
    {
        // Ten pixels a data unit on both views; a view pixel maps back with the surface value 7.
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(v.x * 10), static_cast<LONG>(v.y * 10)};
        };
        engine->side3D->toScreen = engine->side2D->toScreen;
        // Nearest keeps the first vertex's x and y and takes z from the pixel's y over ten; a
        // pointer at y 50 gives z 5.
        engine->side3D->nearest = [](tagPOINT p, tagVertex a, tagVertex) { return tagVertex{a.x, a.y, p.y / 10.0, 0}; };
        // Every view pixel maps to the data point (x / 10, y / 10) with the surface value 7.
        host.screenToData = [](int x, int y) { return tagVertex{x / 10.0, y / 10.0, 7, 0}; };
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{40, 40, 20, 0};
        // A 100 x 20 text extent sets the size of the text box that the hit tests use.
        engine->side2D->textExtent = tagSIZE{100, 20};
        engine->side3D->textExtent = tagSIZE{100, 20};
        label = new CGD_Label;
        manager.AddObject(label, FALSE);
    }

    // Anchor (10, 10, 1) at pixel (100, 100), text at (20, 20, 2): box (200, 200)-(300, 220).
    void Place(BOOL placed)
    {
        label->SetPosition(10, 10, 1);
        label->m_TextX = 20;
        label->m_TextY = 20;
        label->m_TextZ = 2;
        // A label that is not placed follows the pointer when dragged, as DragsMoveThePickedPart
        // shows.
        if (placed)
            label->FinishPlacement();
        // RecalcLayout recomputes the pixel boxes used by HitTest from the new position and text
        // point.
        label->RecalcLayout();
    }

    CGD_Label* label = nullptr;
};

TEST_F(LabelTest, NumberStylesWriteEachValue)
{
    // A fake cache: the formatting only asks whether there is one.
    int cacheStandIn = 0;
    // The pointer only has to be non-null; it is never read.
    auto* cache = reinterpret_cast<CUI_FontCache*>(&cacheStandIn);
    struct Row {
        int style;
        bool withCache;
        double value;
        const char* text;
    };
    // Style 0 is plain, 1 a three-decimal mantissa with an exponent, 2 a unit prefix (a value with
    // no prefix, or one too large for any, ends with two spaces), 3 a power of ten, and 4 four
    // decimals.
    const std::vector<Row> rows = {
        {0, false, 1500, "1500"},
        {0, false, 0.5, "0.5"},
        {0, false, 2500, "2500"},
        {1, false, 1500, "1.500e3"},
        {1, false, 0.5, "5.000e-1"},
        {1, false, 5, "5.000e0"},
        {1, false, 0, "0.000e0"},
        {1, false, 2500, "2.500e3"},
        {2, false, 1500, "1.5 k"},
        {2, false, 0.5, "500 m"},
        {2, false, 5, "5  "},
        {2, false, 0, "0  "},
        {2, false, 1e15, "1e+15  "},
        {2, false, 2500, "2.5 k"},
        {3, false, 2500, "2.500x10 3.0"},
        {3, false, 0, "0.000x10 0.0"},
        {3, true, 2500, "2.500x10\\\\SUP3.0\\\\NOR"},
        {3, true, 0, "0.000x10\\\\SUP0.0\\\\NOR"},
        {4, false, 2500, "2500.0000"},
        {4, false, 0.5, "0.5000"},
    };
    for (const Row& row : rows) {
        label->m_nStyle = row.style;
        label->m_pFontCache = row.withCache ? cache : nullptr;
        EXPECT_EQ(std::string(label->FormatNumber(row.value)), row.text) << "style " << row.style << " " << row.value;
    }
    // The cache pointer points at a local, so it is cleared before the test ends.
    label->m_pFontCache = nullptr;
}

TEST_F(LabelTest, DisplayTextAppendsTheAnchorWhenAsked)
{
    EXPECT_EQ(std::string(label->GetDisplayText()), "Label Text Here (0, 0, 0)");
    label->SetPosition(1500, 0.5, 0);
    label->m_nStyle = 2;
    // The style applies to each coordinate of the anchor as well as to single values.
    EXPECT_EQ(std::string(label->GetDisplayText()), "Label Text Here (1.5 k, 500 m, 0  )");
    label->m_bAppendCoords = FALSE;
    EXPECT_EQ(std::string(label->GetDisplayText()), "Label Text Here");
}

// Data (10, 10) appears as (10,10) in the log; the 2D circle has radius 6 and the 3D one radius 5,
// and a selected label draws in 255.
TEST_F(LabelTest, DrawsLeaderCircleAndTextInEachView)
{
    Place(TRUE);
    engine->side2D->logText = true;
    struct Row {
        const char* name;
        int view3D;
        BOOL selected;
        BOOL leader;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {"2D", 0, FALSE, TRUE,
         {"2D DrawLine (10,10)-(20,20) colour 16777215 clip 1", "2D DrawCircle (10,10) r 6 colour 16777215",
          "2D DrawString2 \"Label Text Here (10, 10, 1)\" (20,20) colour 16777215 font 16 clip 1"}},
        {"2D selected, no leader", 0, TRUE, FALSE,
         {"2D DrawCircle (10,10) r 6 colour 255",
          "2D DrawString2 \"Label Text Here (10, 10, 1)\" (20,20) colour 255 font 16 clip 1"}},
        {"3D", 1, FALSE, TRUE,
         {"3D DrawCircle (10,10,1) r 5 colour 16777215", "3D DrawLine (10,10,1)-(20,20,2) colour 16777215 clip 0",
          "3D DrawString \"Label Text Here (10, 10, 1)\" (20,20,2) colour 16777215 clip 0"}},
        {"3D no leader", 1, FALSE, FALSE,
         {"3D DrawCircle (10,10,1) r 5 colour 16777215",
          "3D DrawString \"Label Text Here (10, 10, 1)\" (20,20,2) colour 16777215 clip 0"}},
    };
    for (const Row& row : rows) {
        host.view3D = row.view3D;
        label->m_bSelected = row.selected;
        label->m_bDrawLine = row.leader;
        log.clear();
        label->Draw();
        // In 2D the leader is drawn before the circle, and in 3D after it.
        EXPECT_EQ(log, row.calls) << row.name;
    }
}

TEST_F(LabelTest, HitTestFindsAnchorLeaderAndText)
{
    Place(TRUE);
    struct Row {
        const char* name;
        int view3D;
        BOOL leader;
        int x;
        int y;
        int part;
    };
    // Part 2 is the anchor, 3 the leader and 1 the text. The anchor square starts at (100, 100)
    // and leaves out its right edge at 106. The leader from (100, 100) to (200, 200) is picked one
    // pixel off but not three. The text box (200, 200)-(300, 220) leaves out its bottom edge.
    const std::vector<Row> rows = {
        {"2D anchor square's corner", 0, TRUE, 100, 100, 2},
        {"2D anchor square excludes its right edge", 0, TRUE, 106, 103, 0},
        {"2D leader", 0, TRUE, 150, 151, 3},
        {"2D leader three pixels off", 0, TRUE, 150, 153, 0},
        {"2D leader off is not picked", 0, FALSE, 150, 151, 0},
        {"2D text", 0, TRUE, 250, 210, 1},
        {"2D text excludes its bottom edge", 0, TRUE, 250, 220, 0},
        {"3D anchor square around the point", 1, TRUE, 96, 96, 2},
        {"3D text box around its corner", 1, TRUE, 110, 185, 1},
        {"3D no leader test", 1, TRUE, 150, 150, 0},
    };
    for (const Row& row : rows) {
        host.view3D = row.view3D;
        label->m_bDrawLine = row.leader;
        // The value 9 is one HitTest never returns, so it shows whether a miss wrote the field.
        label->m_nHitPart = 9;
        EXPECT_EQ(label->HitTest(row.x, row.y), row.part) << row.name;
        // A miss keeps the part found before.
        EXPECT_EQ(label->m_nHitPart, row.part ? row.part : 9) << row.name;
    }
}

TEST_F(LabelTest, AnchorPicksBeforeTextWhereTheyMeet)
{
    Place(TRUE);
    label->m_TextX = 10;
    label->m_TextY = 10;
    label->RecalcLayout();
    // Where the anchor and the text overlap, the anchor is picked.
    EXPECT_EQ(label->HitTest(102, 102), 2);
}

TEST_F(LabelTest, VerticalAndHorizontalLeadersCannotBePicked)
{
    Place(TRUE);
    label->m_TextX = 10;
    label->RecalcLayout();
    // A leader from (100, 100) straight down to (100, 200) is not picked, even at a point on it.
    EXPECT_EQ(label->HitTest(100, 150), 0);
    label->m_TextX = 20;
    label->m_TextY = 10;
    label->RecalcLayout();
    EXPECT_EQ(label->HitTest(150, 100), 0);
}

TEST_F(LabelTest, DragsMoveThePickedPart)
{
    struct Row {
        const char* name;
        int view3D;
        BOOL placed;
        int part;
        UINT flags;
        int x;
        int y;
        double anchor[3];
        double text[3];
    };
    // Each drag goes from (100, 100) to the point; a host point is (x / 10, y / 10, 7).
    const std::vector<Row> rows = {
        {"2D unplaced: anchor to the point with its surface value", 0, FALSE, 0, 1, 550, 120, {55, 12, 7}, {20, 20, 2}},
        {"2D without the left button: nothing", 0, FALSE, 0, 2, 150, 120, {10, 10, 1}, {20, 20, 2}},
        {"2D text: moves by the drag, z kept", 0, TRUE, 1, 1, 130, 110, {10, 10, 1}, {23, 21, 2}},
        {"2D anchor: clamped, z kept", 0, TRUE, 2, 1, 550, 120, {40, 12, 1}, {20, 20, 2}},
        {"2D leader: both move, anchor takes the surface value", 0, TRUE, 3, 1, 130, 110, {13, 11, 7}, {23, 21, 2}},
        {"2D part 0: nothing moves", 0, TRUE, 0, 1, 130, 110, {10, 10, 1}, {20, 20, 2}},
        {"3D unplaced: anchor to the point, clamped", 1, FALSE, 0, 0, 550, 120, {40, 12, 7}, {20, 20, 2}},
        {"3D text: x and y, z kept", 1, TRUE, 1, 0, 130, 110, {10, 10, 1}, {13, 11, 2}},
        {"3D text with the right button: only z, clamped", 1, TRUE, 1, 2, 130, 900, {10, 10, 1}, {20, 20, 20}},
        {"3D anchor with the right button: only z", 1, TRUE, 2, 2, 130, 50, {10, 10, 5}, {20, 20, 2}},
        {"3D leader part: nothing", 1, TRUE, 3, 0, 130, 110, {10, 10, 1}, {20, 20, 2}},
    };
    for (const Row& row : rows) {
        // A fresh label for each row keeps one drag from changing the next row's start.
        manager.RemoveObject(label);
        label = new CGD_Label;
        manager.AddObject(label, FALSE);
        // The label is laid out in the 2D view first, so each row starts from the same boxes
        // before the view is switched.
        host.view3D = 0;
        Place(row.placed);
        host.view3D = row.view3D;
        label->m_nHitPart = row.part;
        label->Move(100, 100, row.x, row.y, row.flags, FALSE);
        EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY(), label->GetZ()}),
                  (std::vector<double>{row.anchor[0], row.anchor[1], row.anchor[2]}))
            << row.name;
        EXPECT_EQ((std::vector<double>{label->m_TextX, label->m_TextY, label->m_TextZ}),
                  (std::vector<double>{row.text[0], row.text[1], row.text[2]}))
            << row.name;
    }
}

TEST_F(LabelTest, PlacedLabelDoesNotFollowOutsideTheClippingRange)
{
    Place(TRUE);
    // Without a mapping from view pixels to data, a drag of the placed anchor leaves it where it
    // was.
    host.screenToData = nullptr;
    label->m_nHitPart = 2;
    label->Move(100, 100, 150, 150, 1, FALSE);
    EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY(), label->GetZ()}), (std::vector<double>{10, 10, 1}));
}

} // namespace
} // namespace trivista_test

} // namespace trivista

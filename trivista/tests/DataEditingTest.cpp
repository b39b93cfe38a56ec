// The data set's properties dialog, its data editor and the cell marking, against real data objects
// and the recording engine and host.
#include "trivista/tests/Fixture.h"

#include "trivista/CGD_Label.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "trivista/CUID_GraphPropertiesDlg.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace trivista {

using namespace trivista_test;

namespace {

// The scene: the control's object manager, and tools that take labels out of it again.
class Scene final : public CGD_ToolManager {
public:
    // Deleting only takes the object out of the manager, so Labels() stops listing a label as soon
    // as a tool deletes it.
    void DeleteObject(CGD_Object* object) override { objects.RemoveObject(object); }
    // Walks the manager's list in order and keeps just the entries whose dynamic type is
    // CGD_Label, so other scene objects never count toward the label checks.
    std::vector<CGD_Label*> Labels() const
    {
        std::vector<CGD_Label*> labels;
        const CList<CGD_Object*>& list = objects.GetObjectList();
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            if (auto* label = dynamic_cast<CGD_Label*>(list.GetNext(pos)))
                labels.push_back(label);
        }
        return labels;
    }

    // The fixture points host.objects at this manager, so labels the set creates land here.
    CGD_ObjectManager objects;
};

class DataEditingTest : public SetFixture {
protected:
    // Wires the host to this scene and makes the two mappings exact inverses: vertex (5, 5) goes
    // to pixel (500, -500), and screenToData(500, -500) gives (5, 5) back.
    DataEditingTest()
    {
        host.objects = &scene.objects;
        host.tools = &scene;
        // View pixels are data units times 100, y pointing down.
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(std::lround(v.x * 100)), static_cast<LONG>(std::lround(-v.y * 100))};
        };
        host.screenToData = [](int x, int y) { return tagVertex{x / 100.0, -y / 100.0, 0, 0}; };
    }
    // s_script is static and outlives the test, and the OK script captures locals by reference, so
    // it is cleared here. The sets are removed in the body, which runs before scene is destroyed.
    ~DataEditingTest() override
    {
        CUID_GraphPropertiesDlg::s_script = nullptr;
        list.RemoveAll();
    }

    // Calls any BSTR getter of the data object through a member pointer. A failed call is recorded
    // by EXPECT_EQ but does not stop the test.
    static CString Text(HRESULT (ITrivistaDataObject::*get)(BSTR*), ITrivistaDataObject* object)
    {
        vell::Bstr text;
        EXPECT_EQ((object->*get)(text.Receive()), S_OK);
        return text.ToString();
    }

    // Takes (ix, iy) but get_DataCell takes the row first, so the indices are swapped in the call.
    // value stays 0.0 if the call fails.
    static double Cell(ITrivistaDataObject* object, int ix, int iy)
    {
        double value = 0.0;
        EXPECT_EQ(object->get_DataCell(iy, ix, &value), S_OK);
        return value;
    }

    Scene scene;
};

TEST_F(DataEditingTest, PropertiesOkAppliesTheDialogInOrderAndCancelChangesNothing)
{
    DataObject data(12, 8, [](int ix, int iy) { return ix + 0.5 * iy; });
    ASSERT_EQ(data.p->put_Name(vell::Bstr("Field").Get()), S_OK);
    ASSERT_EQ(data.p->put_XLabel(vell::Bstr("x").Get()), S_OK);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // The dialog shows kDots as drawing style 2 (checked below); writing style 1 back makes the
    // set kWireFrame.
    set->m_nDrawMode = CGD_GraphObject::kDots;

    // Cancel, whatever the user typed: not even the labels are written.
    CUID_GraphPropertiesDlg::s_script = [](CUID_GraphPropertiesDlg& dialog) {
        dialog.m_strXLabel = "changed";
        dialog.m_nContourLines = 9;
        return static_cast<INT_PTR>(IDCANCEL);
    };
    log.clear();
    EXPECT_FALSE(set->ShowProperties());
    EXPECT_TRUE(log.empty());
    EXPECT_STREQ(Text(&ITrivistaDataObject::get_XLabel, data.p), "x");
    // The cancelled 9 contour lines never reach the set, which keeps 3 levels.
    EXPECT_EQ(set->m_nContourLevels, 3);

    // The dialog exists only while ShowProperties runs, so the script copies the fields it
    // received into seen for checking afterwards.
    CUID_GraphPropertiesDlg seen;
    CUID_GraphPropertiesDlg::s_script = [&](CUID_GraphPropertiesDlg& dialog) {
        seen.m_strTitle = dialog.m_strTitle;
        seen.m_strXLabel = dialog.m_strXLabel;
        seen.m_strZMax = dialog.m_strZMax;
        seen.m_strXMax = dialog.m_strXMax;
        seen.m_strXCount = dialog.m_strXCount;
        seen.m_strYCount = dialog.m_strYCount;
        seen.m_nDrawingStyle = dialog.m_nDrawingStyle;
        seen.m_nPaletteRange = dialog.m_nPaletteRange;
        // A contour colour of 0 comes back on the set as 1 (checked below).
        dialog.m_crContourColor = 0;
        dialog.m_cr1DLineColor = RGB(1, 2, 3);
        dialog.m_strXLabel = "Time";
        dialog.m_strYLabel = "Frequency";
        dialog.m_strZLabel = "Power";
        dialog.m_strTitle = "Spectrum";
        dialog.m_bDrawMesh = TRUE;
        dialog.m_nMeshDensityX = 4;
        dialog.m_nMeshDensityY = 6;
        dialog.m_nShading = 0;
        dialog.m_nDrawingStyle = 1;
        dialog.m_nPaletteRange = 0;
        dialog.m_bContourMode = TRUE;
        dialog.m_nPointStyle = 3;
        dialog.m_nPlotStyle = 1;
        dialog.m_n1DMode = 2;
        return static_cast<INT_PTR>(IDOK);
    };
    log.clear();
    EXPECT_TRUE(set->ShowProperties());

    EXPECT_STREQ(seen.m_strTitle, "Field");
    EXPECT_STREQ(seen.m_strXLabel, "x");
    // The values are ix + 0.5 * iy on a 12 x 8 grid, so the largest is 11 + 0.5 * 7 = 14.5, and
    // the last X tick is 11.
    EXPECT_STREQ(seen.m_strZMax, "14.500000");
    EXPECT_STREQ(seen.m_strXMax, "11.000000");
    EXPECT_STREQ(seen.m_strXCount, "12");
    EXPECT_STREQ(seen.m_strYCount, "8");
    EXPECT_EQ(seen.m_nDrawingStyle, 2);
    EXPECT_EQ(seen.m_nPaletteRange, 1);

    EXPECT_EQ(set->m_crContourColour, 1u);
    EXPECT_EQ(set->m_cr1DColour, RGB(1, 2, 3));
    EXPECT_STREQ(Text(&ITrivistaDataObject::get_XLabel, data.p), "Time");
    EXPECT_STREQ(Text(&ITrivistaDataObject::get_ZLabel, data.p), "Power");
    EXPECT_STREQ(Text(&ITrivistaDataObject::get_Name, data.p), "Spectrum");
    EXPECT_EQ(set->m_bMeshLines, 1);
    EXPECT_EQ(set->m_nMeshDensityX, 4);
    EXPECT_EQ(set->m_nMeshDensityY, 6);
    EXPECT_EQ(set->m_bSmoothShading, 0);
    EXPECT_EQ(set->m_nDrawMode, CGD_GraphObject::kWireFrame);
    EXPECT_EQ(set->m_bGlobalPaletteRange, 0);
    EXPECT_EQ(set->m_bContoursOnly, 1);
    EXPECT_EQ(set->m_n1DPointStyle, 3);
    EXPECT_EQ(set->m_n1DPlotStyle, 1);
    EXPECT_EQ(set->m_n1DMode, 2);

    // Each put of a label and of the name fires LabelsChanged, which refreshes the active set's axes;
    // the host's labels come after the labels, then the shading rebuild, the contour switch and last
    // the 1D view.
    const auto at = [&](const std::string& call) {
        // Gives the index of the first matching entry, or log.size() when the call is absent, so a
        // missing call sorts after everything.
        return std::find(log.begin(), log.end(), call) - log.begin();
    };
    // Three labels and the name make four puts, hence four refreshes.
    EXPECT_EQ(Matching(log, "host RefreshAxis X").size(), 4u);
    EXPECT_LT(at("host RefreshAxis X"), at("host SetXAxisLabel Time"));
    const auto last = [&](const std::string& call) {
        // Index of the last match through reverse iterators. With 5 entries and a match at index
        // 3, find returns rbegin() + 1, and 5 - 1 - 1 = 3. An absent call gives -1.
        return log.rend() - std::find(log.rbegin(), log.rend(), call) - 1;
    };
    EXPECT_LT(at("host SetZAxisLabel Power"), last("host RefreshAxis X"));
    EXPECT_LT(at("host SetZAxisLabel Power"), at("2D DestroySurface"));
    // The surface is rebuilt on the full 12 x 8 grid; interp 0 follows the m_nShading of 0 written
    // by the script.
    EXPECT_LT(at("2D DestroySurface"), at("2D CreateSurface top 7 bottom 0 left 0 right 11 z 0..14.5 h 8 w 12 interp 0"));
    EXPECT_LT(at("2D CreateSurface top 7 bottom 0 left 0 right 11 z 0..14.5 h 8 w 12 interp 0"), at("2D ShowSurface 0"));
    EXPECT_LT(at("2D ShowSurface 0"), at("host DisableDataTools"));
    // The range is logged as (x, z, y): x runs 0..11, the values 0..14.5, and y 0..7.
    EXPECT_TRUE(Logged(log, "host SetDataRange (0,0,0)-(11,14.5,7)"));
}

TEST_F(DataEditingTest, WithoutAUserInterfaceThereIsNoEditor)
{
    DataObject data(5, 3);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // Without a user interface, EditData fails and creates no editor.
    EXPECT_FALSE(set->EditData());
    EXPECT_EQ(set->m_pDataEditor, nullptr);
}

TEST_F(DataEditingTest, StoringAValueOutsideTheTicksChangesNoCell)
{
    // X ticks are 0, 10, 20, 30 and Y ticks are 0, 2, 4, 6. For example, (20, 4) hits cell (2, 2),
    // while 31, -1, 6.5 and -0.1 each fall outside the tick range. A neighbouring cell is checked
    // to show it kept its value.
    DataObject data(4, 4, {}, [](int i) { return 10.0 * i; }, [](int i) { return 2.0 * i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    struct Case {
        double x, y;
        BOOL stored;
        int ix, iy;
    };
    const Case cases[] = {
        {20.0, 4.0, TRUE, 2, 2},   {30.0, 0.0, TRUE, 3, 0},   {31.0, 2.0, FALSE, 3, 1},
        {-1.0, 2.0, FALSE, 0, 1},  {10.0, 6.5, FALSE, 1, 3},  {10.0, -0.1, FALSE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const double before = Cell(data.p, c.ix, c.iy);
        EXPECT_EQ(set->StoreValueAt(c.x, c.y, 99.0), c.stored);
        EXPECT_EQ(Cell(data.p, c.ix, c.iy), c.stored ? 99.0 : before);
    }
}

TEST_F(DataEditingTest, MarkingMovesThePixelAndTheLabelAndUnmarkingRestoresIt)
{
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // View 0 is the 2D view, the only one in which marking touches pixels.
    host.view3D = 0;
    Recording2D& surface = *engine->side2D;

    // This is the colour the surface reports for a pixel read, so marking saves 111 and unmarking
    // must write it back.
    surface.pixelColour = 111;
    log.clear();
    set->MarkCell(5.0, 5.0, 0x0000FF);
    ASSERT_EQ(scene.Labels().size(), 1u);
    CGD_Label* label = scene.Labels()[0];
    EXPECT_EQ(set->m_pMarkingLabel, label);
    EXPECT_STREQ(label->GetName(), "Data");
    EXPECT_EQ(label->m_Color, 0u);
    EXPECT_TRUE(label->m_bPlaced);
    // The anchor holds the cell's value; the text stands 100 pixels right of and below the cell.
    EXPECT_DOUBLE_EQ(label->GetZ(), set->GetValueAt(5.0, 5.0));
    // Cell (5, 5) maps to pixel (500, -500). Moved 100 pixels right and down, that is (600, -400),
    // which maps back to data (6, 4).
    EXPECT_DOUBLE_EQ(label->m_TextX, 6.0);
    EXPECT_DOUBLE_EQ(label->m_TextY, 4.0);
    EXPECT_DOUBLE_EQ(label->m_TextZ, 11011.0);
    // 0x0000FF is logged in decimal as 255; the next mark's 0x00FF00 is 65280.
    EXPECT_EQ(Matching(log, "2D SetPixel"), std::vector<std::string>{"2D SetPixel (5,5) colour 255"});
    EXPECT_EQ(Matching(log, "host Redraw"), std::vector<std::string>{"host Redraw 1"});

    // The second cell: the first gets its colour back, the label moves, no second label.
    surface.pixelColour = 222;
    log.clear();
    set->MarkCell(10.0, 0.5, 0x00FF00);
    EXPECT_EQ(Matching(log, "2D SetPixel"),
              (std::vector<std::string>{"2D SetPixel (5,5) colour 111", "2D SetPixel (10,0.5) colour 65280"}));
    ASSERT_EQ(scene.Labels().size(), 1u);
    EXPECT_EQ(scene.Labels()[0], label);
    // Near the last X tick the text moves left by what its box would pass it; near the first Y tick
    // it goes above the cell.
    EXPECT_DOUBLE_EQ(label->m_TextX, 10.0);
    EXPECT_DOUBLE_EQ(label->m_TextY, 2.0);

    log.clear();
    // Unmarking writes back 222, the colour read when (10, 0.5) was marked, and deletes the label
    // through the scene's tool manager.
    set->UnmarkCell();
    EXPECT_EQ(Matching(log, "2D SetPixel"), std::vector<std::string>{"2D SetPixel (10,0.5) colour 222"});
    EXPECT_TRUE(scene.Labels().empty());
    EXPECT_EQ(set->m_pMarkingLabel, nullptr);
    EXPECT_EQ(set->m_bCellMarked, 0);

    // Unmarking again, with no cell marked, touches no pixel.
    log.clear();
    set->UnmarkCell();
    EXPECT_TRUE(Matching(log, "2D SetPixel").empty());
}

TEST_F(DataEditingTest, APreviewedValueColoursTheMarkedPixelUntilUnmarked)
{
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    host.view3D = 0;
    set->MarkCell(3.0, 4.0, 0x0000FF);
    log.clear();
    // FALSE only previews: the pixel is drawn with the value 42, and the cell keeps 3004, the
    // value the data object gave cell (3, 4).
    set->SetValueAt(3.0, 4.0, 42.0, FALSE);
    EXPECT_EQ(Matching(log, "2D SetPixel"), std::vector<std::string>{"2D SetPixel2 (3,4,42) surface 1"});
    EXPECT_EQ(Cell(data.p, 3, 4), 3004.0);
    log.clear();
    set->UnmarkCell();
    // Unmarking restores the pixel colour read at marking time, not a colour derived from the
    // previewed value.
    EXPECT_EQ(Matching(log, "2D SetPixel"), std::vector<std::string>{"2D SetPixel (3,4) colour 1193046"});

    // TRUE writes the value into the data object itself.
    set->SetValueAt(3.0, 4.0, 42.0, TRUE);
    EXPECT_EQ(Cell(data.p, 3, 4), 42.0);
}

TEST_F(DataEditingTest, ALabelTheSceneDroppedIsMadeAnewAndThe3DViewTouchesNoPixel)
{
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    host.view3D = 1;
    log.clear();
    set->MarkCell(2.0, 3.0, 0x0000FF);
    EXPECT_TRUE(Matching(log, "2D SetPixel").empty());
    ASSERT_EQ(scene.Labels().size(), 1u);
    // In the 3D view the text sits on the cell itself, without the 2D view's pixel offset.
    EXPECT_DOUBLE_EQ(scene.Labels()[0]->m_TextX, 2.0);
    EXPECT_DOUBLE_EQ(scene.Labels()[0]->m_TextY, 3.0);
    // The label is removed behind the set's back, leaving m_pMarkingLabel pointing at an object
    // the scene no longer holds. The next mark must notice this and make a new label.
    scene.objects.RemoveObject(scene.Labels()[0]);
    set->MarkCell(2.0, 3.0, 0x0000FF);
    ASSERT_EQ(scene.Labels().size(), 1u);
    EXPECT_EQ(set->m_pMarkingLabel, scene.Labels()[0]);
}

} // namespace

} // namespace trivista

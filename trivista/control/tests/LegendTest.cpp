// The control's legend: its rows follow the data sets, choosing and checking rows steer the graph,
// deleting rows deletes sets, the auto-hide legend slides out by its anchor, the pinned one is moved,
// sized and closed by its own frame, and its archive record.
#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/control/CUIW_LegendWindow.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/WindowAnimation.h"
#include "platform/qt/WindowHooks.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/ManualClock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;

// Fixture over the embedded control with helpers that read back what the legend and the title
// show. Each test embeds its own control and works on that control's single legend window through
// its list, menu commands and frame.
class LegendTest : public EmbeddedControlTest {
protected:
    // A control holding one set per name, added in order.
    CUI_TrivistaCtrl* ControlWithSets(std::initializer_list<const char*> names)
    {
        // Embed can fail and give null. The helper then returns null before touching any set, so
        // every caller asserts on the result first.
        CUI_TrivistaCtrl* control = Embed();
        if (!control)
            return nullptr;
        // Sets are added one SetData call at a time, so the legend gains one row per name in this
        // order and the last name ends up active.
        for (const char* name : names)
            control->SetData(DataObject(name).get());
        return control;
    }
    static CString Title(CUI_TrivistaCtrl* control)
    {
        CString text;
        // The title is read from the control's position text window, which is where choosing a row
        // or SetTitle writes it.
        CWnd::FromHandle(control->GetPositionTextHwnd())->GetWindowText(text);
        return text;
    }
    static std::vector<CString> RowTexts(CUIW_LegendWindow& legend)
    {
        std::vector<CString> texts;
        // Only column 0, the set's name, is collected. The vector keeps list order, so comparisons
        // check order as well as content.
        for (int item = 0; item < legend.List().GetItemCount(); ++item)
            texts.push_back(legend.List().GetItemText(item, 0));
        return texts;
    }
    static std::size_t DistinctColours(const QImage& picture)
    {
        // Every pixel's colour goes into a set, so duplicates count once. The loop visits width
        // times height pixels, which stays cheap for a 170 by 160 crop.
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        }
        return colours.size();
    }
};

TEST_F(LegendTest, EachAddedSetGetsACheckedRowWithItsThumbnailAndBecomesActive)
{
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea", "Hill"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    EXPECT_EQ(RowTexts(legend), (std::vector<CString>{"Field", "Sea", "Hill"}));
    EXPECT_EQ(legend.Rows().size(), 3u);
    // With three sets the last one added, index 2, is both the active set and the list's selection
    // mark.
    EXPECT_EQ(control->GetGraphObjectList()->GetActiveIndex(), 2);
    EXPECT_EQ(legend.List().GetSelectionMark(), 2);
    EXPECT_EQ(Title(control), "Hill - 3Dview");
    for (int item = 0; item < 3; ++item) {
        EXPECT_TRUE(legend.List().GetCheck(item)) << item;
        LVITEM row{};
        row.mask = LVIF_IMAGE;
        row.iItem = item;
        ASSERT_TRUE(legend.List().GetItem(&row));
        // Image 0 is the picture of a set without a thumbnail; the data objects give their own.
        EXPECT_EQ(row.iImage, item + 1);
    }

    // Choosing a row makes its set the active one and writes the title; in 2D it says so.
    legend.SelectItem(0);
    // Selecting row 0 moves the active set to index 0, so the title changes from Hill to Field.
    EXPECT_EQ(control->GetGraphObjectList()->GetActiveIndex(), 0);
    EXPECT_EQ(Title(control), "Field - 3Dview");
    // View 0 is the 2D view. The title only changes after SetTitle is called again, which is why
    // the expected suffix switches to 2Dview only then.
    control->SwitchView(0);
    legend.SetTitle("Field");
    EXPECT_EQ(Title(control), "Field - 2Dview");
    // An empty title does not give an empty text: the position window falls back to the
    // placeholder TITLE.
    legend.SetTitle("");
    EXPECT_EQ(Title(control), "TITLE");
}

TEST_F(LegendTest, UncheckingARowHidesItsSetAndCheckingItShowsItAgain)
{
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    CGD_GraphObject* field = control->GetGraphObjectList()->GetAt(0);

    // Clearing the check box alone hides the set, since m_bVisible drops to 0 with no menu
    // command.
    legend.List().SetCheck(0, FALSE);
    EXPECT_EQ(field->m_bVisible, 0);
    // The Visible command on a hidden set makes it visible again and checks its row back, so the
    // flag and the check box stay in step.
    legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_VISIBLE, 0);
    EXPECT_EQ(field->m_bVisible, 1);
    EXPECT_TRUE(legend.List().GetCheck(0));
    // A row outside the list is no command's target.
    legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_VISIBLE, 5);
    // Row 5 lies outside the two rows, so the command changes nothing and the flag stays at 1.
    EXPECT_EQ(field->m_bVisible, 1);

    legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_ACTIVATE, 0);
    EXPECT_EQ(control->GetGraphObjectList()->GetActive(), field);
}

TEST_F(LegendTest, DeletingRowsSelectsRowZeroAndTheLastResetsTheGraph)
{
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea", "Hill"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    CGD_GraphObjectList& sets = *control->GetGraphObjectList();

    // Row 1 (Sea) is selected, so DeleteSelected removes Sea. Selection and the active set then
    // fall back to row 0 (Field), not to a neighbour of the deleted row.
    legend.SelectItem(1);
    legend.DeleteSelected();
    EXPECT_EQ(RowTexts(legend), (std::vector<CString>{"Field", "Hill"}));
    EXPECT_EQ(sets.GetCount(), 2);
    EXPECT_EQ(sets.GetActive(), sets.GetAt(0));
    EXPECT_EQ(legend.List().GetSelectionMark(), 0);

    // The zoom tool is picked before the last sets go, to show that emptying the graph puts the
    // select tool back as the current tool.
    control->GetToolManager()->SelectTool(0, 0, ID_TOOL_ZOOM);
    // Row 0 is selected, so this removes Field. The menu Delete on row 0 then removes Hill, the
    // only row left.
    legend.DeleteSelected();
    legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_DELETE, 0);
    EXPECT_EQ(legend.List().GetItemCount(), 0);
    EXPECT_EQ(sets.GetCount(), 0);
    EXPECT_EQ(Title(control), "TITLE");
    EXPECT_EQ(control->GetToolManager()->GetCurrentTool(), &control->GetToolManager()->GetSelectTool());

    // Nothing is left to delete or choose.
    legend.DeleteSelected();
    // On an empty list both calls must leave the count at 0 and raise nothing. Index -1 selects no
    // row.
    legend.SelectItem(-1);
    EXPECT_EQ(sets.GetCount(), 0);
}

// A set whose data object lost its ticks stays in the legend: choosing it, its commands and the
// control's automation members on it answer without raising anything; Properties says why it is not
// drawn, and deleting it leaves no sink on its object.
TEST_F(LegendTest, ASetWithoutTicksAnswersTheLegendAndTheAutomationMembers)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    const vell::ComPtr<ITrivistaDataObject> field = DataObject("Field");
    const vell::ComPtr<ITrivistaDataObject> sea = DataObject("Sea");
    control->SetData(field.get());
    control->SetData(sea.get());
    CUIW_LegendWindow& legend = control->Legend();
    CGD_GraphObjectList& sets = *control->GetGraphObjectList();
    ASSERT_EQ(sets.GetCount(), 2);
    ASSERT_EQ(sea->putref_TicksX(nullptr), S_OK);
    // Message boxes already recorded are counted here, so the check at the end can require exactly
    // two new ones from these steps.
    const std::size_t boxes = m_boxes.Texts().size();

    // The driver calls the control's automation members by dispatch id. Each id's meaning is given
    // only by the step name beside it.
    vell::DispatchDriver driver(Dispatch(control), false);
    // Both bounds start at -1 so that a range query writing to them shows up in the check on low
    // after the loop.
    double low = -1.0;
    double high = -1.0;
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // Steps run in this order against the set without ticks, Sea at row 1. Activate makes it the
    // active set before the range queries, the 1D view and the axis steps run on it.
    const Step steps[] = {
        {"legend, Activate", [&] { legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_ACTIVATE, 1); }},
        {"GetXRange", [&] { EXPECT_FALSE(driver.InvokeHelper<bool>(509, DISPATCH_METHOD, &low, &high)); }},
        {"GetYRange", [&] { EXPECT_FALSE(driver.InvokeHelper<bool>(510, DISPATCH_METHOD, &low, &high)); }},
        {"GetZRange", [&] { EXPECT_FALSE(driver.InvokeHelper<bool>(511, DISPATCH_METHOD, &low, &high)); }},
        {"SetShadingMode", [&] { driver.InvokeHelper(506, DISPATCH_METHOD, static_cast<short>(1)); }},
        {"Enable1DView", [&] { driver.InvokeHelper(544, DISPATCH_METHOD, 1L, static_cast<short>(1)); }},
        {"SetSecantPlane1DView", [&] { driver.InvokeHelper(545, DISPATCH_METHOD, 40.0); }},
        // What a drag of the palette bar's marker asks of the control.
        {"the palette marker", [&] { control->SetSecantPlane(70.0); }},
        {"a redraw of the 1D view and its palette scale", [&] { control->Redraw(TRUE); }},
        {"+ and - on the X axis", [&] {
             // The X axis gets both keys in a row, so any zoom step taken by the first is undone
             // by the second.
             AxisOf(control, 0)->OnKeyDown(CGD_Axis::kKeyAdd);
             AxisOf(control, 0)->OnKeyDown(CGD_Axis::kKeySubtract);
         }},
        {"an axis drag", [&] { AxisOf(control, 0)->Move(300, 300, 250, 300, 1, TRUE); }},
        {"Enable1DView off", [&] { driver.InvokeHelper(544, DISPATCH_METHOD, 0L, static_cast<short>(0)); }},
        {"SetActive", [&] { driver.InvokeHelper(549, DISPATCH_METHOD, static_cast<IUnknown*>(sea.get())); }},
        {"legend, Visible", [&] { legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_VISIBLE, 1); }},
        {"legend, Data", [&] { legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_DATA, 1); }},
        {"legend, Properties", [&] { legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_PROPERTIES, 1); }},
        {"a redraw", [&] { control->Redraw(TRUE); }},
        {"adding a set", [&] { control->SetData(DataObject("Hill").get()); }},
        {"legend, Delete", [&] {
             // Row 1 is selected first so that the delete command's target and the selection are
             // the same set, Sea.
             legend.SelectItem(1);
             legend.RunMenuCommand(CUIW_LegendWindow::ID_LEGEND_DELETE, 1);
         }},
    };
    for (const Step& step : steps) {
        // SCOPED_TRACE adds the step's name to any failure inside it, so a throw points at the
        // member that raised it.
        SCOPED_TRACE(step.name);
        EXPECT_NO_THROW(step.run());
    }
    // The range queries return false for the tickless set yet still set low from -1 to 0.0.
    EXPECT_EQ(low, 0.0);
    // Hill, added during the steps, sits after Field once Sea's row has been deleted.
    EXPECT_EQ(RowTexts(legend), (std::vector<CString>{"Field", "Hill"}));
    // The data editor and the properties each say why, naming the data.
    const std::vector<CString> texts = m_boxes.Texts();
    // Exactly two boxes are new: one from the Data command and one from Properties. The Properties
    // text is the last one.
    ASSERT_EQ(texts.size(), boxes + 2);
    EXPECT_EQ(texts.back(), "The data 'Sea' cannot be drawn: there are no Ticks defined for X Axis.");
    // No sink is left on the deleted set's object: its events reach nobody.
    EXPECT_EQ(sea->putref_TicksX(nullptr), S_OK);
}

TEST_F(LegendTest, RemovingASetDeletesItsRowAndTheSetAndForgetsTheCopiedArraySet)
{
    // Sea, at index 1, is removed while row 0 stays selected, so removing a row that is not
    // selected is what gets tested.
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    CGD_GraphObject* sea = control->GetGraphObjectList()->GetAt(1);
    legend.SelectItem(0);
    legend.RemoveItem(sea);
    EXPECT_EQ(RowTexts(legend), (std::vector<CString>{"Field"}));
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1);

    // RemoveAllItems clears only the rows, so the set count stays at 1 and the title falls back to
    // the placeholder.
    legend.RemoveAllItems();
    EXPECT_EQ(legend.List().GetItemCount(), 0);
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1) << "the sets themselves stay";
    EXPECT_EQ(Title(control), "TITLE");
}

TEST_F(LegendTest, TheAutoHideLegendOpensLeftOfAnAnchorNearTheRightEdgeAndHidesOnceTheMouseIsAway)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    // Turning auto-hide on hides the legend at once, before any anchor is given.
    legend.SetAutoHide(TRUE, TRUE);
    EXPECT_FALSE(legend.IsWindowVisible());
    // With fast hide on, the next timer tick hides the legend without sliding, so the test needs
    // no clock here.
    legend.m_FastHide = TRUE;
    // The stored width is read before placement because the expected left edge is derived from it.
    const int width = legend.StoredSize().cx;

    // Anchor x 590 lies near the control's right edge, so the legend opens to its left. With a
    // width of 120, for example, the top-left would be (470, 30).
    legend.SetAnchor(590, 30);
    EXPECT_TRUE(legend.IsWindowVisible());
    CRect placed;
    legend.GetWindowRect(&placed);
    control->ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(590 - width, 30));

    // The mouse is far from the legend: the next tick hides it at once.
    QCursor::setPos(630, 470);
    legend.SendMessage(WM_TIMER, CUIW_LegendWindow::kAutoHideTimer);
    EXPECT_FALSE(legend.IsWindowVisible());
    EXPECT_FALSE(legend.IsLegendVisible());

    // A hidden legend does not slide away again.
    legend.m_FastHide = FALSE;
    // With fast hide off, a tick on an already hidden legend must start no hide animation.
    legend.SendMessage(WM_TIMER, CUIW_LegendWindow::kAutoHideTimer);
    EXPECT_FALSE(vell::IsWindowAnimating(&legend));
    EXPECT_FALSE(legend.IsWindowVisible());

    // Animated, the legend slides in and stays visible until its animation has ended.
    vell::test::ManualClock clock;
    // Anchor x 100 leaves room on the right, so here the legend's left edge sits at the anchor
    // itself.
    legend.SetAnchor(100, 30);
    EXPECT_TRUE(vell::IsWindowAnimating(&legend));
    // The last frame shows the whole legend; the animation ends only after it.
    clock.Advance(std::chrono::milliseconds(CUIW_LegendWindow::kAnimationMs));
    QWidget* window = legend.GetWidget();
    // A full-rectangle mask means the last frame shows the whole legend. WaitUntil polls because
    // the frame lands through the event loop.
    EXPECT_TRUE(vell::test::WaitUntil([&] { return window->mask() == QRegion(window->rect()); }));
    EXPECT_TRUE(vell::IsWindowAnimating(&legend));
    // One millisecond past kAnimationMs ends the animation, while the visible state set at the
    // start of the slide is kept.
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return !vell::IsWindowAnimating(&legend); }));
    EXPECT_TRUE(legend.IsWindowVisible());
    legend.GetWindowRect(&placed);
    control->ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(100, 30));
}

TEST_F(LegendTest, MoveDirectionsGiveTheirAnimationsAndOthersARandomOne)
{
    struct Row {
        int direction;
        DWORD show;
        DWORD hide;
    };
    // For each direction the hide flags mirror the show flags, so hiding slides back the way
    // showing came. Direction 0 uses AW_CENTER both ways.
    const Row rows[] = {
        {0, AW_CENTER, AW_CENTER},
        {1, AW_SLIDE | AW_HOR_NEGATIVE, AW_SLIDE | AW_HOR_POSITIVE},
        {2, AW_SLIDE | AW_HOR_POSITIVE, AW_SLIDE | AW_HOR_NEGATIVE},
        {3, AW_SLIDE | AW_VER_NEGATIVE, AW_SLIDE | AW_VER_POSITIVE},
        {4, AW_SLIDE | AW_VER_POSITIVE, AW_SLIDE | AW_VER_NEGATIVE},
        {5, AW_SLIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE, AW_SLIDE | AW_HOR_NEGATIVE | AW_VER_NEGATIVE},
        {6, AW_SLIDE | AW_HOR_NEGATIVE | AW_VER_NEGATIVE, AW_SLIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CUIW_LegendWindow::AnimationFlags(row.direction, TRUE), row.show) << row.direction;
        EXPECT_EQ(CUIW_LegendWindow::AnimationFlags(row.direction, FALSE), row.hide) << row.direction;
    }
    // A fixed seed makes the random choice for unknown directions repeatable from run to run.
    std::srand(58);
    std::vector<DWORD> seen;
    for (int i = 0; i < 40; ++i) {
        // Direction 9 is outside the table, so each call draws one of the random animations.
        const DWORD flags = CUIW_LegendWindow::AnimationFlags(9, TRUE);
        // Any flag outside the six animation bits would fail here, whatever random draw produced
        // it.
        EXPECT_EQ(flags & ~(AW_CENTER | AW_SLIDE | AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE
                            | AW_VER_NEGATIVE),
                  0u);
        if (std::find(seen.begin(), seen.end(), flags) == seen.end())
            seen.push_back(flags);
    }
    // More than four distinct flag sets in 40 draws shows the choice is not stuck on a few
    // entries.
    EXPECT_GT(seen.size(), 4u);
}

TEST_F(LegendTest, TheRecordStoresTagFlagsAndPlaceAndLoadingKeepsTheMoveDirection)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    // Auto-hide is switched off so that MoveWindow and SetVisible below stick and end up in the
    // record as set.
    legend.SetAutoHide(FALSE, FALSE);
    legend.MoveWindow(40, 60, 120, 150, TRUE);
    legend.SetVisible(TRUE);
    legend.m_FastHide = TRUE;
    legend.m_MoveDirection = 3;

    CMemFile file;
    {
        // Closing the archive flushes its buffer into the memory file, so the bytes can be read
        // back complete.
        CArchive ar(&file, CArchive::store);
        legend.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const auto field = [&](std::size_t index) {
        // The first 10 bytes hold the tag. Each field after it takes 4 bytes, assembled low byte
        // first: field 2 starts at 10 + 4 * 2 = 18.
        const std::size_t at = 10 + 4 * index;
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // Tag plus eight 4-byte fields gives 10 + 32 = 42 bytes in all.
    ASSERT_EQ(bytes.size(), 10u + 8 * 4);
    // The tag is stored as a one-byte length, 9, followed by its nine characters.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), std::string("\x09LegendWnd"));
    // The first four values mirror the flags and the move direction set above. Then come width
    // 120, height 150, left 40 and top 60, taken from MoveWindow(40, 60, 120, 150).
    EXPECT_EQ((std::vector<int>{field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7)}),
              (std::vector<int>{1, 0, 1, 3, 120, 150, 40, 60}));

    // Read into a legend whose own move direction stays, hidden and elsewhere before.
    legend.m_MoveDirection = 6;
    legend.m_FastHide = FALSE;
    legend.SetVisible(FALSE);
    // The legend is put somewhere else and hidden, so a correct load must move it back and show
    // it.
    legend.MoveWindow(0, 0, 80, 80, TRUE);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        legend.Serialize(ar);
    }
    // Loading applies every stored value except the move direction, which keeps the 6 set just
    // before.
    EXPECT_EQ(legend.m_MoveDirection, 6);
    EXPECT_TRUE(legend.m_FastHide);
    EXPECT_TRUE(legend.IsWindowVisible());
    CRect placed;
    legend.GetWindowRect(&placed);
    control->ScreenToClient(&placed);
    // The loaded place is left 40, top 60, right 40 + 120 = 160 and bottom 60 + 150 = 210.
    EXPECT_EQ(placed, CRect(40, 60, 160, 210));

    // A record cut short raises the archive's error before anything is applied.
    file.SetLength(30);
    file.SeekToBegin();
    // FastHide is cleared so that a partly applied record would show up as TRUE again.
    legend.m_FastHide = FALSE;
    CArchive cut(&file, CArchive::load);
    CString tag;
    // The tag is read by hand so that the body reader starts right after it.
    cut >> tag;
    bool raised = false;
    try {
        CUIW_LegendWindow::ReadRecordBody(cut);
    } catch (CArchiveException* error) {
        raised = true;
        // Archive exceptions are heap objects, so the catch must Delete the one it caught.
        error->Delete();
    }
    EXPECT_TRUE(raised);
    // ReadRecordBody is static and threw before anything was applied, so the legend's flag is
    // untouched.
    EXPECT_FALSE(legend.m_FastHide);
}

TEST_F(LegendTest, ARecordsRectangleIsKeptOnTheScreen)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    legend.SetAutoHide(FALSE, FALSE);
    LegendRecord record;
    record.visible = TRUE;
    // Left plus width is far past the int range and top is far above the screen. Only the height,
    // 90, is a plain value that should survive.
    record.left = 2147483000;
    record.top = -2147483000;
    record.width = 2147483647;
    record.height = 90;
    legend.ApplyRecord(record);
    CRect placed;
    legend.GetWindowRect(&placed);
    // The width is capped at the desktop's horizontal resolution and the top is brought to 0 or
    // below it, while the height stays at 90.
    EXPECT_LE(placed.Width(), vell::DesktopDeviceCaps(HORZRES));
    EXPECT_EQ(placed.Height(), 90);
    EXPECT_GE(placed.top, 0);
}

TEST_F(LegendTest, ThePinnedLegendIsDraggedSizedAndClosedByItsFrameAndRemembersWhereItWas)
{
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    // Auto-hide is turned off in the settings as well as on the window, so the pinned frame is
    // what the legend shows.
    control->Settings().m_bAutoHideLegend = FALSE;
    legend.SetAutoHide(FALSE, FALSE);
    legend.MoveWindow(20, 40, 170, 160, TRUE);
    legend.SetVisible(TRUE);
    QWidget* widget = legend.GetWidget();
    ASSERT_NE(widget, nullptr);
    const auto placed = [&] {
        CRect rect;
        legend.GetWindowRect(&rect);
        control->ScreenToClient(&rect);
        return rect;
    };
    // Reads the legend's stored values under the Legend key, to check what the next start would
    // load.
    const auto stored = [](const char* name) { return static_cast<int>(StoredDWord("Legend", name)); };
    // The rows fill what the caption and the sizing frame leave.
    const auto listFillsTheClientArea = [&] {
        CRect client;
        legend.GetClientRect(&client);
        legend.ClientToScreen(&client);
        CRect list;
        legend.List().GetWindowRect(&list);
        return list == client;
    };
    // Frame insets for the legend's style give the caption and border sizes used to aim the mouse.
    const RECT frame = vell::FrameInsets(legend.GetStyle());
    EXPECT_GT(frame.top, frame.bottom) << "a caption above the rows";
    // The client area starts just inside the left border and below the caption.
    EXPECT_EQ(legend.ClientOrigin(), CPoint(frame.left, frame.top));
    EXPECT_TRUE(listFillsTheClientArea());

    // Dragged by its caption, away from the close button.
    const auto drag = [&](QPoint from, QPoint to) {
        // The press, move and release all go to the legend's widget in its own coordinates, as one
        // drag.
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    };
    // Halfway down the caption band, 30 pixels from the left, the press lands on the caption and
    // not on the close button at the right.
    const QPoint caption(30, frame.top / 2 + 2);
    drag(caption, caption + QPoint(30, 25));
    // The drag moves the rectangle by (30, 25): (20, 40, 190, 200) becomes (50, 65, 220, 225), and
    // the 170 by 160 size is unchanged.
    EXPECT_EQ(placed(), CRect(50, 65, 220, 225));
    EXPECT_EQ((std::vector<int>{stored("Left"), stored("Top"), stored("Width"), stored("Height")}),
              (std::vector<int>{50, 65, 170, 160}));
    // The settings rectangle follows the drag as well as the stored values do.
    EXPECT_EQ(CRect(control->Settings().m_rcLegend), CRect(50, 65, 220, 225));

    // Sized by its bottom-right corner: the place stays, the rows follow.
    const QPoint corner(widget->width() - 2, widget->height() - 2);
    // Growing by (40, 30) gives a width of 210 and a height of 190, while the top-left stays at
    // (50, 65).
    drag(corner, corner + QPoint(40, 30));
    EXPECT_EQ(placed(), CRect(50, 65, 260, 255));
    EXPECT_EQ((std::vector<int>{stored("Left"), stored("Top"), stored("Width"), stored("Height")}),
              (std::vector<int>{50, 65, 210, 190}));
    EXPECT_TRUE(listFillsTheClientArea());
    vell::test::SavePicture(vell::test::GrabWidget(*control->GetWidget()), "trivista_legend_framed.png");

    // The close button at the right of the caption hides it, remembered as hidden; the place stays.
    const CRect close(vell::CaptionCloseRect(legend.GetStyle(), SIZE{widget->width(), widget->height()}));
    ASSERT_FALSE(close.IsRectEmpty());
    const QPoint onClose(close.CenterPoint().x, close.CenterPoint().y);
    // Pressed and released away from it, nothing happens.
    drag(onClose, QPoint(30, 80));
    EXPECT_TRUE(legend.IsWindowVisible());
    EXPECT_EQ(placed(), CRect(50, 65, 260, 255));
    QTest::mouseClick(widget, Qt::LeftButton, {}, onClose);
    EXPECT_FALSE(legend.IsWindowVisible());
    EXPECT_FALSE(legend.IsLegendVisible());
    EXPECT_EQ(stored("Visible"), 0);
    // Closing stores Visible as 0 but leaves the stored place as it was.
    EXPECT_EQ((std::vector<int>{stored("Left"), stored("Top")}), (std::vector<int>{50, 65}));

    // The legend button brings it back where it was, remembered as shown for the next start.
    QWidget* button = control->LegendStrip().GetWidget();
    ASSERT_NE(button, nullptr);
    // Clicking the legend strip's button shows the legend again at its last place and stores it as
    // visible.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(legend.IsWindowVisible());
    EXPECT_TRUE(legend.IsLegendVisible());
    EXPECT_EQ(placed(), CRect(50, 65, 260, 255));
    EXPECT_EQ(stored("Visible"), 1);
}

TEST_F(LegendTest, ScreenshotsOfThePinnedLegendAndTheLegendSlidingOut)
{
    CUI_TrivistaCtrl* control = ControlWithSets({"Field", "Sea", "Hill"});
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    legend.SetAutoHide(FALSE, FALSE);
    legend.MoveWindow(20, 40, 170, 160, TRUE);
    legend.SetVisible(TRUE);
    // Unchecking Sea and selecting Hill give the picture an unchecked row and a selected row.
    legend.List().SetCheck(1, FALSE);
    legend.SelectItem(2);
    // Pending events are processed first so that the check and selection changes are handled
    // before the grab.
    QCoreApplication::processEvents();
    QWidget& shown = *control->GetWidget();
    const QImage pinned = vell::test::GrabWidget(shown);
    vell::test::SavePicture(pinned, "trivista_legend_pinned.png");
    // The legend stands where it was put, with its rows' thumbnails and names: many colours there.
    const QRect where = vell::test::RegionOf(shown, *legend.GetWidget());
    // The region is x, y, width and height, matching MoveWindow(20, 40, 170, 160).
    EXPECT_EQ(where, QRect(20, 40, 170, 160));
    EXPECT_GT(DistinctColours(pinned.copy(where)), 20);

    vell::test::ManualClock clock;
    legend.SetAutoHide(TRUE, TRUE);
    // Direction 2 shows with AW_SLIDE | AW_HOR_POSITIVE, a slide from the left.
    legend.m_MoveDirection = 2;
    legend.SetAnchor(60, 30);
    // Half way through the slide from the left, the legend's right half shows at its left.
    clock.Advance(std::chrono::milliseconds(CUIW_LegendWindow::kAnimationMs / 2));
    QWidget* window = legend.GetWidget();
    // The region starts at half the width, rounded down, and covers the rest. A width of 171, for
    // example, gives x 85 and width 86.
    const QRegion half(window->width() / 2, 0, window->width() - window->width() / 2, window->height());
    EXPECT_TRUE(vell::test::WaitUntil([&] { return window->mask() == half; }));
    // Halfway through, the animation is still running, so the saved picture shows the legend in
    // mid-slide.
    EXPECT_TRUE(vell::IsWindowAnimating(&legend));
    vell::test::SavePicture(vell::test::GrabWidget(shown), "trivista_legend_sliding.png");
}

} // namespace

} // namespace trivista

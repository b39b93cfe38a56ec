// The graph's small dialogs on their templates, run modally over the real control under offscreen
// Qt and answered as a person would: what each shows when it opens, and what OK, Cancel and Delete
// give back.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CUID_ActiveDisplay.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "graph2d/ModalGraphDialogs.h"

#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/testing/ModalDialogs.h"

#include "graph2d/tests/EmbeddedGraphControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace graph2d {

namespace {

using namespace GraphDialogItems;
using vell::test::Click;
using vell::test::Text;

// Fixture for these tests, built on EmbeddedGraphControl, which supplies the `control` that every
// test passes to the dialog service; every test here opens its dialogs modally over that control.
class GraphDialogsTest : public EmbeddedGraphControl {
protected:
    // Dereferences the control's dialog service without a null check, so each test relies on the
    // embedded control always handing one back.
    IGraphDialogs& dialogs() { return *control->GetDialogs(); }

    // Runs one of the service's dialogs with `act` done on it once it shows.
    static int Answer(const std::function<int()>& run, const std::function<void(CDialog&)>& act)
    {
        // WhileShown takes an INT_PTR-returning runner, so the service's int result is widened for
        // the call and narrowed back; `act` runs once the dialog is up and must end it with a
        // click, or the modal loop has nothing to close it.
        return static_cast<int>(vell::test::WhileShown([&] { return static_cast<INT_PTR>(run()); }, act));
    }

    // SetDlgItemText takes a signed id while the resource ids are UINT, hence the cast.
    static void SetText(CDialog& dialog, UINT id, const char* text) { dialog.SetDlgItemText(static_cast<int>(id), text); }

};

// The label dialog is fed a caller text, then typed over, the append box is clicked and it is
// confirmed; a second run checks that Cancel writes nothing back.
TEST_F(GraphDialogsTest, LabelDialogOffersItsOwnTextAndGivesBackWhatWasTyped)
{
    CUID_LabelDlg label;
    label.m_strText = "Preset by the caller";
    CString shown;
    const int answer = Answer([&] { return dialogs().DoLabel(control, label); },
                              [&](CDialog& dialog) {
                                  shown = Text(dialog, IDC_LABEL_TEXT);
                                  SetText(dialog, IDC_LABEL_TEXT, "Peak");
                                  Click(dialog, IDC_LABEL_APPEND);
                                  Click(dialog, IDOK);
                              });
    EXPECT_EQ(answer, IDOK);
    // The edit opens with the template's own text, not the preset "Preset by the caller", so the
    // caller's m_strText is never shown.
    EXPECT_EQ(shown, "Label Text Here");
    EXPECT_EQ(label.m_strText, "Peak");
    EXPECT_TRUE(label.m_bAppendCoordinates);

    // Cancel leaves the object as it was: "Kept" survives even though the dialog was opened on it.
    CUID_LabelDlg cancelled;
    cancelled.m_strText = "Kept";
    EXPECT_EQ(Answer([&] { return dialogs().DoLabel(control, cancelled); }, [](CDialog& dialog) { Click(dialog, IDCANCEL); }),
              IDCANCEL);
    EXPECT_EQ(cancelled.m_strText, "Kept");
}

// For the marker, region and label-properties dialogs, the Delete button ends the dialog as
// IDCANCEL with m_bDelete set, and nothing typed beforehand is written back.
TEST_F(GraphDialogsTest, DeleteButtonsCloseAsCancelWithTheFlagSet)
{
    CUID_Marker marker;
    marker.m_dX = 1.5;
    marker.m_nLines = 2;
    EXPECT_EQ(Answer([&] { return dialogs().DoMarker(control, marker); },
                     [](CDialog& dialog) {
                         SetText(dialog, IDC_MARKER_X, "99");
                         Click(dialog, IDC_MARKER_DELETE);
                     }),
              IDCANCEL);
    EXPECT_TRUE(marker.m_bDelete);
    // The "99" typed before Delete is dropped, so m_dX keeps its preset 1.5.
    EXPECT_EQ(marker.m_dX, 1.5);

    CUID_Region region;
    region.m_dX1 = 4.0;
    EXPECT_EQ(Answer([&] { return dialogs().DoRegion(control, region); }, [](CDialog& dialog) { Click(dialog, IDC_DELETE); }),
              IDCANCEL);
    EXPECT_TRUE(region.m_bDelete);
    EXPECT_EQ(region.m_dX1, 4.0);

    CUID_LabelPropertiesDlg properties;
    // m_bDelete starts TRUE here, so this case only shows that Delete leaves it set and the text
    // untouched.
    properties.m_bDelete = TRUE;
    properties.m_strText = "Label";
    EXPECT_EQ(Answer([&] { return dialogs().DoLabelProperties(control, properties); },
                     [](CDialog& dialog) { Click(dialog, IDC_DELETE); }),
              IDCANCEL);
    EXPECT_TRUE(properties.m_bDelete);
    EXPECT_EQ(properties.m_strText, "Label");
}

// OK on the marker dialog writes back the typed Y and the line choice and leaves m_bDelete clear.
TEST_F(GraphDialogsTest, MarkerDialogGivesBackPositionAndLines)
{
    CUID_Marker marker;
    marker.m_dX = 1.0;
    marker.m_dY = 2.0;
    marker.m_nLines = 0;
    CString shownX;
    EXPECT_EQ(Answer([&] { return dialogs().DoMarker(control, marker); },
                     [&](CDialog& dialog) {
                         shownX = Text(dialog, IDC_MARKER_X);
                         SetText(dialog, IDC_MARKER_Y, "-3.25");
                         Click(dialog, IDC_MARKER_VERTICAL);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    // An X of 1.0 is shown as "1", with no trailing decimals.
    EXPECT_EQ(shownX, "1");
    EXPECT_EQ(marker.m_dY, -3.25);
    // Starting from m_nLines 0, clicking only the vertical box gives back 2.
    EXPECT_EQ(marker.m_nLines, 2);
    EXPECT_FALSE(marker.m_bDelete);
}

// Each region mode enables only the edit pairs it uses, and after OK a disabled pair comes back as
// 0.0. For example, mode 2 (horizontal) keeps m_dY2 at 4.0 but returns m_dX1 as 0.0 instead of
// 1.0.
TEST_F(GraphDialogsTest, RegionDialogDisablesTheEditsItsModeIgnores)
{
    struct Row {
        const char* name;
        LONG mode;
        bool xEnabled;
        bool yEnabled;
    };
    const Row rows[] = {{"rectangular", 0, true, true}, {"vertical", 1, true, false}, {"horizontal", 2, false, true}};
    for (const Row& row : rows) {
        // Names the failing row in gtest output, since all three rows share the same assertions.
        SCOPED_TRACE(row.name);
        CUID_Region region;
        region.m_nRegionMode = row.mode;
        region.m_dX1 = 1.0;
        region.m_dX2 = 2.0;
        region.m_dY1 = 3.0;
        region.m_dY2 = 4.0;
        bool x = false;
        bool y = false;
        EXPECT_EQ(Answer([&] { return dialogs().DoRegion(control, region); },
                         [&](CDialog& dialog) {
                             // Both edits of a pair must be enabled for the pair to count as
                             // enabled.
                             x = dialog.GetDlgItem(IDC_REGION_X1)->IsWindowEnabled() && dialog.GetDlgItem(IDC_REGION_X2)->IsWindowEnabled();
                             y = dialog.GetDlgItem(IDC_REGION_Y1)->IsWindowEnabled() && dialog.GetDlgItem(IDC_REGION_Y2)->IsWindowEnabled();
                             Click(dialog, IDOK);
                         }),
                  IDOK);
        EXPECT_EQ(x, row.xEnabled);
        EXPECT_EQ(y, row.yEnabled);
        EXPECT_EQ(region.m_dX1, row.xEnabled ? 1.0 : 0.0);
        EXPECT_EQ(region.m_dY2, row.yEnabled ? 4.0 : 0.0);
    }
}

// An X that is not a number makes OK refuse to close, and the later Cancel leaves m_dX at its
// preset 5.0.
TEST_F(GraphDialogsTest, BadNumbersKeepTheDialogOpen)
{
    CUID_Marker marker;
    marker.m_dX = 5.0;
    const int answer = Answer([&] { return dialogs().DoMarker(control, marker); },
                              [](CDialog& dialog) {
                                  SetText(dialog, IDC_MARKER_X, "five");
                                  Click(dialog, IDOK);
                                  // Checked inside `act` while the modal loop is still running, so
                                  // a visible window means the OK was refused rather than the
                                  // dialog having closed.
                                  EXPECT_TRUE(dialog.IsWindowVisible());
                                  Click(dialog, IDCANCEL);
                              });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(marker.m_dX, 5.0);
}

// Font and colour change only when both the common font dialog and the properties dialog are
// confirmed; three runs cover a cancelled font pick, an accepted one, and an accepted pick
// followed by Cancel.
TEST_F(GraphDialogsTest, LabelPropertiesFontChangesOnlyOnOk)
{
    CUID_LabelPropertiesDlg properties;
    std::strcpy(properties.m_logFont.lfFaceName, "Arial");
    properties.m_logFont.lfHeight = -12;
    properties.m_clrColor = RGB(1, 2, 3);
    // Scripts the common font dialog: CancelFont makes the next pick fail, AnswerFont makes it
    // return the given font and colour, and FontRequests records what the dialog asked for.
    vell::ScriptedCommonDialogs common;
    common.CancelFont();
    EXPECT_EQ(Answer([&] { return dialogs().DoLabelProperties(control, properties); },
                     [](CDialog& dialog) {
                         Click(dialog, IDC_PROPERTIES_FONT);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    EXPECT_STREQ(properties.m_logFont.lfFaceName, "Arial");
    EXPECT_EQ(properties.m_clrColor, RGB(1, 2, 3));
    ASSERT_EQ(common.FontRequests().size(), 1u);
    // The font request asks for screen fonts with effects and is seeded with the label's current
    // colour RGB(1, 2, 3).
    EXPECT_EQ(common.FontRequests()[0].flags & (CF_SCREENFONTS | CF_EFFECTS), CF_SCREENFONTS | CF_EFFECTS);
    EXPECT_EQ(common.FontRequests()[0].color, RGB(1, 2, 3));

    LOGFONT chosen{};
    std::strcpy(chosen.lfFaceName, "Courier");
    chosen.lfHeight = -20;
    chosen.lfUnderline = TRUE;
    chosen.lfStrikeOut = TRUE;
    common.AnswerFont(chosen, RGB(200, 0, 0));
    EXPECT_EQ(Answer([&] { return dialogs().DoLabelProperties(control, properties); },
                     [](CDialog& dialog) {
                         Click(dialog, IDC_PROPERTIES_FONT);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    // The accepted pick carries face, underline, strike-out and colour RGB(200, 0, 0) back into
    // the properties.
    EXPECT_STREQ(properties.m_logFont.lfFaceName, "Courier");
    EXPECT_TRUE(properties.m_logFont.lfUnderline);
    EXPECT_TRUE(properties.m_logFont.lfStrikeOut);
    EXPECT_EQ(properties.m_clrColor, RGB(200, 0, 0));

    // Cancel of the dialog itself forgets a font chosen meanwhile.
    common.AnswerFont(chosen, RGB(0, 0, 9));
    EXPECT_EQ(Answer([&] { return dialogs().DoLabelProperties(control, properties); },
                     [](CDialog& dialog) {
                         Click(dialog, IDC_PROPERTIES_FONT);
                         Click(dialog, IDCANCEL);
                     }),
              IDCANCEL);
    // After Cancel the colour is still RGB(200, 0, 0) from the earlier run, not the RGB(0, 0, 9)
    // picked meanwhile.
    EXPECT_EQ(properties.m_clrColor, RGB(200, 0, 0));
}

// Two curves with the same data but signatures "alpha" and "beta" are added to display 0; the list
// shows them in that order, and choosing row 1 answers beta's curve id.
TEST_F(GraphDialogsTest, CurveSelectionListsSignaturesAndAnswersTheId)
{
    double x[2] = {1, 2};
    double y[2] = {3, 4};
    control->AddCurveToDisplay(0, "alpha", x, y, 2, FALSE, 0, 0);
    control->AddCurveToDisplay(0, "beta", x, y, 2, FALSE, 0, 0);
    CUID_CurveSelectionDialog selection;
    std::vector<CString> listed;
    EXPECT_EQ(Answer([&] { return dialogs().DoCurveSelection(control, selection); },
                     [&](CDialog& dialog) {
                         auto* list = static_cast<CListBox*>(dialog.GetDlgItem(IDC_CURVE_LIST));
                         for (int i = 0; i < list->GetCount(); ++i) {
                             CString text;
                             list->GetText(i, text);
                             listed.push_back(text);
                         }
                         list->SetCurSel(1);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    EXPECT_EQ(listed, (std::vector<CString>{"alpha", "beta"}));
    // The answer is the id held by the curve manager, not the list row index 1.
    EXPECT_EQ(selection.m_nCurveId, control->GetCurveMgr()->FindBySignature("beta")->GetCurveId());

    // A preset id of 7 is not kept: confirming without touching the list gives back -1.
    selection.m_nCurveId = 7;
    EXPECT_EQ(Answer([&] { return dialogs().DoCurveSelection(control, selection); }, [](CDialog& dialog) { Click(dialog, IDOK); }),
              IDOK);
    EXPECT_EQ(selection.m_nCurveId, -1);
}

// Clicks on the switch-style controls are turned into the values written back on OK.
TEST_F(GraphDialogsTest, SwitchDialogsGiveBackTheirChoices)
{
    CUID_RegionToolProperties tool;
    tool.m_nRegionMode = 0;
    EXPECT_EQ(Answer([&] { return dialogs().DoRegionToolProperties(control, tool); },
                     [](CDialog& dialog) {
                         Click(dialog, IDC_TOOL_HORIZONTAL);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    // From mode 0, clicking the horizontal switch gives back 2, the same mode value the region
    // dialog treats as horizontal.
    EXPECT_EQ(tool.m_nRegionMode, 2);

    CUID_InfoWindowPropDialog info;
    info.m_bTracerInfo = TRUE;
    EXPECT_EQ(Answer([&] { return dialogs().DoInfoWindowProperties(control, info); },
                     [](CDialog& dialog) {
                         Click(dialog, IDC_INFO_MARKER);
                         Click(dialog, IDC_INFO_TRACER);
                         Click(dialog, IDOK);
                     }),
              IDOK);
    // Clicking marker sets it, clicking tracer clears its preset TRUE, and the untouched region
    // info stays clear.
    EXPECT_TRUE(info.m_bMarkerData);
    EXPECT_FALSE(info.m_bTracerInfo);
    EXPECT_FALSE(info.m_bRegionInfo);
}

// The active-display dialog is built directly on the plot and view and run through RunModal, not
// through the dialog service.
TEST_F(GraphDialogsTest, ActiveDisplayListsEveryDisplayAndSetsTheChosenOne)
{
    CGD_2DGraph& plot = *control->GetPlot();
    control->AddDisplay(FALSE, FALSE);
    control->AddDisplay(TRUE, FALSE);
    // The control starts with one display, and the two added here make three.
    ASSERT_EQ(plot.GetDisplayCount(), 3);
    plot.SetActiveDisplay(1);
    // Kept alive for as long as the dialog is built and run.
    const ControlResourceScope scope;
    CUID_ActiveDisplay dialog(&plot, control->GetView());
    std::vector<CString> texts;
    int selected = -1;
    const INT_PTR answer = vell::test::RunModal(dialog, [&](CDialog& shown) {
        auto* list = static_cast<CListCtrl*>(shown.GetDlgItem(CUID_ActiveDisplay::IDC_DISPLAY_LIST));
        for (int i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(list->GetItemText(i, 0));
        selected = list->GetNextItem(-1, LVNI_SELECTED);
        list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(shown, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    // Each row is named by its display index, and only the active display carries "(Active)".
    EXPECT_EQ(texts, (std::vector<CString>{"Display 0", "Display 1 (Active)", "Display 2"}));
    // The row for the active display (index 1) is preselected when the dialog opens.
    EXPECT_EQ(selected, 1);
    // Selecting row 2 and confirming makes display 2 the plot's active display.
    EXPECT_EQ(plot.GetActiveDisplayIndex(), 2);
    // Maps an axis pair to an image index: Top with Right gives 3, while Left with Right gives -1.
    EXPECT_EQ(CUID_ActiveDisplay::ImageOfAxes(CGD_Axis::Top, CGD_Axis::Right), 3);
    EXPECT_EQ(CUID_ActiveDisplay::ImageOfAxes(CGD_Axis::Left, CGD_Axis::Right), -1);
}

} // namespace

} // namespace graph2d

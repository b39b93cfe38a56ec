// The graph's Properties sheet on the real control under offscreen Qt: its tabs, what OK and Cancel
// do to the graph, the Curve page's rows and edits, the axis page's range edits, and a picture of
// every tab for a person to look at.
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CUID_PropertiesDlg.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/tests/ScriptedGraphDialogs.h"

#include "platform/base/tests/Deadline.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "testsupport/TestPaths.h"

#include "graph2d/tests/EmbeddedGraphControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace graph2d {

namespace {

using vell::test::Click;

// Fixture built on EmbeddedGraphControl, whose control and view members these helpers use; it adds
// shortcuts for curves, the sheet and the two axes.
class PropertiesTest : public EmbeddedGraphControl {
protected:
    // Adds a blue three-point curve (x 1 to 3, y 2, 4, 3) to display 0 and puts it in `group`. The
    // default -1 leaves it ungrouped, and group mode then lists it as a row of its own.
    void AddCurve(const char* signature, int group = -1)
    {
        double x[3] = {1, 2, 3};
        double y[3] = {2, 4, 3};
        ASSERT_TRUE(control->AddCurveToDisplay(0, signature, x, y, 3, FALSE, 0, RGB(0, 0, 255)));
        control->GetCurveMgr()->FindBySignature(signature)->SetGroup(group);
    }

    // Opens the sheet through the menu command and does `act` on it once it shows; TRUE when the
    // sheet was closed with OK.
    void RunSheet(const std::function<void(CUID_PropertiesDlg&)>& act)
    {
        // WhileShown runs the first callable, which opens the modal sheet through the view's
        // Properties command, and hands the dialog it shows to the second. That dialog may be the
        // sheet itself or a window inside it, so its parents are climbed until a
        // CUID_PropertiesDlg is found. Each `act` in this file closes the sheet with OK, Cancel or
        // EndDialog.
        vell::test::WhileShown(
            [&] {
                view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_PROPERTIES);
                return INT_PTR{0};
            },
            [&](CDialog& shown) {
                CWnd* window = &shown;
                while (window && !dynamic_cast<CUID_PropertiesDlg*>(window))
                    window = window->GetParent();
                auto* sheet = dynamic_cast<CUID_PropertiesDlg*>(window);
                ASSERT_NE(sheet, nullptr);
                act(*sheet);
            });
    }

    // Live axes of the plot's active display, which tests read and change directly before and
    // after a sheet runs.
    CGD_Axis& xAxis() { return *control->GetPlot()->GetActiveDisplay()->GetXAxis(); }
    CGD_Axis& yAxis() { return *control->GetPlot()->GetActiveDisplay()->GetYAxis(); }

};

// What the sheet shows and sets of one axis.
struct AxisSettings {
    COLORREF colour;
    BOOL visible;
    BOOL cross;
    int type;
    int format;
    CString prefix;
    CString suffix;
    BOOL automatic;
    double resetMin;
    double resetMax;
    int major;
    int minor;
    BOOL majorGrid;
    BOOL minorGrid;
    bool operator==(const AxisSettings&) const = default;
};

// The initialiser fills fields by position, so its order must match AxisSettings's declaration
// order; the defaulted == then compares the snapshots taken before and after a sheet.
AxisSettings SettingsOf(const CGD_Axis& axis)
{
    return {axis.GetAxisColour(), axis.IsVisible(),      axis.IsCrossPointVisible(), axis.GetScaleType(),
            axis.GetScaleFormat(), axis.GetPrefix(),     axis.GetSuffix(),           axis.GetAutoRangeFlag(),
            axis.GetResetMinimum(), axis.GetResetMaximum(), axis.GetMajorCount(),     axis.GetMinorCount(),
            axis.GetMajorGrid(),   axis.GetMinorGrid()};
}

TEST_F(PropertiesTest, SheetShowsEightTabsInOrderAndOpensOnTheXAxis)
{
    // Reads every tab's label through GetTabInfo, whose other out-parameters are required but
    // unused here, and then which tab is active when the sheet opens.
    std::vector<CString> labels;
    int active = -1;
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        SEC3DTabWnd& tabs = sheet.GetTabWnd();
        for (int i = 0; i < tabs.GetTabCount(); ++i) {
            LPCTSTR label = nullptr;
            BOOL selected = FALSE;
            CWnd* page = nullptr;
            void* extra = nullptr;
            tabs.GetTabInfo(i, label, selected, page, extra);
            labels.push_back(label);
        }
        tabs.GetActiveTab(active);
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(labels, (std::vector<CString>{"X Axis", "Y Axis", "Curve", "Grid", "Fonts", "Legend", "General", "Label"}));
    EXPECT_EQ(active, 0);
}

TEST_F(PropertiesTest, ThePageKeysReachEveryTabAndWrapAround)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<CString> labels;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Starting on X Axis, eight presses visit every tab once and wrap. Forward ends back on X
    // Axis, and backward's first press wraps straight to Label.
    const std::vector<CString> forward = {"Y Axis", "Curve", "Grid", "Fonts", "Legend", "General", "Label", "X Axis"};
    const std::vector<CString> backward = {"Label", "General", "Legend", "Fonts", "Grid", "Curve", "Y Axis", "X Axis"};
    const std::vector<Case> cases = {
        {"Ctrl+Tab", Qt::Key_Tab, ctrl, forward},
        {"Ctrl+PgDn", Qt::Key_PageDown, ctrl, forward},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl | Qt::ShiftModifier, backward},
        {"Ctrl+PgUp", Qt::Key_PageUp, ctrl, backward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CString> labels;
        bool focusFollows = true;
        RunSheet([&](CUID_PropertiesDlg& sheet) {
            // Activated first so that the key presses go to the sheet's window.
            vell::test::Activate(sheet.GetWidget());
            SEC3DTabWnd& tabs = sheet.GetTabWnd();
            for (size_t step = 0; step < c.labels.size(); ++step) {
                vell::test::PressKey(sheet.GetWidget(), c.key, c.modifiers);
                int active = -1;
                tabs.GetActiveTab(active);
                LPCTSTR label = nullptr;
                BOOL selected = FALSE;
                CWnd* page = nullptr;
                void* extra = nullptr;
                tabs.GetTabInfo(active, label, selected, page, extra);
                // The page shown, not only the tab marked.
                labels.push_back(page && page->IsWindowVisible() ? CString(label) : CString("hidden"));
                QWidget* focus = QApplication::focusWidget();
                // Focus must sit inside the newly shown page after every press; a single miss
                // turns the flag false for the whole case.
                focusFollows = focusFollows && page && focus && page->GetWidget()->isAncestorOf(focus);
            }
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(labels, c.labels);
        EXPECT_TRUE(focusFollows) << "the focus goes with the page, so the next key reaches the sheet";
    }
}

TEST_F(PropertiesTest, TabReachesThePageRowWhoseArrowsChangeThePage)
{
    std::vector<CString> labels;
    bool reached = false;
    bool rowKeepsFocus = true;
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        vell::test::Activate(sheet.GetWidget());
        SEC3DTabWnd& tabs = sheet.GetTabWnd();
        auto* row = tabs.GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(row, nullptr);
        // Tab is pressed at most 60 times until the tab row has focus. If it never does, the sheet
        // is closed and the ASSERT after the sheet reports it.
        for (int presses = 0; presses < 60 && QApplication::focusWidget() != row; ++presses)
            vell::test::PressKey(Qt::Key_Tab);
        reached = QApplication::focusWidget() == row;
        if (!reached) {
            sheet.EndDialog(IDCANCEL);
            return;
        }
        // From X Axis, Right twice reaches Curve, and Left three times returns to X Axis and stays
        // there: the arrows stop at the first tab rather than wrapping as the page keys do.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
            vell::test::PressKey(key);
            int active = -1;
            tabs.GetActiveTab(active);
            LPCTSTR label = nullptr;
            BOOL selected = FALSE;
            CWnd* page = nullptr;
            void* extra = nullptr;
            tabs.GetTabInfo(active, label, selected, page, extra);
            labels.push_back(page && page->IsWindowVisible() ? CString(label) : CString("hidden"));
            rowKeepsFocus = rowKeepsFocus && QApplication::focusWidget() == row;
        }
        sheet.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(reached) << "Tab never reached the page row";
    EXPECT_EQ(labels, std::vector<CString>({"Y Axis", "Curve", "Y Axis", "X Axis", "X Axis"}));
    EXPECT_TRUE(rowKeepsFocus) << "the row keeps the focus, so the arrows go on";
}

TEST_F(PropertiesTest, OkWithoutChangesKeepsEverySetting)
{
    // A non-default prefix, suffix, manual Y range and titles make the OK round trip check more
    // than the default values.
    AddCurve("wave");
    xAxis().SetPrefix("$");
    yAxis().SetSuffix(" V");
    yAxis().SetAutoRangeFlag(FALSE);
    yAxis().SetResetRange(-2.0, 9.0);
    control->SetTitle("Title");
    control->SetAxisXBottomTitle("Time");
    const AxisSettings x = SettingsOf(xAxis());
    const AxisSettings y = SettingsOf(yAxis());
    RunSheet([](CUID_PropertiesDlg& sheet) { Click(sheet, IDOK); });
    EXPECT_EQ(SettingsOf(xAxis()), x);
    EXPECT_EQ(SettingsOf(yAxis()), y);
    EXPECT_EQ(view->GetTitle(), "Title");
    EXPECT_EQ(control->GetAxisXBottomTitle(), "Time");
    // The automatic X axis was ranged again to the curve.
    EXPECT_DOUBLE_EQ(xAxis().GetResetMinimum(), 1.0);
}

TEST_F(PropertiesTest, CancelChangesNothingOnAnyPage)
{
    AddCurve("wave");
    control->SetTitle("Title");
    // Colour dialogs answer from this queue in order. The first sheet uses both answers, the curve
    // page's and then the X axis page's; the second run queues one more for the curve page.
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerColor(RGB(200, 0, 0));
    dialogs.AnswerColor(RGB(0, 200, 0));
    RunSheet([](CUID_PropertiesDlg& sheet) {
        Click(sheet.m_curvePage, CUI_CurveTAB::IDC_CHOOSE_COLOUR);
        Click(sheet.m_xAxisPage, CUI_AxisTAB::IDC_CHOOSE_COLOUR);
        sheet.m_generalPage.SetDlgItemText(CUI_GeneralTAB::IDC_GRAPH_TITLE, "Changed");
        Click(sheet, IDCANCEL);
    });
    // After Cancel, the curve is still blue, the X axis did not take the second answer, and the
    // title is unchanged.
    EXPECT_EQ(control->GetCurveMgr()->FindBySignature("wave")->GetColour(), RGB(0, 0, 255));
    EXPECT_NE(xAxis().GetAxisColour(), RGB(0, 200, 0));
    EXPECT_EQ(view->GetTitle(), "Title");

    dialogs.AnswerColor(RGB(200, 0, 0));
    RunSheet([](CUID_PropertiesDlg& sheet) {
        Click(sheet.m_curvePage, CUI_CurveTAB::IDC_CHOOSE_COLOUR);
        sheet.m_generalPage.SetDlgItemText(CUI_GeneralTAB::IDC_GRAPH_TITLE, "Changed");
        Click(sheet, IDOK);
    });
    // The same curve colour and title edits, closed with OK, reach the curve and the graph.
    EXPECT_EQ(control->GetCurveMgr()->FindBySignature("wave")->GetColour(), RGB(200, 0, 0));
    EXPECT_EQ(view->GetTitle(), "Changed");
}

TEST_F(PropertiesTest, GroupModeListsOneRowPerGroupAndEditsTheWholeGroup)
{
    // a and b share group 3 and alone stays ungrouped, so group mode lists two rows.
    AddCurve("a", 3);
    AddCurve("b", 3);
    AddCurve("alone", -1);
    control->SetGroupMode(TRUE);
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerColor(RGB(10, 20, 30));
    std::vector<CString> rows;
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        auto& list = *static_cast<CListCtrl*>(sheet.m_curvePage.GetDlgItem(CUI_CurveTAB::IDC_CURVES));
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItemText(i, 0));
        // The colour is chosen on the row the page starts with, the group's row; OK gives it to
        // both curves of group 3 while alone keeps its blue.
        Click(sheet.m_curvePage, CUI_CurveTAB::IDC_CHOOSE_COLOUR);
        Click(sheet, IDOK);
    });
    EXPECT_EQ(rows, (std::vector<CString>{"Curve Group # 3", "alone"}));
    CDS_CurveMgr& curves = *control->GetCurveMgr();
    EXPECT_EQ(curves.FindBySignature("a")->GetColour(), RGB(10, 20, 30));
    EXPECT_EQ(curves.FindBySignature("b")->GetColour(), RGB(10, 20, 30));
    EXPECT_EQ(curves.FindBySignature("alone")->GetColour(), RGB(0, 0, 255));
}

TEST_F(PropertiesTest, CurveListsStoreTheirIndexes)
{
    AddCurve("wave");
    RunSheet([](CUID_PropertiesDlg& sheet) {
        CUI_CurveTAB& page = sheet.m_curvePage;
        auto& thickness = *static_cast<CComboBox*>(page.GetDlgItem(CUI_CurveTAB::IDC_THICKNESS));
        EXPECT_EQ(thickness.GetCurSel(), 0) << "a new curve, thickness 1, is drawn one pixel wide";
        thickness.SetCurSel(7);
        // SetCurSel does not send CBN_SELCHANGE, so the notification is sent by hand for the page
        // to copy the choice into its selected curve copy.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CUI_CurveTAB::IDC_THICKNESS, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(thickness.GetSafeHwnd()));
        // The stored value is the index itself: index 7 gives thickness 7, and index 0 gives
        // thickness 0.
        EXPECT_EQ(page.GetSelectedCopy()->GetThickness(), 7);
        thickness.SetCurSel(0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CUI_CurveTAB::IDC_THICKNESS, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(thickness.GetSafeHwnd()));
        EXPECT_EQ(page.GetSelectedCopy()->GetThickness(), 0);
        auto& points = *static_cast<CComboBox*>(page.GetDlgItem(CUI_CurveTAB::IDC_POINT_STYLE));
        // Point-style index 7 maps to MarkerStar, and clicking Visible makes the curve hidden; all
        // three edits reach the curve only on OK.
        points.SetCurSel(7);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CUI_CurveTAB::IDC_POINT_STYLE, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(points.GetSafeHwnd()));
        Click(page, CUI_CurveTAB::IDC_VISIBLE);
        Click(sheet, IDOK);
    });
    const CDS_CurveObject& curve = *control->GetCurveMgr()->FindBySignature("wave");
    EXPECT_EQ(curve.GetThickness(), 0);
    EXPECT_EQ(curve.GetPointStyle(), CDS_CurveObject::MarkerStar);
    EXPECT_TRUE(curve.IsHidden());
}

TEST_F(PropertiesTest, RangeEditsAreEnabledOnlyWithoutAutomaticRange)
{
    // X is automatic and Y is manual, so X's range edits should start disabled and Y's enabled.
    xAxis().SetAutoRangeFlag(TRUE);
    yAxis().SetAutoRangeFlag(FALSE);
    RunSheet([](CUID_PropertiesDlg& sheet) {
        EXPECT_FALSE(sheet.m_xAxisPage.GetDlgItem(CUI_AxisTAB::IDC_MIN)->IsWindowEnabled());
        EXPECT_FALSE(sheet.m_xAxisPage.GetDlgItem(CUI_AxisTAB::IDC_MAX)->IsWindowEnabled());
        EXPECT_TRUE(sheet.m_yAxisPage.GetDlgItem(CUI_AxisTAB::IDC_MIN)->IsWindowEnabled());
        // Clicking the check box turns the automatic range off, which enables the edits; the typed
        // -5 and 50 become the reset range on OK.
        Click(sheet.m_xAxisPage, CUI_AxisTAB::IDC_AUTO_RANGE);
        EXPECT_TRUE(sheet.m_xAxisPage.GetDlgItem(CUI_AxisTAB::IDC_MAX)->IsWindowEnabled());
        sheet.m_xAxisPage.SetDlgItemText(CUI_AxisTAB::IDC_MIN, "-5");
        sheet.m_xAxisPage.SetDlgItemText(CUI_AxisTAB::IDC_MAX, "50");
        Click(sheet, IDOK);
    });
    EXPECT_FALSE(xAxis().GetAutoRangeFlag());
    EXPECT_DOUBLE_EQ(xAxis().GetResetMinimum(), -5.0);
    EXPECT_DOUBLE_EQ(xAxis().GetResetMaximum(), 50.0);
}

TEST_F(PropertiesTest, LabelCopiesApplyOnOkOnly)
{
    ASSERT_TRUE(control->AddLabelAtPosition("first", 1.0, 2.0, 0));
    ASSERT_TRUE(control->AddLabelAtPosition("second", 3.0, 4.0, 0));
    CDS_LabelMgr& labels = *control->GetLabelMgr();
    // The control takes ownership through the unique_ptr; the raw pointer is used only to script
    // the label dialog while the control lives.
    auto* scripted = new ScriptedGraphDialogs;
    control->SetDialogs(std::unique_ptr<IGraphDialogs>(scripted));
    // Stands in for the label properties dialog. It checks that the label being edited is "first",
    // then renames it, moves it to (5, 6), asks for the coordinates to be appended, and returns
    // IDOK.
    scripted->labelProperties = [](CUID_LabelPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.m_strText, "first");
        dialog.m_strText = "moved";
        dialog.m_bAppendCoordinates = TRUE;
        dialog.m_dX = 5.0;
        dialog.m_dY = 6.0;
        return IDOK;
    };
    std::vector<CString> listed;
    // Shared by both runs. It records the list, edits the first label through the scripted dialog,
    // selects the second with a hand-sent LBN_SELCHANGE and removes it, leaving one row.
    const auto editAndRemove = [&](CUID_PropertiesDlg& sheet) {
        UI_LABELTAB& page = sheet.m_labelPage;
        auto& list = *static_cast<CListBox*>(page.GetDlgItem(UI_LABELTAB::IDC_LABELS));
        listed.clear();
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            listed.push_back(text);
        }
        Click(page, UI_LABELTAB::IDC_PROPERTIES);
        list.SetCurSel(1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(UI_LABELTAB::IDC_LABELS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        EXPECT_EQ(page.GetSelectedCopy()->GetText(), "second");
        Click(page, UI_LABELTAB::IDC_REMOVE);
        EXPECT_EQ(list.GetCount(), 1);
    };
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        editAndRemove(sheet);
        Click(sheet, IDCANCEL);
    });
    // After Cancel, both labels remain and the first keeps its text, so the page worked on copies.
    EXPECT_EQ(listed, (std::vector<CString>{"first", "second"}));
    ASSERT_EQ(labels.GetLabelCount(), 2);
    EXPECT_EQ(labels.GetLabel(0)->GetText(), "first");

    RunSheet([&](CUID_PropertiesDlg& sheet) {
        editAndRemove(sheet);
        Click(sheet, IDOK);
    });
    ASSERT_EQ(labels.GetLabelCount(), 1);
    // After OK, the second label is gone and the first label carries the new text with " (5, 6)"
    // appended and the new x of 5.
    EXPECT_EQ(labels.GetLabel(0)->GetText(), "moved (5, 6)");
    EXPECT_EQ(labels.GetLabel(0)->GetX(), 5.0);
}

// A minor count typed on the Y Axis page is kept as typed; a redraw costs what the axis's pixels
// show, and any count past one mark per pixel draws the same picture.
TEST_F(PropertiesTest, AnyTypedMinorCountIsKeptAndRedrawsWhatThePixelsShow)
{
    AddCurve("wave");
    // Draws the whole graph into a 640 × 480 image through ToolkitImageDC, forcing a full redraw
    // each time.
    const auto redrawn = [&] {
        // Filled first: whatever the drawing leaves untouched must compare the same in every build.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        vell::ToolkitImageDC dc(image);
        view->SetRedrawFlag(TRUE);
        view->DrawGraph(&dc, FALSE);
        return image;
    };
    const auto typed = [&](int minor) {
        RunSheet([&](CUID_PropertiesDlg& sheet) {
            // Tab 1 is the Y Axis page; the typed count is applied with OK.
            sheet.GetTabWnd().ActivateTab(1);
            sheet.m_yAxisPage.SetDlgItemText(CUI_AxisTAB::IDC_MINOR, std::to_string(minor).c_str());
            Click(sheet, IDOK);
        });
    };
    // The first drawing lays out the plot, so the Y axis's plot rectangle is known before its
    // height is read.
    redrawn();
    const int height = yAxis().GetPlotRect().Height();
    ASSERT_GT(height, 50);
    // The reference picture has one minor mark per pixel of plot height. Any count at or above it
    // must draw the same picture, and a count of 1 must differ.
    typed(height);
    const QImage atCap = redrawn();
    // The counts 10,000,000 and INT_MAX check that huge values are stored unchanged and still draw
    // within the deadline.
    for (const int minor : {1, 10'000'000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(minor);
        typed(minor);
        EXPECT_EQ(yAxis().GetMinorCount(), minor);
        const auto start = std::chrono::steady_clock::now();
        const QImage picture = redrawn();
        EXPECT_LT(std::chrono::steady_clock::now() - start, vell::test::Deadline(std::chrono::seconds(20)));
        EXPECT_EQ(picture == atCap, minor >= height);
    }
}

// Ends typed near the largest double, whose span or pixel products overflow: after the zoom tool's
// reset the Y axis still has its numbers and the curve is drawn in the plot.
TEST_F(PropertiesTest, TypedRangesNearTheLargestNumberDrawNumbersAndCurveAfterAReset)
{
    AddCurve("wave");
    // A manual Y range keeps the typed ends. With the zoom tool selected, a double-click at the
    // plot's centre resets the zoom to the reset range.
    yAxis().SetAutoRangeFlag(FALSE);
    control->GetToolMgr()->SelectTool(CDS_UserToolMgr::kZoomTool);
    struct Row {
        const char* name;
        const char* minText;
        const char* maxText;
        double minimum, maximum;
        bool curveSeen; // false where the curve lies on the X axis's line
    };
    const Row rows[] = {
        {"largest maximum", "0", "1e308", 0, 1e308, false},
        {"largest minimum", "-1e308", "10", -1e308, 10, true},
        {"both", "-1e308", "1e308", -1e308, 1e308, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunSheet([&](CUID_PropertiesDlg& sheet) {
            sheet.GetTabWnd().ActivateTab(1);
            sheet.m_yAxisPage.SetDlgItemText(CUI_AxisTAB::IDC_MIN, row.minText);
            sheet.m_yAxisPage.SetDlgItemText(CUI_AxisTAB::IDC_MAX, row.maxText);
            Click(sheet, IDOK);
        });
        ASSERT_EQ(yAxis().GetResetMinimum(), row.minimum);
        ASSERT_EQ(yAxis().GetResetMaximum(), row.maximum);
        const CRect plot = yAxis().GetPlotRect();
        const CPoint centre = plot.CenterPoint();
        QTest::mouseDClick(view->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
        // After the reset, the drawn range equals the typed one exactly.
        ASSERT_EQ(yAxis().GetMinimum(), row.minimum);
        ASSERT_EQ(yAxis().GetMaximum(), row.maximum);

        vell::RecordingDC dc;
        view->SetRedrawFlag(TRUE);
        view->DrawGraph(&dc, FALSE);
        // Counts drawn texts with an "e+30" exponent; at least two such labels mean the axis still
        // writes numbers at this range.
        int largeNumbers = 0;
        for (const vell::DrawCall& call : dc.Calls())
            if (call.op == "TextOut" && CString(call.texts[0]).Find("e+30") >= 0)
                ++largeNumbers;
        EXPECT_GE(largeNumbers, 2);

        view->Invalidate(FALSE);
        const QImage picture = vell::test::GrabWidget(*view->GetWidget());
        ASSERT_FALSE(picture.isNull());
        int curvePixels = 0;
        // Counts exact blue pixels inside the plot rectangle; valid() skips points outside the
        // grabbed image.
        for (int y = plot.top; y <= plot.bottom; ++y)
            for (int x = plot.left; x <= plot.right; ++x)
                curvePixels += picture.valid(x, y) && picture.pixel(x, y) == QColor(0, 0, 255).rgb();
        if (row.curveSeen) {
            EXPECT_GT(curvePixels, 20);
        }
    }
}

TEST_F(PropertiesTest, PicturesOfEveryTab)
{
    AddCurve("wave");
    AddCurve("second");
    control->SetTitle("Graph");
    control->AddLabelAtPosition("Peak", 2.0, 4.0, 0);
    // Screenshots go to a folder that is created if missing, one PNG per tab named in the tab
    // order checked above.
    const QString folder = vell::test::ScreenshotOutputDir();
    QDir().mkpath(folder);
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        const char* names[] = {"x_axis", "y_axis", "curve", "grid", "fonts", "legend", "general", "label"};
        for (int i = 0; i < CUID_PropertiesDlg::kTabCount; ++i) {
            sheet.GetTabWnd().ActivateTab(i);
            const QImage picture = vell::test::GrabWidget(*sheet.GetWidget());
            EXPECT_FALSE(picture.isNull());
            picture.save(QDir(folder).filePath(QString("graph2d_properties_%1.png").arg(names[i])));
        }
        sheet.EndDialog(IDCANCEL);
    });
}

// Run again on the X display (VELL_TEST_PLATFORM=xcb under a virtual X server): pictures of what the X
// server shows, where a closed drop-down list's room or a native window can cover the page in ways the
// offscreen platform never draws.
class XDisplayPropertiesTest : public PropertiesTest {
protected:
    void SetUp() override
    {
        // The check comes before the base SetUp, so a skipped run never builds a control.
        if (!vell::test::OnXDisplay())
            GTEST_SKIP() << "runs on the X display only";
        PropertiesTest::SetUp();
    }
};

TEST_F(XDisplayPropertiesTest, AxisAndCurveTabsShowTheirFramesLabelsAndCheckBoxesWhole)
{
    AddCurve("wave");
    AddCurve("second");
    RunSheet([&](CUID_PropertiesDlg& sheet) {
        const char* names[] = {"graph2d_properties_x_axis", "graph2d_properties_y_axis", "graph2d_properties_curve"};
        for (int i = 0; i < 3; ++i) {
            sheet.GetTabWnd().ActivateTab(i);
            // Each of the first three tabs is compared with its reference picture under the
            // graph2d screenshot path, and a mismatch prints the returned message.
            const auto result = vell::test::CheckShownOnXDisplay(*sheet.GetWidget(),
                                                              QString::fromUtf8(vell::test::paths::Graph2dScreenshots()), names[i]);
            EXPECT_TRUE(result.matches) << names[i] << ": " << result.message.toStdString();
        }
        sheet.EndDialog(IDCANCEL);
    });
}

// The Y axis's scale type set through the sheet's OK or either method, with the curve added before
// or after the change: the curve is always drawn in the axis's scale, and a logarithmic axis leaves
// out the curve's zero point instead of ranging to it.
enum class ScalePath { Sheet, SetAxisScaleType, ModifyAxisProperties };

struct ScaleCase {
    const char* name;
    int type;
    bool curveFirst;
    ScalePath path;
    // The range the curve's shown values span, and the shown value of the point at x = 3.
    double shownMin;
    double shownMax;
    double shownAtThree;
    friend void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }
};

class ScaleTableTest : public PropertiesTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    // The same blue that CurveDrawnNear searches for.
    static constexpr COLORREF kCurveColour = RGB(0, 0, 255);

    // Drawn once, as a shown control is, so that the plot has its place before the curve comes.
    void SetUp() override
    {
        PropertiesTest::SetUp();
        // Grabbing paints the widget, which lays out the plot before any curve or scale change.
        vell::test::GrabWidget(*view->GetWidget());
    }
    void AddRisingCurve()
    {
        double x[4] = {1, 2, 3, 4};
        // The zero at x = 1 is the point a logarithmic or dB axis leaves out, so the shown range
        // of those cases starts at 10.
        double y[4] = {0, 10, 100, 1000};
        ASSERT_TRUE(control->AddCurveToDisplay(0, "rise", x, y, 4, FALSE, 0, kCurveColour));
    }
    void SetScale(ScalePath path, int type)
    {
        switch (path) {
        case ScalePath::Sheet:
            RunSheet([type](CUID_PropertiesDlg& sheet) {
                // The combo index is passed as the scale type itself, matching the 0, 1 and 2 the
                // table uses.
                static_cast<CComboBox*>(sheet.m_yAxisPage.GetDlgItem(CUI_AxisTAB::IDC_SCALE_TYPE))->SetCurSel(type);
                Click(sheet, IDOK);
            });
            return;
        case ScalePath::SetAxisScaleType:
            ASSERT_TRUE(control->SetAxisScaleType(0, FALSE, type));
            return;
        case ScalePath::ModifyAxisProperties:
            ASSERT_TRUE(control->ModifyAxisProperties(0, FALSE, type, 0, "", ""));
            return;
        }
    }
    // Whether the curve's colour is drawn within a pixel of `at`.
    static bool CurveDrawnNear(const QImage& picture, QPoint at)
    {
        // A 3 × 3 search allows for rounding between ValueToPixel and the pixels the line actually
        // covers.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.valid(at + QPoint(dx, dy)) && QColor(picture.pixel(at + QPoint(dx, dy))) == QColor(0, 0, 255))
                    return true;
        return false;
    }
};

TEST_P(ScaleTableTest, TheCurveIsDrawnInTheAxisScale)
{
    const ScaleCase& c = GetParam();
    if (c.curveFirst)
        AddRisingCurve();
    SetScale(c.path, c.type);
    if (!c.curveFirst)
        AddRisingCurve();
    // Confirms the chosen path really reached the axis before its range is judged.
    ASSERT_EQ(yAxis().GetScaleType(), c.type);

    // The reset range equals the shown values: 0 to 1000 linear, 10 to 1000 logarithmic, and 10 to
    // 30 for dB, which match 10·log10 of 10 and of 1000.
    EXPECT_DOUBLE_EQ(yAxis().GetResetMinimum(), c.shownMin);
    EXPECT_DOUBLE_EQ(yAxis().GetResetMaximum(), c.shownMax);
    // The drawn range holds the shown values with the automatic margin round them.
    EXPECT_LT(yAxis().GetMinimum(), c.shownMin);
    EXPECT_GT(yAxis().GetMaximum(), c.shownMax);
    if (c.type == CGD_Axis::kScaleLogarithmic) {
        EXPECT_GT(yAxis().GetMinimum(), 0.0);
    }

    view->Invalidate(FALSE);
    const QImage picture = vell::test::GrabWidget(*view->GetWidget());
    const QPoint point(xAxis().ValueToPixel(3.0), yAxis().ValueToPixel(c.shownAtThree));
    EXPECT_TRUE(CurveDrawnNear(picture, point)) << "no curve at (" << point.x() << ", " << point.y() << ")";
    // Only the three sheet cases with the curve added afterwards save a picture.
    if (c.path == ScalePath::Sheet && !c.curveFirst)
        vell::test::SavePicture(picture, QString("graph2d_scale_%1.png").arg(c.name));
}

// Eighteen cases: three scale types, each set three ways, with the curve added either before or
// after the change.
const ScaleCase kScaleCases[] = {
    {"linear_before_sheet", 0, true, ScalePath::Sheet, 0, 1000, 100},
    {"linear_before_method", 0, true, ScalePath::SetAxisScaleType, 0, 1000, 100},
    {"linear_before_modify", 0, true, ScalePath::ModifyAxisProperties, 0, 1000, 100},
    {"linear", 0, false, ScalePath::Sheet, 0, 1000, 100},
    {"linear_after_method", 0, false, ScalePath::SetAxisScaleType, 0, 1000, 100},
    {"linear_after_modify", 0, false, ScalePath::ModifyAxisProperties, 0, 1000, 100},
    {"log_before_sheet", 1, true, ScalePath::Sheet, 10, 1000, 100},
    {"log_before_method", 1, true, ScalePath::SetAxisScaleType, 10, 1000, 100},
    {"log_before_modify", 1, true, ScalePath::ModifyAxisProperties, 10, 1000, 100},
    {"log", 1, false, ScalePath::Sheet, 10, 1000, 100},
    {"log_after_method", 1, false, ScalePath::SetAxisScaleType, 10, 1000, 100},
    {"log_after_modify", 1, false, ScalePath::ModifyAxisProperties, 10, 1000, 100},
    {"db_before_sheet", 2, true, ScalePath::Sheet, 10, 30, 20},
    {"db_before_method", 2, true, ScalePath::SetAxisScaleType, 10, 30, 20},
    {"db_before_modify", 2, true, ScalePath::ModifyAxisProperties, 10, 30, 20},
    {"db", 2, false, ScalePath::Sheet, 10, 30, 20},
    {"db_after_method", 2, false, ScalePath::SetAxisScaleType, 10, 30, 20},
    {"db_after_modify", 2, false, ScalePath::ModifyAxisProperties, 10, 30, 20},
};

// Names each instance after its case, for example
// ScaleTypes/ScaleTableTest.TheCurveIsDrawnInTheAxisScale/log_after_method.
INSTANTIATE_TEST_SUITE_P(ScaleTypes, ScaleTableTest, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace graph2d

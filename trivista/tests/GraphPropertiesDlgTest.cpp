// The data set's Graph Properties dialog on the offscreen platform: the lists and swatches it starts
// with, the controls each choice enables, and what OK gives back (at least one contour line, mesh
// densities checked, -1 for a radio group left empty).
#include "trivista/tests/Fixture.h"

#include "trivista/CUID_GraphPropertiesDlg.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/testing/ModalDialogs.h"

#include <cmath>
#include <limits>
#include <string>

namespace trivista {

using vell::test::Click;
using vell::test::RunModal;
using vell::test::Text;
using Dlg = CUID_GraphPropertiesDlg;
using namespace trivista_test;

namespace {

// True when the control is enabled. GetDlgItem has to find the id, since its result is
// dereferenced without a check.
bool Enabled(CDialog& dialog, UINT id)
{
    return dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
}

// CB_SETCURSEL does not notify the dialog. The CBN_SELCHANGE sent by hand, with the combo's
// handle, makes the dialog react as it would to a user's choice.
void Select(CDialog& dialog, UINT id, int index)
{
    dialog.SendDlgItemMessage(static_cast<int>(id), CB_SETCURSEL, static_cast<WPARAM>(index));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
}

TEST(GraphPropertiesDlgTest, TheContourCountFollowsContourModeAndProjection)
{
    struct Case {
        BOOL contourMode;
        int projection;
        bool countEnabled;
        bool projectionEnabled;
    };
    // The count controls are enabled whenever contour mode is on or the projection is not "None"
    // (index 0).
    const Case cases[] = {
        {FALSE, 0, false, false}, {FALSE, 1, true, false}, {FALSE, 2, true, false},
        {TRUE, 0, true, true},    {TRUE, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contourMode << " " << c.projection);
        Dlg dialog;
        dialog.m_bContourMode = c.contourMode;
        dialog.m_nContourProjection = c.projection;
        RunModal(dialog, [&](CDialog& d) {
            EXPECT_EQ(Enabled(d, Dlg::IDC_CONTOUR_LINES), c.countEnabled);
            EXPECT_EQ(Enabled(d, Dlg::IDC_CONTOUR_LINES_SPIN), c.countEnabled);
            EXPECT_EQ(Enabled(d, Dlg::IDC_CONTOUR_LINES_LABEL), c.countEnabled);
            // The projection list and the colour enable with contour mode only; the template has
            // them enabled until the mode is switched off by the user.
            if (c.contourMode) {
                EXPECT_TRUE(Enabled(d, Dlg::IDC_CONTOUR_PROJECTION));
                EXPECT_TRUE(Enabled(d, Dlg::IDC_CONTOUR_COLOR));
            }
            Click(d, IDCANCEL);
        });
    }

    // With contour mode off, choosing "Above graph" enables the count, "None" disables it again;
    // with contour mode on "None" leaves it.
    Dlg dialog;
    dialog.m_nContourProjection = 0;
    RunModal(dialog, [&](CDialog& d) {
        EXPECT_FALSE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Select(d, Dlg::IDC_CONTOUR_PROJECTION, 1);
        EXPECT_TRUE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Select(d, Dlg::IDC_CONTOUR_PROJECTION, 0);
        EXPECT_FALSE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Click(d, Dlg::IDC_CONTOUR_MODE);
        EXPECT_TRUE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Select(d, Dlg::IDC_CONTOUR_PROJECTION, 0);
        EXPECT_TRUE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Click(d, Dlg::IDC_CONTOUR_MODE);
        EXPECT_FALSE(Enabled(d, Dlg::IDC_CONTOUR_LINES));
        Click(d, IDCANCEL);
    });
}

TEST(GraphPropertiesDlgTest, MeshAnd1DModeEnableTheirControls)
{
    Dlg dialog;
    // With 1D mode 0, the plot, point and colour controls and both mesh densities all start
    // disabled.
    dialog.m_n1DMode = 0;
    RunModal(dialog, [&](CDialog& d) {
        for (UINT id : {Dlg::IDC_PLOT_STYLE, Dlg::IDC_POINT_STYLE, Dlg::IDC_LINE_COLOR, Dlg::IDC_PLOT_STYLE_LABEL,
                        Dlg::IDC_POINT_STYLE_LABEL, Dlg::IDC_LINE_COLOR_LABEL, Dlg::IDC_MESH_X, Dlg::IDC_MESH_Y,
                        Dlg::IDC_MESH_X_LABEL, Dlg::IDC_MESH_Y_LABEL})
            EXPECT_FALSE(Enabled(d, id)) << id;
        // Choosing 1D mode index 2 enables the plot controls, and clicking "draw mesh" enables the
        // two densities.
        Select(d, Dlg::IDC_1D_MODE, 2);
        for (UINT id : {Dlg::IDC_PLOT_STYLE, Dlg::IDC_POINT_STYLE, Dlg::IDC_LINE_COLOR, Dlg::IDC_PLOT_STYLE_LABEL,
                        Dlg::IDC_POINT_STYLE_LABEL, Dlg::IDC_LINE_COLOR_LABEL})
            EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, Dlg::IDC_DRAW_MESH);
        for (UINT id : {Dlg::IDC_MESH_X, Dlg::IDC_MESH_Y, Dlg::IDC_MESH_X_LABEL, Dlg::IDC_MESH_Y_LABEL})
            EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, IDCANCEL);
    });
}

TEST(GraphPropertiesDlgTest, OkRaisesTheContourLinesToOneAndLeavesAnEmptyRadioGroupAtMinusOne)
{
    Dlg dialog;
    // Plot style 3 appears as "Drop Line" and point style 6 as "Star". A projection and palette
    // range left unset show empty text, the default 1D mode shows "X - Y Plane", and shading 1
    // checks only Smooth.
    dialog.m_nContourLines = 5;
    dialog.m_crContourColor = RGB(10, 20, 30);
    dialog.m_cr1DLineColor = RGB(40, 50, 60);
    dialog.m_nShading = 1;
    dialog.m_nPlotStyle = 3;
    dialog.m_nPointStyle = 6;
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_CONTOUR_LINES), "5");
        EXPECT_EQ(Text(d, Dlg::IDC_PLOT_STYLE), "Drop Line");
        EXPECT_EQ(Text(d, Dlg::IDC_POINT_STYLE), "Star");
        EXPECT_EQ(Text(d, Dlg::IDC_1D_MODE), "X - Y Plane");
        EXPECT_EQ(Text(d, Dlg::IDC_CONTOUR_PROJECTION), "");
        EXPECT_EQ(Text(d, Dlg::IDC_PALETTE_RANGE), "");
        for (UINT id : {Dlg::IDC_SOLID, Dlg::IDC_WIREFRAME, Dlg::IDC_DOTS, Dlg::IDC_FLAT})
            EXPECT_EQ(d.IsDlgButtonChecked(static_cast<int>(id)), static_cast<UINT>(BST_UNCHECKED)) << id;
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_SMOOTH), static_cast<UINT>(BST_CHECKED));
        // A typed 0 is raised to 1 on OK. The drawing-style group, with no button checked, returns
        // -1, as do the unset projection and palette range; the colours come back unchanged.
        d.SetDlgItemText(Dlg::IDC_CONTOUR_LINES, "0");
        d.SendDlgItemMessage(Dlg::IDC_POINT_STYLE, CB_SETCURSEL, 1);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nContourLines, 1);
    EXPECT_EQ(dialog.m_nDrawingStyle, -1);
    EXPECT_EQ(dialog.m_nShading, 1);
    EXPECT_EQ(dialog.m_nContourProjection, -1);
    EXPECT_EQ(dialog.m_nPaletteRange, -1);
    EXPECT_EQ(dialog.m_nPlotStyle, 3);
    EXPECT_EQ(dialog.m_nPointStyle, 1);
    EXPECT_EQ(dialog.m_crContourColor, RGB(10, 20, 30));
    EXPECT_EQ(dialog.m_cr1DLineColor, RGB(40, 50, 60));
}

// Past the spin's 128 the typed count is kept: drawing bounds what it traces, not the dialog.
TEST(GraphPropertiesDlgTest, OkKeepsAnyContourLineCountFromOneUpAsTyped)
{
    // Counts from 1 to INT_MAX come back exactly as typed.
    for (const int typed : {1, 129, 10'000'000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(typed);
        Dlg dialog;
        dialog.m_bContourMode = TRUE;
        const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
            d.SetDlgItemText(Dlg::IDC_CONTOUR_LINES, std::to_string(typed).c_str());
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_nContourLines, typed);
    }
}

TEST(GraphPropertiesDlgTest, AMeshDensityOutsideZeroToHundredKeepsTheDialogOpen)
{
    // The scripted boxes record the error message without blocking, so the modal loop can go on.
    vell::ScriptedMessageBoxes boxes;
    Dlg dialog;
    dialog.m_bDrawMesh = TRUE;
    dialog.m_nMeshDensityX = 5;
    bool stayed = false;
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
        // 101 is refused: OK leaves the dialog shown with one message. Then 0 and 100 are
        // accepted, which shows both ends of the range are allowed.
        d.SetDlgItemText(Dlg::IDC_MESH_X, "101");
        Click(d, IDOK);
        stayed = d.IsWindowVisible() != FALSE;
        ASSERT_EQ(boxes.Texts().size(), 1u);
        d.SetDlgItemText(Dlg::IDC_MESH_X, "0");
        d.SetDlgItemText(Dlg::IDC_MESH_Y, "100");
        Click(d, IDOK);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nMeshDensityX, 0u);
    EXPECT_EQ(dialog.m_nMeshDensityY, 100u);
}

class GraphPropertiesOfASetTest : public SetFixture {};

TEST_F(GraphPropertiesOfASetTest, TheSetsPropertiesShowInTheDialogAndComeBackOnOk)
{
    // X ticks of 0.5·i give a maximum of 19.5 over 40 columns, and the Y ticks start at 100.
    DataObject data(40, 30, [](int ix, int iy) { return std::sin(ix * 0.2) + 0.1 * iy; },
                    [](int i) { return 0.5 * i; }, [](int i) { return 100.0 + i; });
    ASSERT_EQ(data.p->put_Name(vell::Bstr("Spectrum").Get()), S_OK);
    ASSERT_EQ(data.p->put_XLabel(vell::Bstr("Time").Get()), S_OK);
    ASSERT_EQ(data.p->put_YLabel(vell::Bstr("Frequency").Get()), S_OK);
    ASSERT_EQ(data.p->put_ZLabel(vell::Bstr("Power").Get()), S_OK);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // Mode 1 appears as "Y - Z Plane", and a mesh density of 4 fills the X mesh field.
    set->m_n1DMode = 1;
    set->m_bMeshLines = 1;
    set->m_nMeshDensityX = 4;

    // ShowProperties runs the dialog modally. The second callback acts on it while it is shown,
    // and the outer call returns TRUE after OK.
    const INT_PTR shown = vell::test::WhileShown(
        [&] { return static_cast<INT_PTR>(set->ShowProperties()); },
        [&](CDialog& d) {
            EXPECT_EQ(Text(d, Dlg::IDC_TITLE), "Spectrum");
            EXPECT_EQ(Text(d, Dlg::IDC_Y_LABEL), "Frequency");
            EXPECT_EQ(Text(d, Dlg::IDC_X_MAX), "19.500000");
            EXPECT_EQ(Text(d, Dlg::IDC_Y_MIN), "100.000000");
            EXPECT_EQ(Text(d, Dlg::IDC_X_COUNT), "40");
            EXPECT_EQ(Text(d, Dlg::IDC_Y_COUNT), "30");
            EXPECT_EQ(Text(d, Dlg::IDC_1D_MODE), "Y - Z Plane");
            EXPECT_EQ(Text(d, Dlg::IDC_MESH_X), "4");
            EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_SOLID), static_cast<UINT>(BST_CHECKED));
            // Saves a picture of the dialog as it was shown.
            vell::test::SavePicture(vell::test::GrabWidget(*d.GetWidget()), "trivista_graph_properties.png");
            d.SetDlgItemText(Dlg::IDC_Z_LABEL, "Level");
            Click(d, Dlg::IDC_WIREFRAME);
            Click(d, IDOK);
        });
    EXPECT_EQ(shown, TRUE);
    vell::Bstr label;
    // On OK the Z label typed in the dialog is written to the data object and Wireframe becomes
    // the set's draw mode; the mesh density is left at 4.
    ASSERT_EQ(data.p->get_ZLabel(label.Receive()), S_OK);
    EXPECT_STREQ(label.ToString(), "Level");
    EXPECT_EQ(set->m_nDrawMode, CGD_GraphObject::kWireFrame);
    EXPECT_EQ(set->m_nMeshDensityX, 4);
}

} // namespace

} // namespace trivista

// The scene objects' property dialogs on the offscreen platform: the members reach the controls and
// come back on OK, colours come from the swatch (black kept as red 16 where black means "none"), and
// each dialog is written as a screenshot into the working directory.
#include "trivista/CUID_DiffTracerDlg.h"
#include "trivista/CUID_LabelPropertiesDlg.h"
#include "trivista/CUID_MarkerPropertiesDlg.h"
#include "trivista/CUID_RegionPropertiesDlg.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/testing/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <cstring>

namespace trivista {

using vell::test::Click;
using vell::test::RunModal;
using vell::test::Text;

namespace {

// Grabs the dialog's Qt widget as it is drawn at the moment of the call, so edits made just before
// appear in the picture.
void Screenshot(CDialog& dialog, const char* name)
{
    vell::test::SavePicture(vell::test::GrabWidget(*dialog.GetWidget()), QString::fromUtf8(name));
}

// Clicks the swatch's QLabel child at (5, 5) in the label's own coordinates; an ASSERT in this
// helper returns only from the helper, so a missing label fails the test but the steps after the
// call still run.
void ClickSwatch(CColorStatic& swatch)
{
    QWidget* target = swatch.GetWidget()->findChild<QLabel*>();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

TEST(SceneObjectDialogsTest, LabelExchangesItsMembersAndTakesTheFontOnlyWhenConfirmed)
{
    vell::ScriptedCommonDialogs dialogs;
    CUID_LabelPropertiesDlg dialog;
    dialog.m_strText = "Peak";
    dialog.m_dX = 1.5;
    dialog.m_dY = -2;
    dialog.m_dZ = 3;
    dialog.m_nNumberStyle = 2;
    dialog.m_crTextColor = RGB(0, 0, 255);
    std::strcpy(dialog.m_Font.lfFaceName, "Arial");
    dialog.m_Font.lfHeight = -13;
    EXPECT_FALSE(dialog.m_bFontChanged);

    LOGFONT chosen{};
    std::strcpy(chosen.lfFaceName, "Courier New");
    chosen.lfHeight = -20;
    // Answers are queued in order: the first font request is cancelled, the second returns Courier
    // New at -20 in red, matching the two clicks on IDC_FONT below.
    dialogs.CancelFont();
    dialogs.AnswerFont(chosen, RGB(255, 0, 0));
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
        EXPECT_EQ(Text(d, CUID_LabelPropertiesDlg::IDC_TEXT), "Peak");
        EXPECT_EQ(Text(d, CUID_LabelPropertiesDlg::IDC_X), "1.5");
        // Number style 2 is shown as "Engineering" in the control.
        EXPECT_EQ(Text(d, CUID_LabelPropertiesDlg::IDC_NUMBER_STYLE), "Engineering");
        Click(d, CUID_LabelPropertiesDlg::IDC_FONT);
        // After the cancelled first request the colour, the face and m_bFontChanged are all
        // unchanged.
        EXPECT_EQ(dialog.m_crTextColor, RGB(0, 0, 255));
        EXPECT_STREQ(dialog.m_Font.lfFaceName, "Arial");
        EXPECT_FALSE(dialog.m_bFontChanged);
        Click(d, CUID_LabelPropertiesDlg::IDC_FONT);
        d.SetDlgItemText(CUID_LabelPropertiesDlg::IDC_Y, "4.25");
        d.CheckDlgButton(CUID_LabelPropertiesDlg::IDC_APPEND_COORDINATES, BST_CHECKED);
        Screenshot(d, "trivista_label_properties.png");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Both requests start from the dialog's current font and colour, and CF_EFFECTS is set so the
    // font dialog offers a colour.
    ASSERT_EQ(dialogs.FontRequests().size(), 2u);
    EXPECT_STREQ(dialogs.FontRequests()[0].font.lfFaceName, "Arial");
    EXPECT_EQ(dialogs.FontRequests()[0].color, RGB(0, 0, 255));
    EXPECT_TRUE(dialogs.FontRequests()[0].flags & CF_EFFECTS);
    // Only the confirmed second request changes the font, the text colour and m_bFontChanged.
    EXPECT_STREQ(dialog.m_Font.lfFaceName, "Courier New");
    EXPECT_EQ(dialog.m_crTextColor, RGB(255, 0, 0));
    EXPECT_TRUE(dialog.m_bFontChanged);
    EXPECT_EQ(dialog.m_dY, 4.25);
    EXPECT_TRUE(dialog.m_bAppendCoordinates);
    // Members not touched in the dialog come back with their old values through the exchange on
    // OK.
    EXPECT_EQ(dialog.m_nNumberStyle, 2);
}

TEST(SceneObjectDialogsTest, BlackIsKeptAsRed16ForMarkerAndRegionButNotForTheTracer)
{
    vell::ScriptedCommonDialogs dialogs;
    {
        CUID_MarkerPropertiesDlg marker;
        marker.m_strLabel = "M1";
        marker.m_dX = 2;
        marker.m_bDrawLines = TRUE;
        marker.m_crColour = RGB(0, 160, 0);
        // Each dialog below gets its own queued answer of pure black for its single colour
        // request.
        dialogs.AnswerColor(RGB(0, 0, 0));
        const INT_PTR result = RunModal(marker, [&](CDialog& d) {
            EXPECT_EQ(Text(d, CUID_MarkerPropertiesDlg::IDC_LABEL), "M1");
            EXPECT_EQ(d.IsDlgButtonChecked(CUID_MarkerPropertiesDlg::IDC_DRAW_LINES), BST_CHECKED);
            Screenshot(d, "trivista_marker_properties.png");
            ClickSwatch(marker.m_Swatch);
            d.SetDlgItemText(CUID_MarkerPropertiesDlg::IDC_Z, "-7");
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // Black picked for the marker is stored as RGB(16, 0, 0); the edited Z arrives as -7 and
        // the label is kept.
        EXPECT_EQ(marker.m_crColour, RGB(16, 0, 0));
        EXPECT_EQ(marker.m_dZ, -7.0);
        EXPECT_EQ(marker.m_strLabel, "M1");
    }
    {
        CUID_RegionPropertiesDlg region;
        region.m_crColour = RGB(200, 200, 0);
        region.m_nStyle = 2;
        region.m_nSpacing = 4;
        region.m_dBottomX = 9;
        dialogs.AnswerColor(RGB(0, 0, 0));
        const INT_PTR result = RunModal(region, [&](CDialog& d) {
            // Style 2 appears as "Invert" and the spacing 4 as its digits.
            EXPECT_EQ(Text(d, CUID_RegionPropertiesDlg::IDC_STYLE), "Invert");
            EXPECT_EQ(Text(d, CUID_RegionPropertiesDlg::IDC_SPACING), "4");
            Screenshot(d, "trivista_region_properties.png");
            ClickSwatch(region.m_Swatch);
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(region.m_crColour, RGB(16, 0, 0));
        EXPECT_EQ(region.m_nStyle, 2);
        EXPECT_EQ(region.m_dBottomX, 9.0);
    }
    {
        CUID_DiffTracerDlg tracer;
        tracer.m_crColour = RGB(0, 0, 200);
        tracer.m_dY = 3;
        dialogs.AnswerColor(RGB(0, 0, 0));
        const INT_PTR result = RunModal(tracer, [&](CDialog& d) {
            EXPECT_EQ(Text(d, CUID_DiffTracerDlg::IDC_Y), "3");
            Screenshot(d, "trivista_diff_tracer.png");
            ClickSwatch(tracer.m_Swatch);
            d.CheckDlgButton(CUID_DiffTracerDlg::IDC_DRAW_LINE, BST_CHECKED);
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // The tracer stores the picked black as it is.
        EXPECT_EQ(tracer.m_crColour, RGB(0, 0, 0));
        EXPECT_TRUE(tracer.m_bDrawLine);
    }
}

// The swatch writes the picked colour into m_crColour at once, so Cancel leaves it, while edit
// fields are not read back: m_dX keeps 0 although "5" was typed.
TEST(SceneObjectDialogsTest, TheTracerKeepsAPickedColourEvenWhenCancelled)
{
    vell::ScriptedCommonDialogs dialogs;
    CUID_DiffTracerDlg tracer;
    tracer.m_crColour = RGB(0, 0, 200);
    dialogs.AnswerColor(RGB(10, 20, 30));
    const INT_PTR result = RunModal(tracer, [&](CDialog& d) {
        ClickSwatch(tracer.m_Swatch);
        d.SetDlgItemText(CUID_DiffTracerDlg::IDC_X, "5");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(tracer.m_crColour, RGB(10, 20, 30));
    EXPECT_EQ(tracer.m_dX, 0.0);
}

// A spacing of 11 is refused with one message box and the dialog stays open; 10 is accepted, so 10
// is the highest value allowed here.
TEST(SceneObjectDialogsTest, RegionRefusesASpacingOutOfRangeAndStaysOpen)
{
    vell::ScriptedMessageBoxes boxes;
    CUID_RegionPropertiesDlg region;
    const INT_PTR result = RunModal(region, [&](CDialog& d) {
        d.SetDlgItemText(CUID_RegionPropertiesDlg::IDC_SPACING, "11");
        Click(d, IDOK);
        EXPECT_EQ(boxes.Requests().size(), 1u);
        d.SetDlgItemText(CUID_RegionPropertiesDlg::IDC_SPACING, "10");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(region.m_nSpacing, 10);
    // The style the test never set comes back as 1.
    EXPECT_EQ(region.m_nStyle, 1);
}

} // namespace trivista

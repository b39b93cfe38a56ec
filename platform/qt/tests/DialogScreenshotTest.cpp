/*
 * Builds a modeless dialog from a template that holds one of each basic control, with its members
 * written into the controls at creation through DoDataExchange. A 32×32 bitmap made from pixels
 * goes into the picture static. The test grabs the dialog's widget and checks two pixels at the
 * place where the template's rectangle for the picture maps in the dialog's units. It then
 * compares the whole grab with a stored screenshot under a loose tolerance.
 */
#include "platform/qt/Dialog.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

constexpr UINT kShowcaseDialog = 9401;
constexpr int kPicture = 1501;

// The template holds labels, a plain, a password and a multi-line edit, and a group box with two
// check boxes and two radio buttons. It also has a bitmap static inside an etched frame, a sunken
// centred label, and OK and Cancel.
const vell::DialogResource kShowcase(
    vell::ApplicationResources(), kShowcaseDialog,
    {"Controls", 220, 150, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8,
     {
         {"STATIC", "&Name:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
         {"EDIT", "", 1502, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 100, 12},
         {"STATIC", "Password:", IDC_STATIC, SS_LEFT, 7, 25, 40, 8},
         {"EDIT", "secret", 1503, ES_PASSWORD | WS_BORDER | WS_TABSTOP, 50, 23, 100, 12},
         {"EDIT", "", 1504, ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 7, 40, 143, 30},
         {"BUTTON", "Options", IDC_STATIC, BS_GROUPBOX, 7, 74, 143, 50},
         {"BUTTON", "Show grid", 1505, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 86, 60, 10},
         {"BUTTON", "Mixed", 1506, BS_AUTO3STATE | WS_TABSTOP, 80, 86, 60, 10},
         {"BUTTON", "Solid", 1507, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 100, 60, 10},
         {"BUTTON", "Dotted", 1508, BS_AUTORADIOBUTTON, 80, 100, 60, 10},
         {"STATIC", "", kPicture, SS_BITMAP, 160, 7, 32, 32},
         {"STATIC", "", IDC_STATIC, SS_ETCHEDFRAME, 158, 5, 36, 36},
         {"STATIC", "Centred", IDC_STATIC, SS_CENTER | SS_SUNKEN, 158, 50, 55, 10},
         {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 108, 130, 50, 14},
         {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 130, 50, 14},
     }});

class ShowcaseDialog : public CDialog {
public:
    ShowcaseDialog() : CDialog(kShowcaseDialog) {}
    CString m_name = "Vellichord";
    CString m_notes = "First line\r\nSecond line";
    // The exchange writes these values on creation: "Show grid" checked, "Mixed" in its third
    // state, and radio index 1, which is the second button, "Dotted".
    int m_grid = BST_CHECKED;
    int m_mixed = BST_INDETERMINATE;
    int m_style = 1;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1502, m_name);
        DDX_Text(pDX, 1504, m_notes);
        DDX_Check(pDX, 1505, m_grid);
        DDX_Check(pDX, 1506, m_mixed);
        // DDX_Radio names the group's first button, 1507, which carries WS_GROUP, and counts the
        // index from there.
        DDX_Radio(pDX, 1507, m_style);
    }
};

} // namespace

TEST(DialogScreenshotTest, SmallDialogWithEachBasicControl)
{
    ShowcaseDialog dialog;
    ASSERT_TRUE(dialog.Create(kShowcaseDialog));
    // A blue square with a white cross, as the picture.
    vell::PixelBuffer pixels(32, 32);
    pixels.Fill(0xFF2050C0);
    // Row 15 and column 15 are made white, which draws the cross.
    for (int i = 0; i < 32; ++i) {
        pixels.At(i, 15) = 0xFFFFFFFF;
        pixels.At(15, i) = 0xFFFFFFFF;
    }
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(pixels);
    // The item is the SS_BITMAP static from the template, so the cast is to CStatic.
    static_cast<CStatic*>(dialog.GetDlgItem(kPicture))->SetBitmap(bitmap);
    dialog.ShowWindow(SW_SHOW);

    const QImage picture = vell::test::GrabWidget(*dialog.GetWidget());
    // The picture shows where the template put it, in dialog units of the dialog's font.
    CRect pictureRect(160, 7, 192, 39);
    dialog.MapDialogRect(&pictureRect);
    // The point (3, 3) is blue, away from the cross, and (15, 3) lies on the cross's white column.
    EXPECT_EQ(picture.pixel(pictureRect.left + 3, pictureRect.top + 3), 0xFF2050C0u);
    EXPECT_EQ(picture.pixel(pictureRect.left + 15, pictureRect.top + 3), 0xFFFFFFFFu);
    // Text and frames differ a little with the desktop's fonts and style: a generous tolerance.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "dialog-controls",
                                                    {64, picture.width() * picture.height() / 50});
    // The second tolerance value above is worked out as a fiftieth of the picture's pixel count,
    // so it grows with the dialog's size.
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    dialog.DestroyWindow();
    // The bitmap is deleted only after the dialog, whose static drew it until then, is destroyed.
    DeleteObject(bitmap);
}

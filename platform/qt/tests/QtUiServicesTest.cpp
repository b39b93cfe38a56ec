/*
 * Checks that MFC-style calls such as MessageBox, CFileDialog, CColorDialog, CFontDialog,
 * CPrintDialog, popup menus and CWaitCursor work on Qt. In most tests a ModalDriver callback
 * receives the Qt dialog of the named type once it is up, reads what it shows, and answers it the
 * way a user would. The test then makes the blocking MFC-style call and compares what the dialog
 * showed with what the call returned. The fixture's DesktopDialogs member puts the real Qt dialogs
 * in place. The first test instead uses ScriptedCommonDialogs, which answers file dialogs from a
 * script and records each request.
 */
#include "platform/qt/QtUiServices.h"

#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/Wait.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/qt/tests/PrintDialogChoice.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The ids match the controls of the template below, and the tests look check boxes up by these
// ids.
constexpr UINT kExtensionTemplate = 9711;
constexpr UINT kSaveMonitorData = 1274;
constexpr UINT kKeepBackup = 1275;

// An extension template as a file dialog's caller registers it: two automatic check boxes among other
// controls, which are not shown.
const vell::DialogResource kExtension(vell::ApplicationResources(), kExtensionTemplate, {
    "", 186, 30, DS_CONTROL | WS_CHILD, "MS Sans Serif", 8, {
        {"BUTTON", "Save monitor data", kSaveMonitorData, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 3, 120, 10},
        {"STATIC", "A label", IDC_STATIC, SS_LEFT, 7, 14, 60, 8},
        {"BUTTON", "Plain box", 1276, BS_CHECKBOX | WS_TABSTOP, 70, 14, 60, 10},
        {"BUTTON", "Keep a backup", kKeepBackup, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 16, 120, 10},
    }});

// Builds a save dialog with a default extension, a default name and a filter string of
// pipe-separated description and pattern pairs, ended by an empty pair. OFN_ENABLETEMPLATE
// together with lpTemplateName attaches the extension template; the plain dialog in the next test
// shows that the id alone is not enough. The caller owns the result.
CFileDialog* MakeSaveDialogWithExtension()
{
    auto* dialog = new CFileDialog(FALSE, ".vkd", "Project1.vkd", OFN_HIDEREADONLY | OFN_ENABLETEMPLATE,
                                   "Vellichord Projects (*.vkd)|*.vkd|All Files (*.*)|*.*||");
    dialog->m_ofn.lpTemplateName = kExtensionTemplate;
    return dialog;
}

TEST(FileDialogCheckBoxTest, TemplatesAutomaticCheckBoxesTravelWithTheRequestAndComeBackAsLeft)
{
    // The scripted dialogs answer without showing anything and keep each file request, so the test
    // can inspect what the dialog offered.
    vell::ScriptedCommonDialogs dialogs;
    std::unique_ptr<CFileDialog> dialog(MakeSaveDialogWithExtension());
    // Before DoModal the box states are held by the dialog object. Only the template's automatic
    // check boxes hold a state, so the plain BS_CHECKBOX id 1276 reads FALSE even though that
    // control exists.
    dialog->SetCheckBox(kSaveMonitorData, TRUE);
    EXPECT_EQ(dialog->GetCheckBox(kSaveMonitorData), TRUE);
    EXPECT_EQ(dialog->GetCheckBox(kKeepBackup), FALSE);
    EXPECT_EQ(dialog->GetCheckBox(1276), FALSE) << "not an automatic check box";

    // The scripted answer picks a path and unticks the first box. The request keeps the states set
    // beforehand, and the dialog afterwards holds the answered state.
    dialogs.AnswerFile("/tmp/a.vkd", 1, {{kSaveMonitorData, FALSE}});
    ASSERT_EQ(dialog->DoModal(), IDOK);
    // Only the two automatic boxes travel with the request, in template order and with their
    // captions. The static label and the plain check box are left out.
    const std::vector<vell::FileDialogCheckBox> shown{{kSaveMonitorData, "Save monitor data", TRUE},
                                                      {kKeepBackup, "Keep a backup", FALSE}};
    EXPECT_EQ(dialogs.FileRequests().at(0).checkBoxes, shown);
    EXPECT_EQ(dialog->GetCheckBox(kSaveMonitorData), FALSE);

    // Cancelled: the boxes still hold what the user left; the caller decides whether to take it.
    dialogs.CancelFile({{kKeepBackup, TRUE}});
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(dialog->GetCheckBox(kKeepBackup), TRUE);
    EXPECT_EQ(dialog->GetCheckBox(kSaveMonitorData), FALSE);

    // Without the flag the template is not used.
    CFileDialog plain(FALSE);
    plain.m_ofn.lpTemplateName = kExtensionTemplate;
    dialogs.CancelFile();
    plain.DoModal();
    EXPECT_TRUE(dialogs.FileRequests().back().checkBoxes.empty());
    EXPECT_EQ(plain.GetCheckBox(kSaveMonitorData), FALSE);
}

// The Qt forms for the test's length; the headless defaults come back after it.
class QtUiServicesTest : public ::testing::Test {
protected:
    // Being a member, it is constructed before each test body and destroyed after it.
    vell::test::DesktopDialogs m_desktop;
};

// Removes mnemonic ampersands and sorts the captions, so the comparison does not depend on the
// order Qt lays the buttons out. For example, Yes and No give "No,Yes".
QString ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text().remove('&');
    texts.sort();
    return texts.join(',');
}

TEST_F(QtUiServicesTest, MessageBoxShowsTheFlagsAndAnswersTheButtonPressed)
{
    // Each row maps an MB_ flag combination to the Qt icon, the button set and the default button
    // it must produce. It also names the button to press and the id the call must return.
    struct Row {
        const char* name;
        UINT type;
        QMessageBox::Icon icon;
        const char* buttons; // sorted
        const char* defaultButton;
        const char* press; // button text, or "Escape" / "Enter"
        int answer;
    };
    // MB_DEFBUTTONn picks the nth button in the flag's own order. In OK/Cancel the second is
    // Cancel, so Enter answers IDCANCEL. In Cancel/Try Again/Continue the third is Continue.
    // Without such a flag the first button is the default, for example Yes or Abort.
    const Row rows[] = {
        {"question No", MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, "No,Yes", "Yes", "No", IDNO},
        {"stop OK", MB_OK | MB_ICONSTOP, QMessageBox::Critical, "OK", "OK", "OK", IDOK},
        {"Enter takes the second default", MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, QMessageBox::Warning,
         "Cancel,OK", "Cancel", "Enter", IDCANCEL},
        {"Escape cancels", MB_YESNOCANCEL | MB_ICONINFORMATION, QMessageBox::Information, "Cancel,No,Yes", "Yes",
         "Escape", IDCANCEL},
        {"try again", MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, QMessageBox::NoIcon, "Cancel,Continue,Try Again",
         "Continue", "Try Again", IDTRYAGAIN},
        {"abort retry ignore", MB_ABORTRETRYIGNORE, QMessageBox::NoIcon, "Abort,Ignore,Retry", "Abort", "Ignore",
         IDIGNORE},
    };
    for (const Row& row : rows) {
        QString shownText, shownTitle, shownButtons, shownDefault;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // The callback runs while the box is up. It records what the box shows, then either sends
        // a key to the box or clicks the button whose stripped caption matches the row.
        ModalDriver<QMessageBox> driver([&](QMessageBox& box) {
            shownText = box.text();
            shownTitle = box.windowTitle();
            shownIcon = box.icon();
            shownButtons = ButtonTexts(box);
            // A box without a default button gives an empty string here, which then fails the
            // comparison instead of dereferencing null.
            shownDefault = box.defaultButton() ? box.defaultButton()->text().remove('&') : QString();
            const QString press = QString::fromUtf8(row.press);
            if (press == "Escape" || press == "Enter") {
                QKeyEvent key(QEvent::KeyPress, press == "Escape" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
                // sendEvent delivers synchronously, so the key is handled before the callback
                // returns.
                QApplication::sendEvent(&box, &key);
                return;
            }
            for (QAbstractButton* button : box.buttons()) {
                if (button->text().remove('&') == press)
                    button->click();
            }
        });
        // The call blocks in the box's modal loop until the driver's press closes it.
        const int answer = MessageBox(nullptr, "Delete this monitor?", "Vellichord", row.type);
        // ASSERT stops here when the box never appeared, because the recorded values below would
        // then be empty.
        ASSERT_TRUE(driver.Acted()) << row.name;
        EXPECT_EQ(answer, row.answer) << row.name;
        EXPECT_EQ(shownText, QString("Delete this monitor?")) << row.name;
        EXPECT_EQ(shownTitle, QString("Vellichord")) << row.name;
        EXPECT_EQ(shownIcon, row.icon) << row.name;
        EXPECT_EQ(shownButtons, QString(row.buttons)) << row.name;
        EXPECT_EQ(shownDefault, QString(row.defaultButton)) << row.name;
    }
}

// Every modal loop gives the keyboard back to the control that had it. Nothing else would: the
// offscreen platform, like an X server without a window manager, leaves no window active once the
// loop's window goes.
TEST_F(QtUiServicesTest, EveryModalLoopGivesTheKeyboardBackWhereItWas)
{
    QWidget window;
    window.resize(240, 120);
    // With a second edit in the window, focus that merely falls back to the first focusable child
    // cannot pass the check.
    auto* first = new QLineEdit(&window);
    auto* typedInto = new QLineEdit(&window);
    typedInto->move(0, 60);
    first->show();
    window.show();
    window.activateWindow();
    // The window must be active before the first row, so each row starts from a known active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Row {
        const char* name;
        std::function<void()> run;
    };
    // Where the keyboard's input goes in the dialog.
    const auto escape = [](QDialog& dialog) {
        // When nothing inside the dialog has focus, the key goes to the dialog itself, so Escape
        // still reaches it and rejects it.
        QTest::keyClick(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
    };
    const Row rows[] = {
        {"message box",
         [&] {
             ModalDriver<QMessageBox> driver([&](QMessageBox& box) { escape(box); });
             MessageBox(nullptr, "Delete this monitor?", "Vellichord", MB_OKCANCEL);
             EXPECT_TRUE(driver.Acted());
         }},
        {"file dialog",
         [&] {
             ModalDriver<QFileDialog> driver([&](QFileDialog& dialog) { escape(dialog); });
             CFileDialog open(TRUE);
             EXPECT_EQ(open.DoModal(), IDCANCEL);
             EXPECT_TRUE(driver.Acted());
         }},
        {"colour dialog",
         [&] {
             ModalDriver<QColorDialog> driver([&](QColorDialog& dialog) { escape(dialog); });
             CColorDialog colour(RGB(10, 20, 30));
             EXPECT_EQ(colour.DoModal(), IDCANCEL);
             EXPECT_TRUE(driver.Acted());
         }},
        {"popup menu",
         [&] {
             CMenu popup;
             ASSERT_TRUE(popup.CreatePopupMenu());
             popup.AppendMenu(MF_STRING, 100, "Item");
             // TrackPopupMenu blocks in its own loop, so the closer is a repeating zero-interval
             // timer that fires inside that loop. Until a popup is active it does nothing and
             // simply fires again.
             QTimer closer;
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (QWidget* shown = QApplication::activePopupWidget())
                     QTest::keyClick(shown, Qt::Key_Escape);
             });
             closer.start(0);
             // TPM_RETURNCMD makes the call return the chosen command instead of posting it;
             // Escape chooses none.
             popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, HWND{});
         }},
    };
    for (const Row& row : rows) {
        // Focus is set and waited for before every row, so each row starts with the edit holding
        // the keyboard.
        typedInto->setFocus();
        ASSERT_TRUE(vell::test::WaitUntil([&] { return typedInto->hasFocus(); }));
        row.run();
        // Activation and focus may come back only after further events, so this polls instead of
        // checking once.
        EXPECT_TRUE(vell::test::WaitUntil([&] {
            return QApplication::activeWindow() == &window && QApplication::focusWidget() == typedInto;
        })) << row.name;
    }
}

TEST_F(QtUiServicesTest, FileDialogOffersTheFiltersAndReturnsTheChosenFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("curve.txt");
    // Creates an empty file so that the name the driver selects exists in the folder.
    QFile(existing).open(QIODevice::WriteOnly);

    QStringList filters;
    ModalDriver<QFileDialog> open([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.selectFile(existing);
        static_cast<QDialog&>(dialog).accept(); // the file dialog's own accept checks the name
    });
    // The pairs become Qt name filters. A description that already names its patterns is kept as
    // it is. "Images" gets " (*.bmp *.png)" appended, with the semicolon turned into a space.
    CFileDialog openDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                           "Text Files (*.txt)|*.txt|Images|*.bmp;*.png|All Files (*.*)|*.*||");
    openDialog.m_ofn.lpstrInitialDir = folder.path().toUtf8().constData();
    ASSERT_EQ(openDialog.DoModal(), IDOK);
    ASSERT_TRUE(open.Acted());
    EXPECT_EQ(filters, QStringList({"Text Files (*.txt)", "Images (*.bmp *.png)", "All Files (*.*)"}))
        << "patterns shown once, added where the description lacks them";
    // GetFileName returns only the name, without the folder.
    EXPECT_EQ(openDialog.GetFileName(), CString("curve.txt"));

    // Save: a name typed without extension gets the default one ("*.bmp" names bmp).
    ModalDriver<QFileDialog> save([&](QFileDialog& dialog) {
        dialog.selectFile(folder.filePath("Image"));
        static_cast<QDialog&>(dialog).accept();
    });
    CFileDialog saveDialog(FALSE, "*.bmp", "Image.bmp", OFN_HIDEREADONLY,
                           "Windows Bitmap (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    ASSERT_EQ(saveDialog.DoModal(), IDOK);
    EXPECT_EQ(saveDialog.GetFileName(), CString("Image.bmp"));

    // Rejecting gives IDCANCEL; the driver checks that the dialog really appeared.
    ModalDriver<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    CFileDialog cancelled(TRUE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancel.Acted());
}

TEST_F(QtUiServicesTest, FileDialogShowsTheExtensionsCheckBoxesUnderItsControls)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::pair<QString, bool>> shown;
    bool below = false;
    // The folder and size are fixed so the saved screenshot comes out the same from run to run.
    // The boxes are read before the callback changes them.
    ModalDriver<QFileDialog> cancel([&](QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        dialog.resize(640, 420);
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        for (QCheckBox* box : boxes)
            shown.emplace_back(box->text(), box->isChecked());
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        const QImage picture = vell::test::GrabWidget(dialog);
        QDir().mkpath(vell::test::ScreenshotOutputDir());
        picture.save(vell::test::ScreenshotOutputDir() + "/file-dialog-check-boxes.png");
        // This holds only when the first box's top is at or below the bottom of the dialog's
        // button box, that is, when the extension sits beneath the dialog's own controls.
        below = buttons && !boxes.isEmpty() && boxes.front()->geometry().top() >= buttons->geometry().bottom();
        // Both boxes are flipped before rejecting, to show that a cancelled dialog still reports
        // the boxes as the user left them.
        if (boxes.size() == 2) {
            boxes[0]->setChecked(false);
            boxes[1]->setChecked(true);
        }
        dialog.reject();
    });
    std::unique_ptr<CFileDialog> dialog(MakeSaveDialogWithExtension());
    dialog->SetCheckBox(kSaveMonitorData, TRUE);

    EXPECT_EQ(dialog->DoModal(), IDCANCEL);

    ASSERT_TRUE(cancel.Acted());
    // Only the automatic boxes appear, as QCheckBoxes, in template order and with the states set
    // before DoModal.
    EXPECT_EQ(shown, (std::vector<std::pair<QString, bool>>{{"Save monitor data", true}, {"Keep a backup", false}}));
    EXPECT_TRUE(below);
    EXPECT_EQ(dialog->GetCheckBox(kSaveMonitorData), FALSE);
    EXPECT_EQ(dialog->GetCheckBox(kKeepBackup), TRUE);
}

// The COLORREF passed in becomes the dialog's starting QColor, and the QColor chosen comes back as
// a COLORREF.
TEST_F(QtUiServicesTest, ColourDialogStartsOnTheColourAndReturnsTheChoice)
{
    QColor initial;
    ModalDriver<QColorDialog> driver([&](QColorDialog& dialog) {
        initial = dialog.currentColor();
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.accept();
    });
    CColorDialog dialog(RGB(200, 0, 100));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(initial, QColor(200, 0, 100));
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
}

TEST_F(QtUiServicesTest, FontDialogStartsOnTheLogFontAndReturnsTheChoice)
{
    LOGFONT initial{};
    // HeightOfPointSize takes tenths of a point. That is why 100 shows as pointSize 10 below, and
    // the 12-point font chosen gives GetSize 120 and the height of 120.
    initial.lfHeight = vell::HeightOfPointSize(100);
    initial.lfWeight = FW_NORMAL;
    // The dialog has no control for escapement, so this value checks that untouched LOGFONT fields
    // survive the round trip.
    initial.lfEscapement = 900;
    std::strcpy(initial.lfFaceName, "DejaVu Sans");
    QFont shown;
    ModalDriver<QFontDialog> driver([&](QFontDialog& dialog) {
        shown = dialog.currentFont();
        // The dialog picks styles by name from the installed faces.
        QFont chosen = QFontDatabase::font(shown.family(), "Bold", 12);
        chosen.setUnderline(true);
        dialog.setCurrentFont(chosen);
        dialog.accept();
    });
    CFontDialog dialog(&initial);
    // The colour goes into the CHOOSEFONT structure. Nothing in the driver changes a colour, so
    // GetColor must return this same value.
    dialog.m_cf.rgbColors = RGB(0, 0, 255);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown.pointSize(), 10);
    EXPECT_FALSE(shown.italic());
    EXPECT_FALSE(shown.bold());
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    EXPECT_EQ(chosen.lfWeight, FW_BOLD);
    EXPECT_EQ(chosen.lfHeight, vell::HeightOfPointSize(120));
    EXPECT_EQ(chosen.lfEscapement, 900); // what the dialog does not choose stays
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 0, 255));
    // Only a non-empty face name is required, since the family that is bold at 12 points depends
    // on the installed fonts.
    EXPECT_EQ(std::strlen(chosen.lfFaceName) > 0, true);
}

TEST_F(QtUiServicesTest, PrintDialogShowsAndCancels)
{
    // Rejecting the Qt print dialog makes DoModal answer IDCANCEL.
    ModalDriver<QPrintDialog> driver([](QPrintDialog& dialog) { dialog.reject(); });
    CPrintDialog dialog(FALSE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Acted());
}

TEST_F(QtUiServicesTest, PrintDialogOffersThePdfFileEvenWhenTheCallerHidesPrintToFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("printout.pdf");
    // The callback selects PDF file output at the temporary path, saves a picture of the dialog,
    // then presses Print. If choosing the PDF file fails, it returns without pressing anything.
    ModalDriver<QPrintDialog> driver([&](QPrintDialog& dialog) {
        if (!vell::test::ChoosePdfFile(dialog, path))
            return;
        vell::test::SavePicture(vell::test::GrabWidget(dialog), "print-dialog-pdf-file.png");
        vell::test::ClickPrint(dialog);
    });
    // The flags of the 2D graph control's Print.
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.Acted());
    // The path is compared after FromQString, so both sides are the same narrow UTF-8 text.
    EXPECT_EQ(dialog.GetOutputPath(), vell::FromQString(path));
    // Even with PD_HIDEPRINTTOFILE set, choosing the PDF file reports the PDF driver as the
    // device.
    EXPECT_EQ(dialog.GetDeviceName(), CString(vell::kPdfPrinterDriver));
}

TEST_F(QtUiServicesTest, WaitCursorShowsWhileAnyWaitIsOpen)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        // Wait cursors nest: ending the inner one keeps the outer's cursor showing, and only
        // ending the last one removes the override.
        CWaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // An unmatched end neither shows nor hides anything.
    EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

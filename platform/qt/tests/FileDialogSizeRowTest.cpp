// The save dialog's size row on the toolkit's file dialog: the presets lock the edits with their
// sizes, the last entry frees them, a refused row keeps the dialog open, and the row comes back as
// the user left it.
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/tests/ModalDriver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <vector>

namespace {

// A save dialog with a size row, as an export asks for a file and an image size.
class SizeDialog : public CFileDialog {
public:
    // A save dialog: default extension bmp, an overwrite prompt and one filter.
    SizeDialog() : CFileDialog(FALSE, "bmp", nullptr, OFN_OVERWRITEPROMPT, "Bitmap (*.bmp)|*.bmp||")
    {
        vell::FileDialogSizeRow row;
        // Three presets but only two sizes; the entry without a size, the last one, frees the
        // edits.
        row.presets = {"640x480", "800x600", "Custom"};
        row.presetSizes = {SIZE{640, 480}, SIZE{800, 600}};
        // Selecting preset 0 fills the width and height with 640 and 480, which the dialog first
        // shows.
        vell::SelectSizePreset(row, 0);
        m_sizeRow = row;
        // Called when the dialog is accepted: it records each check as "WIDTHxHEIGHT" and refuses
        // a height of "0", which keeps the dialog open.
        m_acceptSizeRow = [this](const vell::FileDialogSizeRow& shown) {
            checks.push_back(shown.width + "x" + shown.height);
            return shown.height != "0";
        };
    }
    // m_sizeRow is set in the constructor, so the dereference always finds a row.
    const vell::FileDialogSizeRow& Row() const { return *m_sizeRow; }
    std::vector<CString> checks;
};

class FileDialogSizeRowTest : public ::testing::Test {
protected:
    // Installs the Qt services, so DoModal shows a real QFileDialog; TearDown resets both services
    // so later tests do not inherit them.
    void SetUp() override { vell::InstallQtUiServices(); }
    void TearDown() override
    {
        vell::SetFileDialogService({});
        vell::SetMessageBoxService({});
    }
};

TEST_F(FileDialogSizeRowTest, PresetsLockTheEditsAndARefusedRowKeepsTheDialogOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList items;
    std::vector<bool> editsEnabled;
    std::vector<QString> widths;
    bool stayedOpen = false;
    bool below = false;
    // The callback works on the shown dialog; Acted() reports whether it ran.
    ModalDriver<QFileDialog> drive([&](QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        dialog.resize(640, 420);
        QWidget* row = dialog.findChild<QWidget*>("sizeRow");
        ASSERT_NE(row, nullptr);
        auto* presets = row->findChild<QComboBox*>();
        const QList<QLineEdit*> all = row->findChildren<QLineEdit*>();
        ASSERT_NE(presets, nullptr);
        ASSERT_EQ(all.size(), 2);
        // The first line edit in the row is the width, the second the height.
        QLineEdit* width = all[0];
        QLineEdit* height = all[1];
        for (int i = 0; i < presets->count(); ++i)
            items << presets->itemText(i);
        editsEnabled.push_back(width->isEnabled());
        widths.push_back(width->text());
        // Preset 1 puts 800 in the width and keeps the edits locked; Custom unlocks them and keeps
        // 800.
        presets->setCurrentIndex(1);
        editsEnabled.push_back(width->isEnabled());
        widths.push_back(width->text());
        presets->setCurrentIndex(2);
        editsEnabled.push_back(width->isEnabled());
        widths.push_back(width->text());
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // True when the preset box's top is at or below the bottom of the button box, so the row
        // sits under the buttons.
        below = buttons && presets->mapTo(&dialog, QPoint(0, 0)).y() >= buttons->geometry().bottom();
        width->setText("1024");
        height->setText("0");
        const QImage picture = vell::test::GrabWidget(dialog);
        QDir().mkpath(vell::test::ScreenshotOutputDir());
        picture.save(vell::test::ScreenshotOutputDir() + "/file-dialog-size-row.png");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("picture.bmp");
        // The first accept is refused by the height of 0, so the dialog stays visible; the second,
        // with a height of 768, closes it.
        static_cast<QDialog&>(dialog).accept();
        stayedOpen = dialog.isVisible();
        height->setText("768");
        static_cast<QDialog&>(dialog).accept();
    });
    SizeDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(drive.Acted());
    EXPECT_EQ(items, QStringList({"640x480", "800x600", "Custom"}));
    EXPECT_EQ(editsEnabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(widths, (std::vector<QString>{"640", "800", "800"}));
    EXPECT_TRUE(below);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.checks, (std::vector<CString>{"1024x0", "1024x768"}));
    EXPECT_EQ(dialog.Row().selection, 2);
    EXPECT_EQ(dialog.Row().width, "1024");
    EXPECT_EQ(dialog.Row().height, "768");
    EXPECT_EQ(dialog.GetFileName(), "picture.bmp");
}

TEST_F(FileDialogSizeRowTest, ACancelledDialogStillHandsBackTheRow)
{
    ModalDriver<QFileDialog> drive([](QFileDialog& dialog) {
        // Rejecting runs no check, yet the row comes back with preset 1 and its width of 800.
        dialog.findChild<QWidget*>("sizeRow")->findChild<QComboBox*>()->setCurrentIndex(1);
        dialog.reject();
    });
    SizeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_TRUE(drive.Acted());
    EXPECT_TRUE(dialog.checks.empty());
    EXPECT_EQ(dialog.Row().selection, 1);
    EXPECT_EQ(dialog.Row().width, "800");
}

} // namespace

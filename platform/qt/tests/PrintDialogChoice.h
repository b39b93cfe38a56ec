// The desktop's dialogs in widget tests, and printing to a PDF file in the desktop's print dialog as
// the user does: the file entry, which comes last in the printer list after the desktop's printers,
// taken with End, the path typed over the file name, then Print clicked.
#pragma once

#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/QtUiServices.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QString>
#include <QTest>

namespace vell::test {

// The desktop's dialogs and boxes while it lives; the headless defaults come back after it.
struct DesktopDialogs {
    DesktopDialogs() { InstallQtUiServices(); }
    ~DesktopDialogs()
    {
        SetMessageBoxService({});
        SetFileDialogService({});
        SetColorDialogService({});
        SetFontDialogService({});
        SetPrintDialogService({});
        SetWaitCursorService({});
        SetShellOpenService({});
    }
    DesktopDialogs(const DesktopDialogs&) = delete;
    DesktopDialogs& operator=(const DesktopDialogs&) = delete;
};

// Chooses the PDF file at path. False (a test failure) when the dialog has no printer list, file
// name or PDF entry; the dialog is then rejected.
inline bool ChoosePdfFile(QPrintDialog& dialog, const QString& path)
{
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* fileName = dialog.findChild<QLineEdit*>("filename");
    if (!printers || !fileName || printers->findText("PDF", Qt::MatchContains) < 0) {
        ADD_FAILURE() << "the print dialog offers no PDF file";
        dialog.reject();
        return false;
    }
    printers->setFocus();
    QTest::keyClick(printers, Qt::Key_End);
    fileName->selectAll();
    QTest::keyClicks(fileName, path);
    return true;
}

inline void ClickPrint(QPrintDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace vell::test

// Driving modal dialogs from widget tests: the test's steps run once the dialog shows, a dialog they
// leave open is ended after a while so that a failing test does not hang, and the picture of a
// dialog is compared with its reference.
#pragma once

#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vell::test {

// Ends with -99 what the steps leave open.
inline constexpr INT_PTR kLeftOpen = -99;

// The dialog that shows modally now, found through the focus its first control takes.
inline CDialog* ShownDialog()
{
    // On the X display without a window manager a new window does not take the keyboard focus by
    // itself: the modal one is activated, as the user's click on it would.
    if (QWidget* modal = QApplication::activeModalWidget(); OnXDisplay() && modal != nullptr) {
        modal->activateWindow();
        if (!WaitUntil([modal] { return QApplication::activeWindow() == modal; }))
            return nullptr;
    }
    CWnd* focus = CWnd::GetFocus();
    for (CWnd* window = focus; window != nullptr; window = window->GetParent()) {
        if (auto* dialog = dynamic_cast<CDialog*>(window))
            return dialog;
    }
    return nullptr;
}

// Runs `run` (which shows a modal dialog) with `act` done on the dialog once it shows.
inline INT_PTR WhileShown(const std::function<INT_PTR()>& run, const std::function<void(CDialog&)>& act)
{
    CDialog* shown = nullptr;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (shown != nullptr)
            shown->EndDialog(static_cast<int>(kLeftOpen));
    });
    guard.start(vell::test::DeadlineMs(10000));
    QTimer::singleShot(0, [&shown, act] {
        QApplication::processEvents();
        shown = ShownDialog();
        if (shown == nullptr) {
            ADD_FAILURE() << "no dialog shows";
            // Whatever modal window there is closes, so that the test goes on to its end.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        act(*shown);
    });
    return run();
}

// Runs the dialog modally with `act` done once it shows.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& act)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&dialog] { dialog.EndDialog(static_cast<int>(kLeftOpen)); });
    guard.start(vell::test::DeadlineMs(10000));
    QTimer::singleShot(0, [&dialog, act] {
        QApplication::processEvents();
        act(dialog);
    });
    return dialog.DoModal();
}

inline void Click(CDialog& dialog, UINT id)
{
    dialog.SendDlgItemMessage(static_cast<int>(id), BM_CLICK);
}

// As the user types into the one-line edit `id`: its text selected and replaced key by key, so that
// the edit tells its parent of the change.
inline void Type(CWnd& dialog, UINT id, const char* text)
{
    auto* control = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(control, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(control->ControlWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    for (const QChar character : QString::fromUtf8(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(edit, &press);
    }
}

inline CString Text(CDialog& dialog, UINT id)
{
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    return text;
}

// The dialog as it shows, compared with its reference picture in the folder.
inline void CheckDialogPicture(CDialog& dialog, const char* referenceFolder, const char* name)
{
    const QImage picture = GrabWidget(*dialog.GetWidget());
    const auto result = CheckScreenshot(picture, QString::fromUtf8(referenceFolder), ScreenshotOutputDir(), name,
                                        {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace vell::test

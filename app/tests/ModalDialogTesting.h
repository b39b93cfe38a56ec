// Modal dialogs in widget tests: run one with the test's steps done once it shows, and compare it
// with its reference picture.
#pragma once

#include "platform/qt/Dialog.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace vell::test {

// Runs the dialog modally with `act` done once it shows; a dialog that `act` leaves open is ended
// with -99 after a while, so that a failing test does not hang.
inline INT_PTR RunModalWith(CDialog& dialog, const std::function<void(CDialog&)>& act)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&dialog] { dialog.EndDialog(-99); });
    guard.start(10000);
    QTimer::singleShot(0, [&dialog, act] {
        QApplication::processEvents();
        act(dialog);
    });
    return dialog.DoModal();
}

// The dialog as it shows, compared with its reference picture among the application's.
inline void CheckDialogPicture(CDialog& dialog, const char* name)
{
    const QImage picture = GrabWidget(*dialog.GetWidget());
    const auto result = CheckScreenshot(picture, QString::fromUtf8(paths::AppScreenshots()), ScreenshotOutputDir(),
                                        name, {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace vell::test

// Every Qt test runs inside one application object on the offscreen platform, or on the platform
// VELL_TEST_PLATFORM names: the picture checks of the X display run the same programs with "xcb".
#include "platform/qt/QtText.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/ToolkitThreads.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("VELL_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    int result = 0;
    {
        vell::ToolkitApplication application(argc, argv);
        // A blinking caret shows or not depending on how long a test took to get to its screenshot: a
        // caret that does not blink stays shown while its edit has the focus.
        QApplication::setCursorFlashTime(0);
        vell::KeepNumbersInCLocale();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // Widgets of windows destroyed inside their own events are deleted later: let that happen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vell::AwaitToolkitPoolThreadsEnded();
    return result;
}

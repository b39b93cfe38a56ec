// Every Qt test runs inside one application object on the offscreen platform.
#include "platform/qt/QtText.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/ToolkitThreads.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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

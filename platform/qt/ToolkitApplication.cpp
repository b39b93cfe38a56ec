/*
 * Runs every event through a counted handler scope that reports escaping exceptions, and defers
 * deletions asked for while a handler is on this thread's stack.
 */
#include "platform/qt/ToolkitApplication.h"

#include "platform/base/Log.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComError.h"
#include "platform/qt/DataExchange.h"

#include <QWidget>

namespace vell {
namespace {

// Per thread: an object living in a worker thread has its own handlers there.
thread_local int t_handlerDepth = 0;
// Per thread: whether an escaped exception is being reported.
thread_local bool t_reporting = false;

// Logging may throw too; noexcept callers must not see it.
void LogUnreported(const CString& text) noexcept
{
    try {
        Log(LogLevel::Error, "An error while another was reported: " + text);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

} // namespace

ToolkitApplication::ToolkitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ToolkitApplication::notify(QObject* receiver, QEvent* event)
{
    // Counts this dispatch for its whole length, including the dispatches nested inside it.
    const EventHandlerScope scope;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // True marks the event as handled, so Qt does not pass it on after the report.
        return true;
    }
}

void ReportCurrentException() noexcept
{
    CaughtError error;
    try {
        // Rethrown only to sort the exception by its type.
        throw;
    } catch (CUserException* e) {
        e->Delete();
        return;
    } catch (...) {
        error = ConvertCurrentException();
    }
    if (t_reporting) {
        LogUnreported(error.text);
        return;
    }
    // Set before the box is shown, so an exception from an event handled while it is open is
    // logged instead.
    t_reporting = true;
    try {
        AfxMessageBox(error.text, MB_OK | MB_ICONSTOP);
    } catch (...) {
        LogUnreported(ConvertCurrentException().text);
    }
    t_reporting = false;
}

bool InsideEventHandler()
{
    return t_handlerDepth > 0;
}

EventHandlerScope::EventHandlerScope()
{
    ++t_handlerDepth;
}

EventHandlerScope::~EventHandlerScope()
{
    --t_handlerDepth;
}

void DeleteWhenHandlersReturn(QObject* object)
{
    if (!object)
        return;
    if (!InsideEventHandler()) {
        delete object;
        return;
    }
    // Hidden at once so that it is not seen again before Qt deletes it.
    if (object->isWidgetType())
        static_cast<QWidget*>(object)->hide();
    object->deleteLater();
}

} // namespace vell

#include "platform/qt/ToolkitApplication.h"

#include <QWidget>

namespace vell {
namespace {

// Per thread: an object living in a worker thread has its own handlers there.
thread_local int t_handlerDepth = 0;

} // namespace

ToolkitApplication::ToolkitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ToolkitApplication::notify(QObject* receiver, QEvent* event)
{
    const EventHandlerScope scope;
    return QApplication::notify(receiver, event);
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
    if (object->isWidgetType())
        static_cast<QWidget*>(object)->hide();
    object->deleteLater();
}

} // namespace vell

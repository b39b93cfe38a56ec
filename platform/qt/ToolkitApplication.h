#pragma once
// The program's application object over Qt, and deletion that waits for the handlers on the stack.

#include <QApplication>

class QObject;

namespace vell {

// The QApplication of our programs and tests. It counts the event handlers on the stack of each
// thread, so that a Qt object ended by a command its own handler dispatched (File > Exit chosen in
// the menu that the exit destroys) is deleted after that handler has returned, as Qt requires. An
// exception that leaves a handler, a slot or a timer's call is reported (ReportCurrentException) and
// the event loop goes on.
class ToolkitApplication : public QApplication {
public:
    ToolkitApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Tells the user of the exception being handled, whatever its type, by a message box (through the
// message box service) and drops it; call only inside a catch handler. A CUserException is dropped
// silently: the user was told already. An exception while a report is shown, or while it is made,
// goes to the log instead, so a handler that throws on every repaint cannot stack boxes without end.
void ReportCurrentException() noexcept;

// Whether a Qt event handler of this thread is running: an object deleted now might be the one
// whose handler is on the stack.
bool InsideEventHandler();

// While one lives, code counts as inside an event handler: for our own dispatch that does not pass
// through the application object (a frame's key table seeing a key before its control).
class EventHandlerScope {
public:
    EventHandlerScope();
    ~EventHandlerScope();
    EventHandlerScope(const EventHandlerScope&) = delete;
    EventHandlerScope& operator=(const EventHandlerScope&) = delete;
};

// Deletes `object` at once when no event handler is running, else hides it (a widget) and has Qt
// delete it once the handlers have returned. The caller drops every link from the object back to
// its own state first: nothing of it may be reached from the object in the meantime.
void DeleteWhenHandlersReturn(QObject* object);

} // namespace vell

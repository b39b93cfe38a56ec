// What the application object needs of the Qt event loop, kept out of its own source (whose model
// names clash with Qt's keywords).
#pragma once

#include "platform/base/Messages.h"

#include <functional>

class CVellich_DesignApp;
class QObject;

namespace vell {

// Drops the input of widgets that never turns into a window message of ours (the menu bar, menus,
// shortcuts) while a calculation runs, unless it goes to a running calculation's dialog or to the
// modal window in front; the
// application owns the answer (null without a Qt application).
QObject* InstallCalculationInputFilter(CVellich_DesignApp& app);
void DeleteCalculationInputFilter(QObject* filter);
// Whether the window belongs to the modal window in front (a message box, a modal dialog, with the
// lists it opens). While a calculation runs no modal loop can begin but from the run itself (the
// calculation dialog is the only window that takes input, and none of its commands opens one), so
// such a window is the run's own: it takes the input the run holds from the rest.
bool IsInModalWindow(HWND window);
// Runs the call once the event loop runs, unless `owner` (the filter above) is gone by then.
void CallFromEventLoop(QObject* owner, std::function<void()> call);

} // namespace vell

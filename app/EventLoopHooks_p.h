// What the application object needs of the Qt event loop, kept out of its own source (whose model
// names clash with Qt's keywords).
#pragma once

#include <functional>

class CVellich_DesignApp;
class QObject;

namespace vell {

// Drops the input of widgets that never turns into a window message of ours (the menu bar, menus,
// shortcuts) while the active calculation runs, unless it goes to the calculation dialog; the
// application owns the answer (null without a Qt application).
QObject* InstallCalculationInputFilter(CVellich_DesignApp& app);
void DeleteCalculationInputFilter(QObject* filter);
// Runs the call once the event loop runs, unless `owner` (the filter above) is gone by then.
void CallFromEventLoop(QObject* owner, std::function<void()> call);

} // namespace vell

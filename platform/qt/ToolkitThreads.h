// The threads Qt starts on its own: its image conversions and scaling run on a pool of threads that the
// application object ends when it goes.
#pragma once

#include <chrono>

namespace vell {

// Waits, at most `limit`, until every thread of Qt's pools has ended. Call it once the QApplication is
// destroyed and before the process exits. Qt's pool threads are detached: the application object's
// destructor returns as soon as each has finished its work, and each thread frees its thread data only
// on its way out. A process that ends in that moment ends with the data still held, and the leak
// checker of the sanitizer builds reports it (152 bytes, from QtCore) on one run in many.
void AwaitToolkitPoolThreadsEnded(std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace vell

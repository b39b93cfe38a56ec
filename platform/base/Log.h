// The library's diagnostics. Everything the platform layer has to tell goes through Log, so a program
// decides where it ends up and tests can assert on it; the default sink is the one place that writes
// to stderr.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace vell {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const CString&)>;

// The lower-case name of a level, as the default sink writes it.
const char* LogLevelName(LogLevel level);

// Hands the text to the current sink; callable from any thread.
void Log(LogLevel level, const CString& text);

// Replaces the sink and returns the previous one; an empty sink restores the default, which writes
// "vellichord: <level>: <text>" as one line to stderr (line breaks in the text are written as \n).
LogSink SetLogSink(LogSink sink);

// Records every message logged while it is alive, for tests; restores the previous sink when it goes,
// which must be after the threads that log into it are done.
class LogCapture {
public:
    using Entry = std::pair<LogLevel, CString>;

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    std::vector<CString> Texts() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    LogSink m_previous;
};

} // namespace vell

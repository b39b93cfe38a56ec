/*
 * Sends every log message to one process-wide sink that can be replaced, and writes to stderr when
 * none is set. Log copies the sink's shared pointer under the mutex and calls it after unlocking,
 * so a sink may call SetLogSink and a replaced sink lives until calls already running finish.
 * LogCapture installs a sink that appends to its own list and restores the previous sink when
 * destroyed.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vell {
namespace {

struct SinkSlot {
    std::mutex mutex;
    // Null means the stderr writer.
    std::shared_ptr<const LogSink> sink;
};

// Never destroyed: threads may still log while static objects are torn down at exit.
SinkSlot& Slot()
{
    static SinkSlot* slot = new SinkSlot;
    return *slot;
}

void WriteToStderr(LogLevel level, const CString& text)
{
    std::string line = "vellichord: ";
    line += LogLevelName(level);
    line += ": ";
    // "a\nb" at Warning is written as "vellichord: warning: a\nb", with a backslash and n in place
    // of the break.
    for (const char c : text.view()) {
        if (c == '\n') {
            line += "\\n";
            continue;
        }
        line += c;
    }
    line += '\n';
    // One write per line keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "unknown";
}

void Log(LogLevel level, const CString& text)
{
    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard lock(Slot().mutex);
        sink = Slot().sink;
    }
    if (!sink) {
        WriteToStderr(level, text);
        return;
    }
    (*sink)(level, text);
}

LogSink SetLogSink(LogSink sink)
{
    // An empty function is stored as null, so Log takes the stderr path rather than calling it.
    auto replacement = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(Slot().mutex);
    // The default comes back as an empty LogSink, which restores the default when passed back in.
    LogSink previous = Slot().sink ? *Slot().sink : LogSink();
    Slot().sink = std::move(replacement);
    return previous;
}

LogCapture::LogCapture()
{
    m_previous = SetLogSink([this](LogLevel level, const CString& text) {
        // Several threads may log at once.
        std::lock_guard lock(m_mutex);
        m_entries.emplace_back(level, text);
    });
}

LogCapture::~LogCapture()
{
    SetLogSink(std::move(m_previous));
}

std::vector<LogCapture::Entry> LogCapture::Entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<CString> LogCapture::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<CString> texts;
    texts.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        texts.push_back(entry.second);
    return texts;
}

} // namespace vell

#include "platform/storage/GsfSupport_p.h"

#include "platform/base/CString.h"
#include "platform/base/Log.h"

#include <gsf/gsf-utils.h>

#include <mutex>

namespace vell::storage {

namespace {

thread_local int t_complaints = 0;

const GLogLevelFlags kAllLevels =
    static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);

void ForwardGsfMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // The library reports what it finds wrong in a file; the caller gets our own error code, so its
    // words are details for whoever reads the log.
    const bool complaint = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0;
    if (complaint)
        ++t_complaints;
    const LogLevel ourLevel = complaint ? LogLevel::Warning : LogLevel::Debug;
    CString text(domain ? domain : "libgsf");
    text += ": ";
    text += message ? message : "";
    Log(ourLevel, text);
}

} // namespace

void EnsureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, kAllLevels, ForwardGsfMessage, nullptr);
    });
}

GsfComplaints::GsfComplaints()
    : m_start(t_complaints), m_handler(g_log_set_handler(nullptr, kAllLevels, ForwardGsfMessage, nullptr))
{
}

GsfComplaints::~GsfComplaints() { g_log_remove_handler(nullptr, m_handler); }

int GsfComplaints::Count() const { return t_complaints - m_start; }

} // namespace vell::storage

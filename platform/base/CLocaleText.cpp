#include "platform/base/CLocaleText.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace vell {

namespace {

// Null only when memory ran out at the first use; the conversions then fall back to the process
// locale rather than fail.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread, and only it, to the "C" locale for one conversion.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

double StrtodInCLocale(const char* text, char** end)
{
    if (const locale_t locale = CLocale())
        return strtod_l(text, end, locale);
    return std::strtod(text, end);
}

int VsnprintfInCLocale(char* buffer, std::size_t size, const char* format, va_list args)
{
    const CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, args);
}

int SnprintfInCLocale(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = VsnprintfInCLocale(buffer, size, format, args);
    va_end(args);
    return length;
}

} // namespace vell

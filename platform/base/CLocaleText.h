// Decimal text never follows the process locale: files, registry values, messages and scripts
// write and read a point as the decimal separator whatever LC_NUMERIC says, so that a program
// started under a comma locale neither writes files others misread nor misreads its own. These are
// the C library's conversions exactly as they behave in the "C" locale.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vell {

double StrtodInCLocale(const char* text, char** end = nullptr);

int VsnprintfInCLocale(char* buffer, std::size_t size, const char* format, va_list args);
int SnprintfInCLocale(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace vell

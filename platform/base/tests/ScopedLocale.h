// Puts the whole process under another locale for one test and restores the previous one after.
// Tests use a German locale, whose decimal separator is a comma, to show that numbers are written
// and read the same whatever locale the program runs in.
#pragma once

#include <clocale>
#include <string>

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Whether the locale is installed and really writes decimals with a comma.
    bool HasDecimalComma() const { return m_active && std::localeconv()->decimal_point == std::string(","); }

private:
    std::string m_previous;
    bool m_active = false;
};

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

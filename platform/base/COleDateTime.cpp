/*
 * Converts between calendar dates and the DATE serial: days counted from 30 December 1899, with
 * the time of day as a fraction that is subtracted, rather than added, for days before that date.
 * SetDateTime builds the serial through DaysFromCivil. Every getter goes through Split and ToTm,
 * which round to the nearest second and rebuild a std::tm with CivilFromDays. Format hands that
 * std::tm to strftime, operator< compares through Linear, and the archive operators store the
 * status as a LONG followed by the serial.
 */
#include "platform/base/COleDateTime.h"

#include "platform/base/CArchive.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long year, unsigned month, unsigned day)
{
    // Counting years from March puts the leap day at the end of the year, so the day of year needs
    // no leap test.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years, so every era is a whole
    // 400-year block.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Example, 1 January 1970: year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

CivilDate CivilFromDays(long long days)
{
    days += 719468;
    // Rounds down for negative day counts, as DaysFromCivil does for years.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// The serial of a date is its day count from 1970 minus this value.
const long long kEpoch = DaysFromCivil(1899, 12, 30);
constexpr double kMinDate = -657434.0; // 1 January 100
constexpr double kMaxDate = 2958466.0; // 1 January 10000
constexpr long long kSecondsPerDay = 86400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The value as a number that grows with time, also before the epoch.
double Linear(DATE value)
{
    if (value >= 0)
        return value;
    // Example: -1.25 is day -1 plus six hours; whole is -1, so the result is -1 + 0.25 = -0.75,
    // after day -1 at midnight (-1), while -1.75 (eighteen hours) maps to -0.25.
    const double whole = std::ceil(value);
    return whole + (whole - value);
}

struct Parts {
    long long serial; // days since the epoch, calendar-wise
    long long seconds; // of the day
};

bool Split(const COleDateTime& value, Parts& parts)
{
    if (value.m_status != COleDateTime::valid || !(value.m_dt >= kMinDate && value.m_dt < kMaxDate))
        return false;
    long long serial = static_cast<long long>(std::trunc(value.m_dt));
    // The fraction is taken as a magnitude, since negative serials store the time of day
    // subtracted.
    long long seconds = std::llround(std::fabs(value.m_dt - static_cast<double>(serial)) * kSecondsPerDay);
    // Rounding can reach a whole day, e.g. 23:59:59.6 becomes 86400 seconds; the carry moves the
    // serial to the next day, which is towards zero for negative serials.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++serial;
    }
    parts = {serial, seconds};
    return true;
}

bool ToTm(const COleDateTime& value, std::tm& result)
{
    Parts parts{};
    if (!Split(value, parts))
        return false;
    const CivilDate date = CivilFromDays(parts.serial + kEpoch);
    result = {};
    result.tm_year = date.year - 1900;
    result.tm_mon = date.month - 1;
    result.tm_mday = date.day;
    result.tm_hour = static_cast<int>(parts.seconds / 3600);
    result.tm_min = static_cast<int>(parts.seconds / 60 % 60);
    result.tm_sec = static_cast<int>(parts.seconds % 60);
    // Remainders of negative numbers are negative in C++, at least -6, so adding 11 keeps the sum
    // positive and maps day 0 to 4, Thursday when Sunday is 0; day -1 gives (-1 + 11) % 7 = 3.
    result.tm_wday = static_cast<int>(((parts.serial + kEpoch) % 7 + 11) % 7); // 1 Jan 1970 was a Thursday
    result.tm_yday = static_cast<int>(parts.serial + kEpoch - DaysFromCivil(date.year, 1, 1));
    result.tm_isdst = -1;
    return true;
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        std::min(local.tm_sec, 59));
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const bool inRange = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
                      && day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59
                      && second >= 0 && second <= 59;
    // Out-of-range fields leave a zero serial marked invalid and return 1; success returns 0.
    if (!inRange) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const long long serial = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch;
    const double time = static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Example: 29 December 1899 06:00 gives serial -1 and time 0.25, stored as -1.25.
    m_dt = serial >= 0 ? static_cast<double>(serial) + time : static_cast<double>(serial) - time;
    m_status = valid;
    return 0;
}

int COleDateTime::GetYear() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_year + 1900 : -1;
}

int COleDateTime::GetMonth() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_mon + 1 : -1;
}

int COleDateTime::GetDay() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_mday : -1;
}

int COleDateTime::GetHour() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_hour : -1;
}

int COleDateTime::GetMinute() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_min : -1;
}

int COleDateTime::GetSecond() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_sec : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_wday + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    std::tm t{};
    return ToTm(*this, t) ? t.tm_yday + 1 : -1;
}

CString COleDateTime::Format(LPCTSTR format) const
{
    if (m_status == null)
        return CString();
    std::tm t{};
    if (!ToTm(*this, t))
        return CString("Invalid DateTime");
    // A trailing mark tells an empty result from a buffer that was too small.
    const std::string marked = std::string(format ? format : "") + "|";
    // Starts with four bytes per format character plus 64, and doubles until strftime fits.
    std::string buffer(marked.size() * 4 + 64, '\0');
    for (;;) {
        const std::size_t length = std::strftime(buffer.data(), buffer.size(), marked.c_str(), &t);
        if (length > 0) {
            // length - 1 drops the trailing mark.
            buffer.resize(length - 1);
            return CString(std::move(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
}

CString COleDateTime::Format() const
{
    Parts parts{};
    if (m_status == valid && Split(*this, parts)) {
        // A value on the epoch day shows only the time, and one at midnight only the date.
        if (parts.serial == 0)
            return Format("%H:%M:%S");
        if (parts.seconds == 0)
            return Format("%m/%d/%Y");
    }
    return Format("%m/%d/%Y %H:%M:%S");
}

bool COleDateTime::operator<(const COleDateTime& other) const { return Linear(m_dt) < Linear(other.m_dt); }

CArchive& operator<<(CArchive& ar, const COleDateTime& value)
{
    // The status is written first, so operator>> can check it.
    return ar << static_cast<LONG>(value.m_status) << value.m_dt;
}

CArchive& operator>>(CArchive& ar, COleDateTime& value)
{
    LONG status = 0;
    DATE dt = 0.0;
    ar >> status >> dt;
    // A status outside the enumerators raises a generic archive exception before the value is
    // touched.
    if (status < COleDateTime::valid || status > COleDateTime::null)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    value.m_status = static_cast<COleDateTime::DateTimeStatus>(status);
    value.m_dt = dt;
    return ar;
}

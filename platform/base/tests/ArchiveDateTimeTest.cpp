/*
 * Tests COleDateTime as a count of days since 1899-12-30 held in a double. It checks both
 * directions between that count and calendar parts, the rules that make out-of-range parts
 * invalid, weekday and day-of-year queries, and formatting. It also checks ordering before the
 * epoch and the archive record of a status followed by the value. Civil and PartsOf let one
 * EXPECT_EQ compare all six parts, and PrintTo lets gtest print a mismatch.
 */
#include "platform/base/COleDateTime.h"

#include "platform/base/CArchive.h"
#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vell::test;

namespace {

struct Civil {
    int year, month, day, hour, minute, second;
    bool operator==(const Civil&) const = default;
};

Civil PartsOf(const COleDateTime& t)
{
    return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
}

// gtest finds this by name in the same namespace when it prints a Civil in a failed assertion.
void PrintTo(const Civil& c, std::ostream* out)
{
    *out << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute << ':' << c.second;
}

TEST(DateTimeTest, ComponentsMapToDaysSinceTheEpochAndBack)
{
    struct Row {
        const char* name;
        Civil civil;
        double value;
    };
    // Each row is checked both ways: the parts must build the value, and the value must give back
    // the parts. For -1.25, the whole part goes one day back from the epoch and the 0.25 then
    // counts forward to 06:00. 36526.5 is 36526 days to 2000-01-01 plus half a day.
    const Row rows[] = {
        {"epoch", {1899, 12, 30, 0, 0, 0}, 0.0},
        {"dayBeforeEpochCountsTimeForward", {1899, 12, 29, 6, 0, 0}, -1.25},
        {"noonOfY2K", {2000, 1, 1, 12, 0, 0}, 36526.5},
        {"leapDay", {2024, 2, 29, 18, 0, 0}, 45351.75},
        {"earliest", {100, 1, 1, 0, 0, 0}, -657434.0},
        {"latest", {9999, 12, 31, 0, 0, 0}, 2958465.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Civil& c = row.civil;
        const COleDateTime built(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(built.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(built.m_dt, row.value);
        EXPECT_EQ(PartsOf(COleDateTime(row.value)), c);
    }
    // Seconds are rounded, carrying into the next day.
    EXPECT_EQ(PartsOf(COleDateTime(36526.0 - 0.1 / 86400)), (Civil{2000, 1, 1, 0, 0, 0}));
}

TEST(DateTimeTest, OutOfRangePartsMakeAnInvalidValue)
{
    // Each row breaks one rule: 2023 has no 29 February, 99 is below the earliest year 100, and
    // month 13, hour 24 and second 60 are past their ranges.
    const COleDateTime rows[] = {
        COleDateTime(2023, 2, 29, 0, 0, 0),
        COleDateTime(99, 12, 31, 0, 0, 0),
        COleDateTime(2000, 13, 1, 0, 0, 0),
        COleDateTime(2000, 1, 1, 24, 0, 0),
        COleDateTime(2000, 1, 1, 0, 0, 60),
    };
    for (const COleDateTime& value : rows) {
        EXPECT_EQ(value.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(value.GetYear(), -1);
        EXPECT_EQ(value.Format(), "Invalid DateTime");
    }
    // 3e6 days lies past 2958465, the value of 9999-12-31.
    EXPECT_EQ(COleDateTime(3e6).GetYear(), -1);
}

TEST(DateTimeTest, WeekdaysOrderingAndFormatting)
{
    const COleDateTime leapDay(2024, 2, 29, 18, 5, 9);
    EXPECT_EQ(leapDay.GetDayOfWeek(), 5); // a Thursday, Sunday being 1
    // 60 is the 31 days of January plus the 29 of February.
    EXPECT_EQ(leapDay.GetDayOfYear(), 60);
    EXPECT_EQ(leapDay.Format("%Y-%m-%d %H:%M:%S %j"), "2024-02-29 18:05:09 060");
    EXPECT_EQ(leapDay.Format(""), "");
    // With no format, both date and time show; a midnight value drops the time, and a value with
    // no whole days shows only the time.
    EXPECT_EQ(leapDay.Format(), "02/29/2024 18:05:09");
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).Format(), "02/29/2024");
    EXPECT_EQ(COleDateTime(0.75).Format(), "18:00:00");

    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // A null value formats as empty, unlike the "Invalid DateTime" of an invalid one.
    EXPECT_EQ(none.Format(), "");

    // Before the epoch the double shrinks while time goes on.
    EXPECT_LT(COleDateTime(-1.0), COleDateTime(-1.25));
    EXPECT_LT(COleDateTime(-1.25), COleDateTime(0.0));
    EXPECT_EQ(COleDateTime::GetCurrentTime().GetStatus(), COleDateTime::valid);
}

TEST(DateTimeTest, ArchiveRecordIsStatusThenDouble)
{
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    const Bytes bytes = Store([&](CArchive& ar) { ar << COleDateTime(2000, 1, 1, 12, 0, 0) << invalid; });
    // Each record is 12 bytes: a four-byte status, 0 for valid and 1 for invalid, then the
    // eight-byte double; the invalid value carries 0.0.
    const Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0xD5, 0xE1, 0x40, // valid, 36526.5
                            1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};             // invalid, 0.0
    EXPECT_EQ(bytes, expected);
    Load(bytes, [](CArchive& ar) {
        COleDateTime first, second;
        ar >> first >> second;
        EXPECT_EQ(first, COleDateTime(36526.5));
        EXPECT_EQ(second.GetStatus(), COleDateTime::invalid);
    });
    // Status 3 is neither of the two written above, so loading must raise instead of accepting it.
    const Bytes unknownStatus = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ArchiveCause([&] {
                  Load(unknownStatus, [](CArchive& ar) {
                      COleDateTime value;
                      ar >> value;
                  });
              }),
              CArchiveException::genericException);
}

} // namespace

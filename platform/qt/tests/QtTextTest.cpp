/*
 * Checks how narrow CString text and QString convert in both directions. Valid UTF-8 passes
 * through unchanged. Bytes that are not valid UTF-8 are read as Windows-1252 and always stored
 * back as UTF-8. A second test checks that the numeric C locale survives Qt's start.
 */
#include "platform/qt/QtText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

TEST(QtTextTest, TextCrossesAsUtf8WithWindows1252ForStrayBytes)
{
    struct Case {
        const char* narrow;
        QString shown;
        const char* storedAgain;
    };
    const Case cases[] = {
        {"Pump Laser", QStringLiteral("Pump Laser"), "Pump Laser"},
        {"\xC3\xA9tage 1", QStringLiteral("\u00E9tage 1"), "\xC3\xA9tage 1"},
        // A single-byte name of an older file: 0xE9 is e-acute, 0x80 the euro sign in Windows-1252.
        {"\xE9tage \x80", QStringLiteral("\u00E9tage \u20AC"), "\xC3\xA9tage \xE2\x82\xAC"},
        {"", QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow);
        EXPECT_EQ(vell::ToQString(CString(c.narrow)), c.shown);
        // Storing back gives UTF-8 in every row, so the single-byte name comes back in its
        // multi-byte UTF-8 form rather than as the bytes it was read from.
        EXPECT_STREQ(static_cast<const char*>(vell::FromQString(c.shown)), c.storedAgain);
    }
    // A null pointer converts to an empty QString instead of being dereferenced.
    EXPECT_TRUE(vell::ToQString(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(QtTextTest, NumbersStayInTheCLocaleAfterQtStarts)
{
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_DOUBLE_EQ(std::atof("2.5"), 2.5);
}

} // namespace

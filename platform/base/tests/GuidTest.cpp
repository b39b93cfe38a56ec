/*
 * Checks that vell::GuidToString writes a GUID in braced, upper-case, hyphenated form. It also
 * checks that GuidFromString reads that form back in either hex case, and that it refuses
 * malformed text or a null pointer without touching its output.
 */
#include "platform/base/Guid.h"

#include "platform/base/CString.h"

#include <gtest/gtest.h>

TEST(GuidTest, RoundTripsRegistryForm)
{
    const GUID guid{0x9043C173, 0xDB1D, 0x498E, {0xB8, 0x00, 0xE0, 0x8C, 0x69, 0xF6, 0xE2, 0xEE}};
    EXPECT_EQ(vell::GuidToString(guid), "{9043C173-DB1D-498E-B800-E08C69F6E2EE}");
    GUID parsed{};
    // Lower-case hex parses to the same value that printed in upper case.
    ASSERT_TRUE(vell::GuidFromString("{9043c173-db1d-498e-b800-e08c69f6e2ee}", parsed));
    EXPECT_EQ(parsed, guid);
    EXPECT_EQ(vell::GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, RefusesMalformedText)
{
    // Every field is distinct and nonzero, so the comparison below would catch a parser that wrote
    // part of the GUID before failing.
    const GUID untouched{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    for (const char* text : {"", "9043C173-DB1D-498E-B800-E08C69F6E2EE", "{9043C173-DB1D-498E-B800-E08C69F6E2E}",
                             "{9043C173-DB1D-498E-B800-E08C69F6E2EEF}", "{9043C173+DB1D-498E-B800-E08C69F6E2EE}",
                             "{9043C17G-DB1D-498E-B800-E08C69F6E2EE}", "(9043C173-DB1D-498E-B800-E08C69F6E2EE)"}) {
        GUID guid = untouched;
        EXPECT_FALSE(vell::GuidFromString(text, guid)) << text;
        EXPECT_EQ(guid, untouched) << text;
    }
    GUID guid{};
    EXPECT_FALSE(vell::GuidFromString(nullptr, guid));
}

#include "framework/PARAMETER.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::Le32;
using vell::test::Str;

auto Fields(const PARAMETER& p)
{
    return std::make_tuple(p.m_strName, p.m_bValue, p.m_nChoice, p.m_dValue, p.m_nValue, p.m_strValue, p.m_strScript,
                           int{p.m_bShowOnLayout}, p.m_strUnit, p.m_nMode, p.m_dMax, p.m_dMin, p.m_nState,
                           p.m_bVisible, p.m_nCategory);
}

PARAMETER Common(const char* name)
{
    PARAMETER record;
    record.m_strName = name;
    record.m_strScript = "x*2";
    record.m_bShowOnLayout = 1;
    record.m_strUnit = "dB";
    record.m_nMode = 2;
    record.m_dMax = 100.0;
    record.m_dMin = -0.5;
    record.m_nState = 1;
    record.m_bVisible = 1;
    record.m_nCategory = 3;
    return record;
}

// The record's bytes after its value fields.
Bytes CommonTail()
{
    return Concat({Str("x*2"), Le32(1), Str("dB"), Le32(2), F64(100.0), F64(-0.5), Le32(1), Le32(1), Le32(3)});
}

TEST(ParameterRecordTest, StoresEachTypeByteForByte)
{
    struct Case {
        const char* name;
        void (*setValue)(PARAMETER&);
        Bytes values; // boolean, choice, floating, integer, string
    };
    const Case cases[] = {
        {"boolean", [](PARAMETER& p) { p.m_bValue = 1; },
         Concat({Le32(1), Le32(0), F64(0.0), Le32(0), Str("")})},
        {"choice", [](PARAMETER& p) { p.m_nChoice = 2; },
         Concat({Le32(0), Le32(2), F64(0.0), Le32(0), Str("")})},
        {"floating-point", [](PARAMETER& p) { p.m_dValue = 2.5; },
         Concat({Le32(0), Le32(0), F64(2.5), Le32(0), Str("")})},
        {"integer", [](PARAMETER& p) { p.m_nValue = -7; },
         Concat({Le32(0), Le32(0), F64(0.0), Le32(0xFFFFFFF9u), Str("")})},
        {"string", [](PARAMETER& p) { p.m_strValue = "file.dat"; },
         Concat({Le32(0), Le32(0), F64(0.0), Le32(0), Str("file.dat")})},
    };
    for (const Case& c : cases) {
        PARAMETER record = Common(c.name);
        c.setValue(record);
        const Bytes bytes = vell::test::Store([&](CArchive& ar) { record.Serialize(ar); });
        EXPECT_EQ(bytes, Concat({Str(c.name), c.values, CommonTail()})) << c.name;

        PARAMETER loaded;
        vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(Fields(loaded), Fields(record)) << c.name;
    }
}

TEST(ParameterRecordTest, FloatingValueHasItsExactBytes)
{
    PARAMETER record;
    record.m_dValue = 1.0;
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { record.Serialize(ar); });
    const Bytes oneAsDouble = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    EXPECT_EQ(Bytes(bytes.begin() + 9, bytes.begin() + 17), oneAsDouble) << "after the name and two integers";
    EXPECT_EQ(bytes.size(), 1 + 4 + 4 + 8 + 4 + 1 + 1 + 4 + 1 + 4 + 8 + 8 + 4 + 4 + 4u);
}

TEST(ParameterRecordTest, AnyNonZeroDisplayedFlagReadsAsSet)
{
    for (const DWORD stored : {1u, 2u, 0x80000000u}) {
        const Bytes bytes = Concat({Str(""), Le32(0), Le32(0), F64(0.0), Le32(0), Str(""), Str(""), Le32(stored),
                                    Str(""), Le32(0), F64(0.0), F64(0.0), Le32(0), Le32(0), Le32(0)});
        PARAMETER loaded;
        vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.m_bShowOnLayout, 1) << stored;
        EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); })[23], 1) << "written back as 1";
    }
}

TEST(ParameterRecordTest, DefaultRecordRoundTripsEmpty)
{
    const PARAMETER record;
    PARAMETER written = record;
    PARAMETER loaded = Common("stale");
    vell::test::Load(vell::test::Store([&](CArchive& ar) { written.Serialize(ar); }),
                     [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Fields(loaded), Fields(PARAMETER()));
}

TEST(ParameterRecordTest, CopiesCarryEveryField)
{
    PARAMETER source = Common("gain");
    source.m_bValue = 1;
    source.m_nChoice = 4;
    source.m_dValue = 0.25;
    source.m_nValue = 9;
    source.m_strValue = "s";

    const PARAMETER constructed(source);
    PARAMETER assigned;
    assigned = source;
    EXPECT_EQ(Fields(constructed), Fields(source));
    EXPECT_EQ(Fields(assigned), Fields(source));
}

} // namespace

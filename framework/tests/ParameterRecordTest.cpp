/*
 * Tests of the PARAMETER record: the exact bytes it stores, round trips, copies, ReadFrom from a
 * live CDS_Parameter, and IsEqual field by field. Fields gathers every member into one tuple, so a
 * single EXPECT_EQ compares them all. Common sets the non-value settings that CommonTail spells
 * out as bytes. Byte strings are built with Str, Le32, F64 and Concat in the record's storage
 * order: name, the boolean, choice, double, integer and string values, then script,
 * show-on-layout, unit, mode, maximum, minimum, state, visible and category.
 */
#include "framework/PARAMETER.h"
#include "framework/CDS_Parameter.h"
#include "framework/CDS_StringList.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::Le32;
using vell::test::Str;

// The show-on-layout flag is wrapped in int{} so that it compares as an int in the tuple.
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

// Each case sets only its own value field, so the other four value fields keep their zero or empty
// defaults in the expected bytes.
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
        // Loading the stored bytes must give back every field, not only the one that was set.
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
    // The empty name takes one byte, and the boolean and choice integers take four each, so the
    // double sits at bytes 9 through 16.
    EXPECT_EQ(Bytes(bytes.begin() + 9, bytes.begin() + 17), oneAsDouble) << "after the name and two integers";
    // These are the fifteen fields in storage order, with each empty string counted as one byte,
    // for 60 bytes in all.
    EXPECT_EQ(bytes.size(), 1 + 4 + 4 + 8 + 4 + 1 + 1 + 4 + 1 + 4 + 8 + 8 + 4 + 4 + 4u);
}

TEST(ParameterRecordTest, AnyNonZeroDisplayedFlagReadsAsSet)
{
    // The seven fields before the show flag add up to 1+4+4+8+4+1+1 = 23 bytes, so index 23 is the
    // flag's first byte. Any non-zero stored value loads as 1 and is stored again as 1.
    for (const DWORD stored : {1u, 2u, 0x80000000u}) {
        const Bytes bytes = Concat({Str(""), Le32(0), Le32(0), F64(0.0), Le32(0), Str(""), Str(""), Le32(stored),
                                    Str(""), Le32(0), F64(0.0), F64(0.0), Le32(0), Le32(0), Le32(0)});
        PARAMETER loaded;
        vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.m_bShowOnLayout, 1) << stored;
        EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); })[23], 1) << "written back as 1";
    }
}

// Loading a default record over a stale one must clear every field, not leave earlier values
// behind.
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

// A parameter that answers only its IParameter side, as an outside library's may.
class ParameterWithoutObject : public CDS_Parameter {
public:
    using CDS_Parameter::CDS_Parameter;
    // Refuses IID_IExtObject and nulls the out pointer, so the record cannot reach the parameter's
    // name or category through that interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (IsEqualIID(riid, IID_IExtObject)) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        return CDS_Parameter::QueryInterface(riid, ppvObject);
    }
};

// One bound parameter of each type with settings that differ from a new record's.
struct BoundParameters {
    // The choice list selects index 1, "high". Every parameter then gets the same settings through
    // Describe, so only the value fields differ between types.
    BoundParameters()
    {
        auto* list = new CDS_StringList;
        list->GetArray().SetAtGrow(0, "low");
        list->GetArray().SetAtGrow(1, "high");
        list->SetSelectionPtr(&choice);
        choiceParameter.BindChoice(list);
        boolean.BindBoolean(&flag);
        floating.BindFloat(&gain);
        integer.BindInteger(&count);
        string.BindString(&path);
        for (CDS_Parameter* p : {&boolean, &choiceParameter, &floating, &integer, &string})
            Describe(*p);
    }
    static void Describe(CDS_Parameter& p)
    {
        static_cast<IExtObject&>(p).SetName("Gain");
        static_cast<IExtObject&>(p).SetCategory(2);
        p.SetUnit("dB");
        p.SetScript("x+1");
        p.SetMinimum(-3.0);
        p.SetMaximum(40.0);
        p.SetDisplayed(TRUE);
        p.SetEditState(PARAMETER_EDIT_READ_ONLY);
        p.SetMode(PARAMETER_MODE_SWEEP);
    }

    // The bound variables are declared before the parameters, so they are destroyed after them and
    // no parameter outlives its variable.
    BOOL flag = 1;
    LONG choice = 1;
    double gain = 12.5;
    int count = -4;
    CString path = "a.dat";
    CDS_Parameter boolean{PARAMETER_TYPE_BOOLEAN};
    CDS_Parameter choiceParameter{PARAMETER_TYPE_CHOICE};
    CDS_Parameter floating{PARAMETER_TYPE_FLOAT};
    CDS_Parameter integer{PARAMETER_TYPE_INTEGER};
    CDS_Parameter string{PARAMETER_TYPE_STRING};
};

TEST(ParameterRecordTest, ReadFromFillsTheValueOfTheTypeAndTheSettings)
{
    BoundParameters bound;
    struct Case {
        const char* name;
        IParameter* parameter;
        std::function<void(PARAMETER&)> expectValue;
    };
    const Case cases[] = {
        {"boolean", &bound.boolean, [](PARAMETER& p) { p.m_bValue = 1; }},
        {"choice", &bound.choiceParameter, [](PARAMETER& p) { p.m_nChoice = 1; }},
        {"floating-point", &bound.floating, [](PARAMETER& p) { p.m_dValue = 12.5; }},
        {"integer", &bound.integer, [](PARAMETER& p) { p.m_nValue = -4; }},
        {"string", &bound.string, [](PARAMETER& p) { p.m_strValue = "a.dat"; }},
    };
    for (const Case& c : cases) {
        PARAMETER expected;
        expected.m_strName = "Gain";
        expected.m_nCategory = 2;
        expected.m_strUnit = "dB";
        expected.m_strScript = "x+1";
        expected.m_dMin = -3.0;
        expected.m_dMax = 40.0;
        expected.m_bShowOnLayout = 1;
        expected.m_nState = PARAMETER_EDIT_READ_ONLY;
        expected.m_nMode = PARAMETER_MODE_SWEEP;
        expected.m_bVisible = 1;
        c.expectValue(expected);

        PARAMETER record;
        // ReadFrom returns the record itself, which lets calls be chained.
        EXPECT_EQ(&record.ReadFrom(c.parameter), &record) << c.name;
        EXPECT_EQ(Fields(record), Fields(expected)) << c.name;

        PARAMETER again;
        // A second read into a new record must compare equal to the first.
        EXPECT_TRUE(again.ReadFrom(c.parameter).IsEqual(record)) << c.name;
    }
}

// Without the object side, ReadFrom still reads the value, but the name and category stay as they
// were: empty and 0 in a new record, and "Earlier" and 3 in one filled before.
TEST(ParameterRecordTest, ReadFromWithoutObjectSideKeepsNameAndCategory)
{
    double value = 2.0;
    ParameterWithoutObject parameter(PARAMETER_TYPE_FLOAT);
    static_cast<IExtObject&>(parameter).SetName("Gain");
    static_cast<IExtObject&>(parameter).SetCategory(5);
    parameter.BindFloat(&value);

    PARAMETER fresh;
    fresh.ReadFrom(&parameter);
    EXPECT_EQ(fresh.m_strName, "");
    EXPECT_EQ(fresh.m_nCategory, 0);
    EXPECT_EQ(fresh.m_dValue, 2.0);

    PARAMETER held = Common("Earlier");
    held.ReadFrom(&parameter);
    EXPECT_EQ(held.m_strName, "Earlier");
    EXPECT_EQ(held.m_nCategory, 3);
}

TEST(ParameterRecordTest, StaleValueOfAnotherTypeMakesRecordsDiffer)
{
    BoundParameters bound;
    PARAMETER reused;
    // ReadFrom fills only the value field of the parameter's type, so the integer read first stays
    // at -4. That stale field is enough for IsEqual to tell the records apart in both directions.
    reused.ReadFrom(&bound.integer).ReadFrom(&bound.floating);
    EXPECT_EQ(reused.m_nValue, -4);

    PARAMETER fresh;
    fresh.ReadFrom(&bound.floating);
    EXPECT_FALSE(reused.IsEqual(fresh));
    EXPECT_FALSE(fresh.IsEqual(reused));
}

// Each case changes one field. IsEqual must notice a difference of 1e-10 in a double and a unit
// that differs only in case, and must do so whichever record it is called on.
TEST(ParameterRecordTest, IsEqualComparesEveryFieldExactly)
{
    struct Case {
        const char* name;
        void (*change)(PARAMETER&);
    };
    const Case cases[] = {
        {"name", [](PARAMETER& p) { p.m_strName = "Gain"; }},
        {"boolean value", [](PARAMETER& p) { p.m_bValue = 1; }},
        {"choice", [](PARAMETER& p) { p.m_nChoice = 1; }},
        {"1.0 against 1.0000000001", [](PARAMETER& p) { p.m_dValue = 1.0000000001; }},
        {"integer value", [](PARAMETER& p) { p.m_nValue = 1; }},
        {"string value", [](PARAMETER& p) { p.m_strValue = "X"; }},
        {"script", [](PARAMETER& p) { p.m_strScript = "X*2"; }},
        {"show on layout", [](PARAMETER& p) { p.m_bShowOnLayout = 0; }},
        {"unit differing in case", [](PARAMETER& p) { p.m_strUnit = "DB"; }},
        {"mode", [](PARAMETER& p) { p.m_nMode = 3; }},
        {"maximum", [](PARAMETER& p) { p.m_dMax = 100.5; }},
        {"minimum", [](PARAMETER& p) { p.m_dMin = -0.25; }},
        {"state", [](PARAMETER& p) { p.m_nState = 2; }},
        {"visible", [](PARAMETER& p) { p.m_bVisible = 0; }},
        {"category", [](PARAMETER& p) { p.m_nCategory = 4; }},
    };
    PARAMETER base = Common("gain");
    base.m_dValue = 1.0;
    base.m_strValue = "x";
    EXPECT_TRUE(base.IsEqual(PARAMETER(base)));
    for (const Case& c : cases) {
        PARAMETER other(base);
        c.change(other);
        EXPECT_FALSE(base.IsEqual(other)) << c.name;
        EXPECT_FALSE(other.IsEqual(base)) << c.name;
    }
}

} // namespace

/*
 * Tests of CDS_Parameter, a parameter bound to an owner's variable. They cover defaults, range
 * checks and their messages, text validation, the per-iteration modes and how the bound variable
 * follows the current iteration, value texts, choice lists, reset, records, script names, clones,
 * type changes and the archive form. FloatValues and IntegerValues copy a parameter's
 * per-iteration array into a vector, which is empty when there is no array. FloatParameter is a
 * float parameter named "Gain", bound to its own value and given bounds. ScriptedMessageBoxes
 * records the message boxes the code raises, so the tests can check their texts and count them.
 */
#include "framework/CDS_Parameter.h"
#include "framework/CDS_StringList.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::Le32;
using vell::test::Str;

// Normal mode keeps no per-iteration array, and the null pointer then becomes an empty vector.
std::vector<double> FloatValues(IParameter& parameter)
{
    int count = 0;
    const double* values = parameter.GetFloatValues(&count);
    return values ? std::vector<double>(values, values + count) : std::vector<double>{};
}

std::vector<LONG> IntegerValues(IParameter& parameter)
{
    int count = 0;
    const LONG* values = parameter.GetIntegerValues(&count);
    return values ? std::vector<LONG>(values, values + count) : std::vector<LONG>{};
}

// The value member comes before the parameter, so the parameter is destroyed first and is never
// left bound to a variable that no longer exists.
struct FloatParameter {
    FloatParameter(double minimum, double maximum)
    {
        parameter.SetName("Gain");
        parameter.BindFloat(&value);
        parameter.SetMinimum(minimum);
        parameter.SetMaximum(maximum);
    }
    double value = 0.0;
    CDS_Parameter parameter{PARAMETER_TYPE_FLOAT};
};

TEST(ParameterTest, NewParametersStartWithTheirTypesDefaults)
{
    CDS_Parameter floating(PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(floating.GetControlType(), PARAMETER_CONTROL_VALUE);
    EXPECT_EQ(floating.GetMode(), PARAMETER_MODE_NORMAL);
    EXPECT_EQ(floating.GetMinimum(), 0.0);
    EXPECT_EQ(floating.GetMaximum(), 0.0);
    EXPECT_EQ(floating.IsVisible(), 1);
    EXPECT_EQ(floating.GetEditState(), PARAMETER_EDIT_ENABLED);
    EXPECT_TRUE(floating.IsValidationEnabled());
    EXPECT_EQ(floating.GetFileFilter(), "Data (*.dat)|*.dat|Cross section (*.crs)|*.crs|All Files (*.*)|*.*||");
    EXPECT_EQ(floating.GetValuePtr(), nullptr);
    EXPECT_EQ(floating.GetAutomationObject()->GetOwner(), static_cast<IParameter*>(&floating));

    CDS_Parameter choice(PARAMETER_TYPE_CHOICE);
    EXPECT_EQ(choice.GetControlType(), PARAMETER_CONTROL_CHOICE);
    // Changing the type afterwards leaves the control type as it was set at construction.
    choice.SetType(99);
    EXPECT_EQ(choice.GetControlType(), PARAMETER_CONTROL_CHOICE);
}

// Values above the maximum and NaN are refused with a message, and the bound value stays 5.0,
// while the maximum itself is accepted. The message prints the bounds with six decimals.
TEST(ParameterTest, CheckedSettersRefuseValuesOutsideTheBoundsWithTheRangeMessage)
{
    vell::ScriptedMessageBoxes boxes;
    FloatParameter floating(1.0, 10.0);
    floating.value = 5.0;
    floating.parameter.SetValue(11.0);
    EXPECT_EQ(floating.value, 5.0);
    floating.parameter.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(floating.value, 5.0);
    floating.parameter.SetValue(10.0);
    EXPECT_EQ(floating.value, 10.0);

    int integerValue = 5;
    CDS_Parameter integer(PARAMETER_TYPE_INTEGER);
    integer.SetName("Taps");
    integer.BindInteger(&integerValue);
    // With bounds of 1.9 and 10.7, the integer setter accepts 1 and 10 but refuses 11.
    integer.SetMinimum(1.9);
    integer.SetMaximum(10.7);
    integer.SetIntegerValue(1);
    EXPECT_EQ(integerValue, 1);
    integer.SetIntegerValue(10);
    EXPECT_EQ(integerValue, 10);
    integer.SetIntegerValue(11);
    EXPECT_EQ(integerValue, 10);

    const CString floatMessage = "Gain not valid.\nPlease enter a numeric value between 1.000000 and 10.000000.";
    const CString integerMessage = "Taps not valid.\nPlease enter a numeric value between 1.900000 and 10.700000.";
    // Three refusals, with boxes in order: 11.0, NaN and the integer 11. Each box is a plain OK
    // box.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{floatMessage, floatMessage, integerMessage}));
    EXPECT_EQ(boxes.Requests().front().type, MB_OK);
}

TEST(ParameterTest, DisabledValidationAcceptsEveryValue)
{
    vell::ScriptedMessageBoxes boxes;
    FloatParameter floating(1.0, 10.0);
    floating.parameter.EnableValidation(FALSE);
    floating.parameter.SetValue(1e9);
    EXPECT_EQ(floating.value, 1e9);
    // Validate(-1, FALSE) also passes and raises no box while validation is off.
    EXPECT_TRUE(floating.parameter.Validate(-1, FALSE));
    EXPECT_TRUE(boxes.Texts().empty());
}

// Bounds beyond the int range are clamped to INT_MAX and INT_MIN, not wrapped.
TEST(ParameterTest, IntegerBoundsBeyondTheIntRangeSaturate)
{
    CDS_Parameter integer(PARAMETER_TYPE_INTEGER);
    integer.SetMaximum(1e12);
    integer.SetMinimum(-1e12);
    EXPECT_EQ(integer.GetMaximumInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(integer.GetMinimumInt(), std::numeric_limits<int>::min());
}

// Passing TRUE puts the message into the out string without a box, and passing FALSE raises a box
// only when the text is invalid. Leading blanks and trailing text around a number are accepted, an
// integer is cut at the decimal point, and a value past the int range is refused. Bounds print
// here in short form, "1 and 10". An unknown type is refused without any message.
TEST(ParameterTest, ValidateTextChecksTheTextAsTheTypeReadsIt)
{
    struct Case {
        const char* name;
        int type;
        const char* text;
        BOOL valid;
        const char* message;
    };
    const Case cases[] = {
        {"float in range", PARAMETER_TYPE_FLOAT, "  5.5dB", TRUE, ""},
        {"float from no number", PARAMETER_TYPE_FLOAT, "abc", FALSE,
         "P not valid.\nPlease enter a numeric value between 1 and 10."},
        {"integer cut at the point", PARAMETER_TYPE_INTEGER, "10.9", TRUE, ""},
        {"integer too large", PARAMETER_TYPE_INTEGER, "99999999999", FALSE,
         "P not valid.\nPlease enter a numeric value between 1 and 10."},
        {"empty choice", PARAMETER_TYPE_CHOICE, "", FALSE, "P not valid.\nPlease select value."},
        {"chosen choice", PARAMETER_TYPE_CHOICE, "QPSK", TRUE, ""},
        {"string", PARAMETER_TYPE_STRING, "", TRUE, ""},
        {"boolean", PARAMETER_TYPE_BOOLEAN, "x", TRUE, ""},
        {"unknown type", 7, "5", FALSE, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        vell::ScriptedMessageBoxes boxes;
        CDS_Parameter parameter(row.type);
        parameter.SetName("P");
        parameter.SetMinimum(1.0);
        parameter.SetMaximum(10.0);
        CString message;
        EXPECT_EQ(parameter.ValidateText(row.text, TRUE, &message), row.valid);
        EXPECT_EQ(message, row.message);
        EXPECT_TRUE(boxes.Texts().empty());
        parameter.ValidateText(row.text, FALSE, nullptr);
        EXPECT_EQ(boxes.Texts().size(), CString(row.message).IsEmpty() ? 0u : 1u);
    }
}

// In a comma-decimal locale the text still uses a point both ways. "1,25" is refused, and the
// bounds in the message also print with points. The test stops if that locale is not installed.
// GetValueText shows 2.5 even though it lies outside the bounds.
TEST(ParameterTest, DecimalTextIgnoresTheProcessLocale)
{
    const ScopedLocale german(kCommaLocale);
    ASSERT_TRUE(german.HasDecimalComma()) << kCommaLocale << " is not installed";
    double value = 2.5;
    CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
    parameter.SetName("P");
    parameter.BindFloat(&value);
    parameter.SetMinimum(1.2);
    parameter.SetMaximum(1.3);
    EXPECT_EQ(parameter.GetValueText(0), "2.5");
    CString message;
    EXPECT_EQ(parameter.ValidateText("1.25", TRUE, &message), TRUE) << message;
    EXPECT_EQ(parameter.ValidateText("1,25", TRUE, &message), FALSE);
    EXPECT_EQ(message, "P not valid.\nPlease enter a numeric value between 1.2 and 1.3.");
}

// Entering sweep fills all four iterations with the current 2.5. Growing to six copies the last
// entry, 7.0, into the new places, and shrinking to two keeps only the first two.
TEST(ParameterTest, EnteringSweepStartsEveryIterationAtThePresentValueAndFollowsTheCount)
{
    double value = 2.5;
    CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
    parameter.BindFloat(&value);
    parameter.SetMaximum(100.0);
    static_cast<IExtObject&>(parameter).SetIterationCount(4);
    parameter.SetMode(PARAMETER_MODE_SWEEP);
    EXPECT_EQ(FloatValues(parameter), (std::vector<double>{2.5, 2.5, 2.5, 2.5}));

    parameter.SetIterationValue(3, 7.0);
    static_cast<IExtObject&>(parameter).SetIterationCount(6);
    EXPECT_EQ(FloatValues(parameter), (std::vector<double>{2.5, 2.5, 2.5, 7.0, 7.0, 7.0}));
    static_cast<IExtObject&>(parameter).SetIterationCount(2);
    EXPECT_EQ(FloatValues(parameter), (std::vector<double>{2.5, 2.5}));
}

// Optimize mode starts each iteration at 0.0. Moving to iteration 1 loads that entry into the
// bound variable.
TEST(ParameterTest, EnteringOptimizeStartsNewIterationsAtZeroAndLoadsThemOnIterationChange)
{
    double value = 2.5;
    CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
    parameter.BindFloat(&value);
    static_cast<IExtObject&>(parameter).SetIterationCount(3);
    parameter.SetMode(PARAMETER_MODE_OPTIMIZE);
    EXPECT_EQ(FloatValues(parameter), (std::vector<double>{0.0, 0.0, 0.0}));
    static_cast<IExtObject&>(parameter).SetCurrentIteration(1);
    EXPECT_EQ(value, 0.0);
}

TEST(ParameterTest, PerIterationSettersLoadTheBoundValueOnlyForTheCurrentIteration)
{
    vell::ScriptedMessageBoxes boxes;
    int value = 4;
    CDS_Parameter parameter(PARAMETER_TYPE_INTEGER);
    parameter.BindInteger(&value);
    parameter.SetMaximum(10.0);
    static_cast<IExtObject&>(parameter).SetIterationCount(3);
    parameter.SetMode(PARAMETER_MODE_SWEEP);

    // Iteration 2 is stored but not loaded, because the current iteration is 0.
    parameter.SetIterationInteger(2, 9);
    EXPECT_EQ(value, 4) << "iteration 2 is not the current one";
    parameter.SetIterationInteger(0, 6);
    EXPECT_EQ(value, 6);
    // 11 is over the maximum of 10 and raises the one box. Indices 3 and -1 lie outside the three
    // iterations and are ignored without a message, so the entries stay {6, 4, 9}.
    parameter.SetIterationInteger(1, 11);
    parameter.SetIterationInteger(3, 1);
    parameter.SetIterationInteger(-1, 1);
    EXPECT_EQ(IntegerValues(parameter), (std::vector<LONG>{6, 4, 9}));
    EXPECT_EQ(boxes.Texts().size(), 1u);

    // Making iteration 2 current loads its stored 9 into the variable.
    static_cast<IExtObject&>(parameter).SetCurrentIteration(2);
    EXPECT_EQ(value, 9);
}

TEST(ParameterTest, SettersInAPerIterationModeAlsoWriteTheCurrentEntry)
{
    vell::ScriptedMessageBoxes boxes;
    FloatParameter floating(0.0, 10.0);
    static_cast<IExtObject&>(floating.parameter).SetIterationCount(3);
    floating.parameter.SetMode(PARAMETER_MODE_SWEEP);
    static_cast<IExtObject&>(floating.parameter).SetCurrentIteration(1);
    // In sweep, SetValue writes both the variable and the current iteration's entry, here index 1.
    // The refused 30.0 changes neither.
    floating.parameter.SetValue(3.0);
    floating.parameter.SetValue(30.0);
    EXPECT_EQ(FloatValues(floating.parameter), (std::vector<double>{0.0, 3.0, 0.0}));
    EXPECT_EQ(floating.value, 3.0);

    floating.value = 8.0;
    // SyncCurrentIteration(TRUE) copies the bound variable into the current iteration's entry.
    floating.parameter.SyncCurrentIteration(TRUE);
    EXPECT_EQ(FloatValues(floating.parameter), (std::vector<double>{0.0, 8.0, 0.0}));
}

TEST(ParameterTest, ValueTextsFollowTheModeAndType)
{
    BOOL flag = 1;
    CDS_Parameter boolean(PARAMETER_TYPE_BOOLEAN);
    boolean.BindBoolean(&flag);
    EXPECT_EQ(boolean.GetValueText(0), "YES");
    flag = 0;
    EXPECT_EQ(boolean.GetValueText(0), "NO");
    // Script mode shows no value text, even for a bound boolean.
    boolean.SetMode(PARAMETER_MODE_SCRIPT);
    EXPECT_EQ(boolean.GetValueText(0), "");

    double value = 0.5;
    CDS_Parameter floating(PARAMETER_TYPE_FLOAT);
    floating.BindFloat(&value);
    EXPECT_EQ(floating.GetValueText(0), "0.5");
    static_cast<IExtObject&>(floating).SetIterationCount(2);
    floating.SetMode(PARAMETER_MODE_SWEEP);
    floating.EnableValidation(FALSE);
    floating.SetIterationValue(1, 1e-7);
    // Small values print in exponent form. Index 2 lies past the two stored iterations, so its
    // text is empty.
    EXPECT_EQ(floating.GetValueText(1), "1e-07");
    EXPECT_EQ(floating.GetValueText(2), "") << "an iteration that is not stored has no text";

    LONG selected = 1;
    auto* list = new CDS_StringList;
    list->GetArray().Add("BPSK");
    list->GetArray().Add("QPSK");
    list->SetSelectionPtr(&selected);
    CDS_Parameter choice(PARAMETER_TYPE_CHOICE);
    choice.BindChoice(list);
    EXPECT_EQ(choice.GetValueText(0), "QPSK");
    // A selection past the list's end gives an empty text.
    selected = 5;
    EXPECT_EQ(choice.GetValueText(0), "");

    CString text = "abc";
    CDS_Parameter string(PARAMETER_TYPE_STRING);
    string.BindString(&text);
    EXPECT_EQ(string.GetValueText(0), "abc");
}

TEST(ParameterTest, ChoiceParametersSetTheOwnersIndexAndOwnTheirList)
{
    LONG selected = 0;
    auto* list = new CDS_StringList;
    list->GetArray().Add("A");
    list->GetArray().Add("B");
    list->SetSelectionPtr(&selected);
    CDS_Parameter choice(PARAMETER_TYPE_CHOICE);
    choice.BindChoice(list);
    static_cast<IExtObject&>(choice).SetIterationCount(2);
    choice.SetMode(PARAMETER_MODE_SWEEP);

    CDS_StringList edited;
    edited.SetSelection(1);
    // SetChoiceValue takes only the selection from the edited list. It writes index 1 to the
    // owner's variable and to the current iteration 0, while iteration 1 keeps the 0 that sweep
    // started it with.
    choice.SetChoiceValue(edited);
    EXPECT_EQ(selected, 1);
    int count = 0;
    const LONG* entries = choice.GetChoiceValues(&count);
    EXPECT_EQ(std::vector<LONG>(entries, entries + count), (std::vector<LONG>{1, 0}));
    choice.SetIterationChoice(1, 0);
    static_cast<IExtObject&>(choice).SetCurrentIteration(1);
    EXPECT_EQ(selected, 0);
}

TEST(ParameterTest, ResetReturnsToOneIterationInNormalMode)
{
    double value = 1.0;
    CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
    parameter.BindFloat(&value);
    parameter.EnableValidation(FALSE);
    static_cast<IExtObject&>(parameter).SetIterationCount(5);
    parameter.SetMode(PARAMETER_MODE_SWEEP);
    parameter.SetIterationValue(0, 4.0);
    static_cast<IExtObject&>(parameter).SetCurrentIteration(3);
    // Reset keeps only iteration 0's value of 4.0, makes 0 current again, returns to normal mode
    // and loads 4.0 into the variable, even though iteration 3 was current.
    parameter.Reset();
    EXPECT_EQ(FloatValues(parameter), (std::vector<double>{4.0}));
    EXPECT_EQ(parameter.GetCurrentIteration(), 0);
    EXPECT_EQ(parameter.GetIterationCount(), 1);
    EXPECT_EQ(parameter.GetMode(), PARAMETER_MODE_NORMAL);
    EXPECT_EQ(value, 4.0);
}

TEST(ParameterTest, RecordsApplyNameSettingsAndValue)
{
    int value = 0;
    CDS_Parameter parameter(PARAMETER_TYPE_INTEGER);
    parameter.BindInteger(&value);
    PARAMETER record;
    record.m_strName = "Taps";
    record.m_nCategory = 3;
    record.m_nValue = 7;
    record.m_dValue = 99.0;
    record.m_strUnit = "n";
    record.m_nMode = PARAMETER_MODE_SWEEP;
    record.m_dMin = 1.0;
    record.m_dMax = 20.0;
    record.m_strScript = "x+1";
    record.m_bShowOnLayout = 1;
    record.m_nState = PARAMETER_EDIT_READ_ONLY;
    record.m_bVisible = 0;
    // The record's value is taken from the field that matches the parameter's type, so m_nValue 7
    // is used and m_dValue 99.0 is ignored. Sweep mode comes with one iteration holding 7.
    parameter.SetFromRecord(record);

    EXPECT_EQ(value, 7);
    EXPECT_EQ(parameter.GetName(), "Taps");
    EXPECT_EQ(parameter.GetCategory(), 3);
    EXPECT_EQ(parameter.GetUnit(), "n");
    EXPECT_EQ(parameter.GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_EQ(parameter.GetMinimum(), 1.0);
    EXPECT_EQ(parameter.GetMaximum(), 20.0);
    EXPECT_EQ(parameter.GetScript(), "x+1");
    EXPECT_TRUE(parameter.IsDisplayed());
    EXPECT_EQ(parameter.GetEditState(), PARAMETER_EDIT_READ_ONLY);
    EXPECT_EQ(parameter.IsVisible(), 0);
    EXPECT_EQ(IntegerValues(parameter), (std::vector<LONG>{7}));

    record.m_nValue = 12;
    // Iteration 0 is current, so setting it from the record also loads 12 into the variable.
    parameter.SetIterationFromRecord(0, record);
    EXPECT_EQ(value, 12);
}

// "Power [d.Bm]" loses its blank, its brackets and its dot to become "PowerdBm", followed by the
// identifier. With design version 9 the identifier exceeds 2147483647, so it must print as
// unsigned to match.
TEST(ParameterTest, ScriptNamesDropBlanksBracketsAndDotsAndPrintTheIdentifierUnsigned)
{
    struct Case {
        const char* name;
        DWORD designVersion;
        const char* expected;
    };
    const Case cases[] = {
        {"design version 1", 1, "PowerdBm268587011"},
        {"design version 9", 9, "PowerdBm2416070659"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
        parameter.SetName("Power [d.Bm]");
        g_dwObjectID = 0;
        parameter.SetParentID(MakeObjectID(row.designVersion, 2, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PARAMETERS));
        parameter.SetNumber(3);
        EXPECT_EQ(parameter.GetScriptName(), row.expected);
    }
}

TEST(ParameterTest, ClonesCopySettingsAndIterationsButAreBoundToNothing)
{
    double value = 2.0;
    CDS_Parameter original(PARAMETER_TYPE_FLOAT);
    original.BindFloat(&value);
    original.SetName("Gain");
    original.SetUnit("dB");
    original.SetMaximum(5.0);
    original.SetGroupName("RF");
    original.SetFileOption(4);
    static_cast<IExtObject&>(original).SetIterationCount(2);
    original.SetMode(PARAMETER_MODE_SWEEP);

    // The clone copies the type, unit, maximum, file option and iteration values. The group name
    // and the binding are not copied.
    IExtObject* cloneObject = original.Clone();
    IParameter* clone = nullptr;
    ASSERT_EQ(cloneObject->QueryInterface(IID_IParameter, reinterpret_cast<void**>(&clone)), S_OK);
    EXPECT_EQ(clone->GetType(), PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(clone->GetUnit(), "dB");
    EXPECT_EQ(clone->GetMaximum(), 5.0);
    EXPECT_EQ(clone->GetFileOption(), 4);
    EXPECT_EQ(clone->GetGroupName(), "");
    EXPECT_EQ(FloatValues(*clone), (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(clone->GetValuePtr(), nullptr);

    // Without a bound variable there is nothing to read or write through.
    clone->SetMode(PARAMETER_MODE_NORMAL);
    EXPECT_EQ(clone->GetValueText(0), "");
    clone->SetValue(1.0);
    clone->LoadIteration(0);
    clone->SyncCurrentIteration(TRUE);
    clone->StoreInAllIterations();
    PARAMETER record;
    clone->SetFromRecord(record);
    EXPECT_EQ(value, 2.0);
    // The test owns the clone and deletes it through its object.
    delete cloneObject->GetObject();
}

TEST(ParameterTest, ABindingOfAnotherTypeIsNotReadAsTheNewType)
{
    int value = 3;
    CDS_Parameter parameter(PARAMETER_TYPE_INTEGER);
    parameter.BindInteger(&value);
    // After the type changes to float, the int binding is neither written with a double nor read
    // as text.
    parameter.SetType(PARAMETER_TYPE_FLOAT);
    parameter.EnableValidation(FALSE);
    parameter.SetValue(1e300);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(parameter.GetValueText(0), "");
}

// Loading a record of a different type switches the parameter to that type and drops the binding,
// so the automation value is VT_EMPTY. The owner's variables are never touched. Only the matching
// integer row keeps its variable, and its automation value reads as VT_R8.
TEST(ParameterTest, LoadingAnotherTypeStopsHandingOutTheOwnersVariable)
{
    struct Owner {
        int integer = 7;
        double floating = 2.5;
        CString text = "kept";
    };
    struct Row {
        const char* name;
        int boundType;
        int storedType;
    };
    const Row rows[] = {
        {"integer variable, floating-point record", PARAMETER_TYPE_INTEGER, PARAMETER_TYPE_FLOAT},
        {"floating-point variable, string record", PARAMETER_TYPE_FLOAT, PARAMETER_TYPE_STRING},
        {"string variable, integer record", PARAMETER_TYPE_STRING, PARAMETER_TYPE_INTEGER},
        {"integer variable, integer record", PARAMETER_TYPE_INTEGER, PARAMETER_TYPE_INTEGER},
    };
    for (const Row& row : rows) {
        CDS_Parameter stored(row.storedType);
        const Bytes bytes = vell::test::Store([&](CArchive& ar) { stored.Serialize(ar); });

        Owner owner;
        CDS_Parameter parameter(row.boundType);
        void* variable = nullptr;
        switch (row.boundType) {
        case PARAMETER_TYPE_INTEGER:
            parameter.BindInteger(&owner.integer);
            variable = &owner.integer;
            break;
        case PARAMETER_TYPE_FLOAT:
            parameter.BindFloat(&owner.floating);
            variable = &owner.floating;
            break;
        default:
            parameter.BindString(&owner.text);
            variable = &owner.text;
            break;
        }
        vell::test::Load(bytes, [&](CArchive& ar) { parameter.Serialize(ar); });
        ASSERT_EQ(parameter.GetType(), row.storedType) << row.name;

        const bool sameType = row.boundType == row.storedType;
        EXPECT_EQ(parameter.GetValuePtr(), sameType ? variable : nullptr) << row.name;
        VARIANT value = parameter.GetAutomationObject()->GetParameterValue();
        EXPECT_EQ(value.vt, sameType ? VT_R8 : VT_EMPTY) << row.name;
        EXPECT_EQ(owner.integer, 7) << row.name;
        EXPECT_EQ(owner.floating, 2.5) << row.name;
        EXPECT_EQ(owner.text, "kept") << row.name;
    }
}

TEST(ParameterTest, StoresASweptIntegerParameterByteForByteAndReadsItBack)
{
    int value = 5;
    CDS_Parameter parameter(PARAMETER_TYPE_INTEGER);
    parameter.BindInteger(&value);
    parameter.SetName("N");
    parameter.EnableValidation(FALSE);
    static_cast<IExtObject&>(parameter).SetIterationCount(3);
    parameter.SetMode(PARAMETER_MODE_SWEEP);
    parameter.SetIterationInteger(1, 6);
    parameter.SetIterationInteger(2, 7);
    parameter.SetMinimum(1.0);
    parameter.SetMaximum(9.0);
    parameter.SetDisplayed(TRUE);
    parameter.SetScript("s");
    parameter.SetUnitChoices("a|b");
    parameter.SetUnit("u");
    parameter.SetEditState(1);
    parameter.SetMultiLine(1);
    parameter.SetFileOption(2);

    // After the object header and the version tag come the three iteration values 5, 6 and 7, with
    // 5 taken from the bound value when sweep began. Then come the maximum before the minimum, the
    // displayed flag, the script, the unit choices and the unit, with the file option 2 last.
    const Bytes expected = Concat({vell::test::ObjectRecord("N", 0, 0, 0, 3, "", "", 0), Str("$VER 1.0"), Le32(2),
                                   Le32(3), Le32(5), Le32(6), Le32(7), F64(9.0), F64(1.0), Le32(1), Str("s"),
                                   Le32(0), Le32(13), Str("a|b"), Str("u"), Le32(1), Le32(1), Le32(1), Le32(2)});
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { parameter.Serialize(ar); });
    EXPECT_EQ(bytes, expected);

    CDS_Parameter loaded;
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_EQ(loaded.GetType(), PARAMETER_TYPE_INTEGER);
    EXPECT_EQ(IntegerValues(loaded), (std::vector<LONG>{5, 6, 7}));
    EXPECT_TRUE(loaded.IsDisplayed());
    EXPECT_EQ(loaded.GetUnitChoices(), "a|b");
    EXPECT_EQ(loaded.GetFileOption(), 2);
    // Storing the loaded parameter gives the same bytes, so a round trip changes nothing.
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), expected);
}

TEST(ParameterTest, AnArchiveClaimingMoreIterationsThanItHoldsFails)
{
    CDS_Parameter parameter(PARAMETER_TYPE_FLOAT);
    // The header claims 0x10000000 iterations, but only two integers follow the version tag. The
    // check expects ArchiveCause to report something other than -1, so the load ends in an archive
    // error instead of reading past the data.
    const Bytes bytes = Concat({vell::test::ObjectRecord("N", 0, 0, 0, 0x10000000, "", "", 0), Str("$VER 1.0"),
                                Le32(2), Le32(2)});
    EXPECT_NE(vell::test::ArchiveCause([&] { vell::test::Load(bytes, [&](CArchive& ar) { parameter.Serialize(ar); }); }),
              -1);
}

} // namespace

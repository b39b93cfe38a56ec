/*
 * Tests the global simulation parameters of a design version: the power-of-two rounding helpers,
 * the fixed archive layout of the parameter block, the eleven parameters bound to its fields, and
 * how ValidateAndCouple checks one edited value and recomputes the others. Each edit is built by
 * RecordOf, which copies a parameter's present settings and value into a PARAMETER record. A test
 * then changes only the value and passes the record to ValidateAndCouple with an empty message and
 * zero flags. A refused edit is reported through the message text and VALIDATE_FLAG_REFUSED, not
 * through the return value. Table-driven cases build a fresh design version for each row, so every
 * row starts from the defaults.
 */
#include "model/CDS_DesignVersion.h"

#include "framework/CExtCategoryMgr.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "platform/base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace {

using GlobalParameters = CDS_DesignVersion::CDS_GlobalParameters;
using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::Le32;

// Looks the name up in the design version's parameter manager and returns the object as an
// IParameter, or null when the lookup finds nothing or the object is not an IParameter.
IParameter* ParameterNamed(CDS_DesignVersion& designVersion, const char* name)
{
    return dynamic_cast<IParameter*>(designVersion.GetParameterMgr()->FindByName(name));
}

// The record the design version's parameter grid hands over for an edited row: the parameter's
// settings and its present value.
PARAMETER RecordOf(CDS_DesignVersion& designVersion, const char* name)
{
    // The name must be one the manager knows: the object and its IParameter view are used below
    // without a null check.
    IExtObject* object = designVersion.GetParameterMgr()->FindByName(name);
    auto* parameter = dynamic_cast<IParameter*>(object);
    PARAMETER record;
    record.m_strName = name;
    record.m_nCategory = object->GetCategory();
    record.m_strUnit = parameter->GetUnit();
    record.m_nMode = parameter->GetMode();
    record.m_dMin = parameter->GetMinimum();
    record.m_dMax = parameter->GetMaximum();
    record.m_nState = parameter->GetEditState();
    record.m_bVisible = parameter->IsVisible();
    record.m_bShowOnLayout = parameter->IsDisplayed() ? 1 : 0;
    record.m_strScript = parameter->GetScript();
    // The value pointer is read as the C++ type that matches the parameter's type. A choice copies
    // no value, so m_nChoice keeps the PARAMETER default until the caller sets it.
    void* value = parameter->GetValuePtr();
    switch (static_cast<EParameterType>(parameter->GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        record.m_bValue = *static_cast<BOOL*>(value);
        break;
    case PARAMETER_TYPE_CHOICE:
        break;
    case PARAMETER_TYPE_FLOAT:
        record.m_dValue = *static_cast<double*>(value);
        break;
    case PARAMETER_TYPE_INTEGER:
        record.m_nValue = *static_cast<int*>(value);
        break;
    case PARAMETER_TYPE_STRING:
        record.m_strValue = *static_cast<CString*>(value);
        break;
    }
    return record;
}

// The tolerance is relative, 1e-12 of the expected value. An expected value of 0 therefore
// requires exact equality.
void ExpectClose(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-12) << what;
}

// Each test owns one design version with default parameters and collects any message boxes raised
// while it runs.
class GlobalParametersTest : public testing::Test {
protected:
    // App services are reset to an empty set both before and after each test, so no test sees or
    // leaves behind services set by another.
    void SetUp() override { vell::SetAppServices({}); }
    void TearDown() override { vell::SetAppServices({}); }

    // Applies an edit as the grid does: message empty, flags 0.
    BOOL Edit(PARAMETER record)
    {
        message.Empty();
        flags = 0;
        return designVersion.ValidateAndCouple(record, message, flags);
    }
    // Only the float value is replaced. The unit, bounds, mode and edit state stay those of the
    // live parameter.
    BOOL EditFloat(const char* name, double value)
    {
        PARAMETER record = RecordOf(designVersion, name);
        record.m_dValue = value;
        return Edit(record);
    }
    // Same as EditFloat, but it writes the integer field.
    BOOL EditInteger(const char* name, LONG value)
    {
        PARAMETER record = RecordOf(designVersion, name);
        record.m_nValue = value;
        return Edit(record);
    }

    // Declared before the design version, so it is constructed first and destroyed last. Texts()
    // returns the box texts raised so far.
    vell::ScriptedMessageBoxes boxes;
    CDS_DesignVersion designVersion;
    CString message;
    LONG flags = 0;
};

// Zero and negative inputs give 0. Otherwise the result is the smallest power of two not below n,
// for example 33 → 64. Inputs above 2^30 give 0, because 2^31 does not fit a signed 32-bit LONG.
TEST(CeilPowerOfTwoTest, GivesTheSmallestPowerOfTwoNotBelow)
{
    const struct {
        const char* row;
        LONG n;
        LONG expected;
    } cases[] = {
        {"negative", -5, 0},
        {"smallest", std::numeric_limits<LONG>::min(), 0},
        {"zero", 0, 0},
        {"one", 1, 1},
        {"two", 2, 2},
        {"three", 3, 4},
        {"33", 33, 64},
        {"100", 100, 128},
        {"exact power maps to itself", 128, 128},
        {"just above a large power", (1 << 29) + 1, 1 << 30},
        {"largest sequence length", 1000000000, 1 << 30},
        {"largest 32-bit power", 1 << 30, 1 << 30},
        {"no 32-bit power above", (1 << 30) + 1, 0},
        {"largest", std::numeric_limits<LONG>::max(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalParameters::CeilPowerOfTwo(c.n), c.expected) << c.row;
}

// FitTimeWindow(bit rate, window, sample rate, bits, samples per bit) sets bits to window × bit
// rate, rounded up to a power of two. The bit count is at least 1 and at most 2^30. The window is
// reset to bits / bit rate, and the sample rate to bit rate × samples per bit. Example: 1e-7 ×
// 2.5e9 = 250 bits → 256, giving a window of 1.024e-7.
TEST(FitTest, FitsTheWindowToAPowerOfTwoBitsOfAtLeastOne)
{
    const struct {
        const char* row;
        double timeWindow;
        LONG bits;
    } cases[] = {
        {"250 bits round up", 1e-7, 256},
        {"exact power", 5.12e-8, 128},
        {"below one bit counts one", 1e-12, 1},
        {"beyond 2^30 bits held to 2^30", 1.0, 1 << 30},
    };
    for (const auto& c : cases) {
        double t = c.timeWindow;
        double s = 0;
        LONG q = 0;
        LONG p = 64;
        GlobalParameters::FitTimeWindow(2.5e9, &t, &s, &q, &p);
        EXPECT_EQ(q, c.bits) << c.row;
        ExpectClose(t, c.bits / 2.5e9, c.row);
        ExpectClose(s, 2.5e9 * 64, c.row);
    }

    // FitSampleRate rounds the samples per bit up instead: 1e11 / 2.5e9 = 40 → 64. The sample rate
    // becomes 2.5e9 × 64 = 1.6e11, and the bit count is taken from the window as 5.12e-8 × 2.5e9 =
    // 128.
    double t = 5.12e-8;
    double s = 1e11;
    LONG q = 0;
    LONG p = 0;
    GlobalParameters::FitSampleRate(2.5e9, &t, &s, &q, &p);
    EXPECT_EQ(p, 64) << "40 samples per bit round up";
    EXPECT_EQ(q, 128);
    ExpectClose(s, 1.6e11, "sample rate");
}

// The record holds eight 32-bit words and three doubles: 8 × 4 + 3 × 8 = 56 bytes. The block keeps
// its defaults apart from Parameterized and Iterations, which are set here.
TEST(GlobalBlockTest, ArchiveHoldsFiftySixBytesInRecordOrder)
{
    GlobalParameters block;
    block.m_bParameterized = TRUE;
    block.m_nIterations = 7;
    const Bytes expected = Concat({Le32(0), Le32(8192), F64(1.6e11), F64(5.12e-8), F64(2.5e9), Le32(128), Le32(64),
                                   Le32(7), Le32(0), Le32(1), Le32(1)});
    const Bytes stored = vell::test::Store([&](CArchive& ar) { block.Serialize(ar); });
    EXPECT_EQ(stored.size(), 56u);
    EXPECT_EQ(stored, expected);

    GlobalParameters loaded;
    // A starting value that differs from the stored one makes any field the load leaves unread
    // show up in the re-stored bytes.
    loaded.m_dBitRate = 1;
    vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), expected);
}

// The defaults are consistent: 128 bits × 64 samples per bit = 8192 samples, the window is 128 /
// 2.5e9 = 5.12e-8, and the sample rate is 2.5e9 × 64.
TEST_F(GlobalParametersTest, ElevenParametersBoundToTheBlockWithTheirSettings)
{
    const GlobalParameters& g = designVersion.GetGlobalParameters();
    EXPECT_EQ(g.m_dBitRate, 2.5e9);
    EXPECT_EQ(g.m_dTimeWindow, 5.12e-8);
    EXPECT_EQ(g.m_dSampleRate, 1.6e11);
    EXPECT_EQ(g.m_nSequenceLength, 128);
    EXPECT_EQ(g.m_nSamplesPerBit, 64);
    EXPECT_EQ(g.m_nNumberOfSamples, 8192);
    EXPECT_EQ(g.m_nIterations, 1);
    EXPECT_EQ(g.m_bReferenceBitRate, 1);
    EXPECT_EQ(g.m_nSimulationWindow, 0);
    EXPECT_EQ(g.m_bParameterized, 0);
    EXPECT_EQ(g.m_bConvertNoiseBins, 0);

    // The rows are in the manager's list order. editState is the value GetEditState returns, and
    // category is the number of the category the parameter belongs to.
    const struct {
        const char* name;
        int type;
        const void* field;
        const char* unit;
        double minimum;
        double maximum;
        LONG category;
        int editState;
    } rows[] = {
        {"Simulation window", PARAMETER_TYPE_CHOICE, &g.m_nSimulationWindow, "", 0, 0, 1, 0},
        {"Reference bit rate", PARAMETER_TYPE_BOOLEAN, &g.m_bReferenceBitRate, "", 0, 0, 1, 1},
        {"Bit rate", PARAMETER_TYPE_FLOAT, &g.m_dBitRate, "Bits/s", 1, 1e12, 1, 0},
        {"Time window", PARAMETER_TYPE_FLOAT, &g.m_dTimeWindow, "s", 1e-100, 1e100, 1, 1},
        {"Sample rate", PARAMETER_TYPE_FLOAT, &g.m_dSampleRate, "Hz", 1, 1e100, 1, 1},
        {"Sequence length", PARAMETER_TYPE_INTEGER, &g.m_nSequenceLength, "Bits", 1, 1e9, 1, 0},
        {"Samples per bit", PARAMETER_TYPE_INTEGER, &g.m_nSamplesPerBit, "", 1, 1e9, 1, 0},
        {"Number of samples", PARAMETER_TYPE_INTEGER, &g.m_nNumberOfSamples, "", 1, 1e9, 1, 2},
        {"Iterations", PARAMETER_TYPE_INTEGER, &g.m_nIterations, "", 1, 1e9, 1, 0},
        {"Parameterized", PARAMETER_TYPE_BOOLEAN, &g.m_bParameterized, "", 0, 0, 2, 0},
        {"Convert noise bins", PARAMETER_TYPE_BOOLEAN, &g.m_bConvertNoiseBins, "", 0, 0, 3, 0},
    };
    IExtObjectMgr* list = designVersion.GetParameterMgr();
    ASSERT_EQ(list->GetCount(), 11);
    POSITION position = list->GetHeadPosition();
    for (const auto& row : rows) {
        IExtObject* object = list->GetNext(position);
        auto* parameter = dynamic_cast<IParameter*>(object);
        ASSERT_NE(parameter, nullptr) << row.name;
        EXPECT_EQ(object->GetName(), row.name) << "list order";
        EXPECT_EQ(parameter->GetType(), row.type) << row.name;
        // A choice parameter is checked by its first value text, not by its bound pointer.
        const void* bound = parameter->GetValuePtr();
        if (row.type == PARAMETER_TYPE_CHOICE)
            EXPECT_EQ(parameter->GetValueText(0), "Set bit rate") << row.name;
        else
            EXPECT_EQ(bound, row.field) << row.name;
        EXPECT_EQ(parameter->GetUnit(), row.unit) << row.name;
        // Bounds are compared only for numeric parameters.
        if (row.type == PARAMETER_TYPE_FLOAT || row.type == PARAMETER_TYPE_INTEGER) {
            EXPECT_EQ(parameter->GetMinimum(), row.minimum) << row.name;
            EXPECT_EQ(parameter->GetMaximum(), row.maximum) << row.name;
        }
        EXPECT_EQ(object->GetCategory(), row.category) << row.name;
        EXPECT_EQ(parameter->GetEditState(), row.editState) << row.name;
        EXPECT_EQ(parameter->GetControlType(), 1) << row.name;
        EXPECT_EQ(parameter->GetMode(), PARAMETER_MODE_NORMAL) << row.name;
    }

    // The category numbers 1 to 3 listed here are the ones used in the category column of the rows
    // above.
    CExtCategoryMgr* categories = designVersion.GetParameterMgr()->GetCategories();
    ASSERT_NE(categories, nullptr);
    std::vector<std::pair<std::string, LONG>> listed;
    for (POSITION at = categories->GetHeadPosition(); at;) {
        IExtObject* category = categories->GetNext(at);
        listed.emplace_back(std::string(category->GetName()), category->GetCategory());
    }
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, LONG>>{{"Simulation", 1}, {"Signals", 2}, {"Noise", 3}}));
}

TEST_F(GlobalParametersTest, EditsAreCheckedAndCoupled)
{
    // These bounds texts print each limit in the %g style, so 1e12 appears as 1e+12.
    constexpr const char* kBitRateBounds = "Bit rate not valid\nPlease enter a numerical value between 1 and 1e+12";
    constexpr const char* kWindowBounds =
        "Time window not valid\nPlease enter a numerical value between 1e-100 and 1e+100";
    constexpr const char* kRateBounds = "Sample rate not valid\nPlease enter a numerical value between 1 and 1e+100";
    constexpr const char* kSequenceBounds =
        "Sequence length not valid\nPlease enter a numerical value between 1 and 1e+09";
    constexpr const char* kPerBitBounds =
        "Samples per bit not valid\nPlease enter a numerical value between 1 and 1e+09";
    // A value within its own range that gives too many samples is refused naming the number of samples.
    const auto tooMany = [](const char* name, const char* samples) {
        static std::deque<std::string> texts; // keeps each text where it is while more are added
        texts.push_back(std::string(name) + " not valid\nIt gives " + samples
                        + " samples (sequence length x samples per bit); the number of samples must be between 1 "
                          "and 1e+09");
        return texts.back().c_str();
    };
    // For each row, an edit is applied to a fresh design version, and the row gives the block's
    // expected values afterwards. Example: raising the bit rate to 5e9 with the reference bit rate
    // on keeps 128 bits and 64 samples per bit. The window becomes 128 / 5e9 = 2.56e-8 and the
    // sample rate 5e9 × 64 = 3.2e11. With the reference bit rate off, a window of 1e-7 keeps 128
    // bits, so the bit rate becomes 1.28e9 and the sample rate 8.192e10. Every refused row leaves
    // all values at the defaults.
    const struct {
        const char* row;
        bool referenceBitRate;
        const char* name;
        double value; // into the field of the parameter's type
        double bitRate, timeWindow, sampleRate;
        LONG sequenceLength, samplesPerBit, samples;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"bit rate", true, "Bit rate", 5e9, 5e9, 2.56e-8, 3.2e11, 128, 64, 8192, nullptr},
        {"bit rate below its minimum", true, "Bit rate", 0.5, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192, kBitRateBounds},
        {"bit rate above its maximum", true, "Bit rate", 2e12, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192, kBitRateBounds},
        {"time window fitted to 256 bits", true, "Time window", 1e-7, 2.5e9, 1.024e-7, 1.6e11, 256, 64, 16384,
         nullptr},
        {"time window below one bit counts one", true, "Time window", 1e-12, 2.5e9, 4e-10, 1.6e11, 1, 64, 64, nullptr},
        {"time window of 2^32 bits: samples beyond 32 bits", true, "Time window", 1.0, 2.5e9, 5.12e-8, 1.6e11, 128,
         64, 8192, tooMany("Time window", "274877906944")},
        {"time window without reference bit rate", false, "Time window", 1e-7, 1.28e9, 1e-7, 8.192e10, 128, 64, 8192,
         nullptr},
        {"sample rate fitted to 64 samples per bit", true, "Sample rate", 1e11, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         nullptr},
        {"sample rate fitted to 512 samples per bit", true, "Sample rate", 1e12, 2.5e9, 5.12e-8, 1.28e12, 128, 512,
         65536, nullptr},
        {"sample rate below twice the bit rate", true, "Sample rate", 4e9, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         "Sample rate not valid\nPlease enter a numerical value between 5e+09 and 1e+100"},
        {"sample rate of samples beyond 64 bits", true, "Sample rate", 1e100, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         tooMany("Sample rate", "590295810358705651712")},
        {"sample rate without reference bit rate", false, "Sample rate", 3.2e11, 5e9, 2.56e-8, 3.2e11, 128, 64, 8192,
         nullptr},
        {"sequence length 100 stored as 128", true, "Sequence length", 100, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         nullptr},
        {"sequence length 200 stored as 256", true, "Sequence length", 200, 2.5e9, 1.024e-7, 1.6e11, 256, 64, 16384,
         nullptr},
        {"sequence length 0", true, "Sequence length", 0, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192, kSequenceBounds},
        {"sequence length 1e9: 2^36 samples", true, "Sequence length", 1e9, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         kSequenceBounds},
        {"samples per bit 33 stored as 64", true, "Samples per bit", 33, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         nullptr},
        {"samples per bit 0", true, "Samples per bit", 0, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192, kPerBitBounds},
        {"samples per bit 100 stored as 128", true, "Samples per bit", 100, 2.5e9, 5.12e-8, 3.2e11, 128, 128, 16384,
         nullptr},
        {"samples per bit 2^24: 2^31 samples", true, "Samples per bit", 1 << 24, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         tooMany("Samples per bit", "2147483648")},
        // The number of samples takes at most 1e9, below the 32-bit limit.
        {"samples per bit 2^22: 2^29 samples", true, "Samples per bit", 1 << 22, 2.5e9, 5.12e-8, 1.048576e16, 128,
         1 << 22, 1 << 29, nullptr},
        {"samples per bit 2^23: 2^30 samples", true, "Samples per bit", 1 << 23, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         tooMany("Samples per bit", "1073741824")},
        {"sequence length 2^24: 2^30 samples", true, "Sequence length", 1 << 24, 2.5e9, 5.12e-8, 1.6e11, 128, 64, 8192,
         tooMany("Sequence length", "1073741824")},
        // Products that leave 32 bits: 2^31 and 2^35 samples.
        {"sequence length 2^25: 2^31 samples", true, "Sequence length", 33554432, 2.5e9, 5.12e-8, 1.6e11, 128, 64,
         8192, tooMany("Sequence length", "2147483648")},
        {"sequence length 2^29: 2^35 samples", true, "Sequence length", 536870912, 2.5e9, 5.12e-8, 1.6e11, 128, 64,
         8192, tooMany("Sequence length", "34359738368")},
        {"time window of 2^24 bits: 2^30 samples", true, "Time window", 0x1p24 / 2.5e9, 2.5e9, 5.12e-8, 1.6e11, 128, 64,
         8192, tooMany("Time window", "1073741824")},
        {"sample rate of 2^23 samples per bit: 2^30 samples", true, "Sample rate", 0x1p23 * 2.5e9, 2.5e9, 5.12e-8,
         1.6e11, 128, 64, 8192, tooMany("Sample rate", "1073741824")},
        // Without the reference bit rate the bit rate follows, up to its own maximum.
        {"time window giving a bit rate above its maximum", false, "Time window", 1e-100, 2.5e9, 5.12e-8, 1.6e11, 128,
         64, 8192, kWindowBounds},
        {"sample rate giving a bit rate above its maximum", false, "Sample rate", 1e14, 2.5e9, 5.12e-8, 1.6e11, 128,
         64, 8192, kRateBounds},
    };
    // A fresh design version per row keeps one row's coupling from changing the starting values of
    // the next.
    for (const auto& c : cases) {
        CDS_DesignVersion fresh;
        // Turning the reference bit rate off goes through the same ValidateAndCouple path as any
        // edit.
        if (!c.referenceBitRate) {
            PARAMETER off = RecordOf(fresh, "Reference bit rate");
            off.m_bValue = FALSE;
            fresh.ValidateAndCouple(off, message, flags);
        }
        PARAMETER record = RecordOf(fresh, c.name);
        // The row's double is placed in the field that matches the parameter's type; integer
        // values are truncated to LONG.
        if (ParameterNamed(fresh, c.name)->GetType() == PARAMETER_TYPE_FLOAT)
            record.m_dValue = c.value;
        else
            record.m_nValue = static_cast<LONG>(c.value);
        message.Empty();
        flags = 0;
        // ValidateAndCouple returns TRUE for refused edits too. Acceptance is judged only by the
        // message and flags checked below.
        EXPECT_TRUE(fresh.ValidateAndCouple(record, message, flags)) << c.row;

        const GlobalParameters& g = fresh.GetGlobalParameters();
        ExpectClose(g.m_dBitRate, c.bitRate, c.row);
        ExpectClose(g.m_dTimeWindow, c.timeWindow, c.row);
        ExpectClose(g.m_dSampleRate, c.sampleRate, c.row);
        EXPECT_EQ(g.m_nSequenceLength, c.sequenceLength) << c.row;
        EXPECT_EQ(g.m_nSamplesPerBit, c.samplesPerBit) << c.row;
        EXPECT_EQ(g.m_nNumberOfSamples, c.samples) << c.row;
        EXPECT_EQ(message, c.message ? c.message : "") << c.row;
        EXPECT_EQ(flags, c.message ? VALIDATE_FLAG_REFUSED : 0) << c.row;
    }
    // Refusals in this table reach the caller through the message and flags, so no message box is
    // expected.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{}) << "no coupled value left its parameter's bounds";
}

// Example: 1e9 is within 1 to 1e9, but it rounds up to 2^30 = 1073741824, which is above the
// length's own maximum.
TEST_F(GlobalParametersTest, LengthsRoundedAboveTheirOwnMaximumAreRefused)
{
    // With the other length at 1, the number of samples takes the rounded length; the length's own
    // parameter does not take 2^30.
    const struct {
        const char* edited;
        const char* other;
    } cases[] = {{"Sequence length", "Samples per bit"}, {"Samples per bit", "Sequence length"}};
    for (const auto& c : cases) {
        CDS_DesignVersion fresh;
        // The other length is set to 1 first, so the number of samples equals the edited length
        // alone.
        PARAMETER one = RecordOf(fresh, c.other);
        one.m_nValue = 1;
        message.Empty();
        flags = 0;
        ASSERT_TRUE(fresh.ValidateAndCouple(one, message, flags));
        ASSERT_EQ(flags, 0) << c.edited;
        // The value is read through the bound pointer, as the LONG that the parameter holds.
        const LONG held = *static_cast<LONG*>(ParameterNamed(fresh, c.edited)->GetValuePtr());

        PARAMETER record = RecordOf(fresh, c.edited);
        record.m_nValue = 1000000000;
        EXPECT_TRUE(fresh.ValidateAndCouple(record, message, flags)) << c.edited;
        EXPECT_EQ(flags, VALIDATE_FLAG_REFUSED) << c.edited;
        EXPECT_EQ(message, CString(c.edited) + " not valid\nPlease enter a numerical value between 1 and 1e+09");
        // After the refusal the edited length is unchanged, and with the other length at 1 the
        // number of samples still equals it.
        EXPECT_EQ(*static_cast<LONG*>(ParameterNamed(fresh, c.edited)->GetValuePtr()), held) << c.edited;
        EXPECT_EQ(fresh.GetGlobalParameters().m_nNumberOfSamples, held) << c.edited;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

// The rows run in sequence on the fixture's single design version, so each choice starts from the
// states the previous one left. The last row, choice 0, returns to the default states.
TEST_F(GlobalParametersTest, SimulationWindowChoosesWhatTheUserSets)
{
    const char* const coupled[] = {"Bit rate", "Time window", "Sample rate", "Reference bit rate"};
    const struct {
        LONG choice;
        // Judging by the editable test further down, 0 is editable and 1 is locked. So choice 1
        // leaves only the time window and the reference bit rate editable, and choice 2 leaves the
        // sample rate and the reference bit rate editable.
        std::vector<int> states; // of the coupled four
    } cases[] = {
        {1, {1, 0, 1, 0}},
        {2, {1, 1, 0, 0}},
        {7, {1, 1, 0, 0}},
        {0, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        PARAMETER record = RecordOf(designVersion, "Simulation window");
        record.m_nChoice = c.choice;
        EXPECT_TRUE(Edit(record));
        std::vector<int> states;
        for (const char* name : coupled)
            states.push_back(ParameterNamed(designVersion, name)->GetEditState());
        EXPECT_EQ(states, c.states) << "choice " << c.choice;
        EXPECT_EQ(designVersion.GetGlobalParameters().m_nSimulationWindow, c.choice);
        // The number of samples and the sequence length keep their edit states whatever the
        // choice.
        EXPECT_EQ(ParameterNamed(designVersion, "Number of samples")->GetEditState(), 2);
        EXPECT_EQ(ParameterNamed(designVersion, "Sequence length")->GetEditState(), 0);
        EXPECT_EQ(flags, 0);
    }
}

TEST_F(GlobalParametersTest, OtherNamesApplyUncheckedAndUnknownNamesAreNotApplied)
{
    // Iterations accepts 0 even though its minimum is 1.
    EXPECT_TRUE(EditInteger("Iterations", 0));
    EXPECT_EQ(designVersion.GetGlobalParameters().m_nIterations, 0) << "no bounds check";
    EXPECT_EQ(flags, 0);

    auto* record = new PARAMETER;
    record->m_strName = "Gain";
    record->m_dValue = 2;
    // The new parameter is bound to the record's own m_dValue. The low twelve bits of the returned
    // identifier are the index handed to SetParameter together with that record.
    const DWORD id = designVersion.GetParameterMgr()->AddFloatParameter(&record->m_dValue, "Gain", "dB", 0, 10);
    designVersion.SetParameter(id & 0xFFF, record);
    // RecordOf reads the current value through the binding, and the edit writes 99 back through
    // that same binding.
    EXPECT_TRUE(EditFloat("Gain", 99));
    EXPECT_EQ(record->m_dValue, 99) << "a user-added parameter is applied without any check";
    EXPECT_EQ(message, "");

    // A record whose name matches no parameter exactly makes the edit return FALSE and changes
    // nothing.
    PARAMETER unknown;
    unknown.m_strName = "bit rate";
    unknown.m_dValue = 7;
    EXPECT_FALSE(Edit(unknown)) << "names compare case-sensitively";
    EXPECT_EQ(designVersion.GetGlobalParameters().m_dBitRate, 2.5e9);
}

TEST_F(GlobalParametersTest, DirectSettersGoThroughTheParametersOwnChecks)
{
    // Each direct setter takes a double: a nonzero value sets a boolean to 1, and an integer takes
    // the value truncated toward zero.
    designVersion.SetGlobalParameterValue("Parameterized", 0.5);
    designVersion.SetGlobalParameterValue("Samples per bit", 32.9);
    designVersion.SetGlobalParameterValue("Bit rate", 0.5);
    designVersion.SetGlobalParameterValue("Sequence length", 1e300);
    const GlobalParameters& g = designVersion.GetGlobalParameters();
    EXPECT_EQ(g.m_bParameterized, 1);
    // The value is not rounded up to a power of two, unlike the same value given through
    // ValidateAndCouple.
    EXPECT_EQ(g.m_nSamplesPerBit, 32) << "truncated toward zero";
    EXPECT_EQ(g.m_dBitRate, 2.5e9) << "refused by its bounds";
    EXPECT_EQ(g.m_nSequenceLength, 128) << "beyond the 32-bit range: refused by its bounds";
    // The two refusals, for the bit rate and the sequence length, each raise a message box.
    EXPECT_EQ(boxes.Texts().size(), 2u);

    // Any argument other than exactly 1 gives edit state 1; an argument of 1 gives edit state 0.
    designVersion.SetGlobalParameterEditable("Sequence length", 2);
    EXPECT_EQ(ParameterNamed(designVersion, "Sequence length")->GetEditState(), 1) << "only exactly 1 is editable";
    designVersion.SetGlobalParameterEditable("Sequence length", 1);
    EXPECT_EQ(ParameterNamed(designVersion, "Sequence length")->GetEditState(), 0);
}

} // namespace

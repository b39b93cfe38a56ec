/*
 * A design version is a layout that also carries the global simulation settings, the user-added
 * parameters and the graph, result and optimization managers. The global parameters are bound to
 * fields of one value block. ValidateAndCouple dispatches each edit by name to a Couple method,
 * which checks ranges and the 32-bit sample-count limit and derives the dependent values, such as
 * time window from bit rate or sample rate from samples per bit. Those values are written only
 * when every target accepts them, and the held value goes back into the record on refusal.
 * User-added parameters are bound to PARAMETER records that m_OwnedRecords owns and
 * m_ParameterRecords maps by parameter number. Loading and copying must rebuild that
 * number-to-record binding after the parameter manager is read. The class also draws the report
 * header, sums component costs and hands out unique component labels.
 */
#include "model/CDS_DesignVersion.h"

#include "framework/CDS_StringList.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "model/AppServices.h"
#include "model/CDS_Subsystem.h"
#include "model/IModelSystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

IMPLEMENT_DYNAMIC(CDS_DesignVersion, CDS_Layout)

namespace {

using CDS_GlobalParameters = CDS_DesignVersion::CDS_GlobalParameters;

constexpr int kHeaderPenResource = 3;
// The header row is 15 units tall, and cell text is inset 3 units horizontally and 1 unit
// vertically.
constexpr int kHeaderHeight = 15;
constexpr int kHeaderTextInsetX = 3;
constexpr int kHeaderTextInsetY = 1;

// 2^30 is the largest power of two that a positive 32-bit LONG holds, since 2^31 overflows.
constexpr LONG kLargestPowerOfTwo = LONG{1} << 30;
// The largest LONG, 2^31 - 1, is where the number of samples must stop.
constexpr LONGLONG kLargestSampleCount = std::numeric_limits<LONG>::max();
// Capping counts at 2^62 keeps bit_ceil within a signed 64-bit value: bit_ceil(2^62 + 1) would be
// 2^63.
constexpr LONGLONG kLargestWideCount = LONGLONG{1} << 62;

// CreateGlobalParameters lists the global parameters first; copying and loading keep them there.
constexpr int kGlobalParameterCount = 11;

constexpr const char* kRefusedFormat = "%s not valid\nPlease enter a numerical value between %g and %g";
// A value in its own range can still give too many samples; its own range would not tell the user why.
constexpr const char* kTooManySamplesFormat =
    "%s not valid\nIt gives %.0f samples (sequence length x samples per bit); the number of samples must be "
    "between %g and %g";

// Advances for every suffixed label of the whole program and is never reset, so a suffix once
// handed out is not handed out again.
int g_labelSuffixCounter = 0;

// x truncated toward zero as a count: 0 below 1 (and for NaN), at most 2^62.
LONGLONG TruncatedCount(double x)
{
    // The negated test also catches NaN. For example, 0.5 gives 0 and 3.9 gives 3.
    if (!(x >= 1.0))
        return 0;
    if (x >= static_cast<double>(kLargestWideCount))
        return kLargestWideCount;
    return static_cast<LONGLONG>(x);
}

LONGLONG CeilPowerOfTwoWide(LONGLONG n)
{
    // Zero and negative values give 0, not 1. For example, 5 gives 8 and 8 stays 8.
    if (n <= 0)
        return 0;
    return static_cast<LONGLONG>(std::bit_ceil(static_cast<std::uint64_t>(n)));
}

// The power of two FitTimeWindow and FitSampleRate choose, kept to 2^30 so that it fits in 32 bits.
LONG CeilPowerOfTwoClamped(LONGLONG n)
{
    // A request for 2^31 comes back as 2^30.
    return static_cast<LONG>(std::min<LONGLONG>(CeilPowerOfTwoWide(n), kLargestPowerOfTwo));
}

// The sequence length FitTimeWindow gives, without its 32-bit limit: at least one bit, since a
// window of no bits would leave the sample rate divided by zero.
LONGLONG FittedBitsWide(double bitRate, double timeWindow)
{
    // At a bit rate of 1e9, a window of 1e-6 gives 1000, rounded up to 1024. A window of 1e-10
    // gives 0.1, truncated to 0, which max lifts to 1.
    return std::max<LONGLONG>(1, CeilPowerOfTwoWide(TruncatedCount(bitRate * timeWindow)));
}

// Whether sequence length x samples per bit, the number of samples, stays within 32 bits.
bool FitsSampleCount(LONGLONG sequenceLength, LONGLONG samplesPerBit)
{
    // Lengths of zero or below are not judged here.
    if (sequenceLength <= 0 || samplesPerBit <= 0)
        return true;
    // Dividing instead of multiplying avoids overflow. With 4 samples per bit the limit is
    // 536870911, so 2^29 bits are refused.
    return sequenceLength <= kLargestSampleCount / samplesPerBit;
}

// The number of samples sequence length x samples per bit gives, as the refusal reports it.
double SampleCount(LONGLONG sequenceLength, LONGLONG samplesPerBit)
{
    // The product is taken in double, so even counts far beyond 32 bits can be named in the
    // message.
    return static_cast<double>(sequenceLength) * static_cast<double>(samplesPerBit);
}

// v truncated toward zero, held to the 32-bit range (NaN gives 0).
int TruncatedInt(double v)
{
    // For example, 3.7 gives 3, -2.9 gives -2, and 1e10 gives the int maximum.
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// Parameters are not reference counted: the interface needs no release.
IParameter* ParameterOf(IExtObject* object)
{
    void* parameter = nullptr;
    // A null object gives null, as does an object that is not a parameter.
    if (object == nullptr || FAILED(object->QueryInterface(IID_IParameter, &parameter)))
        return nullptr;
    return static_cast<IParameter*>(parameter);
}

// The locale's long date is not reachable without a display; the header always uses this form.
CString LongDate(const COleDateTime& date)
{
    static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    // A null date prints as an empty string.
    if (date.GetStatus() == COleDateTime::null)
        return CString();
    // COleDateTime numbers weekdays from 1 for Sunday and months from 1, hence the minus one in
    // each index.
    const int weekday = date.GetDayOfWeek();
    const int month = date.GetMonth();
    // The result has the form "<weekday>, <month> <day>, <year>".
    if (date.GetStatus() != COleDateTime::valid || weekday < 1 || month < 1)
        return CString("Invalid DateTime");
    CString text;
    text.Format("%s, %s %d, %d", kDays[weekday - 1], kMonths[month - 1], date.GetDay(), date.GetYear());
    return text;
}

void Refuse(const PARAMETER& record, double minimum, double maximum, CString& message, LONG& flags)
{
    message.Format(kRefusedFormat, record.m_strName.GetString(), minimum, maximum);
    // Any flags set earlier are replaced.
    flags = VALIDATE_FLAG_REFUSED;
}

// One cell of the report header: its frame, then its text from the top of the inset rectangle.
void DrawHeaderCell(CDC* dc, int left, int right, const CString& text)
{
    // For a cell from 0 to 101, the text sits in the rectangle 3..98 by 1..14.
    dc->Rectangle(left, 0, right, kHeaderHeight);
    CRect textRect(left + kHeaderTextInsetX, kHeaderTextInsetY, right - kHeaderTextInsetX,
                   kHeaderHeight - kHeaderTextInsetY);
    dc->DrawText(text, &textRect, DT_VCENTER);
}

} // namespace

// --- The global parameter block ----------------------------------------------------------------

void CDS_GlobalParameters::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The eleven fields are stored and loaded in the same order, and any change must be made
        // on both sides.
        ar << m_nSimulationWindow << m_nNumberOfSamples << m_dSampleRate << m_dTimeWindow << m_dBitRate
           << m_nSequenceLength << m_nSamplesPerBit << m_nIterations << m_bConvertNoiseBins << m_bReferenceBitRate
           << m_bParameterized;
        return;
    }
    ar >> m_nSimulationWindow >> m_nNumberOfSamples >> m_dSampleRate >> m_dTimeWindow >> m_dBitRate
        >> m_nSequenceLength >> m_nSamplesPerBit >> m_nIterations >> m_bConvertNoiseBins >> m_bReferenceBitRate
        >> m_bParameterized;
}

LONG CDS_GlobalParameters::CeilPowerOfTwo(LONG n)
{
    // Values outside 1..2^30 give 0 instead of a result that would not fit; 1000 gives 1024, and
    // 2^30 + 1 gives 0.
    if (n <= 0 || n > kLargestPowerOfTwo)
        return 0;
    return static_cast<LONG>(std::bit_ceil(static_cast<std::uint32_t>(n)));
}

void CDS_GlobalParameters::FitTimeWindow(double bitRate, double* timeWindow, double* sampleRate, LONG* sequenceLength,
                                         LONG* samplesPerBit)
{
    // The window is rewritten so that it holds exactly `bits` bits, which makes the sample rate
    // come out as bitRate times samplesPerBit. With a bit rate of 1e9, a window of 1e-6 and 16
    // samples per bit, this gives 1024 bits, a window of 1.024e-6 and a sample rate of 1.6e10.
    const LONG bits = CeilPowerOfTwoClamped(FittedBitsWide(bitRate, *timeWindow));
    *sequenceLength = bits;
    *timeWindow = bits / bitRate;
    *sampleRate = (static_cast<double>(bits) * *samplesPerBit) / *timeWindow;
}

void CDS_GlobalParameters::FitSampleRate(double bitRate, double* timeWindow, double* sampleRate, LONG* sequenceLength,
                                         LONG* samplesPerBit)
{
    *samplesPerBit = CeilPowerOfTwoClamped(TruncatedCount(*sampleRate / bitRate));
    FitTimeWindow(bitRate, timeWindow, sampleRate, sequenceLength, samplesPerBit);
}

// --- Construction ------------------------------------------------------------------------------

CDS_DesignVersion::CDS_DesignVersion()
{
    // These calls run this class's overrides, so the managers get an iteration count of 1 before
    // the parameters exist.
    SetDesignVersion(this);
    m_CreationDate = COleDateTime::GetCurrentTime();
    SetIterationCount(1);
    SetCurrentIteration(0);
    CreateGlobalParameters();
    GetScriptEngine()->SetFrameWnd(vell::GetAppServices().scriptFrame);
}

CDS_DesignVersion::~CDS_DesignVersion()
{
    // The entered subsystem is cleared before the members it may refer to are destroyed.
    SetEnteredSubsystem(nullptr);
    // Only the map is cleared here; m_OwnedRecords deletes the records themselves along with the
    // object.
    m_ParameterRecords.clear();
}

void CDS_DesignVersion::CreateGlobalParameters()
{
    // Categories are enabled before any parameter is added, because each one is filed under a
    // category code.
    m_ParameterMgr.EnableCategories(TRUE);
    CExtCategoryMgr* categories = m_ParameterMgr.GetCategories();
    const struct {
        const char* name;
        LONG code;
    } kCategories[] = {{"Simulation", GLOBAL_CATEGORY_SIMULATION},
                       {"Signals", GLOBAL_CATEGORY_SIGNALS},
                       {"Noise", GLOBAL_CATEGORY_NOISE}};
    for (const auto& category : kCategories) {
        categories->AddCategory(category.name);
        // A category that cannot be found again gets no code.
        if (IExtObject* added = categories->FindByName(category.name))
            added->SetCategory(category.code);
    }

    auto finish = [this](const char* name, LONG category, int editState) {
        IExtObject* object = m_ParameterMgr.FindByName(name);
        IParameter* parameter = ParameterOf(object);
        // A name that did not register leaves nothing to finish.
        if (parameter == nullptr)
            return;
        object->SetCategory(category);
        // An enabled parameter is left in the state the manager gave it.
        if (editState != PARAMETER_EDIT_ENABLED)
            parameter->SetEditState(editState);
        parameter->SetControlType(1);
    };

    CDS_GlobalParameters& g = m_GlobalParameters;
    CDS_StringList choices;
    choices.GetArray().Add("Set bit rate");
    choices.GetArray().Add("Set time window");
    choices.GetArray().Add("Set sample rate");
    // The choice writes its selection straight into m_nSimulationWindow.
    choices.SetSelectionPtr(&g.m_nSimulationWindow);
    m_ParameterMgr.AddChoiceParameter(&choices, GLOBAL_SIMULATION_WINDOW);
    finish(GLOBAL_SIMULATION_WINDOW, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_ENABLED);

    // Every global parameter is bound to a field of m_GlobalParameters. The order of these eleven
    // additions makes them the first eleven in the manager, which RefuseRecordsOfGlobalParameters
    // and CopyFrom rely on.
    m_ParameterMgr.AddBooleanParameter(&g.m_bReferenceBitRate, GLOBAL_REFERENCE_BIT_RATE);
    finish(GLOBAL_REFERENCE_BIT_RATE, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_DISABLED);
    m_ParameterMgr.AddFloatParameter(&g.m_dBitRate, GLOBAL_BIT_RATE, "Bits/s", 1, 1e12);
    finish(GLOBAL_BIT_RATE, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_ENABLED);
    m_ParameterMgr.AddFloatParameter(&g.m_dTimeWindow, GLOBAL_TIME_WINDOW, "s", 1e-100, 1e100);
    // The starting states match what ShowSimulationWindowChoice gives the bit-rate choice: bit
    // rate editable, reference bit rate, time window and sample rate not.
    finish(GLOBAL_TIME_WINDOW, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_DISABLED);
    m_ParameterMgr.AddFloatParameter(&g.m_dSampleRate, GLOBAL_SAMPLE_RATE, "Hz", 1, 1e100);
    finish(GLOBAL_SAMPLE_RATE, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_DISABLED);
    m_ParameterMgr.AddIntegerParameter(&g.m_nSequenceLength, GLOBAL_SEQUENCE_LENGTH, "Bits", 1, 1000000000);
    finish(GLOBAL_SEQUENCE_LENGTH, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_ENABLED);
    m_ParameterMgr.AddIntegerParameter(&g.m_nSamplesPerBit, GLOBAL_SAMPLES_PER_BIT, "", 1, 1000000000);
    finish(GLOBAL_SAMPLES_PER_BIT, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_ENABLED);
    m_ParameterMgr.AddIntegerParameter(&g.m_nNumberOfSamples, GLOBAL_NUMBER_OF_SAMPLES, "", 1, 1000000000);
    // The number of samples is read-only, because the couplings always derive it as sequence
    // length times samples per bit.
    finish(GLOBAL_NUMBER_OF_SAMPLES, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_READ_ONLY);
    m_ParameterMgr.AddIntegerParameter(&g.m_nIterations, GLOBAL_ITERATIONS, "", 1, 1000000000);
    finish(GLOBAL_ITERATIONS, GLOBAL_CATEGORY_SIMULATION, PARAMETER_EDIT_ENABLED);
    m_ParameterMgr.AddBooleanParameter(&g.m_bParameterized, GLOBAL_PARAMETERIZED);
    finish(GLOBAL_PARAMETERIZED, GLOBAL_CATEGORY_SIGNALS, PARAMETER_EDIT_ENABLED);
    m_ParameterMgr.AddBooleanParameter(&g.m_bConvertNoiseBins, GLOBAL_CONVERT_NOISE_BINS);
    finish(GLOBAL_CONVERT_NOISE_BINS, GLOBAL_CATEGORY_NOISE, PARAMETER_EDIT_ENABLED);
}

// --- Global parameters -------------------------------------------------------------------------

IParameter* CDS_DesignVersion::FindParameter(const CString& name)
{
    return ParameterOf(m_ParameterMgr.FindByName(name));
}

void CDS_DesignVersion::SetGlobalParameterEditable(const CString& name, LONG editable)
{
    if (IParameter* parameter = FindParameter(name))
        parameter->SetEditState(editable == 1 ? PARAMETER_EDIT_ENABLED : PARAMETER_EDIT_DISABLED);
}

void CDS_DesignVersion::SetGlobalParameterValue(const CString& name, double value)
{
    IParameter* parameter = FindParameter(name);
    if (parameter == nullptr)
        return;
    // Booleans take value > 0, integers take the truncated value (2.9 becomes 2), and choice and
    // string parameters are left as they are.
    switch (static_cast<EParameterType>(parameter->GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        parameter->SetBooleanValue(value > 0 ? TRUE : FALSE);
        return;
    case PARAMETER_TYPE_FLOAT:
        parameter->SetValue(value);
        return;
    case PARAMETER_TYPE_INTEGER:
        parameter->SetIntegerValue(TruncatedInt(value));
        return;
    case PARAMETER_TYPE_CHOICE:
    case PARAMETER_TYPE_STRING:
        return;
    }
}

bool CDS_DesignVersion::AcceptsGlobalValue(const char* name, double value)
{
    IParameter* parameter = FindParameter(name);
    // An unknown name or a parameter with validation turned off accepts anything.
    if (parameter == nullptr || !parameter->IsValidationEnabled())
        return true;
    switch (static_cast<EParameterType>(parameter->GetType())) {
    case PARAMETER_TYPE_FLOAT:
        return parameter->GetMinimum() <= value && value <= parameter->GetMaximum();
    case PARAMETER_TYPE_INTEGER: {
        // The value is truncated first, as SetGlobalParameterValue will do: 0.9 against a minimum
        // of 1 becomes 0 and is refused.
        const int k = TruncatedInt(value);
        return parameter->GetMinimumInt() <= k && k <= parameter->GetMaximumInt();
    }
    case PARAMETER_TYPE_BOOLEAN:
    case PARAMETER_TYPE_CHOICE:
    case PARAMETER_TYPE_STRING:
        return true;
    }
    return true;
}

// One edit on its way through ValidateAndCouple: the record that will be applied, and where a
// refusal is reported. A refusal puts the held value back into the record, which is still applied.
struct CDS_DesignVersion::GlobalEdit {
    PARAMETER& record;
    CString& message;
    LONG& flags;

    bool OutOfRange(double v) const { return v < record.m_dMin || v > record.m_dMax; }
    void RefuseFloat(double held, double low, double high)
    {
        Refuse(record, low, high, message, flags);
        record.m_dValue = held;
    }
    // Refuses with the record's own range; the three-argument form lets CoupleSampleRate name a
    // narrower range.
    void RefuseFloat(double held) { RefuseFloat(held, record.m_dMin, record.m_dMax); }
    void RefuseInteger(LONG held)
    {
        Refuse(record, record.m_dMin, record.m_dMax, message, flags);
        record.m_nValue = held;
    }
    // Names the number of samples and its range; the caller puts the held value back.
    void RefuseSampleCount(double samples, IParameter* count)
    {
        // Without the number-of-samples parameter, the range reported is 1 to the LONG maximum.
        const double low = count ? count->GetMinimumInt() : 1;
        const double high = count ? count->GetMaximumInt() : static_cast<double>(kLargestSampleCount);
        message.Format(kTooManySamplesFormat, record.m_strName.GetString(), samples, low, high);
        flags = VALIDATE_FLAG_REFUSED;
    }
};

BOOL CDS_DesignVersion::ValidateAndCouple(PARAMETER record, CString& message, LONG& flags)
{
    // The record is taken by value, so the Couple methods change the copy that is applied below,
    // not the caller's.
    GlobalEdit edit{record, message, flags};
    const CString& name = record.m_strName;
    // A simulation window change only switches which parameters are editable.
    if (name == GLOBAL_SIMULATION_WINDOW)
        ShowSimulationWindowChoice(record.m_nChoice);
    else if (name == GLOBAL_BIT_RATE)
        CoupleBitRate(edit);
    else if (name == GLOBAL_TIME_WINDOW)
        CoupleTimeWindow(edit);
    else if (name == GLOBAL_SAMPLE_RATE)
        CoupleSampleRate(edit);
    else if (name == GLOBAL_SEQUENCE_LENGTH)
        CoupleSequenceLength(edit);
    else if (name == GLOBAL_SAMPLES_PER_BIT)
        CoupleSamplesPerBit(edit);

    // The record is applied even after a refusal, because a refusal has put the held value back
    // into it. Names outside this list, such as iterations, are applied as given.
    IParameter* parameter = FindParameter(name);
    if (parameter == nullptr)
        return FALSE;
    parameter->SetFromRecord(record);
    return TRUE;
}

// Coupled values are set before the edited one, and only when every global parameter they go to
// takes its new value: one that refused would keep its old value beside the others' new ones,
// while the edit was reported as accepted.
bool CDS_DesignVersion::CoupleGlobalValues(std::initializer_list<GlobalCoupling> couplings)
{
    // Every target is checked before any is written.
    const bool accepted = std::all_of(couplings.begin(), couplings.end(), [this](const GlobalCoupling& coupling) {
        return AcceptsGlobalValue(coupling.name, coupling.value);
    });
    if (!accepted)
        return false;
    for (const GlobalCoupling& coupling : couplings)
        SetGlobalParameterValue(coupling.name, coupling.value);
    return true;
}

bool CDS_DesignVersion::CoupleFittedWindow(double timeWindow, double sampleRate, LONG sequenceLength,
                                           LONG samplesPerBit)
{
    // The number of samples is derived in double from the same fitted values.
    return CoupleGlobalValues({{GLOBAL_TIME_WINDOW, timeWindow},
                               {GLOBAL_SAMPLE_RATE, sampleRate},
                               {GLOBAL_SEQUENCE_LENGTH, static_cast<double>(sequenceLength)},
                               {GLOBAL_SAMPLES_PER_BIT, static_cast<double>(samplesPerBit)},
                               {GLOBAL_NUMBER_OF_SAMPLES, static_cast<double>(samplesPerBit) * sequenceLength}});
}

bool CDS_DesignVersion::TakesSampleCount(LONGLONG sequenceLength, LONGLONG samplesPerBit)
{
    // Two limits apply: 32 bits and the parameter's own range, which is 1 to 1e9 as created. 2^20
    // bits at 2^10 samples per bit gives 2^30, which fits 32 bits yet exceeds 1e9, so it is
    // refused.
    return FitsSampleCount(sequenceLength, samplesPerBit)
           && AcceptsGlobalValue(GLOBAL_NUMBER_OF_SAMPLES, SampleCount(sequenceLength, samplesPerBit));
}

void CDS_DesignVersion::RefuseSampleCount(GlobalEdit& edit, LONGLONG sequenceLength, LONGLONG samplesPerBit)
{
    edit.RefuseSampleCount(SampleCount(sequenceLength, samplesPerBit), FindParameter(GLOBAL_NUMBER_OF_SAMPLES));
}

void CDS_DesignVersion::ShowSimulationWindowChoice(LONG choice)
{
    auto editable = [this](const char* parameter, bool yes) { SetGlobalParameterEditable(parameter, yes ? 1 : 0); };
    editable(GLOBAL_BIT_RATE, choice == SIMULATION_WINDOW_SET_BIT_RATE);
    editable(GLOBAL_TIME_WINDOW, choice == SIMULATION_WINDOW_SET_TIME_WINDOW);
    // Any choice other than bit rate or time window makes the sample rate editable.
    editable(GLOBAL_SAMPLE_RATE,
             choice != SIMULATION_WINDOW_SET_BIT_RATE && choice != SIMULATION_WINDOW_SET_TIME_WINDOW);
    editable(GLOBAL_REFERENCE_BIT_RATE, choice != SIMULATION_WINDOW_SET_BIT_RATE);
}

void CDS_DesignVersion::CoupleBitRate(GlobalEdit& edit)
{
    const CDS_GlobalParameters& g = m_GlobalParameters;
    const double v = edit.record.m_dValue;
    // Sequence length and number of samples stay as they are. 1024 bits at 1e9 bits/s gives a
    // window of 1.024e-6, and 16384 samples then give a sample rate of 1.6e10.
    const double t = g.m_nSequenceLength / v;
    if (edit.OutOfRange(v)
        || !CoupleGlobalValues({{GLOBAL_TIME_WINDOW, t}, {GLOBAL_SAMPLE_RATE, g.m_nNumberOfSamples / t}}))
        edit.RefuseFloat(g.m_dBitRate);
}

void CDS_DesignVersion::CoupleTimeWindow(GlobalEdit& edit)
{
    const CDS_GlobalParameters& g = m_GlobalParameters;
    const double v = edit.record.m_dValue;
    if (edit.OutOfRange(v)) {
        edit.RefuseFloat(g.m_dTimeWindow);
    } else if (!g.m_bReferenceBitRate) {
        // Without a reference bit rate, bits and samples stay fixed, and the bit rate and sample
        // rate follow the new window.
        if (!CoupleGlobalValues(
                {{GLOBAL_BIT_RATE, g.m_nSequenceLength / v}, {GLOBAL_SAMPLE_RATE, g.m_nNumberOfSamples / v}}))
            edit.RefuseFloat(g.m_dTimeWindow);
    } else if (const LONGLONG bits = FittedBitsWide(g.m_dBitRate, v); !TakesSampleCount(bits, g.m_nSamplesPerBit)) {
        RefuseSampleCount(edit, bits, g.m_nSamplesPerBit);
        // RefuseSampleCount leaves restoring the value to its caller.
        edit.record.m_dValue = g.m_dTimeWindow;
    } else {
        double t = v;
        LONG q = g.m_nSequenceLength;
        LONG p = g.m_nSamplesPerBit;
        double s = g.m_dSampleRate;
        CDS_GlobalParameters::FitTimeWindow(g.m_dBitRate, &t, &s, &q, &p);
        if (CoupleFittedWindow(t, s, q, p))
            edit.record.m_dValue = t;
        else
            edit.RefuseFloat(g.m_dTimeWindow);
    }
}

void CDS_DesignVersion::CoupleSampleRate(GlobalEdit& edit)
{
    const CDS_GlobalParameters& g = m_GlobalParameters;
    const double v = edit.record.m_dValue;
    if (edit.OutOfRange(v)) {
        edit.RefuseFloat(g.m_dSampleRate);
    } else if (!g.m_bReferenceBitRate) {
        // The number of samples and the sequence length stay fixed, so the window follows the new
        // rate and the bit rate follows the window.
        const double t = g.m_nNumberOfSamples / v;
        if (!CoupleGlobalValues({{GLOBAL_TIME_WINDOW, t}, {GLOBAL_BIT_RATE, g.m_nSequenceLength / t}}))
            edit.RefuseFloat(g.m_dSampleRate);
    } else if (v / g.m_dBitRate < 2) {
        edit.RefuseFloat(g.m_dSampleRate, 2 * g.m_dBitRate, edit.record.m_dMax);
    } else if (const LONGLONG bits = FittedBitsWide(g.m_dBitRate, g.m_dTimeWindow),
               perBit = CeilPowerOfTwoWide(TruncatedCount(v / g.m_dBitRate));
               !TakesSampleCount(bits, perBit)) {
        RefuseSampleCount(edit, bits, perBit);
        edit.record.m_dValue = g.m_dSampleRate;
    } else {
        double t = g.m_dTimeWindow;
        LONG q = g.m_nSequenceLength;
        LONG p = g.m_nSamplesPerBit;
        double s = v;
        CDS_GlobalParameters::FitSampleRate(g.m_dBitRate, &t, &s, &q, &p);
        if (CoupleFittedWindow(t, s, q, p))
            edit.record.m_dValue = s;
        else
            edit.RefuseFloat(g.m_dSampleRate);
    }
}

// Rounded up to a power of two, the length must still be one its own parameter takes.
void CDS_DesignVersion::CoupleSequenceLength(GlobalEdit& edit)
{
    const CDS_GlobalParameters& g = m_GlobalParameters;
    // An entry of 1000 becomes 1024. The derived sample rate n/t works out to samples per bit
    // times bit rate, which is unchanged.
    const LONGLONG k = CeilPowerOfTwoWide(edit.record.m_nValue);
    const double n = static_cast<double>(g.m_nSamplesPerBit) * static_cast<double>(k);
    const double t = static_cast<double>(k) / g.m_dBitRate;
    // Both the entered value and the rounded one must be in range. An entry of 1e9 passes, but its
    // rounding to 2^30 does not.
    if (edit.OutOfRange(edit.record.m_nValue) || !AcceptsGlobalValue(GLOBAL_SEQUENCE_LENGTH, static_cast<double>(k))) {
        edit.RefuseInteger(g.m_nSequenceLength);
    } else if (!TakesSampleCount(k, g.m_nSamplesPerBit)) {
        RefuseSampleCount(edit, k, g.m_nSamplesPerBit);
        edit.record.m_nValue = g.m_nSequenceLength;
    } else if (CoupleGlobalValues(
                   {{GLOBAL_NUMBER_OF_SAMPLES, n}, {GLOBAL_TIME_WINDOW, t}, {GLOBAL_SAMPLE_RATE, n / t}})) {
        // The record gets the rounded length, not the typed one.
        edit.record.m_nValue = static_cast<LONG>(k);
    } else {
        edit.RefuseInteger(g.m_nSequenceLength);
    }
}

void CDS_DesignVersion::CoupleSamplesPerBit(GlobalEdit& edit)
{
    const CDS_GlobalParameters& g = m_GlobalParameters;
    const LONGLONG k = CeilPowerOfTwoWide(edit.record.m_nValue);
    // Bit rate and window stay fixed; with a sequence length of 1024, an entry of 5 becomes 8 and
    // gives 8192 samples.
    const double n = static_cast<double>(g.m_nSequenceLength) * static_cast<double>(k);
    if (edit.OutOfRange(edit.record.m_nValue) || !AcceptsGlobalValue(GLOBAL_SAMPLES_PER_BIT, static_cast<double>(k))) {
        edit.RefuseInteger(g.m_nSamplesPerBit);
    } else if (!TakesSampleCount(g.m_nSequenceLength, k)) {
        RefuseSampleCount(edit, g.m_nSequenceLength, k);
        edit.record.m_nValue = g.m_nSamplesPerBit;
    } else if (CoupleGlobalValues({{GLOBAL_NUMBER_OF_SAMPLES, n}, {GLOBAL_SAMPLE_RATE, n / g.m_dTimeWindow}})) {
        edit.record.m_nValue = static_cast<LONG>(k);
    } else {
        edit.RefuseInteger(g.m_nSamplesPerBit);
    }
}

// --- Records of the user-added parameters ------------------------------------------------------

BOOL CDS_DesignVersion::SetParameter(DWORD key, PARAMETER* record)
{
    assert(record && "a parameter record is a real record");
    // A record is adopted only once, even when it is set under several keys.
    const bool owned = std::any_of(m_OwnedRecords.begin(), m_OwnedRecords.end(),
                                   [record](const std::unique_ptr<PARAMETER>& own) { return own.get() == record; });
    if (!owned)
        m_OwnedRecords.emplace_back(record);
    // Any record already under this key stays owned until the design version is destroyed, so a
    // parameter still bound to it keeps valid storage.
    m_ParameterRecords[key] = record;
    return TRUE;
}

BOOL CDS_DesignVersion::RemoveParameter(DWORD key)
{
    // Only the key is dropped, and an absent key gives TRUE as well. The record stays owned for
    // the same reason as above.
    m_ParameterRecords.erase(key);
    return TRUE;
}

PARAMETER* CDS_DesignVersion::GetParameter(DWORD key) const
{
    const auto entry = m_ParameterRecords.find(key);
    return entry != m_ParameterRecords.end() ? entry->second : nullptr;
}

BOOL CDS_DesignVersion::IsUserDefinedParameter(IParameter* parameter)
{
    // A borrowed interface needs no release. The parameter must belong to this manager and also
    // have a record under its number.
    auto* object = vell::QueryBorrowed<IExtObject>(parameter, IID_IExtObject);
    if (object == nullptr || m_ParameterMgr.Find(object) == nullptr)
        return FALSE;
    return GetParameter(static_cast<DWORD>(object->GetNumber())) != nullptr;
}

DWORD CDS_DesignVersion::AddBoundParameter(int type, PARAMETER& record)
{
    // The new parameter is bound to fields of the record, so the record must outlive it. A result
    // of 0 means nothing was added, and CopyFrom skips such parameters.
    switch (static_cast<EParameterType>(type)) {
    case PARAMETER_TYPE_BOOLEAN:
        return m_ParameterMgr.AddBooleanParameter(&record.m_bValue, record.m_strName);
    case PARAMETER_TYPE_FLOAT:
        return m_ParameterMgr.AddFloatParameter(&record.m_dValue, record.m_strName, record.m_strUnit, record.m_dMin,
                                                record.m_dMax);
    case PARAMETER_TYPE_INTEGER:
        return m_ParameterMgr.AddIntegerParameter(&record.m_nValue, record.m_strName, record.m_strUnit,
                                                  TruncatedInt(record.m_dMin), TruncatedInt(record.m_dMax));
    case PARAMETER_TYPE_STRING:
        return m_ParameterMgr.AddStringParameter(&record.m_strValue, record.m_strName);
    case PARAMETER_TYPE_CHOICE:
        return 0;
    }
    return 0;
}

void CDS_DesignVersion::BindRecordedParameters()
{
    IExtObjectMgr* parameters = &m_ParameterMgr;
    for (POSITION position = parameters->GetHeadPosition(); position;) {
        IExtObject* object = parameters->GetNext(position);
        IParameter* parameter = ParameterOf(object);
        // Only parameters with a record under their number are rebound; the global parameters,
        // which have none, stay bound to the value block.
        PARAMETER* record = parameter ? GetParameter(object->GetNumber()) : nullptr;
        if (record == nullptr)
            continue;
        switch (static_cast<EParameterType>(parameter->GetType())) {
        case PARAMETER_TYPE_BOOLEAN:
            parameter->BindBoolean(&record->m_bValue);
            break;
        case PARAMETER_TYPE_FLOAT:
            parameter->BindFloat(&record->m_dValue);
            break;
        case PARAMETER_TYPE_INTEGER:
            parameter->BindInteger(&record->m_nValue);
            break;
        case PARAMETER_TYPE_STRING:
            parameter->BindString(&record->m_strValue);
            break;
        case PARAMETER_TYPE_CHOICE:
            break;
        }
    }
}

// --- Copy --------------------------------------------------------------------------------------

void CDS_DesignVersion::CopyFrom(CDS_DesignVersion& source)
{
    // Copying onto itself would bind new parameters to records of the same object, so it is
    // skipped.
    if (&source == this)
        return;
    CExtObject::operator=(source);
    CDS_Layout::CopyFrom(source);
    // Re-applying the count and iteration through this class's overrides makes the managers follow
    // the layout just copied.
    SetIterationCount(GetIterationCount());
    SetCurrentIteration(GetCurrentIteration());
    m_nCurrentIteration = source.m_nCurrentIteration;

    m_strAuthor = source.m_strAuthor;
    m_CreationDate = source.m_CreationDate;
    m_strVersionDescription = source.m_strVersionDescription;
    // The global parameters are bound to this object's own block, so copying the values is all
    // that is needed for them to show the source's settings.
    m_GlobalParameters = source.m_GlobalParameters;

    // One parameter per recorded parameter of the source, bound to a copy of its record, so that
    // the pairwise copy of the lists below meets parameters in the same order.
    std::vector<std::pair<IExtObject*, std::unique_ptr<PARAMETER>>> copies;
    IExtObjectMgr* theirs = &source.m_ParameterMgr;
    for (POSITION position = theirs->GetHeadPosition(); position;) {
        IExtObject* object = theirs->GetNext(position);
        IParameter* parameter = ParameterOf(object);
        const PARAMETER* record = parameter ? source.GetParameter(object->GetNumber()) : nullptr;
        if (record == nullptr)
            continue;
        // Each copy gets a record of its own, so the two design versions never share value
        // storage.
        auto copy = std::make_unique<PARAMETER>(*record);
        if (AddBoundParameter(parameter->GetType(), *copy) == 0)
            continue;
        IExtObjectMgr* mine = &m_ParameterMgr;
        // The tail is the parameter AddBoundParameter has just appended.
        copies.emplace_back(mine->GetTail(), std::move(copy));
    }
    m_ParameterMgr.CopyFrom(source.m_ParameterMgr);
    // The pairwise copy gives each parameter its source's number, which differs from the one it was
    // added under wherever the source's numbers have gaps; the records follow the parameters, since
    // loading binds a parameter to the record under its number.
    for (auto& [parameter, record] : copies)
        SetParameter(static_cast<DWORD>(parameter->GetNumber()), record.release());
}

IExtObject* CDS_DesignVersion::Clone()
{
    // The new object is fully constructed, global parameters included, before CopyFrom fills it.
    auto* copy = new CDS_DesignVersion;
    copy->CopyFrom(*this);
    return static_cast<IExtObject*>(copy);
}

// --- Report sums and labels --------------------------------------------------------------------

double CDS_DesignVersion::GetComponentCost(IExtObject* object)
{
    void* component = nullptr;
    // A non-component, or a null object, costs 0. The reference QueryInterface adds is released
    // below.
    if (object == nullptr || FAILED(object->QueryInterface(IID_IComponent, &component)) || component == nullptr)
        return 0;
    auto* asComponent = static_cast<IComponent*>(component);
    const double cost = asComponent->GetCost();
    asComponent->Release();
    return cost;
}

double CDS_DesignVersion::GetTotalCost()
{
    double total = 0;
    // The sum covers only this object's own list, not the contents of subsystems.
    for (POSITION position = CExtObjectMgr::GetHeadPosition(); position;)
        total += GetComponentCost(CExtObjectMgr::GetNext(position));
    return total;
}

int CDS_DesignVersion::GetObjectCount()
{
    return CExtObjectMgr::GetCount();
}

CString CDS_DesignVersion::MakeUniqueComponentLabel(CString text, DWORD id)
{
    CString label = text;
    bool forceSuffix = false;
    // An empty label becomes "CID" and always gets a suffix.
    if (label.IsEmpty()) {
        label = "CID";
        forceSuffix = true;
    }
    // Spaces are removed and the result is checked again, so "My Amp" becomes "MyAmp".
    if (label.Find(' ') >= 0) {
        label.Remove(' ');
        return MakeUniqueComponentLabel(label, id);
    }

    bool collides = false;
    for (POSITION position = CExtObjectMgr::GetHeadPosition(); position && !forceSuffix && !collides;) {
        IExtObject* object = CExtObjectMgr::GetNext(position);
        void* component = nullptr;
        if (FAILED(object->QueryInterface(IID_IComponent, &component)) || component == nullptr)
            continue;
        auto* asComponent = static_cast<IComponent*>(component);
        // An object sharing the label is a collision only when it is not the object the label is
        // for, so an object keeps its own label.
        collides = asComponent->GetLabel() == label && object->GetID() != id;
        asComponent->Release();
    }
    if (!forceSuffix && !collides)
        return label;

    CString suffixed;
    // The suffix is appended to the label under test. If "Amp_5" also collides, the next try is
    // "Amp_5_6".
    suffixed.Format("%s_%i", label.GetString(), ++g_labelSuffixCounter);
    return MakeUniqueComponentLabel(suffixed, id);
}

// --- Drawing -----------------------------------------------------------------------------------

void CDS_DesignVersion::DrawReportHeader(CDC* dc)
{
    const vell::AppServices& services = vell::GetAppServices();
    CGdiObject* pen = services.getResource ? services.getResource(kHeaderPenResource) : nullptr;
    // The pen is optional, and the previous pen is restored at the end only if one was selected.
    CGdiObject* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;

    CString iteration;
    // The iteration is shown counting from 1.
    iteration.Format("Sweep Iteration: %d/%d", GetCurrentIteration() + 1, GetIterationCount());
    CSize size;
    GetLayoutSize(size);
    const int width = size.cx;
    dc->Rectangle(0, 0, width, kHeaderHeight);

    if (CDS_Subsystem* entered = GetEnteredSubsystem()) {
        // Inside a subsystem the header names it, over the width of the innermost sheet.
        const int half = width / 2;
        CString subsystem;
        subsystem.Format("Subsystem: %s", static_cast<IExtObject*>(entered)->GetName().GetString());
        DrawHeaderCell(dc, 0, half + 1, subsystem);
        DrawHeaderCell(dc, half, width + 1, iteration);
    } else {
        // With a width of 800, the cells are 0..201, 200..401, 400..601 and 600..801.
        const int q = width / 4;
        CString name;
        name.Format("Design Version: %s", GetName().GetString());
        CString author;
        author.Format("Author: %s", m_strAuthor.GetString());
        DrawHeaderCell(dc, 0, q + 1, name);
        DrawHeaderCell(dc, q, 2 * q + 1, author);
        DrawHeaderCell(dc, 2 * q, 3 * q + 1, LongDate(m_CreationDate));
        DrawHeaderCell(dc, 3 * q, width + 1, iteration);
    }

    if (previous != nullptr)
        dc->SelectObject(previous);
}

void CDS_DesignVersion::Draw(CDC* dc)
{
    DrawReportHeader(dc);
    // The header is drawn first, and the layout is drawn over it.
    CDS_Layout::Draw(dc);
}

// --- Archive -----------------------------------------------------------------------------------

void CDS_DesignVersion::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (IModelSystemManager* systemManager = GetActiveModelSystemManager()) {
            systemManager->ShowMainLayout();
            systemManager->UpdateAllBrowserPages();
        }
    }
    // Storing and loading walk the same order: layout, version, the three strings, value block,
    // graphs, optimization, then parameter records and parameters.
    CDS_Layout::Serialize(ar);
    SerializeVersion(ar);
    if (ar.IsStoring())
        ar << m_strAuthor << m_CreationDate << m_strVersionDescription;
    else
        ar >> m_strAuthor >> m_CreationDate >> m_strVersionDescription;
    m_GlobalParameters.Serialize(ar);
    m_ExternalGraphMgr.Serialize(ar);
    m_OptimizationMgr.Serialize(ar);

    // The id is taken after the layout has been read, because it is built from m_nNumber.
    const DWORD id = GetID();
    m_ResultMgr.SetParentID(id);
    m_ParameterMgr.SetParentID(id);
    m_OptimizationMgr.SetParentID(id);

    if (ar.IsStoring()) {
        StoreParameterRecords(ar);
        m_ParameterMgr.Serialize(ar);
        return;
    }
    // Records come before the parameter manager, and the refusal check and binding come after it,
    // because binding needs both the records and the parameters.
    LoadParameterRecords(ar);
    m_ParameterMgr.Serialize(ar);
    RefuseRecordsOfGlobalParameters(ar);
    BindRecordedParameters();
}

void CDS_DesignVersion::StoreParameterRecords(CArchive& ar)
{
    // The count goes first as a LONG, followed by one key and record per entry.
    ar << static_cast<LONG>(m_ParameterRecords.size());
    for (const auto& [key, record] : m_ParameterRecords) {
        ar << key;
        record->Serialize(ar);
    }
}

void CDS_DesignVersion::LoadParameterRecords(CArchive& ar)
{
    // Records from before the load stay owned, so parameters still bound to them keep their
    // storage.
    m_ParameterRecords.clear();
    LONG count = 0;
    ar >> count;
    for (LONG i = 0; i < count; ++i) {
        auto record = std::make_unique<PARAMETER>();
        DWORD key = 0;
        ar >> key;
        record->Serialize(ar);
        // A key that repeats in the file replaces its earlier map entry.
        SetParameter(key, record.release());
    }
}

void CDS_DesignVersion::RefuseRecordsOfGlobalParameters(CArchive& ar)
{
    // We never write such a record: binding a global parameter to it would detach the parameter
    // from the value block that the design version and the components read.
    IExtObjectMgr* parameters = &m_ParameterMgr;
    POSITION position = parameters->GetHeadPosition();
    // The first eleven parameters are the global ones, by the order CreateGlobalParameters adds
    // them; a shorter list ends the loop early.
    for (int i = 0; i < kGlobalParameterCount && position; ++i) {
        if (GetParameter(static_cast<DWORD>(parameters->GetNext(position)->GetNumber())) != nullptr)
            ThrowCorruptArchive(ar, "design version: a parameter record bound to a global parameter");
    }
}

// --- IExtObject --------------------------------------------------------------------------------

void CDS_DesignVersion::SetSystemManager(ISystemManager* systemManager)
{
    // Every manager gets the same system manager as the layout.
    CDS_Layout::SetSystemManager(systemManager);
    m_ExternalGraphMgr.SetSystemManager(systemManager);
    m_ParameterMgr.SetSystemManager(systemManager);
    m_ResultMgr.SetSystemManager(systemManager);
    m_OptimizationMgr.SetSystemManager(systemManager);
}

void CDS_DesignVersion::SetIterationCount(int count)
{
    // The count goes to the layout and to every manager except the result manager.
    CDS_Layout::SetIterationCount(count);
    m_ParameterMgr.SetIterationCount(count);
    m_ExternalGraphMgr.SetIterationCount(count);
    m_OptimizationMgr.SetIterationCount(count);
}

void CDS_DesignVersion::SetCurrentIteration(int iteration)
{
    CDS_Layout::SetCurrentIteration(iteration);
    m_ExternalGraphMgr.SetCurrentIteration(iteration);
    m_OptimizationMgr.SetCurrentIteration(iteration);
    m_ParameterMgr.SetCurrentIteration(iteration);
}

IExtObject* CDS_DesignVersion::FindObjectByID(DWORD id)
{
    // The design version is found by its own id as well.
    if (id == GetID())
        return this;
    // Its own list, even while a subsystem is entered.
    return FindListedByID(id);
}

IExtObject* CDS_DesignVersion::FindByID(DWORD id)
{
    return FindObjectByID(id);
}

BOOL CDS_DesignVersion::EditProperties()
{
    const auto& dialog = vell::GetAppServices().editDesignVersionProperties;
    // Without a dialog service nothing changes, and FALSE is returned.
    if (!dialog)
        return FALSE;
    // The dialog edits copies, so a cancel leaves every field as it was.
    CString name = GetName();
    CString author = m_strAuthor;
    COleDateTime created = m_CreationDate;
    CString description = m_strVersionDescription;
    if (dialog(name, author, created, description) != IDOK)
        return FALSE;
    SetName(name);
    m_strAuthor = author;
    m_CreationDate = created;
    m_strVersionDescription = description;
    return TRUE;
}

DWORD CDS_DesignVersion::GetID()
{
    // The id depends only on m_nNumber and the design-version kind, with the other fields 0.
    return MakeObjectID(static_cast<DWORD>(m_nNumber), 0, OBJECT_KIND_DESIGN_VERSION, 0);
}

void CDS_DesignVersion::SetParentID(DWORD id)
{
    CDS_Layout::SetParentID(id);
    // The managers get this version's own id as their parent, not the id passed in.
    const DWORD own = GetID();
    m_ExternalGraphMgr.SetParentID(own);
    m_ResultMgr.SetParentID(own);
    m_OptimizationMgr.SetParentID(own);
    m_ParameterMgr.SetParentID(own);
}

CString CDS_DesignVersion::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

/*
 * Implements the shared calculation plumbing of the sample components. Construction pins the
 * component module, and Clone and Serialize carry the type's settings alongside the base record.
 * Calculate runs the type's Compute and then posts each result to the notify window. Input samples
 * are read as borrowed spans from signals other components put on the ports, while outputs are new
 * signals from the signal library manager, kept by KeepSignal and put on an output port. Power
 * parameters in the laser power group are converted between mW and dBm, per-iteration values
 * included, when a parameter record switches their unit.
 */
#include "SampleComponent.h"

#include "ComponentModule.h"
#include "SampleIds.h"
#include "framework/IComponentGraph.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/PARAMETER.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "platform/base/CMemFile.h"
#include "platform/com/ComPtr.h"

#include <cmath>
#include <memory>
#include <vector>

namespace samples {
namespace {

// The sub-objects are owned by their managers and count no references, so the query's reference is
// given back at once.
template <typename Interface>
Interface* Find(IExtObjectMgr* manager, const char* name, REFIID riid)
{
    // A missing manager passes null on to the query instead of being dereferenced.
    return vell::QueryBorrowed<Interface>(manager ? manager->FindByName(name) : nullptr, riid);
}

// Decides whether a port lets the component become ready. Anything that is not an input port
// counts as holding its signal, and so does an input with no connected port. A connected input
// needs GetSignalCount(-1) above zero.
bool HoldsSignal(IExtObject* port)
{
    IInputPort* input = vell::QueryBorrowed<IInputPort>(port, IID_IInputPort);
    if (!input)
        return true;
    IPort* asPort = vell::QueryBorrowed<IPort>(port, IID_IPort);
    const bool connected = asPort && asPort->GetConnectedPort();
    return !connected || input->GetSignalCount(-1) > 0;
}

} // namespace

SampleComponent::SampleComponent()
{
    // The lock is matched by Unlock in the destructor, so the component library's module stays
    // loaded while any component lives.
    ComponentModule().Lock();
}

SampleComponent::~SampleComponent()
{
    ComponentModule().Unlock();
}

IExtObject* SampleComponent::Clone()
{
    // NewOfSameType comes from SampleComponentOf<Type>, so the copy has the most derived type, and
    // the unique_ptr frees it if the settings fail to read back.
    std::unique_ptr<SampleComponent> copy(NewOfSameType());
    copy->CopyFrom(*this);
    // The copy carries the parameters' modes and per-iteration values but not the values they are
    // bound to: those are this type's own settings.
    try {
        // The settings travel through an in-memory archive: they are written from this component,
        // rewound and read into the copy, so each type's SerializeSettings serves both saving and
        // cloning.
        CMemFile file;
        {
            CArchive store(&file, CArchive::store, 512);
            SerializeSettings(store);
            // Close flushes the archive's buffer into the file, which must happen before
            // SeekToBegin and the load.
            store.Close();
        }
        file.SeekToBegin();
        CArchive load(&file, CArchive::load, 512);
        copy->SerializeSettings(load);
        load.Close();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    // Runs only after both archive passes succeed, so a type that rebuilds its contents from its
    // settings sees complete values.
    copy->SettingsLoaded();
    // Released without AddRef, so the clone leaves with a reference count of 0.
    return static_cast<IExtObject*>(copy.release());
}

void SampleComponent::Serialize(CArchive& ar)
{
    // The base record comes first and the settings after it, and loading reads them in that same
    // order.
    CDS_Component::Serialize(ar);
    SerializeSettings(ar);
    if (ar.IsLoading())
        SettingsLoaded();
}

LONG SampleComponent::Calculate()
{
    // Set before Compute so the mark holds even when Compute fails; IsReady then refuses this
    // component until ResetCalculation clears it.
    m_calculatedThisIteration = true;
    const LONG result = Compute();
    // Results are posted only for success or success with messages, so an error posts nothing to
    // the window.
    if (result == CALC_RESULT_SUCCESS || result == CALC_RESULT_MESSAGES)
        ReportResults();
    return result;
}

void SampleComponent::ReportResults()
{
    // The calculation window's result message (its number is part of the calculation contract):
    // the program tells its windows on its own thread, which is how the results' value texts
    // follow a run.
    constexpr UINT kResultChanged = WM_USER + 0x17;
    if (m_hNotifyWindow == nullptr)
        return;
    IExtObjectMgr* results = GetResults();
    // Posts one message per result, with the result's ID as wParam; PostMessage returns at once,
    // so the calculating thread does not wait for the window.
    for (POSITION position = results->GetHeadPosition(); position;)
        PostMessage(m_hNotifyWindow, kResultChanged, results->GetNext(position)->GetID(), 0);
}

BOOL SampleComponent::IsReady()
{
    // A component that is busy or has already run this iteration is refused, whatever its inputs
    // hold.
    if (GetState() != CALC_STATE_IDLE || m_calculatedThisIteration)
        return FALSE;
    IExtObjectMgr* ports = GetPorts();
    for (POSITION position = ports->GetHeadPosition(); position;) {
        if (!HoldsSignal(ports->GetNext(position)))
            return FALSE;
    }
    return TRUE;
}

LONG SampleComponent::ResetCalculation()
{
    // The base reset runs first, and the mark is cleared afterwards so the component can become
    // ready again.
    const LONG result = CDS_Component::ResetCalculation();
    m_calculatedThisIteration = false;
    return result;
}

void SampleComponent::AddSampleCountParameter(int* samples)
{
    AddIntegerParameter(samples, "Samples", "", 1, SAMPLE_COUNT_MAX, SAMPLE_PARAMETER_CATEGORY);
}

LONG SampleComponent::CheckSampleCount(int samples)
{
    // Uses the same bounds the parameter gives its editors; a loaded value of 0 fails with
    // "Samples must be between 1 and 1000000".
    if (samples >= 1 && samples <= SAMPLE_COUNT_MAX)
        return CALC_RESULT_SUCCESS;
    CString text;
    text.Format("Samples must be between 1 and %d", SAMPLE_COUNT_MAX);
    return SetError(text);
}

IPort* SampleComponent::AddInput(const char* name, const GUID& type, EPortSide side, double position)
{
    return AddPort(side, position, name, PORT_KIND_INPUT, &type);
}

IPort* SampleComponent::AddOutput(const char* name, const GUID& type, EPortSide side, double position)
{
    return AddPort(side, position, name, PORT_KIND_OUTPUT, &type);
}

ISignal* SampleComponent::InputSignal(const char* port)
{
    IInputPort* input = Find<IInputPort>(GetPorts(), port, IID_IInputPort);
    // Takes signal index 0 with -1 as the iteration argument; a name that is missing or not an
    // input port gives null.
    return input ? input->GetSignal(0, -1) : nullptr;
}

LONG SampleComponent::ReadInput(const char* port, std::span<const double>& samples)
{
    ISignal* signal = InputSignal(port);
    if (!signal)
        return SetError(CString("no signal at input ") + port);
    vell::ComPtr<ISampledSignal> sampled;
    // The ComPtr holds the query's reference only for this call, and a signal without
    // ISampledSignal is an error rather than an empty span.
    if (FAILED(vell::QueryInto(signal, IID_ISampledSignal, sampled)) || !sampled)
        return SetError(CString("the signal at input ") + port + " has no samples");
    // The producer keeps the signal for the iteration, so the samples outlive this reference.
    samples = std::span<const double>(sampled->GetSamples(), static_cast<std::size_t>(sampled->GetSampleCount()));
    return CALC_RESULT_SUCCESS;
}

LONG SampleComponent::EmitScaled(const char* input, const char* output, const GUID& type, double factor)
{
    std::span<const double> in;
    // A non-zero answer is an error already set and is returned as is; success goes on.
    if (const LONG failed = ReadInput(input, in))
        return failed;
    // The input is copied rather than scaled in place, because the samples belong to the
    // producer's signal.
    std::vector<double> out(in.begin(), in.end());
    for (double& sample : out)
        sample *= factor;
    return Emit(output, type, out);
}

void SampleComponent::AddOpticalGain(double* gain, const char* name, double minimum, double maximum)
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(gain, name, "dB", minimum, maximum, SAMPLE_PARAMETER_CATEGORY);
}

LONG SampleComponent::EmitWithGain(double gain)
{
    // Turns dB into a linear factor: a gain of 3 dB gives 10^0.3 ≈ 1.995, and -10 dB gives 0.1.
    return EmitScaled("In", "Out", GUID_OpticalPowerSignal, std::pow(10.0, gain / 10.0));
}

IParameter* SampleComponent::AddLaserOutput(double* power, const char* name, const char* unit, double minimum,
                                            double maximum)
{
    AddOutput("Out", GUID_OpticalPowerSignal);
    return AddPowerParameter(power, name, unit, minimum, maximum);
}

LONG SampleComponent::EmitPower(const char* output, IParameter* powerParameter, double power, int samples)
{
    if (const LONG failed = CheckSampleCount(samples))
        return failed;
    // Every sample holds the same power, converted to mW once; 0 dBm with 16 samples gives 16
    // values of 1.0.
    const std::vector<double> values(static_cast<std::size_t>(samples), PowerInMilliwatts(powerParameter, power));
    return Emit(output, GUID_OpticalPowerSignal, values);
}

LONG SampleComponent::Emit(const char* port, const GUID& type, std::span<const double> samples)
{
    ISignalLibraryMgr* signals = GetSignalLibraryMgr();
    IUnknown* created = signals ? signals->CreateSignal(type) : nullptr;
    if (!created)
        return SetError("no signal library");
    ISignal* signal = nullptr;
    created->QueryInterface(IID_ISignal, reinterpret_cast<void**>(&signal));
    // The creation reference is dropped once ISignal is held, so the ISignal reference is the only
    // one this component keeps.
    created->Release();
    if (!signal)
        return SetError("no signal library");
    // The reference the query gave is the one ReleaseSignals gives back.
    KeepSignal(signal);

    ISampledSignal* sampled = nullptr;
    // The signal is already kept, so an error from here on still leaves it for ReleaseSignals;
    // ISampledSignal is released right after filling while the kept ISignal keeps the signal
    // alive.
    if (FAILED(signal->QueryInterface(IID_ISampledSignal, reinterpret_cast<void**>(&sampled))) || !sampled)
        return SetError("the signal library makes signals without samples");
    const HRESULT filled = sampled->SetSamples(samples.data(), static_cast<LONG>(samples.size()));
    sampled->Release();
    if (FAILED(filled))
        return SetError("the signal does not take the samples");
    // The signal reaches the port only after it holds its samples.
    Forward(port, signal);
    return CALC_RESULT_SUCCESS;
}

void SampleComponent::Forward(const char* port, ISignal* signal)
{
    // A name that is unknown or not an output port puts the signal nowhere and reports no error.
    if (IOutputPort* output = Find<IOutputPort>(GetPorts(), port, IID_IOutputPort))
        output->PutSignal(signal, -1);
}

void SampleComponent::SetResultValue(const char* name, double value)
{
    // Results hold one value per iteration. The value lands in the current iteration's slot and is
    // dropped when the result is missing or the iteration lies outside the array; iteration 3 with
    // a count of 3 is dropped.
    IResult* result = Find<IResult>(GetResults(), name, IID_IResult);
    if (!result)
        return;
    int count = 0;
    double* values = result->GetValues(&count);
    const int iteration = GetCurrentIteration();
    if (values && iteration >= 0 && iteration < count)
        values[iteration] = value;
}

IComponentGraph* SampleComponent::FindGraph(const char* name)
{
    return Find<IComponentGraph>(GetGraphs(), name, IID_IComponentGraph);
}

IPort* SampleComponent::FindPort(const char* name)
{
    return Find<IPort>(GetPorts(), name, IID_IPort);
}

namespace {

constexpr const char* kMilliwatts = "mW";
constexpr const char* kDecibelMilliwatts = "dBm";

bool IsPowerUnit(const CString& unit)
{
    // Only these two unit texts take part in conversion, so any other unit leaves records as they
    // are.
    return unit == kMilliwatts || unit == kDecibelMilliwatts;
}

// 0 mW is -inf dBm, and back.
double ConvertPower(double value, const CString& from, const CString& to)
{
    // Equal units pass through, and any other target is treated as the other power unit: 1 mW
    // gives 0 dBm, 100 mW gives 20 dBm, and 20 dBm gives 100 mW.
    if (from == to)
        return value;
    if (to == kDecibelMilliwatts)
        return 10.0 * std::log10(value);
    return std::pow(10.0, value / 10.0);
}

} // namespace

IParameter* SampleComponent::AddPowerParameter(double* value, const char* name, const char* unit, double minimum,
                                               double maximum)
{
    IParameter* parameter = AddFloatParameter(value, name, unit, minimum, maximum, SAMPLE_PARAMETER_CATEGORY);
    // Group and unit choices are set only when the parameter exists; ApplyParameterRecord later
    // relies on the group name to find power parameters.
    if (parameter) {
        parameter->SetGroupName(LASER_POWER_GROUP);
        parameter->SetUnitChoices(POWER_UNITS);
    }
    return parameter;
}

double SampleComponent::PowerInMilliwatts(IParameter* parameter, double value)
{
    // With no parameter, the value is taken as mW already.
    return parameter ? ConvertPower(value, parameter->GetUnit(), kMilliwatts) : value;
}

BOOL SampleComponent::ApplyParameterRecord(PARAMETER record, CString* message, LONG* status)
{
    // The record arrives by value, so its value and bounds can be rewritten in the new unit before
    // the base applies it.
    IParameter* parameter =
        vell::QueryBorrowed<IParameter>(GetParameters()->FindByName(record.m_strName), IID_IParameter);
    const CString from = parameter ? parameter->GetUnit() : CString();
    const CString to = record.m_strUnit;
    // Converts only parameters in the laser power group whose unit changes between mW and dBm. A
    // value of 10 mW with bounds 0 and 100 mW, moving to dBm, becomes 10 dBm with bounds -inf and
    // 20 dBm.
    if (parameter && parameter->GetGroupName() == LASER_POWER_GROUP && from != to && IsPowerUnit(from)
        && IsPowerUnit(to)) {
        record.m_dValue = ConvertPower(record.m_dValue, from, to);
        record.m_dMin = ConvertPower(record.m_dMin, from, to);
        record.m_dMax = ConvertPower(record.m_dMax, from, to);
        int count = 0;
        // The per-iteration values are converted in place in the parameter's own array, so a sweep
        // keeps the same powers in the new unit.
        double* iterations = parameter->GetFloatValues(&count);
        for (int i = 0; iterations && i < count; ++i)
            iterations[i] = ConvertPower(iterations[i], from, to);
    }
    // The base applies the record in every case, whether or not it was converted.
    return CDS_Component::ApplyParameterRecord(record, message, status);
}

} // namespace samples

/*
 * Keeps the splitter's output ports and power results matched to its Outputs parameter and divides
 * the input evenly among them. RebuildOutputs runs at construction, after the properties are
 * applied and after the settings are loaded, and it records the count it built. Compute refuses to
 * run when the parameter differs from that count, so it never emits to ports that do not exist.
 */
#include "OpticalSplitter.h"

#include "SampleIds.h"
#include "framework/IExtObjectMgr.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace samples {
namespace {

CString OutputName(int k)
{
    CString name;
    name.Format("Out %d", k);
    return name;
}

CString PowerName(int k)
{
    CString name;
    name.Format("Power %d", k);
    return name;
}

} // namespace

OpticalSplitter::OpticalSplitter()
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddIntegerParameter(&m_outputs, "Outputs", "", 1, MAX_OUTPUTS, SAMPLE_PARAMETER_CATEGORY);
    RebuildOutputs();
}

void OpticalSplitter::PropertiesApplied()
{
    RebuildOutputs();
}

void OpticalSplitter::SettingsLoaded()
{
    RebuildOutputs();
}

void OpticalSplitter::RebuildOutputs()
{
    // A value outside 1..MAX_OUTPUTS is clamped; for example 0 builds one output.
    const int wanted = std::clamp(m_outputs, 1, MAX_OUTPUTS);
    // Works down from the top and removes every output and result above the wanted count.
    for (int k = MAX_OUTPUTS; k > wanted; --k) {
        RemovePortByName(OutputName(k));
        RemoveResultByName(PowerName(k));
    }
    for (int k = 1; k <= wanted; ++k) {
        const CString output = OutputName(k);
        // The outputs are evenly spaced along the right side; with 3 outputs the positions are
        // 0.25, 0.5 and 0.75.
        const double position = static_cast<double>(k) / (wanted + 1);
        // An existing port is only moved, so its connections survive a rebuild.
        if (IPort* existing = FindPort(output))
            existing->SetPosition(position);
        else
            AddOutput(output, GUID_OpticalPowerSignal, PORT_SIDE_RIGHT, position);
        const CString power = PowerName(k);
        if (!GetResults()->FindByName(power))
            AddResult(power);
    }
    m_builtOutputs = wanted;
}

LONG OpticalSplitter::Compute()
{
    // The raw parameter is compared, not the clamped one, so an out-of-range value such as 0 also
    // fails here, which keeps the division below nonzero.
    if (m_outputs != m_builtOutputs) {
        CString text;
        text.Format("Outputs is %d but %d outputs are built; apply the properties to rebuild them", m_outputs,
                    m_builtOutputs);
        return SetError(text);
    }
    std::span<const double> in;
    if (const LONG failed = ReadInput("In", in))
        return failed;

    // With 4 outputs each sample is multiplied by 0.25.
    const double share = 1.0 / m_outputs;
    std::vector<double> out(in.begin(), in.end());
    for (double& sample : out)
        sample *= share;
    // Every output carries the same samples, so one average serves every result; an empty input
    // reports 0.
    const double average = out.empty() ? 0.0 : std::accumulate(out.begin(), out.end(), 0.0) / out.size();
    for (int k = 1; k <= m_outputs; ++k) {
        if (const LONG failed = Emit(OutputName(k), GUID_OpticalPowerSignal, out))
            return failed;
        SetResultValue(PowerName(k), average);
    }
    return CALC_RESULT_SUCCESS;
}

void OpticalSplitter::SerializeSettings(CArchive& ar)
{
    // Only the parameter is stored; SettingsLoaded rebuilds the ports from it after loading.
    Transfer(ar, m_outputs);
}

} // namespace samples

#include "ErbiumDopedFiber.h"

#include "SampleIds.h"

#include <cmath>
#include <vector>

namespace samples {

ErbiumDopedFiber::ErbiumDopedFiber()
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(&m_gain, "Gain", "dB", -10.0, 40.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG ErbiumDopedFiber::Compute()
{
    std::span<const double> in;
    if (const LONG failed = ReadInput("In", in))
        return failed;
    const double factor = std::pow(10.0, m_gain / 10.0);
    std::vector<double> out(in.begin(), in.end());
    for (double& sample : out)
        sample *= factor;
    return Emit("Out", GUID_OpticalPowerSignal, out);
}

void ErbiumDopedFiber::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_gain);
}

} // namespace samples

#include "Attenuator.h"

#include "SampleIds.h"

#include <cmath>
#include <vector>

namespace samples {

Attenuator::Attenuator()
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(&m_attenuation, "Attenuation", "dB", -100.0, 100.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG Attenuator::Compute()
{
    if (m_attenuation < 0.0)
        return SetError("attenuation must not be negative");
    std::span<const double> in;
    if (const LONG failed = ReadInput("In", in))
        return failed;
    const double factor = std::pow(10.0, -m_attenuation / 10.0);
    std::vector<double> out(in.begin(), in.end());
    for (double& sample : out)
        sample *= factor;
    return Emit("Out", GUID_OpticalPowerSignal, out);
}

void Attenuator::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_attenuation);
}

} // namespace samples

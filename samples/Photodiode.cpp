#include "Photodiode.h"

#include "SampleIds.h"

#include <vector>

namespace samples {

Photodiode::Photodiode()
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_ElectricalSignal);
    AddFloatParameter(&m_responsivity, "Responsivity", "A/W", 0.0, 2.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG Photodiode::Compute()
{
    std::span<const double> light;
    if (const LONG failed = ReadInput("In", light))
        return failed;
    std::vector<double> current(light.begin(), light.end());
    for (double& sample : current)
        sample *= m_responsivity;
    return Emit("Out", GUID_ElectricalSignal, current);
}

void Photodiode::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_responsivity);
}

} // namespace samples

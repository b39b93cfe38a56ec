#include "SingleSignalLaser.h"

#include "SampleIds.h"

#include <cmath>
#include <vector>

namespace samples {

SingleSignalLaser::SingleSignalLaser()
{
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(&m_power, "Power", "dBm", -50.0, 30.0, SAMPLE_PARAMETER_CATEGORY);
    AddSampleCountParameter(&m_samples);
}

LONG SingleSignalLaser::Compute()
{
    if (const LONG failed = CheckSampleCount(m_samples))
        return failed;
    const std::vector<double> samples(static_cast<std::size_t>(m_samples), std::pow(10.0, m_power / 10.0));
    return Emit("Out", GUID_OpticalPowerSignal, samples);
}

void SingleSignalLaser::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_power);
    Transfer(ar, m_samples);
}

} // namespace samples

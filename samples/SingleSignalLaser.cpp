#include "SingleSignalLaser.h"

#include "SampleIds.h"

#include <vector>

namespace samples {

SingleSignalLaser::SingleSignalLaser()
{
    AddOutput("Out", GUID_OpticalPowerSignal);
    m_pPower = AddPowerParameter(&m_power, "Power", "dBm", -50.0, 30.0);
    AddSampleCountParameter(&m_samples);
}

LONG SingleSignalLaser::Compute()
{
    if (const LONG failed = CheckSampleCount(m_samples))
        return failed;
    const std::vector<double> samples(static_cast<std::size_t>(m_samples), PowerInMilliwatts(m_pPower, m_power));
    return Emit("Out", GUID_OpticalPowerSignal, samples);
}

void SingleSignalLaser::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_power);
    Transfer(ar, m_samples);
}

} // namespace samples

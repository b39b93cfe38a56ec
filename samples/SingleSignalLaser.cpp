#include "SingleSignalLaser.h"

#include "SampleIds.h"

namespace samples {

SingleSignalLaser::SingleSignalLaser()
{
    AddOutput("Out", GUID_OpticalPowerSignal);
    m_pPower = AddPowerParameter(&m_power, "Power", "dBm", -50.0, 30.0);
    AddSampleCountParameter(&m_samples);
}

LONG SingleSignalLaser::Compute()
{
    return EmitPower("Out", m_pPower, m_power, m_samples);
}

void SingleSignalLaser::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_power);
    Transfer(ar, m_samples);
}

} // namespace samples

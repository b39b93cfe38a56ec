#include "PumpLaser.h"

#include "SampleIds.h"
#include "framework/CDS_StringList.h"

namespace samples {

PumpLaser::PumpLaser()
{
    AddOutput("Out", GUID_OpticalPowerSignal);
    m_pPumpPower = AddPowerParameter(&m_pumpPower, "Pump power", "mW", 0.0, 2000.0);
    CDS_StringList wavelengths;
    wavelengths.GetArray().SetAtGrow(0, "980 nm");
    wavelengths.GetArray().SetAtGrow(1, "1480 nm");
    wavelengths.SetSelectionPtr(&m_wavelength);
    AddChoiceParameter(&wavelengths, "Wavelength", SAMPLE_PARAMETER_CATEGORY);
    AddSampleCountParameter(&m_samples);
}

LONG PumpLaser::Compute()
{
    return EmitPower("Out", m_pPumpPower, m_pumpPower, m_samples);
}

void PumpLaser::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_pumpPower);
    Transfer(ar, m_wavelength);
    Transfer(ar, m_samples);
}

} // namespace samples

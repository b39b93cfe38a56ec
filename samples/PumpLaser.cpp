/*
 * Sets up the pump power range, a two-entry wavelength choice and a sample count, and stores the
 * wavelength selection with the settings.
 */
#include "PumpLaser.h"

#include "framework/CDS_StringList.h"

namespace samples {

PumpLaser::PumpLaser() : LaserComponentOf(100.0, "Pump power", "mW", 0.0, 2000.0)
{
    CDS_StringList wavelengths;
    wavelengths.GetArray().SetAtGrow(0, "980 nm");
    wavelengths.GetArray().SetAtGrow(1, "1480 nm");
    // The list writes its selection into m_wavelength, where index 0 is "980 nm".
    wavelengths.SetSelectionPtr(&m_wavelength);
    AddChoiceParameter(&wavelengths, "Wavelength", SAMPLE_PARAMETER_CATEGORY);
    AddSampleCountParameter(&m_samples);
}

void PumpLaser::SerializeOwnSettings(CArchive& ar)
{
    Transfer(ar, m_wavelength);
}

} // namespace samples

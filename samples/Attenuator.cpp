#include "Attenuator.h"

#include "SampleIds.h"

#include <cmath>

namespace samples {

Attenuator::Attenuator() : OneSettingComponentOf(3.0)
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(&m_setting, "Attenuation", "dB", -100.0, 100.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG Attenuator::Compute()
{
    if (m_setting < 0.0)
        return SetError("attenuation must not be negative");
    return EmitScaled("In", "Out", GUID_OpticalPowerSignal, std::pow(10.0, -m_setting / 10.0));
}

} // namespace samples

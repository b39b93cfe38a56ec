/*
 * Adds an optical input, an electrical output and a responsivity parameter, then emits the input
 * multiplied by the responsivity.
 */
#include "Photodiode.h"

#include "SampleIds.h"

namespace samples {

Photodiode::Photodiode() : OneSettingComponentOf(0.8)
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_ElectricalSignal);
    AddFloatParameter(&m_setting, "Responsivity", "A/W", 0.0, 2.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG Photodiode::Compute()
{
    return EmitScaled("In", "Out", GUID_ElectricalSignal, m_setting);
}

} // namespace samples

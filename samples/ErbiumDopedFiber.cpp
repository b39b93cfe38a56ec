#include "ErbiumDopedFiber.h"

#include "SampleIds.h"

#include <cmath>

namespace samples {

ErbiumDopedFiber::ErbiumDopedFiber() : OneSettingComponentOf(20.0)
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddOutput("Out", GUID_OpticalPowerSignal);
    AddFloatParameter(&m_setting, "Gain", "dB", -10.0, 40.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG ErbiumDopedFiber::Compute()
{
    return EmitScaled("In", "Out", GUID_OpticalPowerSignal, std::pow(10.0, m_setting / 10.0));
}

} // namespace samples

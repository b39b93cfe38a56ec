/*
 * Adds the amplifier's gain parameter and emits its input multiplied by that gain.
 */
#include "ErbiumDopedFiber.h"

namespace samples {

ErbiumDopedFiber::ErbiumDopedFiber() : OneSettingComponentOf(20.0)
{
    AddOpticalGain(&m_setting, "Gain", -10.0, 40.0);
}

LONG ErbiumDopedFiber::Compute()
{
    return EmitWithGain(m_setting);
}

} // namespace samples

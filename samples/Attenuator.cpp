/*
 * Adds the attenuation parameter and emits the input with the attenuation as negative gain,
 * rejecting negative settings.
 */
#include "Attenuator.h"

namespace samples {

Attenuator::Attenuator() : OneSettingComponentOf(3.0)
{
    AddOpticalGain(&m_setting, "Attenuation", -100.0, 100.0);
}

LONG Attenuator::Compute()
{
    if (m_setting < 0.0)
        return SetError("attenuation must not be negative");
    return EmitWithGain(-m_setting);
}

} // namespace samples

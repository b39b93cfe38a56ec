#pragma once

#include "SampleComponent.h"

namespace samples {

// A passive loss. Input "In", output "Out" (optical power). Parameter "Attenuation" in dB (3, -100
// to 100). Every sample is multiplied by 10^(-Attenuation/10). A negative attenuation would be
// gain, which a passive part cannot give: the calculation fails with "attenuation must not be
// negative".
class Attenuator final : public OneSettingComponentOf<Attenuator> {
public:
    Attenuator();

protected:
    LONG Compute() override;
};

} // namespace samples

#pragma once

#include "SampleComponent.h"

namespace samples {

// An optical amplifier. Input "In", output "Out" (optical power). Parameter "Gain" in dB (20, -10
// to 40). Every sample is multiplied by 10^(Gain/10).
class ErbiumDopedFiber final : public OneSettingComponentOf<ErbiumDopedFiber> {
public:
    ErbiumDopedFiber();

protected:
    LONG Compute() override;
};

} // namespace samples

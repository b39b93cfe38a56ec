#pragma once

#include "SampleComponent.h"

namespace samples {

// Turns light into current. Input "In" (optical power), output "Out" (electrical). Parameter
// "Responsivity" in A/W (0.8, 0 to 2). Each output sample is the photocurrent in mA: responsivity
// times the input sample in mW.
class Photodiode final : public OneSettingComponentOf<Photodiode> {
public:
    Photodiode();

protected:
    LONG Compute() override;
};

} // namespace samples

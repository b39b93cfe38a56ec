#pragma once

#include "SampleComponent.h"

namespace samples {

// A continuous-wave laser. Output "Out" (optical power). Parameters: "Power" in dBm (0, -50 to 30)
// and "Samples" (16, 1 to 1000000). Puts a signal of Samples equal values, the power in mW. The power
// may be switched to mW; its value and bounds are converted.
class SingleSignalLaser final : public LaserComponentOf<SingleSignalLaser> {
public:
    SingleSignalLaser();
};

} // namespace samples

#pragma once

#include "SampleComponent.h"

namespace samples {

// A continuous-wave laser. Output "Out" (optical power). Parameters: "Power" in dBm (0, -50 to 30)
// and "Samples" (16, 1 to 1000000). Puts a signal of Samples equal values, the power in mW. The power
// may be switched to mW; its value and bounds are converted.
class SingleSignalLaser final : public SampleComponentOf<SingleSignalLaser> {
public:
    SingleSignalLaser();

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive& ar) override;

private:
    double m_power = 0.0;
    IParameter* m_pPower = nullptr;
    int m_samples = 16;
};

} // namespace samples

#pragma once

#include "SampleComponent.h"

namespace samples {

// Combines a signal and its pump into one fibre. Inputs "Signal" (left) and "Pump" (bottom), output
// "Out", all optical power. The output is the sum of the two inputs sample by sample; inputs of
// different sample counts fail the calculation.
class PumpCoupler final : public SampleComponentOf<PumpCoupler> {
public:
    PumpCoupler();

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive&) override {}
};

} // namespace samples

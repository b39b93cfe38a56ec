#pragma once

#include "SampleComponent.h"

namespace samples {

// A block that costs time, for measuring the calculation scheduler. Input "In" and output "Out" of
// any signal type. Parameter "Work" in ms (1, 0 to 10000). The calculation keeps the processor busy
// for Work milliseconds (it does not sleep), then passes the input signal on unchanged (the same
// signal, which stays its producer's) or, with nothing at the input, puts an empty optical power
// signal of its own.
class TimedBlock final : public OneSettingComponentOf<TimedBlock> {
public:
    TimedBlock();

protected:
    LONG Compute() override;
};

} // namespace samples

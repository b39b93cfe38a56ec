/*
 * Adds signal and pump inputs and one output, and emits the two inputs added sample by sample.
 */
#include "PumpCoupler.h"

#include "SampleIds.h"

#include <vector>

namespace samples {

PumpCoupler::PumpCoupler()
{
    AddInput("Signal", GUID_OpticalPowerSignal);
    AddInput("Pump", GUID_OpticalPowerSignal, PORT_SIDE_BOTTOM);
    AddOutput("Out", GUID_OpticalPowerSignal);
}

LONG PumpCoupler::Compute()
{
    std::span<const double> signal;
    std::span<const double> pump;
    if (const LONG failed = ReadInput("Signal", signal))
        return failed;
    if (const LONG failed = ReadInput("Pump", pump))
        return failed;
    // The check must come before the sum, because pump is indexed at the signal's positions and a
    // shorter pump would be read past its end.
    if (signal.size() != pump.size()) {
        CString text;
        text.Format("the inputs differ in length: Signal has %zu samples, Pump %zu", signal.size(), pump.size());
        return SetError(text);
    }
    // The sum starts from a copy of the signal, so the input spans are only read.
    std::vector<double> out(signal.begin(), signal.end());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += pump[i];
    return Emit("Out", GUID_OpticalPowerSignal, out);
}

} // namespace samples

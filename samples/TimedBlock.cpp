/*
 * Spends processor time for the Work setting, then forwards the input signal unchanged or, with no
 * input, emits an empty optical power signal.
 */
#include "TimedBlock.h"

#include "SampleIds.h"
#include "framework/IPort.h"

#include <chrono>

namespace samples {
namespace {

// Busy-waits on the steady clock instead of sleeping, so the time is spent as processor work; zero
// or a negative value returns at once.
void KeepBusyFor(double milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::chrono::duration<double, std::milli> work(milliseconds);
    while (Clock::now() - start < work) {
    }
}

} // namespace

TimedBlock::TimedBlock() : OneSettingComponentOf(1.0)
{
    AddInput("In", GUID_AnySignal);
    AddOutput("Out", GUID_AnySignal);
    AddFloatParameter(&m_setting, "Work", "ms", 0.0, 10000.0, SAMPLE_PARAMETER_CATEGORY);
}

LONG TimedBlock::Compute()
{
    KeepBusyFor(m_setting);
    if (ISignal* signal = InputSignal("In")) {
        Forward("Out", signal);
        return CALC_RESULT_SUCCESS;
    }
    return Emit("Out", GUID_OpticalPowerSignal, {});
}

} // namespace samples

#pragma once

#include "SampleComponent.h"

namespace samples {

// Divides the light of its input among its outputs. Input "In" (optical power). Parameter "Outputs"
// (2, 1 to 8). Outputs "Out 1" to "Out n" and results "Power 1" to "Power n" (the average power of
// each output, mW), n being Outputs: the component rebuilds them when its properties are applied and
// when it is loaded. Every output gets the input divided by n, sample by sample.
//
// The ports follow the parameter only then: a calculation whose Outputs differs from the ports
// built (a swept Outputs, say) fails and asks for the properties to be applied.
class OpticalSplitter final : public SampleComponentOf<OpticalSplitter> {
public:
    static constexpr int MAX_OUTPUTS = 8;

    OpticalSplitter();

    // IComponent
    void PropertiesApplied() override;

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive& ar) override;
    void SettingsLoaded() override;

private:
    // Makes exactly the outputs and results 1 to Outputs (clamped to 1..MAX_OUTPUTS), spreading the
    // outputs evenly along the right side; those that exist already keep their connections.
    void RebuildOutputs();

    int m_outputs = 2;
    int m_builtOutputs = 0;
};

} // namespace samples

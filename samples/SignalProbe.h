#pragma once

#include "SampleComponent.h"

namespace samples {

// Looks at any signal. Input "In" of any signal type. Parameter "Data file", a file name (""), kept
// with the component and never opened: it shows the file-name form of a string parameter.
// Results "Sample count" and "Mean" (NaN for an empty signal); the calculation reports a line such
// as "16 samples, mean 1.000000" (result 3, messages).
class SignalProbe final : public SampleComponentOf<SignalProbe> {
public:
    SignalProbe();

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive& ar) override;

private:
    CString m_dataFile;
};

} // namespace samples

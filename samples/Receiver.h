#pragma once

#include "SampleComponent.h"

namespace samples {

// The end of an optical link. Input "In" (optical power). Parameters: "Report in dBm" (FALSE) and
// "Label" (free text, ""). Results "Average power" and "Peak power" of the received samples, in mW,
// or in dBm when Report in dBm is set (an empty signal counts as 0 mW). The graph "Received power"
// shows the samples (mW) over their index, one curve per sweep iteration, labelled with Label.
class Receiver final : public SampleComponentOf<Receiver> {
public:
    Receiver();

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive& ar) override;

private:
    double Reported(double milliwatts) const;

    BOOL m_reportInDbm = FALSE;
    CString m_label;
};

} // namespace samples

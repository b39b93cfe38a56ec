#pragma once

#include "SampleComponent.h"

namespace samples {

// The pump of an amplifier. Output "Out" (optical power). Parameters: "Pump power" in mW (100, 0
// to 2000), "Wavelength" ("980 nm" or "1480 nm", the first selected) and "Samples" (16, 1 to
// 1000000). Puts a signal of Samples values equal to the pump power. The wavelength is only
// recorded: no sample component models absorption, so it changes nothing. The pump power may be
// switched to dBm; its value and bounds are converted.
class PumpLaser final : public LaserComponentOf<PumpLaser> {
public:
    PumpLaser();

protected:
    void SerializeOwnSettings(CArchive& ar) override;

private:
    LONG m_wavelength = 0;
};

} // namespace samples

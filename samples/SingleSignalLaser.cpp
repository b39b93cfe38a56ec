/*
 * Builds the laser on its shared laser base and adds its sample count parameter.
 */
#include "SingleSignalLaser.h"

namespace samples {

SingleSignalLaser::SingleSignalLaser() : LaserComponentOf(0.0, "Power", "dBm", -50.0, 30.0)
{
    AddSampleCountParameter(&m_samples);
}

} // namespace samples

// Identifiers of the sample component library and signal library. The signal types and
// ISampledSignal are the SDK's (framework/SampleSignals.h), shared with every library that links
// to the sample signals. Both libraries and the programs that use them as fixtures include this
// header; it depends only on the installed SDK.
#pragma once

#include "framework/SampleSignals.h"
#include "platform/base/Guid.h"

// The library objects, registered under "Component libraries" and "Signal libraries".
// {0401C180-6D25-4F12-B39D-AF3652042DD2}
inline constexpr CLSID CLSID_SampleComponentLibrary{
    0x0401C180, 0x6D25, 0x4F12, {0xB3, 0x9D, 0xAF, 0x36, 0x52, 0x04, 0x2D, 0xD2}};
// {7AF74859-2052-4017-8BB4-727EE767D238}
inline constexpr CLSID CLSID_SampleSignalLibrary{
    0x7AF74859, 0x2052, 0x4017, {0x8B, 0xB4, 0x72, 0x7E, 0xE7, 0x67, 0xD2, 0x38}};

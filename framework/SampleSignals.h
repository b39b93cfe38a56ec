// The signals of the sample signal library, as a component library that links its ports to the
// sample components' ports uses them: the two signal types and the interface through which a
// component reads and writes a signal's samples. A component asks the signal library manager
// (ISignalLibraryMgr) for a new signal of a type and queries it for ISampledSignal.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// Optical power: samples in milliwatts.
// {629C3EE4-2BE6-491F-B916-66F50EC63D75}
inline constexpr GUID GUID_OpticalPowerSignal{
    0x629C3EE4, 0x2BE6, 0x491F, {0xB9, 0x16, 0x66, 0xF5, 0x0E, 0xC6, 0x3D, 0x75}};
// Electrical: samples in milliamperes.
// {6E80D9A1-4A60-4BEB-BEBF-CEB975392FCA}
inline constexpr GUID GUID_ElectricalSignal{
    0x6E80D9A1, 0x4A60, 0x4BEB, {0xBE, 0xBF, 0xCE, 0xB9, 0x75, 0x39, 0x2F, 0xCA}};

// The names under which the sample signal library offers the two types (its item names).
inline constexpr const char* SAMPLE_OPTICAL_SIGNAL_NAME = "Optical Power";
inline constexpr const char* SAMPLE_ELECTRICAL_SIGNAL_NAME = "Electrical";

// {86668844-4182-4B33-962B-8A0A813D8E78}
inline constexpr IID IID_ISampledSignal{0x86668844, 0x4182, 0x4B33, {0x96, 0x2B, 0x8A, 0x0A, 0x81, 0x3D, 0x8E, 0x78}};

// What every sample signal answers besides ISignal: a block of equally spaced samples. Called from
// the worker thread that calculates the component holding the signal.
struct ISampledSignal : IUnknown {
    virtual LONG GetSampleCount() = 0;
    // The samples, valid until the next SetSamples or the signal's last Release; null when empty.
    virtual const double* GetSamples() = 0;
    // Replaces the samples by a copy of `count` values; E_INVALIDARG for a negative count or null
    // values with a positive count.
    virtual HRESULT SetSamples(const double* values, LONG count) = 0;

protected:
    ~ISampledSignal() = default;
};

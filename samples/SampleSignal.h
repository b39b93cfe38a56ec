// The signal object of both sample signal types: a block of samples (milliwatts for optical power,
// milliamperes for electrical signals) behind ISignal and ISampledSignal.
//
// A signal is reference counted and holds the signal library's module while it lives. It answers
// QueryInterface for its own type's identifier too, which is how the host asks when it creates a
// signal of a type (CreateItemByName with the type as interface identifier).
#pragma once

#include "SampleIds.h"
#include "framework/ISignal.h"
#include "platform/com/ComPtr.h"

#include <vector>

namespace samples {

class SampleSignal final : public vell::ComObject<ISignal, ISampledSignal> {
public:
    explicit SampleSignal(const GUID& type);
    SampleSignal(const SampleSignal&) = delete;
    SampleSignal& operator=(const SampleSignal&) = delete;

    // A new signal of the type answering `riid`, with the one reference the caller gets; *object is
    // null on failure.
    static HRESULT Create(const GUID& type, REFIID riid, void** object);

    // IUnknown: IUnknown, ISignal and the signal's type (as ISignal), ISampledSignal.
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // ISignal
    ISignal* Clone() override;
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    GUID* GetType(GUID* type) override;
    void Reserved9() override {}
    void Reserved10() override {}
    void Reserved11() override {}
    void Reserved12() override {}
    // The record: a 32-bit sample count, then the samples as doubles, little-endian. Loading raises
    // the archive exception for a negative count or one the remaining data cannot hold, before it
    // sizes anything; the samples stay as they were then.
    void Serialize(CArchive* archive) override;

    // ISampledSignal
    LONG GetSampleCount() override;
    const double* GetSamples() override;
    HRESULT SetSamples(const double* values, LONG count) override;

private:
    ~SampleSignal() override;

    GUID m_type;
    std::vector<double> m_samples;
};

} // namespace samples

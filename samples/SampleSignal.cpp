/*
 * Implements the reference-counted sample signal. Create makes one and hands back the interface
 * asked for, and QueryInterface answers the signal's own type identifier with the ISignal view.
 * The samples live in a vector that Serialize, Clone and SetSamples each replace whole. Each
 * signal keeps the signal module locked from construction to destruction.
 */
#include "SampleSignal.h"

#include "SignalModule.h"
#include "platform/base/CArchive.h"

#include <new>

namespace samples {

SampleSignal::SampleSignal(const GUID& type) : m_type(type)
{
    SignalModule().Lock();
}

SampleSignal::~SampleSignal()
{
    SignalModule().Unlock();
}

HRESULT SampleSignal::Create(const GUID& type, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The nothrow form of new turns an allocation failure into E_OUTOFMEMORY instead of an
    // exception crossing the interface.
    auto* signal = new (std::nothrow) SampleSignal(type);
    if (!signal)
        return E_OUTOFMEMORY;
    // Held across the query so that a refused interface frees the signal.
    const vell::ComPtr<SampleSignal> held(signal);
    return held->QueryInterface(riid, object);
}

HRESULT SampleSignal::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // The type's identifier maps to the ISignal view, so asking for the signal's type gives the
    // same pointer as IID_ISignal.
    if (riid == IID_IUnknown || riid == IID_ISignal || riid == m_type) {
        *object = static_cast<ISignal*>(this);
    } else if (riid == IID_ISampledSignal) {
        *object = static_cast<ISampledSignal*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ISignal* SampleSignal::Clone()
{
    auto* copy = new (std::nothrow) SampleSignal(m_type);
    if (!copy)
        return nullptr;
    copy->m_samples = m_samples;
    // The copy leaves with one reference already taken for the caller.
    copy->AddRef();
    return copy;
}

GUID* SampleSignal::GetType(GUID* type)
{
    if (type)
        *type = m_type;
    return type;
}

void SampleSignal::Serialize(CArchive* archive)
{
    if (!archive)
        return;
    CArchive& ar = *archive;
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_samples.size());
        for (double sample : m_samples)
            ar << sample;
        return;
    }

    LONG count = 0;
    ar >> count;
    // A negative count is rejected before EnsureAvailable checks the count of doubles against the
    // remaining data.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), sizeof(double));
    // The samples are read into a local vector and moved in at the end, so a throw during the loop
    // leaves the old samples in place.
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (double& sample : samples)
        ar >> sample;
    m_samples = std::move(samples);
}

LONG SampleSignal::GetSampleCount()
{
    return static_cast<LONG>(m_samples.size());
}

const double* SampleSignal::GetSamples()
{
    return m_samples.empty() ? nullptr : m_samples.data();
}

HRESULT SampleSignal::SetSamples(const double* values, LONG count)
{
    // A null pointer is accepted only with a count of 0, which empties the signal.
    if (count < 0 || (count > 0 && !values))
        return E_INVALIDARG;
    m_samples.assign(values, values + count);
    return S_OK;
}

} // namespace samples

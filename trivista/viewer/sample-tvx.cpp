// trivista_viewer_sample FILE.tvx [SIZE]: writes a data file through the registered data object: a
// SIZE x SIZE surface (40 by default) of two hills and a dip, ticks from -3 to 3, named and labelled,
// for the viewer to open.
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/storage/IPersistFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trivista {

namespace {

// Sum of two Gaussian hills and one dip, each term exp(-distance²/width). For example, at (1, 1)
// the first term is 2.0, while the other two exponents are -11.8 and -13, so the height is about
// 2.0.
double Height(double x, double y)
{
    return 2.0 * std::exp(-((x - 1) * (x - 1) + (y - 1) * (y - 1)))
           + 1.2 * std::exp(-((x + 1.2) * (x + 1.2) + (y + 0.5) * (y + 0.5)) / 0.6)
           - 0.8 * std::exp(-((x - 0.5) * (x - 0.5) + (y + 1.5) * (y + 1.5)) / 0.5);
}

// Builds a BSTR from the text, passes it to whichever string setter is given through the member
// pointer, and frees it whatever the result.
HRESULT PutText(ITrivistaDataObject* data, HRESULT (ITrivistaDataObject::*put)(BSTR), const char* text)
{
    BSTR value = vell::AllocSysString(text);
    const HRESULT hr = (data->*put)(value);
    SysFreeString(value);
    return hr;
}

} // namespace

} // namespace trivista

using namespace trivista;

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: trivista_viewer_sample FILE.tvx [SIZE]\n", stderr);
        return 2;
    }
    // A non-numeric SIZE parses as 0 and fails the range check below.
    const long size = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 40;
    // SIZE must be at least 2 so that the tick step's divisor count - 1 is never zero.
    if (size < 2 || size > 2000) {
        std::fputs("trivista_viewer_sample: SIZE is from 2 to 2000\n", stderr);
        return 2;
    }
    CoInitialize(nullptr);
    HRESULT hr = S_OK;
    {
        vell::ComPtr<ITrivistaDataObject> data;
        // Failing here means the data object's server is not registered, which is what the message
        // below says.
        hr = CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                              data.ReleaseAndGetVoidAddressOf());
        if (FAILED(hr)) {
            std::fprintf(stderr, "trivista_viewer_sample: the data object is not registered (0x%08X)\n",
                         static_cast<unsigned>(hr));
            CoUninitialize();
            return 1;
        }
        const auto count = static_cast<ULONG>(size);
        SAFEARRAYBOUND bounds[2] = {{count, 0}, {count, 0}};
        SAFEARRAY* values = SafeArrayCreate(VT_R8, 2, bounds);
        SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, count);
        auto* tick = static_cast<double*>(ticks->pvData);
        // Spreads the ticks evenly from -3 to 3; with count 40, tick 0 is -3, tick 39 is 3, and
        // the step is 6/39, about 0.154.
        for (ULONG i = 0; i < count; ++i)
            tick[i] = -3.0 + 6.0 * i / (count - 1);
        // Dimension 1, fastest in memory, runs along the Y ticks.
        auto* value = static_cast<double*>(values->pvData);
        // ix picks the row along the X ticks and iy the column along the Y ticks, so value[ix *
        // count + iy] is the height at (tick[ix], tick[iy]).
        for (ULONG ix = 0; ix < count; ++ix)
            for (ULONG iy = 0; iy < count; ++iy)
                value[ix * count + iy] = Height(tick[ix], tick[iy]);
        hr = data->putref_Data(values);
        if (SUCCEEDED(hr))
            hr = data->putref_TicksX(ticks);
        if (SUCCEEDED(hr))
            hr = data->putref_TicksY(ticks);
        // Both arrays are destroyed whether or not the putref calls succeeded.
        SafeArrayDestroy(values);
        SafeArrayDestroy(ticks);
        // Each later step runs only while every earlier one succeeded, so hr keeps the first
        // failure.
        if (SUCCEEDED(hr))
            hr = PutText(data.get(), &ITrivistaDataObject::put_Name, "Hills");
        if (SUCCEEDED(hr))
            hr = PutText(data.get(), &ITrivistaDataObject::put_XLabel, "East");
        if (SUCCEEDED(hr))
            hr = PutText(data.get(), &ITrivistaDataObject::put_YLabel, "North");
        if (SUCCEEDED(hr))
            hr = PutText(data.get(), &ITrivistaDataObject::put_ZLabel, "Height");
        vell::ComPtr<IPersistFile> file;
        if (SUCCEEDED(hr))
            hr = data->QueryInterface(IID_IPersistFile, file.ReleaseAndGetVoidAddressOf());
        if (SUCCEEDED(hr)) {
            const std::u16string name = vell::Utf16FromUtf8(argv[1]);
            // Passing FALSE for IPersistFile's fRemember saves a copy without making this path the
            // object's current file.
            hr = file->Save(name.c_str(), FALSE);
        }
    }
    // The block above has already released both interface pointers, which must happen before the
    // unused servers are freed and COM is uninitialized.
    CoFreeUnusedLibraries();
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "trivista_viewer_sample: %s: not written (0x%08X)\n", argv[1], static_cast<unsigned>(hr));
        return 1;
    }
    return 0;
}

/*
 * Makes thumbnail bitmaps of data object files for shell image extraction. Load only records a
 * file name; GetLocation opens that file as structured storage, loads a data object from its data
 * stream and records the requested size and colour depth; Extract then creates a 32-bit bitmap and
 * paints the grid into it. MakeBitmap runs the same Extract for an object the caller already
 * holds, without owning it. Paint maps each pixel to a grid cell by scaling, and each value to a
 * colour step along a blue, cyan, green, yellow, red ramp.
 */
#include "Trivdata/DOThumbnail.h"

#include "Trivdata/CachedMatrix.h"
#include "Trivdata/DataFile.h"
#include "Trivdata/DataObjectTVX.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Steps per colour band in StepColor: each band moves one channel through 0..255.
constexpr int kBandWidth = 256;

// The scale step of a value; a step past the scale (kColorSteps) stands for "no colour".
int StepOf(double value, double minimum, double range)
{
    if (std::isnan(value))
        return DOThumbnail::kColorSteps;
    // A flat grid has nothing to spread: every cell takes the first step.
    if (range == 0.0)
        return 0;
    // Scales so that the minimum lands on step 0 and the maximum on kColorSteps - 1; with N steps,
    // a value halfway up the range gives floor((N - 1) / 2).
    const double step = std::floor((value - minimum) * ((DOThumbnail::kColorSteps - 1) / range));
    // This test is true for a negative step and for NaN: a value below the minimum clamps to the
    // first step, while a NaN product, as from an infinite value, becomes no colour.
    if (!(step >= 0.0))
        return step < 0.0 ? 0 : DOThumbnail::kColorSteps;
    // The check comes before the cast, so only steps that fit in an int are converted.
    return step >= DOThumbnail::kColorSteps ? DOThumbnail::kColorSteps : static_cast<int>(step);
}

} // namespace

DOThumbnail::DOThumbnail(vell::ServerModule& module) : m_module(module)
{
    // The module lock is held from construction to destruction.
    m_module.Lock();
}

DOThumbnail::~DOThumbnail()
{
    DropObject();
    m_module.Unlock();
}

void DOThumbnail::DropObject()
{
    // Only an object made by LoadFromStorage is released; one lent through MakeBitmap is just
    // forgotten.
    if (m_object && m_objectOwned)
        m_object->Release();
    m_object = nullptr;
    m_objectOwned = false;
}

HRESULT DOThumbnail::MakeBitmap(vell::ServerModule& module, DataObjectTVX& object, LONG width, LONG height,
                                DWORD colorDepth, HBITMAP* bitmap)
{
    // A temporary extractor with one reference, lent the caller's object; the pointer is cleared
    // before the last Release, so the extractor keeps nothing of the caller's.
    auto* extractor = new (std::nothrow) DOThumbnail(module);
    if (!extractor)
        return E_OUTOFMEMORY;
    extractor->AddRef();
    extractor->m_object = &object;
    extractor->m_width = width;
    extractor->m_height = height;
    extractor->m_colorDepth = colorDepth;
    const HRESULT hr = extractor->Extract(bitmap);
    extractor->m_object = nullptr;
    extractor->m_colorDepth = 0;
    extractor->Release();
    return hr;
}

COLORREF DOThumbnail::StepColor(int c)
{
    // Steps outside the scale, the no-colour step kColorSteps among them, are black.
    if (c < 0 || c >= kColorSteps)
        return RGB(0, 0, 0);
    // E.g. step 300 is band 1, 44 within: RGB(0, 255, 211), cyan moving towards green.
    const int band = c / kBandWidth;
    const int within = c % kBandWidth;
    switch (band) {
    case 0:
        return RGB(0, within, 255);
    case 1:
        return RGB(0, 255, 255 - within);
    case 2:
        return RGB(within, 255, 0);
    // Every band from 3 on is the yellow-to-red ramp.
    default:
        return RGB(255, 255 - within, 0);
    }
}

HRESULT DOThumbnail::Paint(CachedMatrix& grid, vell::PixelBuffer& pixels)
{
    const int width = pixels.Width();
    const int height = pixels.Height();
    if (!grid.Data() || pixels.IsEmpty())
        return E_UNEXPECTED;
    // The grid stays locked while LockedData is read, and is unlocked on every way out.
    HRESULT hr = grid.Lock();
    if (FAILED(hr))
        return hr;
    const ULONG nX = grid.CountX();
    const ULONG nY = grid.CountY();
    const double* values = grid.LockedData();
    if (!values || nX == 0 || nY == 0) {
        grid.Unlock();
        return E_UNEXPECTED;
    }
    double minimum = 0.0;
    double maximum = 0.0;
    // A grid without a single number has no range; its cells are all painted as "no value".
    const bool ranged = SUCCEEDED(grid.GetMin(minimum)) && SUCCEEDED(grid.GetMax(maximum));
    const double range = maximum - minimum;
    // Grid cells per pixel: with 10 cells on 4 pixels sx is 2.5, and pixels 0..3 take cells 0, 2,
    // 5 and 7; the min clamps against rounding past the last cell.
    const double sx = static_cast<double>(nX) / width;
    const double sy = static_cast<double>(nY) / height;

    for (int px = 0; px < width; ++px) {
        const auto ix = std::min<ULONG>(static_cast<ULONG>(std::floor(px * sx)), nX - 1);
        for (int py = 0; py < height; ++py) {
            const auto iy = std::min<ULONG>(static_cast<ULONG>(std::floor(py * sy)), nY - 1);
            // Values are stored X-major: the nY values of column ix are contiguous.
            const double v = values[static_cast<size_t>(ix) * nY + iy];
            const int step = ranged ? StepOf(v, minimum, range) : kColorSteps;
            // Rows are flipped: grid row 0 is painted into pixel row height - 1.
            pixels.At(px, height - 1 - py) = vell::ColorToPixel(StepColor(step));
        }
    }
    // The unlock's result is the answer, so a failing unlock fails the paint.
    return grid.Unlock();
}

HRESULT DOThumbnail::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    // IUnknown and IPersist answer through the IPersistFile base, so queries for them give one
    // pointer.
    if (riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IPersistFile)
        *ppvObject = static_cast<IPersistFile*>(this);
    else if (riid == IID_IExtractImage)
        *ppvObject = static_cast<IExtractImage*>(this);
    else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT DOThumbnail::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = CLSID_DOThumbnail;
    return S_OK;
}

HRESULT DOThumbnail::IsDirty()
{
    return S_FALSE;
}

HRESULT DOThumbnail::Load(LPCOLESTR pszFileName, DWORD)
{
    // Only records the name, the file being opened in GetLocation; a null name clears it and the
    // mode is ignored.
    if (pszFileName)
        m_fileName.emplace(pszFileName);
    else
        m_fileName.reset();
    return S_OK;
}

HRESULT DOThumbnail::Save(LPCOLESTR, BOOL)
{
    return E_NOTIMPL;
}

HRESULT DOThumbnail::SaveCompleted(LPCOLESTR)
{
    return E_NOTIMPL;
}

HRESULT DOThumbnail::GetCurFile(LPOLESTR* ppszFileName)
{
    return trivdata::CopyCurrentFileName(m_fileName, ppszFileName);
}

HRESULT DOThumbnail::GetLocation(LPOLESTR pszPathBuffer, DWORD cch, DWORD*, const SIZE* prgSize,
                                 DWORD dwRecClrDepth, DWORD*)
{
    // The buffer receives the name, cut to cch - 1 characters, even when the call then fails.
    if (pszPathBuffer && cch > 0) {
        // Always terminated: a caller reads the buffer as a string.
        const size_t length = m_fileName ? std::min<size_t>(m_fileName->size(), cch - 1) : 0;
        if (length > 0)
            std::memcpy(pszPathBuffer, m_fileName->data(), length * sizeof(OLECHAR));
        pszPathBuffer[length] = 0;
    }
    // The requested size is needed, since it becomes the bitmap's size.
    if (!prgSize)
        return E_POINTER;
    if (!m_fileName)
        return E_UNEXPECTED;

    vell::ComPtr<IStorage> storage;
    // Read-only, refusing writers while open; the storage is released on return, after
    // LoadFromStorage has read the stream.
    const HRESULT hr = StgOpenStorage(m_fileName->c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                      storage.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return LoadFromStorage(storage.get(), *prgSize, dwRecClrDepth);
}

HRESULT DOThumbnail::LoadFromStorage(IStorage* storage, const SIZE& size, DWORD colorDepth)
{
    if (!storage)
        return E_POINTER;
    vell::ComPtr<IStream> stream;
    // Only the data object is accepted, and made here directly, so that a file cannot make this
    // process create any other class.
    HRESULT hr = DataObjectTVX::OpenDataStream(storage, stream);
    if (FAILED(hr))
        return hr;
    auto* object = new (std::nothrow) DataObjectTVX(m_module);
    if (!object)
        return E_OUTOFMEMORY;
    // One reference before Load, so that a failed load destroys the object through Release.
    object->AddRef();
    hr = static_cast<IPersistStream*>(object)->Load(stream.get());
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    // The previous object is dropped only after a successful load, so a failure leaves the
    // extractor as it was.
    DropObject();
    m_object = object;
    m_objectOwned = true;
    m_width = size.cx;
    m_height = size.cy;
    m_colorDepth = colorDepth;
    return S_OK;
}

HRESULT DOThumbnail::Extract(HBITMAP* phBmpThumbnail)
{
    if (!phBmpThumbnail)
        return E_POINTER;
    *phBmpThumbnail = nullptr;
    if (!m_object)
        return E_UNEXPECTED;
    if (m_width <= 0 || m_height <= 0)
        return E_INVALIDARG;
    // The bitmap comes first, as the screen would make it: a size that no bitmap can have is refused
    // there, before a single pixel is painted.
    HBITMAP bitmap = nullptr;
    // An allocation failure while making the bitmap is returned as E_OUTOFMEMORY rather than
    // thrown out of the COM call.
    try {
        bitmap = CreateBitmap(m_width, m_height, 1, 32, nullptr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(bitmap);
    if (!data)
        return E_OUTOFMEMORY;
    const HRESULT hr = Paint(m_object->Grid(), data->pixels);
    // On failure the bitmap is deleted; on success it passes to the caller through
    // *phBmpThumbnail.
    if (FAILED(hr)) {
        DeleteObject(bitmap);
        return hr;
    }
    *phBmpThumbnail = bitmap;
    return S_OK;
}

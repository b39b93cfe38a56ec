/*
 * Holds a two-dimensional grid of doubles with an X and a Y tick vector, the axis labels and a
 * name, and serves them through the data-object, calculation, dispatch and persistence interfaces.
 * Setters check the shape first, store into m_grid or m_ticks, rescan the grid where values
 * changed, mark the object dirty and fire a change event on m_events. Loading reads a whole stream
 * before ReplaceContent swaps the arrays in, putting the old ones back on any failure. Saving
 * always runs Verify first. The storage, file and dispatch layers all end in the stream Load and
 * Save here. InitNew and Load(IStorage) refuse a second call until HandsOffStorage drops
 * m_storage.
 */
#include "Trivdata/DataObjectTVX.h"

#include "Trivdata/DOThumbnail.h"
#include "Trivdata/DataFile.h"
#include "platform/base/CLocaleText.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerModule.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/Storage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Shared by every data object of the process; wraps from 65535 to 0.
std::uint16_t g_defaultNameCounter = 0;

// Text for each kMsg code, shared by ReportInvalid and DispVerify; 0 or any unknown code gives the
// empty string.
const char* MessageText(UINT message)
{
    switch (message) {
    case DataObjectTVX::kMsgNoData:
        return "There is no data in Trivista Data Object.";
    case DataObjectTVX::kMsgNoTicksX:
        return "There are no Ticks defined for X Axis.";
    case DataObjectTVX::kMsgNoTicksY:
        return "There are no Ticks defined for Y Axis.";
    case DataObjectTVX::kMsgDataShape:
        return "Data must be entered as a two timensional array (2D Matrix) of double-precision values.";
    case DataObjectTVX::kMsgTicksShape:
        return "Data for Axis Ticks must be entered as a single dimensional array of double-precision "
               "floating-point values.";
    case DataObjectTVX::kMsgRanges:
        return "Ranges in Data and both Ticks must be the same";
    }
    return "";
}

// True only for a non-null array with exactly `dimensions` dimensions whose element type is VT_R8
// (double); a failed type query counts as the wrong shape.
bool HasShape(SAFEARRAY* array, UINT dimensions)
{
    VARTYPE vt = VT_EMPTY;
    return array && SafeArrayGetDim(array) == dimensions && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && vt == VT_R8;
}

// The defaults describe an empty range (upper one below lower), which ElementCount turns into
// zero.
struct Bounds {
    LONG lower = 0;
    LONG upper = -1;
};

// `dimension` is 1-based, as in the SAFEARRAY API; the results of the two bound queries are not
// checked.
Bounds BoundsOf(SAFEARRAY* array, UINT dimension)
{
    Bounds bounds;
    SafeArrayGetLBound(array, dimension, &bounds.lower);
    SafeArrayGetUBound(array, dimension, &bounds.upper);
    return bounds;
}

// Computed in 64 bits so that a span such as lower -2147483648, upper 2147483647 cannot overflow
// LONG. Bounds 0..4 give 5, 1..3 give 3, and upper below lower gives 0.
ULONG ElementCount(SAFEARRAY* array, UINT dimension)
{
    const Bounds bounds = BoundsOf(array, dimension);
    return bounds.upper < bounds.lower ? 0 : static_cast<ULONG>(LONGLONG{bounds.upper} - bounds.lower + 1);
}

// A BSTR copy of an optional string: null for an absent one.
BSTR ToBstr(const std::optional<std::u16string>& text)
{
    // A present but empty string yields a zero-length BSTR, which is not the same as the null
    // returned for an absent one.
    return text ? SysAllocStringLen(text->data(), static_cast<UINT>(text->size())) : nullptr;
}

// Read access to a SAFEARRAY's data for one scope.
class ArrayAccess {
public:
    // A null array is never accessed, and m_result then stays E_UNEXPECTED, so Result() reports a
    // failure for it.
    explicit ArrayAccess(SAFEARRAY* array) : m_array(array)
    {
        if (array)
            m_result = SafeArrayAccessData(array, &m_data);
    }
    // Unaccess is paired only with an access that succeeded, so a failed or skipped access is
    // never unbalanced.
    ~ArrayAccess()
    {
        if (m_array && SUCCEEDED(m_result))
            SafeArrayUnaccessData(m_array);
    }
    ArrayAccess(const ArrayAccess&) = delete;
    ArrayAccess& operator=(const ArrayAccess&) = delete;

    HRESULT Result() const { return m_result; }
    // The span's length is whatever the caller passes; nothing checks it against the array's
    // bounds, so the count must come from the same array.
    std::span<const double> Values(ULONGLONG count) const
    {
        return {static_cast<const double*>(m_data), static_cast<size_t>(count)};
    }

private:
    SAFEARRAY* m_array;
    void* m_data = nullptr;
    HRESULT m_result = E_UNEXPECTED;
};

// A zero-based vector of doubles. An empty input gives a valid array with no elements and skips
// the copy. Null means creation failed.
SAFEARRAY* MakeVector(const std::vector<double>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (!array || values.empty())
        return array;
    std::memcpy(array->pvData, values.data(), values.size() * sizeof(double));
    return array;
}

// A failed member's result, with the text it left in the thread's error information.
void ThrowIfFailed(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return;
    vell::ComPtr<IErrorInfo> info;
    vell::Bstr text;
    CString description;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info && SUCCEEDED(info->GetDescription(text.Receive())))
        description = text.ToString();
    throw vell::DispatchException{hr, description, DataObjectTVX::kProgId};
}

} // namespace

// Locking the module keeps the server loaded for as long as any data object exists; the
// destructor's Unlock balances it.
DataObjectTVX::DataObjectTVX(vell::ServerModule& module)
    : m_module(module),
      m_contours(m_grid, m_ticks, &module),
      m_events(static_cast<IConnectionPointContainer*>(this), DIID__ITrivistaDataObjectEvents)
{
    m_module.Lock();
}

// Drops the references the object took in put_DataSource and InitNew.
DataObjectTVX::~DataObjectTVX()
{
    if (m_dataSource)
        m_dataSource->Release();
    if (m_storage)
        m_storage->Release();
    m_module.Unlock();
}

// After this, the next object that is asked for a default name gets "Graph 1" again.
void DataObjectTVX::ResetDefaultNameCounter()
{
    g_defaultNameCounter = 0;
}

// IUnknown and IDispatch both resolve to the ITrivistaDataObject pointer, so every request for
// IUnknown yields the same address. IPersist resolves through IPersistStream.
HRESULT DataObjectTVX::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITrivistaDataObject)
        *ppvObject = static_cast<ITrivistaDataObject*>(this);
    else if (riid == IID_ITrivdataCalc)
        *ppvObject = static_cast<ITrivdataCalc*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppvObject = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_ISupportErrorInfo)
        *ppvObject = static_cast<ISupportErrorInfo*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStream)
        *ppvObject = static_cast<IPersistStream*>(this);
    else if (riid == IID_IPersistStorage)
        *ppvObject = static_cast<IPersistStorage*>(this);
    else if (riid == IID_IPersistFile)
        *ppvObject = static_cast<IPersistFile*>(this);
    else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// ---- ITrivistaDataObject ----

HRESULT DataObjectTVX::get_Data(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    // The caller receives its own copy of the grid and must destroy it.
    return SafeArrayCopy(m_grid.Data(), pVal);
}

// The event fires only after the rescan succeeds, so listeners read a grid that has been
// rescanned.
HRESULT DataObjectTVX::putref_Data(SAFEARRAY* newVal)
{
    // Everything that reads the grid takes it as doubles in two dimensions; anything else would be
    // read as such.
    if (!HasShape(newVal, 2))
        return E_INVALIDARG;
    HRESULT hr = m_grid.SetData(newVal);
    if (FAILED(hr))
        return hr;
    hr = Rescan();
    if (FAILED(hr))
        return hr;
    m_dirty = true;
    m_events.FireDispatch(DISPID_TRIVDATA_DATACHANGED);
    return S_OK;
}

HRESULT DataObjectTVX::get_TicksX(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    return SafeArrayCopy(m_ticks.TicksX(), pVal);
}

HRESULT DataObjectTVX::putref_TicksX(SAFEARRAY* newVal)
{
    return PutTicks(newVal, true);
}

HRESULT DataObjectTVX::get_TicksY(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    return SafeArrayCopy(m_ticks.TicksY(), pVal);
}

HRESULT DataObjectTVX::putref_TicksY(SAFEARRAY* newVal)
{
    return PutTicks(newVal, false);
}

HRESULT DataObjectTVX::PutTicks(SAFEARRAY* newVal, bool onXAxis)
{
    // Null leaves the axis without ticks; an array must be one-dimensional doubles, as the lookup
    // reads it so, and hold at least one tick: the first and last tick are read wherever the grid
    // is placed.
    if (newVal && !HasShape(newVal, 1))
        return E_INVALIDARG;
    // An empty but correctly shaped array is refused with a message in the thread's error
    // information, and the axis keeps its ticks.
    if (newVal && ElementCount(newVal, 1) == 0)
        return vell::ReportError(E_INVALIDARG, GUID_NULL, kProgId,
                                 onXAxis ? "The X axis ticks must hold at least one value."
                                         : "The Y axis ticks must hold at least one value.");
    const HRESULT hr = onXAxis ? m_ticks.SetTicksX(newVal) : m_ticks.SetTicksY(newVal);
    if (FAILED(hr))
        return hr;
    m_dirty = true;
    // The event's argument tells listeners which axis changed: 1 for X, 0 for Y.
    m_events.FireDispatch(DISPID_TRIVDATA_TICKSCHANGED, LONG{onXAxis ? 1 : 0});
    return S_OK;
}

// An absent string gives a null BSTR and S_OK. A present one whose copy could not be allocated
// gives E_OUTOFMEMORY.
HRESULT DataObjectTVX::GetString(const std::optional<std::u16string>& text, BSTR* pVal) const
{
    if (!pVal)
        return E_POINTER;
    *pVal = ToBstr(text);
    return text && !*pVal ? E_OUTOFMEMORY : S_OK;
}

// A null BSTR makes the string absent rather than empty. The length comes from SysStringLen, so
// embedded nulls are kept. Every call marks the object dirty and fires LABELSCHANGED, even when
// the value is unchanged and even for the name.
HRESULT DataObjectTVX::PutString(std::optional<std::u16string>& text, BSTR newVal)
{
    if (newVal)
        text.emplace(newVal, SysStringLen(newVal));
    else
        text.reset();
    m_dirty = true;
    m_events.FireDispatch(DISPID_TRIVDATA_LABELSCHANGED);
    return S_OK;
}

HRESULT DataObjectTVX::get_XLabel(BSTR* pVal)
{
    return GetString(m_xLabel, pVal);
}

HRESULT DataObjectTVX::put_XLabel(BSTR newVal)
{
    return PutString(m_xLabel, newVal);
}

HRESULT DataObjectTVX::get_YLabel(BSTR* pVal)
{
    return GetString(m_yLabel, pVal);
}

HRESULT DataObjectTVX::put_YLabel(BSTR newVal)
{
    return PutString(m_yLabel, newVal);
}

HRESULT DataObjectTVX::get_ZLabel(BSTR* pVal)
{
    return GetString(m_zLabel, pVal);
}

HRESULT DataObjectTVX::put_ZLabel(BSTR newVal)
{
    return PutString(m_zLabel, newVal);
}

// Checks run in a fixed order and the first problem found is the one reported. Dimension 1 of the
// grid runs along Y and dimension 2 along X. Each must start where its tick vector starts, be
// non-empty and end where its tick vector ends. Data spanning 0..9 along X with X ticks spanning
// 1..10 gives kMsgRanges. A problem is returned as kErrorBase plus its code.
HRESULT DataObjectTVX::Verify(UINT& message) const
{
    SAFEARRAY* data = m_grid.Data();
    SAFEARRAY* ticksX = m_ticks.TicksX();
    SAFEARRAY* ticksY = m_ticks.TicksY();
    message = 0;
    if (!data)
        message = kMsgNoData;
    else if (!ticksX)
        message = kMsgNoTicksX;
    else if (!ticksY)
        message = kMsgNoTicksY;
    else if (!HasShape(data, 2))
        message = kMsgDataShape;
    else if (!HasShape(ticksX, 1) || !HasShape(ticksY, 1))
        message = kMsgTicksShape;
    if (message != 0)
        return kErrorBase + static_cast<HRESULT>(message);

    const Bounds alongY = BoundsOf(data, 1);
    const Bounds alongX = BoundsOf(data, 2);
    const Bounds x = BoundsOf(ticksX, 1);
    const Bounds y = BoundsOf(ticksY, 1);
    if (alongX.lower != x.lower || alongY.lower != y.lower)
        message = kMsgRanges;
    else if (alongX.upper < alongX.lower || alongY.upper < alongY.lower)
        message = kMsgDataShape;
    else if (alongX.upper != x.upper || alongY.upper != y.upper)
        message = kMsgRanges;
    return message != 0 ? kErrorBase + static_cast<HRESULT>(message) : S_OK;
}

// Puts the code's text into the thread's error information and returns the same kErrorBase-based
// result that Verify returns.
HRESULT DataObjectTVX::ReportInvalid(UINT message) const
{
    return vell::ReportError(kErrorBase + static_cast<HRESULT>(message), GUID_NULL, kProgId, MessageText(message));
}

// Only a failure gets error information set; when Verify finds no problem, its S_OK passes
// through.
HRESULT DataObjectTVX::VerifyDataValidity()
{
    UINT message = 0;
    const HRESULT hr = Verify(message);
    return message != 0 ? ReportInvalid(message) : hr;
}

// An absent or empty name is replaced by one built from the shared counter, and it is stored, so
// later calls return the same name. The first unnamed object asked gets "Graph 1" and the next
// "Graph 2". Once the counter has reached 65535, the next name is "Graph 0".
HRESULT DataObjectTVX::get_Name(BSTR* pVal)
{
    if (!pVal)
        return E_POINTER;
    if (!m_name || m_name->empty()) {
        ++g_defaultNameCounter;
        const std::string name = "Graph " + std::to_string(g_defaultNameCounter);
        m_name.emplace(name.begin(), name.end());
    }
    return GetString(m_name, pVal);
}

HRESULT DataObjectTVX::put_Name(BSTR newVal)
{
    return PutString(m_name, newVal);
}

// Without a source the result is S_FALSE with a null pointer. Otherwise the caller gets a new
// IUnknown reference.
HRESULT DataObjectTVX::get_DataSource(IUnknown** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    if (!m_dataSource)
        return S_FALSE;
    return m_dataSource->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pVal));
}

// Null clears the source. Any other object must answer DIID_ITrivistaDataSource. The reference
// from that probe is released at once, and the caller's own pointer is kept instead.
HRESULT DataObjectTVX::put_DataSource(IUnknown* newVal)
{
    if (!newVal) {
        if (m_dataSource)
            m_dataSource->Release();
        m_dataSource = nullptr;
        return S_OK;
    }
    IUnknown* source = nullptr;
    const HRESULT hr = newVal->QueryInterface(DIID_ITrivistaDataSource, reinterpret_cast<void**>(&source));
    if (FAILED(hr))
        return hr;
    source->Release();
    // AddRef comes before the old source is released, so putting the same object again never lets
    // its count reach zero in between.
    newVal->AddRef();
    if (m_dataSource)
        m_dataSource->Release();
    m_dataSource = newVal;
    return S_OK;
}

HRESULT DataObjectTVX::get_DataCell(LONG x, LONG y, double* pVal)
{
    if (!pVal)
        return E_POINTER;
    SAFEARRAY* data = m_grid.Data();
    if (!data)
        return E_UNEXPECTED;
    // x is checked against the element count of dimension 1 and y against that of dimension 2.
    // Negative or too-large indices give E_INVALIDARG before the array is read.
    if (x < 0 || static_cast<ULONG>(x) >= ElementCount(data, 1) || y < 0 || static_cast<ULONG>(y) >= ElementCount(data, 2))
        return E_INVALIDARG;
    LONG indices[2] = {x, y};
    return SafeArrayGetElement(data, indices, pVal);
}

HRESULT DataObjectTVX::put_DataCell(LONG x, LONG y, double newVal)
{
    SAFEARRAY* data = m_grid.Data();
    if (!data)
        return E_UNEXPECTED;
    if (x < 0 || static_cast<ULONG>(x) >= ElementCount(data, 1) || y < 0 || static_cast<ULONG>(y) >= ElementCount(data, 2))
        return E_INVALIDARG;
    LONG indices[2] = {x, y};
    // The same index checks as get_DataCell guard the write.
    HRESULT hr = SafeArrayPutElement(data, indices, &newVal);
    if (FAILED(hr))
        return hr;
    // The cell is new content to save like any other change of the grid.
    m_dirty = true;
    // Dirty is set before the rescan, so a failed rescan still leaves the written cell counted as
    // unsaved. The event fires only after a successful rescan.
    hr = Rescan();
    if (FAILED(hr))
        return hr;
    m_events.FireDispatch(DISPID_TRIVDATA_DATACHANGED);
    return S_OK;
}

// ---- ITrivdataCalc ----

HRESULT DataObjectTVX::get_MinZVal(double* pVal)
{
    if (!pVal)
        return E_POINTER;
    // The value and result come from m_grid; this method does no rescan of its own.
    return m_grid.GetMin(*pVal);
}

HRESULT DataObjectTVX::get_MaxZVal(double* pVal)
{
    if (!pVal)
        return E_POINTER;
    return m_grid.GetMax(*pVal);
}

HRESULT DataObjectTVX::get_DataDirect(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_grid.Data();
    return S_OK;
}

HRESULT DataObjectTVX::get_TicksXDirect(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_ticks.TicksX();
    return S_OK;
}

HRESULT DataObjectTVX::get_TicksYDirect(SAFEARRAY** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_ticks.TicksY();
    return S_OK;
}

// Lock and Unlock are always paired once the lock succeeds. The rescan's failure takes precedence
// over the unlock's.
HRESULT DataObjectTVX::Rescan()
{
    if (!m_grid.Data())
        return E_UNEXPECTED;
    HRESULT hr = m_grid.Lock();
    if (FAILED(hr))
        return hr;
    hr = m_grid.Rescan();
    const HRESULT unlocked = m_grid.Unlock();
    return FAILED(hr) ? hr : unlocked;
}

HRESULT DataObjectTVX::FindSingleContourLine(double dVal, IContours** pContours)
{
    return m_contours.FindSingleContourLine(dVal, pContours);
}

HRESULT DataObjectTVX::FindSingleContourLineEx(double dZVal, double dXMin, double dYMin, double dXMax, double dYMax,
                                               IContours** pContours)
{
    return m_contours.FindSingleContourLineEx(dZVal, dXMin, dYMin, dXMax, dYMax, pContours);
}

HRESULT DataObjectTVX::get_DataFromTicks(double dXVal, double dYVal, double* pVal)
{
    if (!pVal)
        return E_POINTER;
    if (!m_grid.Data() || !m_ticks.TicksX() || !m_ticks.TicksY())
        return E_UNEXPECTED;
    TickIndex index{};
    // Lookup's index is checked against the grid's counts before the grid is read. Any failure
    // leaves *pVal at 0.
    HRESULT hr = m_ticks.Lookup(dXVal, dYVal, false, index);
    if (SUCCEEDED(hr) && (index.ix < 0 || index.iy < 0 || static_cast<ULONG>(index.ix) >= m_grid.CountX()
                          || static_cast<ULONG>(index.iy) >= m_grid.CountY()))
        hr = E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = m_grid.Lock();
    if (FAILED(hr)) {
        *pVal = 0.0;
        return hr;
    }
    *pVal = m_grid.LockedData()[static_cast<size_t>(index.ix) * m_grid.CountY() + static_cast<size_t>(index.iy)];
    return m_grid.Unlock();
}

HRESULT DataObjectTVX::FindMultiContourLines(LONG nCount, double** pZVals, IMultiContours** pContours)
{
    return m_contours.FindMultiContourLines(nCount, pZVals, pContours);
}

HRESULT DataObjectTVX::GetTickIndex(double dXVal, double dYVal, LONG* pX, LONG* pY)
{
    if (!pX || !pY)
        return E_POINTER;
    if (!m_ticks.TicksX() || !m_ticks.TicksY())
        return E_UNEXPECTED;
    TickIndex index{};
    const HRESULT hr = m_ticks.Lookup(dXVal, dYVal, false, index);
    // A failed lookup reports the index as (0, 0) together with the lookup's own result.
    if (FAILED(hr))
        index = TickIndex{0, 0};
    *pX = index.ix;
    *pY = index.iy;
    return hr;
}

HRESULT DataObjectTVX::ExtractThumbnail(LONG cx, LONG cy, HBITMAP* pbmpThumb)
{
    // The size is checked before the pointer, so a bad size gives E_INVALIDARG even when pbmpThumb
    // is null. The picture is always made at DOThumbnail's internal 32-bit depth.
    if (cx <= 0 || cy <= 0)
        return E_INVALIDARG;
    if (!pbmpThumb)
        return E_POINTER;
    *pbmpThumb = nullptr;
    return DOThumbnail::MakeBitmap(m_module, *this, cx, cy, DOThumbnail::kInternalColorDepth, pbmpThumb);
}

// ---- connection point and error info ----

HRESULT DataObjectTVX::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    // Enumeration is not supported; the out-pointer is still cleared. Connections are found only
    // through FindConnectionPoint.
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT DataObjectTVX::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    // m_events is the only connection point searched.
    return vell::FindConnectionPointIn({&m_events}, riid, ppCP);
}

HRESULT DataObjectTVX::InterfaceSupportsErrorInfo(REFIID riid)
{
    // Only ITrivistaDataObject reports error information; every other interface gets S_FALSE.
    return riid == IID_ITrivistaDataObject ? S_OK : S_FALSE;
}

// ---- persistence ----

HRESULT DataObjectTVX::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = CLSID_DataObjectTVX;
    return S_OK;
}

HRESULT DataObjectTVX::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT DataObjectTVX::Load(IStream* pStm)
{
    if (!pStm)
        return E_POINTER;
    // The stream is read whole, and checked, before anything the object holds is touched: a load
    // that fails leaves the object's grid, ticks and strings as they were.
    DataStreamContent content;
    HRESULT hr = ReadDataStream(pStm, content);
    if (FAILED(hr))
        return hr;
    // A stream that declares no rows or no columns is refused as wrongly shaped, with text in the
    // thread's error information.
    if (content.nX == 0 || content.nY == 0)
        return ReportInvalid(kMsgDataShape);

    // SAFEARRAYBOUND lists the element count first, then the lower bound. Dimension 1 holds nY
    // elements and dimension 2 nX, both starting at 0, matching how Verify reads the grid. The
    // stream's values are copied in their stored order.
    SAFEARRAYBOUND bounds[2] = {{content.nY, 0}, {content.nX, 0}};
    SAFEARRAY* values = SafeArrayCreate(VT_R8, 2, bounds);
    if (!values)
        return E_FAIL;
    if (!content.values.empty())
        std::memcpy(values->pvData, content.values.data(), content.values.size() * sizeof(double));
    SAFEARRAY* ticksX = MakeVector(content.ticksX);
    SAFEARRAY* ticksY = MakeVector(content.ticksY);
    hr = ticksX && ticksY ? S_OK : E_FAIL;
    if (SUCCEEDED(hr))
        hr = ReplaceContent(values, ticksX, ticksY);
    // The local arrays are destroyed here on every path, whether or not ReplaceContent succeeded.
    SafeArrayDestroy(values);
    SafeArrayDestroy(ticksX);
    SafeArrayDestroy(ticksY);
    if (FAILED(hr))
        return hr;
    // Every string comes from the stream: what the object held before is not part of the file.
    m_strings = std::move(content.strings);
    m_dirty = false;
    return S_OK;
}

HRESULT DataObjectTVX::ReplaceContent(SAFEARRAY* values, SAFEARRAY* ticksX, SAFEARRAY* ticksY)
{
    // Copies of what is held now, put back when any step of the replacement fails.
    SAFEARRAY* oldValues = nullptr;
    SAFEARRAY* oldTicksX = nullptr;
    SAFEARRAY* oldTicksY = nullptr;
    // The copies are taken first. If any copy fails, nothing held is touched and the failure is
    // returned.
    HRESULT hr = SafeArrayCopy(m_grid.Data(), &oldValues);
    if (SUCCEEDED(hr))
        hr = SafeArrayCopy(m_ticks.TicksX(), &oldTicksX);
    if (SUCCEEDED(hr))
        hr = SafeArrayCopy(m_ticks.TicksY(), &oldTicksY);
    if (SUCCEEDED(hr))
        hr = m_grid.SetData(values);
    if (SUCCEEDED(hr))
        hr = m_ticks.SetTicksX(ticksX);
    if (SUCCEEDED(hr))
        hr = m_ticks.SetTicksY(ticksY);
    if (SUCCEEDED(hr))
        hr = VerifyDataValidity();
    if (SUCCEEDED(hr))
        hr = Rescan();
    if (FAILED(hr)) {
        // The error information of the failed step is the caller's; restoring must not replace it.
        vell::ComPtr<IErrorInfo> info;
        // GetErrorInfo takes the failed step's error object off the thread. It is put back after
        // the restoring calls, or the thread's error information is cleared when there was none.
        const bool hasInfo = GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK;
        // With no grid held before, the grid is cleared rather than set, and no rescan is run for
        // it.
        if (oldValues)
            m_grid.SetData(oldValues);
        else
            m_grid.Clear();
        m_ticks.SetTicksX(oldTicksX);
        m_ticks.SetTicksY(oldTicksY);
        if (oldValues)
            Rescan();
        SetErrorInfo(0, hasInfo ? info.get() : nullptr);
    }
    SafeArrayDestroy(oldValues);
    SafeArrayDestroy(oldTicksX);
    SafeArrayDestroy(oldTicksY);
    return hr;
}

HRESULT DataObjectTVX::Save(IStream* pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    // Checked before anything is written, so a stream receives either a whole valid object or
    // nothing from it.
    HRESULT hr = VerifyDataValidity();
    if (FAILED(hr))
        return hr;
    SAFEARRAY* data = m_grid.Data();
    // As in Load, dimension 1 counts Y and dimension 2 counts X.
    const ULONG nY = ElementCount(data, 1);
    const ULONG nX = ElementCount(data, 2);
    {
        const ArrayAccess values(data);
        const ArrayAccess ticksX(m_ticks.TicksX());
        const ArrayAccess ticksY(m_ticks.TicksY());
        // The first failed access is the one reported. The accesses end with this block, before
        // the dirty flag is touched.
        hr = FAILED(values.Result()) ? values.Result() : FAILED(ticksX.Result()) ? ticksX.Result() : ticksY.Result();
        if (FAILED(hr))
            return hr;
        // The value count is formed in 64 bits, so nX*nY cannot wrap.
        hr = WriteDataStream(pStm, nX, nY, values.Values(ULONGLONG{nX} * nY), ticksX.Values(nX), ticksY.Values(nY),
                             m_strings);
    }
    if (FAILED(hr))
        return hr;
    // With fClearDirty FALSE the object still counts as unsaved afterwards.
    if (fClearDirty)
        m_dirty = false;
    return S_OK;
}

HRESULT DataObjectTVX::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    SAFEARRAY* data = m_grid.Data();
    // Without a grid the size is that of an empty grid plus the strings.
    const ULONG nY = data ? ElementCount(data, 1) : 0;
    const ULONG nX = data ? ElementCount(data, 2) : 0;
    // In 64 bits, so that a large grid reports its true size rather than a wrapped one.
    pcbSize->QuadPart = DataStreamSize(nX, nY, m_strings) + 1;
    return S_OK;
}

HRESULT DataObjectTVX::InitNew(IStorage* pStg)
{
    if (m_storage)
        return CO_E_ALREADYINITIALIZED;
    if (!pStg)
        return E_POINTER;
    // The reference is kept for Save with fSameAsLoad and released by HandsOffStorage or the
    // destructor; a new object counts as unsaved.
    pStg->AddRef();
    m_storage = pStg;
    m_dirty = true;
    return S_OK;
}

HRESULT DataObjectTVX::Load(IStorage* pStg)
{
    if (m_storage)
        return CO_E_ALREADYINITIALIZED;
    if (!pStg)
        return E_POINTER;
    vell::ComPtr<IStream> stream;
    // On success the stream is left just after the class id, where the stream Load expects its
    // content to begin.
    HRESULT hr = OpenDataStream(pStg, stream);
    if (FAILED(hr))
        return hr;
    hr = Load(stream.get());
    if (FAILED(hr))
        return hr;
    m_dirty = false;
    return S_OK;
}

HRESULT DataObjectTVX::OpenDataStream(IStorage* storage, vell::ComPtr<IStream>& stream)
{
    HRESULT hr = storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    CLSID clsid{};
    // OleSaveToStream in SaveStorageStream writes the class id ahead of the object's own data, and
    // this read consumes it. Any other class gives STG_E_INVALIDHEADER.
    hr = ReadClassStm(stream.get(), &clsid);
    if (FAILED(hr))
        return hr;
    return clsid == CLSID_DataObjectTVX ? S_OK : STG_E_INVALIDHEADER;
}

HRESULT DataObjectTVX::SaveStorageStream(IStorage* target)
{
    vell::ComPtr<IStream> stream;
    // STGM_CREATE replaces a stream of the same name that the storage already holds.
    const HRESULT hr = target->CreateStream(kStreamName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                            stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return OleSaveToStream(static_cast<IPersistStream*>(this), stream.get());
}

HRESULT DataObjectTVX::WriteSummary(IStorage* target)
{
    vell::ComPtr<IPropertySetStorage> sets;
    HRESULT hr = target->QueryInterface(IID_IPropertySetStorage, sets.ReleaseAndGetVoidAddressOf());
    if (FAILED(hr))
        return hr;
    vell::ComPtr<IPropertyStorage> summary;
    hr = sets.get()->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_DEFAULT,
                              STGM_SHARE_EXCLUSIVE | STGM_READWRITE, summary.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;

    // Both start as NaN, and the results of GetMin and GetMax are not checked.
    double minimum = std::numeric_limits<double>::quiet_NaN();
    double maximum = minimum;
    m_grid.GetMin(minimum);
    m_grid.GetMax(maximum);
    SAFEARRAY* data = m_grid.Data();
    char comments[128];
    // Formatted in the C locale, so the decimal point is always '.'. A 20-by-10 grid ranging from
    // 0 to 1.5 gives "Size: 20x10, Range: 0.000000 to 1.500000". The text is cut to fit 128 bytes.
    vell::SnprintfInCLocale(comments, sizeof comments, "Size: %lux%lu, Range: %lf to %lf",
                  static_cast<unsigned long>(ElementCount(data, 2)), static_cast<unsigned long>(ElementCount(data, 1)),
                  minimum, maximum);

    PROPSPEC specs[2]{};
    specs[0].ulKind = PRSPEC_PROPID;
    specs[0].propid = PIDSI_TITLE;
    specs[1].ulKind = PRSPEC_PROPID;
    specs[1].propid = PIDSI_COMMENTS;
    PROPVARIANT values[2];
    PropVariantInit(&values[0]);
    PropVariantInit(&values[1]);
    values[0].vt = VT_BSTR;
    // The title is the stored name as it is: an absent name gives a null BSTR and no default name
    // is made here.
    values[0].bstrVal = ToBstr(m_name);
    values[1].vt = VT_BSTR;
    values[1].bstrVal = vell::BstrFromString(comments);
    hr = summary.get()->WriteMultiple(2, specs, values, 2);
    // Clearing frees the two BSTRs whether or not the write succeeded.
    PropVariantClear(&values[0]);
    PropVariantClear(&values[1]);
    return hr;
}

HRESULT DataObjectTVX::Save(IStorage* pStgSave, BOOL fSameAsLoad)
{
    if (fSameAsLoad && !m_storage)
        return E_UNEXPECTED;
    // fSameAsLoad uses the storage kept by InitNew; otherwise the caller's storage is written.
    IStorage* target = fSameAsLoad ? m_storage : pStgSave;
    if (!target)
        return E_POINTER;
    // Checked before the stream is created, so that an invalid object leaves an older stream alone.
    HRESULT hr = VerifyDataValidity();
    if (FAILED(hr))
        return hr;
    hr = SaveStorageStream(target);
    if (FAILED(hr))
        return hr;
    // Dirty is cleared once the stream is written, so a failure of the summary is returned while
    // the object already counts as saved.
    m_dirty = false;
    // The summary belongs with the stream it describes.
    return WriteSummary(target);
}

HRESULT DataObjectTVX::SaveCompleted(IStorage*)
{
    return E_NOTIMPL;
}

HRESULT DataObjectTVX::HandsOffStorage()
{
    // Afterwards InitNew and Load(IStorage) are accepted again.
    if (m_storage)
        m_storage->Release();
    m_storage = nullptr;
    return S_OK;
}

namespace {

// The description a failed load left for its caller, taken from the thread: empty when none.
CString TakeErrorDescription()
{
    vell::ComPtr<IErrorInfo> info;
    vell::Bstr text;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info || FAILED(info->GetDescription(text.Receive())))
        return {};
    return text.ToString();
}

} // namespace

HRESULT DataObjectTVX::ReportUnreadFile(LPCOLESTR fileName, HRESULT hr, const vell::OutsideFileError& refusal) const
{
    // What the data itself was found to lack, said after the file and the cause.
    const CString detail = TakeErrorDescription();
    CString text;
    // A refusal met while opening the file has its own message and takes precedence over the
    // result.
    if (refusal.m_cause != CFileException::none) {
        text = refusal.GetErrorMessage();
    } else {
        const std::string path = vell::Utf8FromUtf16(fileName ? std::u16string_view(fileName) : std::u16string_view());
        // A class-id mismatch from OpenDataStream (STG_E_INVALIDHEADER), for example, is reported
        // as "is not a Trivista data file", with no detail appended. Without a detail, any other
        // failure reads as damage.
        const bool foreign = hr == STG_E_FILEALREADYEXISTS || hr == STG_E_FILENOTFOUND || hr == STG_E_INVALIDHEADER;
        const char* cause = foreign                      ? "is not a Trivista data file"
                            : hr == STG_E_ACCESSDENIED   ? "may not be written"
                            : detail.IsEmpty()           ? "is damaged"
                                                         : "holds data that cannot be shown";
        text = vell::OutsideFileText(path.c_str(), cause);
        if (!detail.IsEmpty() && !foreign)
            text += " " + detail;
    }
    return vell::ReportError(hr, GUID_NULL, kProgId, text);
}

HRESULT DataObjectTVX::Load(LPCOLESTR pszFileName, DWORD dwMode)
{
    // Only what this load leaves there may be taken for its cause.
    SetErrorInfo(0, nullptr);
    vell::ComPtr<IStorage> storage;
    vell::OutsideFileError refusal;
    // The refusal is filled in only when the file itself could not be opened as a storage.
    HRESULT hr = vell::StgOpenStorageFile(pszFileName, dwMode, storage.ReleaseAndGetAddressOf(), refusal);
    if (SUCCEEDED(hr))
        hr = Load(storage.get());
    // Every reader of the file, the viewer and the control's Load Data among them, shows this text.
    if (FAILED(hr))
        return ReportUnreadFile(pszFileName, hr, refusal);
    m_dirty = false;
    return S_OK;
}

HRESULT DataObjectTVX::Save(LPCOLESTR pszFileName, BOOL fRemember)
{
    // Only what this save leaves there may be taken for its cause.
    SetErrorInfo(0, nullptr);
    // A null name means the remembered one. Asking to save under it without remembering is
    // refused.
    if (!pszFileName && !fRemember)
        return STG_E_INVALIDPARAMETER;
    if (!pszFileName && (!m_fileName || m_fileName->empty()))
        return STG_E_NOTCURRENT;
    const std::u16string file = pszFileName ? std::u16string(pszFileName) : *m_fileName;

    // Turned away before any file is made, so that nothing is written for an object that cannot be saved.
    HRESULT hr = VerifyDataValidity();
    if (FAILED(hr))
        return hr;
    CString why;
    // WriteDataFile calls Save(IStorage) with fSameAsLoad FALSE, which verifies again and writes
    // the stream and the summary.
    hr = trivdata::WriteDataFile(file, static_cast<IPersistStorage*>(this), &why);
    if (FAILED(hr))
        return why.IsEmpty() ? hr : vell::ReportError(hr, GUID_NULL, kProgId, why);
    // The object takes the new name only once its data is there.
    if (pszFileName && fRemember)
        m_fileName.emplace(pszFileName);
    return hr;
}

HRESULT DataObjectTVX::SaveCompleted(LPCOLESTR)
{
    return E_NOTIMPL;
}

HRESULT DataObjectTVX::GetCurFile(LPOLESTR* ppszFileName)
{
    return trivdata::CopyCurrentFileName(m_fileName, ppszFileName);
}

// ---- dispatch ----

const vell::DispatchTable& DataObjectTVX::GetDispatchTable()
{
    constexpr VARTYPE kArray = VT_ARRAY | VT_R8;
    using T = DataObjectTVX;
    // Built once, on the first call, and shared by every object. The three array properties are
    // typed as arrays of doubles.
    static const vell::DispatchTable table{
        vell::DispProperty<T, &T::DispGetData, &T::DispPutData>("Data", DISPID_TRIVDATA_DATA, kArray),
        vell::DispProperty<T, &T::DispGetTicksX, &T::DispPutTicksX>("TicksX", DISPID_TRIVDATA_TICKSX, kArray),
        vell::DispProperty<T, &T::DispGetTicksY, &T::DispPutTicksY>("TicksY", DISPID_TRIVDATA_TICKSY, kArray),
        vell::DispProperty<T, &T::DispGetXLabel, &T::DispPutXLabel>("XLabel", DISPID_TRIVDATA_XLABEL),
        vell::DispProperty<T, &T::DispGetYLabel, &T::DispPutYLabel>("YLabel", DISPID_TRIVDATA_YLABEL),
        vell::DispProperty<T, &T::DispGetZLabel, &T::DispPutZLabel>("ZLabel", DISPID_TRIVDATA_ZLABEL),
        vell::DispMethod<T, &T::DispVerify>("VerifyDataValidity", DISPID_TRIVDATA_VERIFY),
        vell::DispProperty<T, &T::DispGetName, &T::DispPutName>("Name", DISPID_TRIVDATA_NAME),
        vell::DispProperty<T, &T::DispGetDataSource, &T::DispPutDataSource>("DataSource", DISPID_TRIVDATA_DATASOURCE),
        vell::DispProperty<T, &T::DispGetDataCell, &T::DispPutDataCell>("DataCell", DISPID_TRIVDATA_DATACELL),
    };
    return table;
}

SAFEARRAY* DataObjectTVX::DispGetData()
{
    // Unlike get_Data, this returns the held array itself, not a copy.
    return m_grid.Data();
}

void DataObjectTVX::DispPutData(SAFEARRAY* value)
{
    ThrowIfFailed(putref_Data(value));
}

SAFEARRAY* DataObjectTVX::DispGetTicksX()
{
    return m_ticks.TicksX();
}

void DataObjectTVX::DispPutTicksX(SAFEARRAY* value)
{
    ThrowIfFailed(putref_TicksX(value));
}

SAFEARRAY* DataObjectTVX::DispGetTicksY()
{
    return m_ticks.TicksY();
}

void DataObjectTVX::DispPutTicksY(SAFEARRAY* value)
{
    ThrowIfFailed(putref_TicksY(value));
}

BSTR DataObjectTVX::DispGetXLabel()
{
    return ToBstr(m_xLabel);
}

void DataObjectTVX::DispPutXLabel(BSTR value)
{
    ThrowIfFailed(put_XLabel(value));
}

BSTR DataObjectTVX::DispGetYLabel()
{
    return ToBstr(m_yLabel);
}

void DataObjectTVX::DispPutYLabel(BSTR value)
{
    ThrowIfFailed(put_YLabel(value));
}

BSTR DataObjectTVX::DispGetZLabel()
{
    return ToBstr(m_zLabel);
}

void DataObjectTVX::DispPutZLabel(BSTR value)
{
    ThrowIfFailed(put_ZLabel(value));
}

void DataObjectTVX::DispVerify()
{
    UINT message = 0;
    const HRESULT hr = Verify(message);
    if (message == 0)
        return;
    // The thread's error information and the exception carry the same text and result. Without a
    // problem the call returns normally.
    ReportInvalid(message);
    throw vell::DispatchException{hr, MessageText(message), kProgId};
}

BSTR DataObjectTVX::DispGetName()
{
    BSTR name = nullptr;
    // May create and store a default name, as get_Name does.
    ThrowIfFailed(get_Name(&name));
    return name;
}

void DataObjectTVX::DispPutName(BSTR value)
{
    ThrowIfFailed(put_Name(value));
}

IUnknown* DataObjectTVX::DispGetDataSource()
{
    IUnknown* source = nullptr;
    ThrowIfFailed(get_DataSource(&source));
    return source;
}

void DataObjectTVX::DispPutDataSource(IUnknown* value)
{
    ThrowIfFailed(put_DataSource(value));
}

double DataObjectTVX::DispGetDataCell(LONG x, LONG y)
{
    double value = 0.0;
    // A failed read throws instead of returning the 0 it was set to.
    ThrowIfFailed(get_DataCell(x, y, &value));
    return value;
}

void DataObjectTVX::DispPutDataCell(LONG x, LONG y, double value)
{
    ThrowIfFailed(put_DataCell(x, y, value));
}

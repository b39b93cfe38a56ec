/*
 * Implements SAFEARRAY storage and the COleSafeArray wrapper over it. Each array is two heap
 * blocks: one holds a hidden element-type header followed by the descriptor and its bounds, and
 * the other holds the zeroed cells. Allocate builds both blocks, and FreeArray releases the cell
 * contents and then both blocks. Bounds are stored last dimension first, while callers index
 * dimension 1 first, and dimension 1 varies fastest in memory. An atomically changed lock count
 * holds off Destroy and Redim, and element calls copy BSTR, VARIANT and interface cells rather
 * than share them.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/VarType_p.h"
#include "platform/com/Variant.h"
#include "platform/com/OleSafeArray.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

namespace {

// The element type lives in a hidden header just before the descriptor, where plug-ins never look;
// its size keeps the descriptor aligned for its pointer member.
struct HiddenHeader {
    // SafeArrayGetVartype, FreeCells and the copy paths read this back to decide how cells are
    // copied and freed.
    VARTYPE vt;
};
constexpr std::size_t kHeaderSize = alignof(std::max_align_t);
static_assert(sizeof(HiddenHeader) <= kHeaderSize);

// This is the ceiling of the lock count; StepLockCount refuses to step past it.
constexpr ULONG kMaxLocks = 0xFFFF;
// Cell counts and byte totals are both capped at the largest ULONG.
constexpr std::uint64_t kMaxCount = std::numeric_limits<ULONG>::max();

// This is only valid for descriptors made by Allocate, since it assumes the header block sits
// directly in front.
unsigned char* BlockOf(SAFEARRAY* psa)
{
    return reinterpret_cast<unsigned char*>(psa) - kHeaderSize;
}

HiddenHeader& HeaderOf(SAFEARRAY* psa)
{
    return *reinterpret_cast<HiddenHeader*>(BlockOf(psa));
}

// The bounds are reached through a pointer: the declared one-entry array only stands for cDims.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa)
{
    return psa->rgsabound;
}

std::size_t DescriptorSize(UINT cDims)
{
    // The size is at least a full SAFEARRAY even for one dimension; for three dimensions it is the
    // offset of rgsabound plus three bound records.
    return std::max(sizeof(SAFEARRAY), offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND));
}

// Only BSTR, interface and VARIANT types get a content flag; every type gets FADF_HAVEVARTYPE,
// since the type is kept in the hidden header.
USHORT FeaturesFor(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

std::size_t ElementSizeFor(VARTYPE vt)
{
    if (vt == VT_VARIANT)
        return sizeof(VARIANT);
    // Allocate treats a zero result as a type it cannot hold.
    return vell::detail::ScalarSize(vt);
}

bool FitsInLong(const SAFEARRAYBOUND& bound)
{
    // The last index must fit in LONG: a lower bound of 2147483000 with 1000 elements ends at
    // 2147483999 and is refused, while zero elements always pass.
    return bound.cElements == 0
        || std::int64_t{bound.lLbound} + bound.cElements - 1 <= std::numeric_limits<LONG>::max();
}

// Counts above 32 bits are refused here, before anything is allocated.
bool CountCells(const SAFEARRAYBOUND* bounds, UINT cDims, std::size_t elementSize, std::uint64_t& cells)
{
    cells = 1;
    for (UINT d = 0; d < cDims; ++d) {
        if (!FitsInLong(bounds[d]))
            return false;
        // An empty dimension makes the product 0, which is allowed and leads to no data block.
        cells *= bounds[d].cElements;
        // This is checked after each multiply, so the 64-bit product never overflows; 70000 by
        // 70000 cells is 4.9 billion and fails here.
        if (cells > kMaxCount)
            return false;
    }
    return cells * elementSize <= kMaxCount;
}

std::uint64_t CellCount(SAFEARRAY* psa)
{
    std::uint64_t cells = 1;
    for (UINT d = 0; d < psa->cDims; ++d)
        cells *= Bounds(psa)[d].cElements;
    return cells;
}

unsigned char* CellAt(SAFEARRAY* psa, std::uint64_t cell)
{
    return static_cast<unsigned char*>(psa->pvData) + cell * psa->cbElements;
}

// rgIndices lists dimension 1 first, which the descriptor stores last.
bool CellOfIndices(SAFEARRAY* psa, const LONG* rgIndices, std::uint64_t& cell)
{
    // Dimension 1 has stride 1. With dimension 1 holding 3 elements from 0 and dimension 2 holding
    // 4 from 1, indices {2, 3} give 2 + (3 - 1) * 3 = cell 8.
    cell = 0;
    std::uint64_t stride = 1;
    for (UINT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - 1 - d];
        const std::int64_t offset = std::int64_t{rgIndices[d]} - bound.lLbound;
        // Any index outside its dimension fails the whole lookup.
        if (offset < 0 || offset >= std::int64_t{bound.cElements})
            return false;
        cell += static_cast<std::uint64_t>(offset) * stride;
        stride *= bound.cElements;
    }
    return true;
}

// Releases whatever the cells in [first, end) own, while plain scalar cells need nothing; Redim
// uses the range to drop only the cells a shrink cuts off.
void FreeCells(SAFEARRAY* psa, std::uint64_t first, std::uint64_t end)
{
    const VARTYPE vt = HeaderOf(psa).vt;
    for (std::uint64_t cell = first; cell < end; ++cell) {
        void* const slot = CellAt(psa, cell);
        if (vt == VT_BSTR)
            SysFreeString(*static_cast<BSTR*>(slot));
        else if (vt == VT_VARIANT)
            VariantClear(static_cast<VARIANT*>(slot));
        else if (vell::detail::IsInterfaceType(vt))
            vell::detail::ReleaseInterface(vell::detail::InterfaceIn(vt, slot));
    }
}

// A descriptor and zeroed data for `bounds` given in descriptor order (last dimension first).
SAFEARRAY* Allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds)
{
    const std::size_t elementSize = ElementSizeFor(vt);
    // The descriptor keeps cDims in a USHORT, hence the upper limit.
    if (elementSize == 0 || cDims == 0 || cDims > std::numeric_limits<USHORT>::max())
        return nullptr;
    std::uint64_t cells = 0;
    if (!CountCells(bounds, cDims, elementSize, cells))
        return nullptr;

    void* data = nullptr;
    // An array with no cells keeps pvData null; every later copy is guarded by a nonzero count, so
    // that null is never read.
    if (cells > 0) {
        data = std::calloc(cells, elementSize);
        if (!data)
            return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::calloc(1, kHeaderSize + DescriptorSize(cDims)));
    if (!block) {
        // The data block is freed so that a failed descriptor allocation leaks nothing.
        std::free(data);
        return nullptr;
    }
    new (block) HiddenHeader{vt};
    auto* psa = new (block + kHeaderSize) SAFEARRAY{};
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FeaturesFor(vt);
    psa->cbElements = static_cast<ULONG>(elementSize);
    psa->pvData = data;
    std::memcpy(Bounds(psa), bounds, cDims * sizeof(SAFEARRAYBOUND));
    return psa;
}

HRESULT CopyCells(SAFEARRAY* from, SAFEARRAY* to)
{
    // Both arrays share type and bounds, because SafeArrayCopy allocates the target from the
    // source's.
    const VARTYPE vt = HeaderOf(from).vt;
    const std::uint64_t cells = CellCount(from);
    // Plain scalar cells are copied in one block; the other types need per-cell copies that own
    // their contents.
    if (vt != VT_BSTR && vt != VT_VARIANT && !vell::detail::IsInterfaceType(vt)) {
        if (cells > 0)
            std::memcpy(to->pvData, from->pvData, cells * from->cbElements);
        return S_OK;
    }
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
        void* const source = CellAt(from, cell);
        void* const target = CellAt(to, cell);
        if (vt == VT_VARIANT) {
            const HRESULT hr = VariantCopy(static_cast<VARIANT*>(target), static_cast<VARIANT*>(source));
            if (FAILED(hr))
                return hr;
            continue;
        }
        if (vt == VT_BSTR) {
            BSTR const text = *static_cast<BSTR*>(source);
            BSTR const copy = vell::CopyBstr(text);
            // A null BSTR copies to null without error; only a failed copy of a real string fails.
            if (text && !copy)
                return E_OUTOFMEMORY;
            *static_cast<BSTR*>(target) = copy;
            continue;
        }
        // Interface cells are copied as pointers and each gains a reference, so both arrays can
        // release theirs.
        std::memcpy(target, source, from->cbElements);
        vell::detail::AddRefInterface(vell::detail::InterfaceIn(vt, target));
    }
    return S_OK;
}

void FreeArray(SAFEARRAY* psa)
{
    // Cell contents are released before the data block, and the descriptor block is freed from its
    // true start, the header.
    FreeCells(psa, 0, CellCount(psa));
    std::free(psa->pvData);
    std::free(BlockOf(psa));
}

// Counts a lock in or out without a lock of its own, as several threads may lock one array: a count
// at its bound (kMaxLocks in, 0 out) stays and answers E_UNEXPECTED.
HRESULT StepLockCount(SAFEARRAY* psa, bool in)
{
    if (!psa)
        return E_INVALIDARG;
    std::atomic_ref<ULONG> locks(psa->cLocks);
    ULONG current = locks.load();
    do {
        // A failed compare-exchange reloads current, so the bound is tested again against the
        // latest count before each retry.
        if (in ? current >= kMaxLocks : current == 0)
            return E_UNEXPECTED;
    } while (!locks.compare_exchange_weak(current, in ? current + 1 : current - 1));
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    if (!rgsabound || cDims == 0 || cDims > std::numeric_limits<USHORT>::max())
        return nullptr;
    // Callers give bounds dimension 1 first, and Allocate wants them in descriptor order, so they
    // are reversed here.
    const std::vector<SAFEARRAYBOUND> reversed(std::make_reverse_iterator(rgsabound + cDims),
                                               std::make_reverse_iterator(rgsabound));
    return Allocate(vt, cDims, reversed.data());
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound{cElements, lLbound};
    return Allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    // A locked array is left whole, and the call reports DISP_E_ARRAYISLOCKED.
    if (std::atomic_ref<ULONG>(psa->cLocks).load() > 0)
        return DISP_E_ARRAYISLOCKED;
    FreeArray(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    // The output was cleared first, so every failure leaves it null, and a null source is a
    // successful copy of nothing.
    if (!psa)
        return S_OK;
    SAFEARRAY* const copy = Allocate(HeaderOf(psa).vt, psa->cDims, Bounds(psa));
    if (!copy)
        return E_OUTOFMEMORY;
    const HRESULT hr = CopyCells(psa, copy);
    if (FAILED(hr)) {
        // This frees the partly filled copy, whose unreached cells are still zero.
        FreeArray(copy);
        return hr;
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    return StepLockCount(psa, true);
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    return StepLockCount(psa, false);
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    // Access takes a lock, so each success must be matched by SafeArrayUnaccessData before Destroy
    // or Redim will act.
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(std::int64_t{bound.lLbound} + bound.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    *pvt = HeaderOf(psa).vt;
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData)
{
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    std::uint64_t cell = 0;
    if (!CellOfIndices(psa, rgIndices, cell))
        return DISP_E_BADINDEX;
    *ppvData = CellAt(psa, cell);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    void* slot = nullptr;
    if (!pv)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
    if (FAILED(hr))
        return hr;
    const VARTYPE vt = HeaderOf(psa).vt;
    if (vt == VT_VARIANT) {
        // The caller's VARIANT is initialised first, so whatever it held is overwritten, not
        // cleared.
        VariantInit(static_cast<VARIANT*>(pv));
        return VariantCopy(static_cast<VARIANT*>(pv), static_cast<VARIANT*>(slot));
    }
    if (vt == VT_BSTR) {
        BSTR const text = *static_cast<BSTR*>(slot);
        BSTR const copy = vell::CopyBstr(text);
        if (text && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(pv) = copy;
        return S_OK;
    }
    std::memcpy(pv, slot, psa->cbElements);
    // The interface copy gains a reference that the caller must release.
    if (vell::detail::IsInterfaceType(vt))
        vell::detail::AddRefInterface(vell::detail::InterfaceIn(vt, pv));
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    void* slot = nullptr;
    // For BSTR and interface arrays, pv is the value itself and may be null; other types read
    // their value through pv.
    const HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
    if (FAILED(hr))
        return hr;
    const VARTYPE vt = HeaderOf(psa).vt;
    if (vt == VT_VARIANT) {
        if (!pv)
            return E_INVALIDARG;
        return VariantCopy(static_cast<VARIANT*>(slot), static_cast<VARIANT*>(pv));
    }
    if (vt == VT_BSTR) {
        BSTR const copy = vell::CopyBstr(static_cast<BSTR>(pv));
        if (pv && !copy)
            return E_OUTOFMEMORY;
        // The old string is freed only after the copy succeeds, so a failure keeps the cell as it
        // was.
        SysFreeString(*static_cast<BSTR*>(slot));
        *static_cast<BSTR*>(slot) = copy;
        return S_OK;
    }
    if (vell::detail::IsInterfaceType(vt)) {
        // The pointer itself is the value here; AddRef first in case it is the one being replaced.
        IUnknown* const incoming = vt == VT_DISPATCH ? static_cast<IDispatch*>(pv) : static_cast<IUnknown*>(pv);
        vell::detail::AddRefInterface(incoming);
        vell::detail::ReleaseInterface(vell::detail::InterfaceIn(vt, slot));
        // The pointer is stored as passed, so a VT_DISPATCH cell keeps the IDispatch pointer, not
        // the IUnknown conversion used for counting.
        std::memcpy(slot, &pv, sizeof pv);
        return S_OK;
    }
    if (!pv)
        return E_INVALIDARG;
    std::memcpy(slot, pv, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew)
        return E_INVALIDARG;
    if (std::atomic_ref<ULONG>(psa->cLocks).load() > 0)
        return DISP_E_ARRAYISLOCKED;
    SAFEARRAYBOUND* const bounds = Bounds(psa);
    // bounds[0] is the last, slowest-varying dimension, so resizing it keeps the surviving cells
    // at their old positions.
    const SAFEARRAYBOUND kept = bounds[0];
    bounds[0] = *psaboundNew;
    std::uint64_t newCells = 0;
    // The count is tried with the new bound in place, and the old bound is put back either way, so
    // a refusal changes nothing.
    if (!CountCells(bounds, psa->cDims, psa->cbElements, newCells)) {
        bounds[0] = kept;
        return E_INVALIDARG;
    }
    bounds[0] = kept;

    // Fresh storage rather than realloc, so a failure leaves the array exactly as it was.
    void* data = nullptr;
    if (newCells > 0) {
        data = std::calloc(newCells, psa->cbElements);
        if (!data)
            return E_OUTOFMEMORY;
    }
    const std::uint64_t oldCells = CellCount(psa);
    const std::uint64_t moved = std::min(oldCells, newCells);
    // Cells past the old count stay zeroed from calloc.
    if (moved > 0)
        std::memcpy(data, psa->pvData, moved * psa->cbElements);
    // Dropped cells are released from the old block while it is still pvData, before it is freed.
    FreeCells(psa, moved, oldCells);
    std::free(psa->pvData);
    psa->pvData = data;
    bounds[0] = *psaboundNew;
    return S_OK;
}

// ---- COleSafeArray ----------------------------------------------------------------------------

COleSafeArray::COleSafeArray() : tagVARIANT()
{
    VariantInit(this);
}

COleSafeArray::COleSafeArray(const SAFEARRAY* array, VARTYPE type) : COleSafeArray()
{
    SAFEARRAY* copy = nullptr;
    // When the copy fails, the wrapper stays empty with no error reported.
    if (array && SUCCEEDED(SafeArrayCopy(const_cast<SAFEARRAY*>(array), &copy))) {
        vt = static_cast<VARTYPE>(VT_ARRAY | type);
        parray = copy;
    }
}

COleSafeArray::~COleSafeArray()
{
    Clear();
}

void COleSafeArray::Clear()
{
    VariantClear(this);
}

HRESULT COleSafeArray::Attach(VARIANT& source)
{
    // This check comes before Clear, so a refused source leaves the wrapper's own array in place.
    if (!(source.vt & VT_ARRAY) || (source.vt & VT_BYREF))
        return E_INVALIDARG;
    Clear();
    // This is a bitwise move; the source is reset afterwards, so only the wrapper frees the array.
    std::memcpy(static_cast<tagVARIANT*>(this), &source, sizeof(VARIANT));
    VariantInit(&source);
    return S_OK;
}

VARIANT COleSafeArray::Detach()
{
    VARIANT out;
    // The VARIANT is copied out bitwise and then reset, so the wrapper's destructor no longer
    // frees what the caller now holds.
    std::memcpy(&out, static_cast<tagVARIANT*>(this), sizeof(VARIANT));
    VariantInit(this);
    return out;
}

void COleSafeArray::AttachArray(SAFEARRAY* array, VARTYPE type)
{
    Clear();
    if (!array)
        return;
    vt = static_cast<VARTYPE>(VT_ARRAY | type);
    parray = array;
}

DWORD COleSafeArray::GetDim() const
{
    return Array() ? SafeArrayGetDim(Array()) : 0;
}

HRESULT COleSafeArray::GetLBound(DWORD dim, long* bound) const
{
    LONG value = 0;
    // An empty wrapper answers E_INVALIDARG, and bound is written only on success and when given.
    const HRESULT hr = Array() ? SafeArrayGetLBound(Array(), dim, &value) : E_INVALIDARG;
    if (SUCCEEDED(hr) && bound)
        *bound = value;
    return hr;
}

HRESULT COleSafeArray::GetUBound(DWORD dim, long* bound) const
{
    LONG value = 0;
    const HRESULT hr = Array() ? SafeArrayGetUBound(Array(), dim, &value) : E_INVALIDARG;
    if (SUCCEEDED(hr) && bound)
        *bound = value;
    return hr;
}

HRESULT COleSafeArray::GetElement(long* indices, void* element) const
{
    if (!Array())
        return E_INVALIDARG;
    const DWORD dims = GetDim();
    // Exactly GetDim indices are read from the caller and narrowed from long to LONG before the
    // lookup.
    std::vector<LONG> at(indices, indices + dims);
    return SafeArrayGetElement(Array(), at.data(), element);
}

HRESULT COleSafeArray::PutElement(long* indices, void* element)
{
    if (!Array())
        return E_INVALIDARG;
    const DWORD dims = GetDim();
    std::vector<LONG> at(indices, indices + dims);
    return SafeArrayPutElement(Array(), at.data(), element);
}

HRESULT COleSafeArray::CreateOneDim(VARTYPE type, DWORD count, const void* data, long lowerBound)
{
    // The old array is freed first, so a failed create leaves the wrapper empty.
    Clear();
    SAFEARRAY* array = SafeArrayCreateVector(type, lowerBound, count);
    if (!array)
        return E_OUTOFMEMORY;
    if (data && count)
        std::memcpy(array->pvData, data, static_cast<std::size_t>(count) * array->cbElements);
    vt = static_cast<VARTYPE>(VT_ARRAY | type);
    parray = array;
    return S_OK;
}

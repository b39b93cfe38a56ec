// The in-process calculation interface of the 3D graph data object: ranges, the object's own arrays
// for drawing without copies, cell lookup by tick position, contour searches and a thumbnail.
#pragma once

#include "Trivdata/IContours.h"
#include "Trivdata/IMultiContours.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/GdiTypes.h"

// {7E9F49F0-4181-4FBF-8D6C-321559E33721}
inline constexpr IID IID_ITrivdataCalc{0x7E9F49F0, 0x4181, 0x4FBF, {0x8D, 0x6C, 0x32, 0x15, 0x59, 0xE3, 0x37, 0x21}};

struct ITrivdataCalc : public IUnknown {
    // The smallest and largest value of the grid; E_UNEXPECTED without data or range.
    virtual HRESULT get_MinZVal(double* pVal) = 0;
    virtual HRESULT get_MaxZVal(double* pVal) = 0;
    // The object's own arrays (null when absent), valid until that array next changes; the caller
    // must neither change nor destroy them.
    virtual HRESULT get_DataDirect(SAFEARRAY** pVal) = 0;
    virtual HRESULT get_TicksXDirect(SAFEARRAY** pVal) = 0;
    virtual HRESULT get_TicksYDirect(SAFEARRAY** pVal) = 0;
    // Rebuilds the range cache; E_UNEXPECTED without a value array.
    virtual HRESULT Rescan() = 0;
    // Contour lines of one level over the whole grid.
    virtual HRESULT FindSingleContourLine(double dVal, IContours** pContours) = 0;
    // Contour lines of one level inside a window given in tick units.
    virtual HRESULT FindSingleContourLineEx(double dZVal, double dXMin, double dYMin, double dXMax, double dYMax,
                                            IContours** pContours) = 0;
    // The value of the cell holding a tick position. E_UNEXPECTED without the value array or either
    // tick array; E_INVALIDARG (and 0.0) when the cell lies outside the value array.
    virtual HRESULT get_DataFromTicks(double dXVal, double dYVal, double* pVal) = 0;
    // Contour lines of nCount levels over the whole grid; see ContourSearch.
    virtual HRESULT FindMultiContourLines(LONG nCount, double** pZVals, IMultiContours** pContours) = 0;
    // The cell indices of a tick position, not compared with the value array. E_UNEXPECTED without
    // either tick array.
    virtual HRESULT GetTickIndex(double dXVal, double dYVal, LONG* pX, LONG* pY) = 0;
    // A colour map of the grid, cx by cy pixels, in a new bitmap the caller deletes. E_INVALIDARG for
    // a size not above 0, E_POINTER for a null output; later failures leave *pbmpThumb null.
    virtual HRESULT ExtractThumbnail(LONG cx, LONG cy, HBITMAP* pbmpThumb) = 0;

protected:
    ~ITrivdataCalc() = default;
};

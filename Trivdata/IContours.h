// The lines of one contour level, as the data object's single-level searches hand them out. The
// object is filled before the caller sees it and never changes afterwards.
#pragma once

#include "Trivdata/tagDCOORD.h"
#include "platform/com/Unknown.h"

// {2FEF7D6B-A151-4EA6-9A06-272E305FDB5E}
inline constexpr IID IID_IContours{0x2FEF7D6B, 0xA151, 0x4EA6, {0x9A, 0x06, 0x27, 0x2E, 0x30, 0x5F, 0xDB, 0x5E}};

// Every member answers E_POINTER for a null output pointer and E_INVALIDARG for the first index
// (in argument order) outside its range, writing nothing in either case; otherwise S_OK.
struct IContours : public IUnknown {
    // The number of lines.
    virtual HRESULT get_Count(LONG* pnContours) = 0;
    // The number of points of line nContour (0 .. Count - 1).
    virtual HRESULT get_ContourSize(LONG nContour, LONG* pnContourSize) = 0;
    // The object's own point array of line nContour: the same address on every call, valid while
    // the caller holds the object, never freed by the caller.
    virtual HRESULT get_Contour(LONG nContour, tagDCOORD** ppdContour) = 0;
    // A copy of point nIndex (0 .. ContourSize - 1) of line nContour.
    virtual HRESULT get_ContourData(LONG nContour, LONG nIndex, tagDCOORD* pdData) = 0;
};

// The lines of several contour levels, as the data object's multi-level search hands them out.
// Levels keep the order of the request; each level has its own set of lines.
#pragma once

#include "Trivdata/tagDCOORD.h"
#include "platform/com/Unknown.h"

// {A8C74D77-073F-4578-A2B3-A6910476D853}
inline constexpr IID IID_IMultiContours{0xA8C74D77, 0x073F, 0x4578, {0xA2, 0xB3, 0xA6, 0x91, 0x04, 0x76, 0xD8, 0x53}};

// Every member answers E_POINTER for a null required output pointer and E_INVALIDARG for the first
// index (in argument order) outside its range, writing nothing in either case; otherwise S_OK.
// Arrays handed out belong to the object: valid while the caller holds it, never freed by the caller.
struct IMultiContours : public IUnknown {
    // The number of levels.
    virtual HRESULT get_Count(LONG* pVal) = 0;
    // Level nIndex (0 .. Count - 1).
    virtual HRESULT get_ZVal(LONG nIndex, double* pVal) = 0;
    // The number of lines of level nIndex.
    virtual HRESULT get_LineCount(LONG nIndex, LONG* pVal) = 0;
    // The number of points of line nLineIndex of level nIndex.
    virtual HRESULT get_ElementCount(LONG nIndex, LONG nLineIndex, LONG* pVal) = 0;
    // The object's own level list; its length goes to pnCount unless that is null.
    virtual HRESULT GetZVals(LONG* pnCount, double** dZVals) = 0;
    // The object's own point array of one line; its length goes to pnElementCount unless that is null.
    virtual HRESULT GetContour(LONG nIndex, LONG nLineIndex, LONG* pnElementCount, tagDCOORD** ppContour) = 0;
    // A copy of point nElement of line nLine of level nIndex.
    virtual HRESULT get_Element(LONG nIndex, LONG nLine, LONG nElement, tagDCOORD* pVal) = 0;
};

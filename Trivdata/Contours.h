// The result of a single-level contour search: its lines, read through IContours.
#pragma once

#include "Trivdata/ContourLine.h"
#include "Trivdata/ContourResult.h"
#include "Trivdata/IContours.h"

// {BC26739F-16FF-4DBB-ABE4-622AD28A9B2B}
inline constexpr CLSID CLSID_Contours{0xBC26739F, 0x16FF, 0x4DBB, {0xAB, 0xE4, 0x62, 0x2A, 0xD2, 0x8A, 0x9B, 0x2B}};

class Contours final : public ContourResult<IContours, IID_IContours> {
public:
    using ContourResult::ContourResult;

    HRESULT get_Count(LONG* pnContours) override;
    HRESULT get_ContourSize(LONG nContour, LONG* pnContourSize) override;
    HRESULT get_Contour(LONG nContour, tagDCOORD** ppdContour) override;
    HRESULT get_ContourData(LONG nContour, LONG nIndex, tagDCOORD* pdData) override;

    // Filled by the search before the object is handed out; unchanged afterwards, since clients
    // keep pointers into it.
    ContourLineArray& Lines() { return m_lines; }

private:
    ~Contours() override = default;

    ContourLineArray m_lines;
};

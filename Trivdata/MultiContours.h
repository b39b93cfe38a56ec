// The result of a multi-level contour search: its levels and one set of lines per level, read
// through IMultiContours.
#pragma once

#include "Trivdata/ContourLine.h"
#include "Trivdata/ContourResult.h"
#include "Trivdata/IMultiContours.h"

#include <vector>

// {13BF1DA3-06DD-4B3D-AF62-67499D1E1D6F}
inline constexpr CLSID CLSID_MultiContours{0x13BF1DA3, 0x06DD, 0x4B3D,
                                           {0xAF, 0x62, 0x67, 0x49, 0x9D, 0x1E, 0x1D, 0x6F}};

// It starts with no levels.
class MultiContours final : public ContourResult<IMultiContours, IID_IMultiContours> {
public:
    using ContourResult::ContourResult;

    HRESULT get_Count(LONG* pVal) override;
    HRESULT get_ZVal(LONG nIndex, double* pVal) override;
    HRESULT get_LineCount(LONG nIndex, LONG* pVal) override;
    HRESULT get_ElementCount(LONG nIndex, LONG nLineIndex, LONG* pVal) override;
    HRESULT GetZVals(LONG* pnCount, double** dZVals) override;
    HRESULT GetContour(LONG nIndex, LONG nLineIndex, LONG* pnElementCount, tagDCOORD** ppContour) override;
    HRESULT get_Element(LONG nIndex, LONG nLine, LONG nElement, tagDCOORD* pVal) override;

    // Sets the whole result once, before the object is handed out: `sets[k]` holds the lines of
    // `levels[k]`.
    void Assign(std::vector<double> levels, std::vector<ContourLineArray> sets);
    const std::vector<double>& Levels() const { return m_levels; }

private:
    ~MultiContours() override = default;
    ContourLine* LineAt(LONG nIndex, LONG nLine);

    std::vector<double> m_levels;
    std::vector<ContourLineArray> m_sets;
};

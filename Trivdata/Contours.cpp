/*
 * Answers the IContours getters from the stored lines through the shared index checks; get_Contour
 * hands out a pointer into a line's own storage.
 */
#include "Trivdata/Contours.h"

#include "Trivdata/ContourIndex_p.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

using vell::IndexInRange;

HRESULT Contours::get_Count(LONG* pnContours)
{
    return vell::AnswerCount(pnContours, m_lines.size());
}

HRESULT Contours::get_ContourSize(LONG nContour, LONG* pnContourSize)
{
    return vell::AnswerItem(pnContourSize, m_lines, nContour, vell::kSizeOf);
}

HRESULT Contours::get_Contour(LONG nContour, tagDCOORD** ppdContour)
{
    return vell::AnswerItem(ppdContour, m_lines, nContour, [](ContourLine& line) { return line.data(); });
}

HRESULT Contours::get_ContourData(LONG nContour, LONG nIndex, tagDCOORD* pdData)
{
    if (!pdData)
        return E_POINTER;
    // The line index is checked here so that AnswerItem can index the line; a bad line index and a
    // bad point index both give E_INVALIDARG.
    if (!IndexInRange(nContour, m_lines.size()))
        return E_INVALIDARG;
    return vell::AnswerItem(pdData, m_lines[static_cast<std::size_t>(nContour)], nIndex, vell::kItself);
}

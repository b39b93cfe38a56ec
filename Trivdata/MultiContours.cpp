/*
 * Implements the IMultiContours reads over two parallel vectors, the levels and one set of lines
 * per level, which Assign fills. Members that need one line go through LineAt, which checks the
 * level index before the line index. Null output pointers are checked before any index, so a null
 * pointer answers E_POINTER even when the indices are also bad. GetZVals and GetContour hand out
 * addresses inside these vectors, not copies.
 */
#include "Trivdata/MultiContours.h"

#include "Trivdata/ContourIndex_p.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <cassert>
#include <utility>

using vell::CountAsLong;
using vell::IndexInRange;

void MultiContours::Assign(std::vector<double> levels, std::vector<ContourLineArray> sets)
{
    // The assert only runs in builds without NDEBUG; a release build takes mismatched lengths as
    // they come.
    assert(levels.size() == sets.size() && "one set of lines per level");
    // Moving in replaces any earlier result, so an address handed out by GetZVals or GetContour
    // would no longer point into the current vectors.
    m_levels = std::move(levels);
    m_sets = std::move(sets);
}

// Null when either index is out of range.
ContourLine* MultiContours::LineAt(LONG nIndex, LONG nLine)
{
    if (!IndexInRange(nIndex, m_sets.size()))
        return nullptr;
    ContourLineArray& set = m_sets[static_cast<std::size_t>(nIndex)];
    if (!IndexInRange(nLine, set.size()))
        return nullptr;
    return &set[static_cast<std::size_t>(nLine)];
}

HRESULT MultiContours::get_Count(LONG* pVal)
{
    return vell::AnswerCount(pVal, m_levels.size());
}

HRESULT MultiContours::get_ZVal(LONG nIndex, double* pVal)
{
    return vell::AnswerItem(pVal, m_levels, nIndex, vell::kItself);
}

HRESULT MultiContours::get_LineCount(LONG nIndex, LONG* pVal)
{
    return vell::AnswerItem(pVal, m_sets, nIndex, vell::kSizeOf);
}

HRESULT MultiContours::get_ElementCount(LONG nIndex, LONG nLineIndex, LONG* pVal)
{
    // The pointer is checked first so that E_POINTER wins over E_INVALIDARG, as IMultiContours
    // requires.
    if (!pVal)
        return E_POINTER;
    ContourLine* line = LineAt(nIndex, nLineIndex);
    if (!line)
        return E_INVALIDARG;
    *pVal = CountAsLong(line->size());
    return S_OK;
}

HRESULT MultiContours::GetZVals(LONG* pnCount, double** dZVals)
{
    if (!dZVals)
        return E_POINTER;
    // The count is optional, but with no levels data() may be null or any address, so only the
    // count says how many values are valid.
    if (pnCount)
        *pnCount = CountAsLong(m_levels.size());
    *dZVals = m_levels.data();
    return S_OK;
}

HRESULT MultiContours::GetContour(LONG nIndex, LONG nLineIndex, LONG* pnElementCount, tagDCOORD** ppContour)
{
    if (!ppContour)
        return E_POINTER;
    ContourLine* line = LineAt(nIndex, nLineIndex);
    if (!line)
        return E_INVALIDARG;
    if (pnElementCount)
        *pnElementCount = CountAsLong(line->size());
    // The sets stay unchanged once handed out, so this address stays valid.
    *ppContour = line->data();
    return S_OK;
}

HRESULT MultiContours::get_Element(LONG nIndex, LONG nLine, LONG nElement, tagDCOORD* pVal)
{
    if (!pVal)
        return E_POINTER;
    ContourLine* line = LineAt(nIndex, nLine);
    if (!line)
        return E_INVALIDARG;
    // LineAt has already settled the level and the line here; only the element index is left to
    // AnswerItem.
    return vell::AnswerItem(pVal, *line, nElement, vell::kItself);
}

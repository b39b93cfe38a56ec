#include "Trivdata/Contours.h"

#include "Trivdata/ContourIndex_p.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

using vell::CountAsLong;
using vell::IndexInRange;

Contours::Contours(vell::ServerModule* module) : m_module(module)
{
    if (m_module)
        m_module->Lock();
}

Contours::~Contours()
{
    if (m_module)
        m_module->Unlock();
}

HRESULT Contours::QueryInterface(REFIID riid, void** ppvObject)
{
    return vell::AnswerInterface<IContours>(this, riid, ppvObject, IID_IUnknown, IID_IContours);
}

HRESULT Contours::get_Count(LONG* pnContours)
{
    if (!pnContours)
        return E_POINTER;
    *pnContours = CountAsLong(m_lines.size());
    return S_OK;
}

HRESULT Contours::get_ContourSize(LONG nContour, LONG* pnContourSize)
{
    if (!pnContourSize)
        return E_POINTER;
    if (!IndexInRange(nContour, m_lines.size()))
        return E_INVALIDARG;
    *pnContourSize = CountAsLong(m_lines[static_cast<std::size_t>(nContour)].size());
    return S_OK;
}

HRESULT Contours::get_Contour(LONG nContour, tagDCOORD** ppdContour)
{
    if (!ppdContour)
        return E_POINTER;
    if (!IndexInRange(nContour, m_lines.size()))
        return E_INVALIDARG;
    *ppdContour = m_lines[static_cast<std::size_t>(nContour)].data();
    return S_OK;
}

HRESULT Contours::get_ContourData(LONG nContour, LONG nIndex, tagDCOORD* pdData)
{
    if (!pdData)
        return E_POINTER;
    if (!IndexInRange(nContour, m_lines.size()))
        return E_INVALIDARG;
    const ContourLine& line = m_lines[static_cast<std::size_t>(nContour)];
    if (!IndexInRange(nIndex, line.size()))
        return E_INVALIDARG;
    *pdData = line[static_cast<std::size_t>(nIndex)];
    return S_OK;
}

// The data set's transfer calls: each one call on its data object.
#include "trivista/CGD_GraphObject.h"

#include "trivista/ComError.h"
#include "platform/com/OleSafeArray.h"

namespace {

// Takes a getter's array into `out`: owned (a copy) or only wrapped (the object's own).
BOOL Take(HRESULT hr, SAFEARRAY* array, COleSafeArray& out)
{
    out.Clear();
    if (FAILED(hr) || !array)
        return FALSE;
    out.AttachArray(array, VT_R8);
    return TRUE;
}

} // namespace

BOOL CGD_GraphObject::CopyData(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_dataObject ? m_dataObject->get_Data(&array) : E_POINTER;
    return Take(hr, array, out);
}

BOOL CGD_GraphObject::CopyTicksX(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_dataObject ? m_dataObject->get_TicksX(&array) : E_POINTER;
    return Take(hr, array, out);
}

BOOL CGD_GraphObject::CopyTicksY(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_dataObject ? m_dataObject->get_TicksY(&array) : E_POINTER;
    return Take(hr, array, out);
}

BOOL CGD_GraphObject::PutData(SAFEARRAY* data)
{
    return m_dataObject && SUCCEEDED(m_dataObject->putref_Data(data));
}

BOOL CGD_GraphObject::PutTicksX(SAFEARRAY* ticks)
{
    return m_dataObject && SUCCEEDED(m_dataObject->putref_TicksX(ticks));
}

BOOL CGD_GraphObject::PutTicksY(SAFEARRAY* ticks)
{
    return m_dataObject && SUCCEEDED(m_dataObject->putref_TicksY(ticks));
}

BOOL CGD_GraphObject::GetDataDirect(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_calc ? m_calc->get_DataDirect(&array) : E_POINTER;
    return Take(hr, array, out);
}

BOOL CGD_GraphObject::GetTicksX(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_calc ? m_calc->get_TicksXDirect(&array) : E_POINTER;
    return Take(hr, array, out);
}

BOOL CGD_GraphObject::GetTicksY(COleSafeArray& out)
{
    SAFEARRAY* array = nullptr;
    const HRESULT hr = m_calc ? m_calc->get_TicksYDirect(&array) : E_POINTER;
    return Take(hr, array, out);
}

double CGD_GraphObject::GetCell(long x, long y)
{
    NeedObject();
    double value = 0.0;
    trivista::Check(m_dataObject->get_DataCell(x, y, &value));
    return value;
}

void CGD_GraphObject::SetCell(long x, long y, double value)
{
    NeedObject();
    trivista::Check(m_dataObject->put_DataCell(x, y, value));
}

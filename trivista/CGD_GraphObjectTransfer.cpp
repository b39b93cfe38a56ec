// The data set's transfer calls: each one call on its data object.
#include "trivista/CGD_GraphObject.h"

#include "trivista/ComError.h"
#include "platform/com/OleSafeArray.h"

namespace trivista {

namespace {

// One getter's array into `out`: a copy the wrapper owns, or the object's own array only wrapped.
template <class Interface>
BOOL Fetch(Interface* object, HRESULT (Interface::*get)(SAFEARRAY**), COleSafeArray& out)
{
    // Emptied first, so that on every failure below `out` holds no array left from an earlier
    // call.
    out.Clear();
    SAFEARRAY* array = nullptr;
    // Three cases answer FALSE: no object, a failing HRESULT, or a getter that succeeds yet hands
    // back no array.
    if (!object || FAILED((object->*get)(&array)) || !array)
        return FALSE;
    // The array is tagged as an array of doubles.
    out.AttachArray(array, VT_R8);
    return TRUE;
}

// The HRESULT is reduced to success or failure; with no object there is no call and the answer is
// FALSE.
template <class Interface>
BOOL Put(Interface* object, HRESULT (Interface::*put)(SAFEARRAY*), SAFEARRAY* array)
{
    return object && SUCCEEDED((object->*put)(array));
}

} // namespace

// The three copies ask the data object; the three direct getters further down ask `m_calc`
// instead, through the same Fetch.
BOOL CGD_GraphObject::CopyData(COleSafeArray& out)
{
    return Fetch(m_dataObject.get(), &ITrivistaDataObject::get_Data, out);
}

BOOL CGD_GraphObject::CopyTicksX(COleSafeArray& out)
{
    return Fetch(m_dataObject.get(), &ITrivistaDataObject::get_TicksX, out);
}

BOOL CGD_GraphObject::CopyTicksY(COleSafeArray& out)
{
    return Fetch(m_dataObject.get(), &ITrivistaDataObject::get_TicksY, out);
}

// The array goes through unchanged; the data object alone decides whether it is taken.
BOOL CGD_GraphObject::PutData(SAFEARRAY* data)
{
    return Put(m_dataObject.get(), &ITrivistaDataObject::putref_Data, data);
}

BOOL CGD_GraphObject::PutTicksX(SAFEARRAY* ticks)
{
    return Put(m_dataObject.get(), &ITrivistaDataObject::putref_TicksX, ticks);
}

BOOL CGD_GraphObject::PutTicksY(SAFEARRAY* ticks)
{
    return Put(m_dataObject.get(), &ITrivistaDataObject::putref_TicksY, ticks);
}

BOOL CGD_GraphObject::GetDataDirect(COleSafeArray& out)
{
    return Fetch(m_calc.get(), &ITrivdataCalc::get_DataDirect, out);
}

BOOL CGD_GraphObject::GetTicksX(COleSafeArray& out)
{
    return Fetch(m_calc.get(), &ITrivdataCalc::get_TicksXDirect, out);
}

BOOL CGD_GraphObject::GetTicksY(COleSafeArray& out)
{
    return Fetch(m_calc.get(), &ITrivdataCalc::get_TicksYDirect, out);
}

// Unlike the calls above, which answer FALSE, a cell read leaves a missing object to NeedObject
// and a failed call to Check, not to its return value.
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

} // namespace trivista

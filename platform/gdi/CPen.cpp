/*
 * Creates pens by handing each new handle to AttachNew; FromHandle gives null unless the object
 * found for the handle is a CPen.
 */
#include "platform/gdi/CPen.h"

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return AttachNew(::CreatePen(style, width, color));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen)
{
    return AttachNew(::CreatePenIndirect(logPen));
}

int CPen::GetLogPen(LOGPEN* logPen) const
{
    return ::GetObject(m_hObject, sizeof(LOGPEN), logPen);
}

CPen* CPen::FromHandle(HPEN pen)
{
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen));
}

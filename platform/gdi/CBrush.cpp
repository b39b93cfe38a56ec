/*
 * Wraps brush creation and queries in CBrush. Each Create call hands the handle from the matching
 * free function to AttachNew, and GetLogBrush and FromHandle go back through the handle.
 */
#include "platform/gdi/CBrush.h"

#include "platform/gdi/CBitmap.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return AttachNew(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int hatchStyle, COLORREF color)
{
    return AttachNew(::CreateHatchBrush(hatchStyle, color));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    return AttachNew(::CreateBrushIndirect(logBrush));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    // A null wrapper, or one that holds no handle, fails before any brush is created.
    if (!bitmap || !bitmap->m_hObject)
        return FALSE;
    return AttachNew(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), logBrush);
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    // Null when the wrapper found for the handle is not a CBrush.
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush));
}

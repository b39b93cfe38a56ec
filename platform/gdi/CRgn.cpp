/*
 * Wraps region calls for CRgn: the Create methods hand each new handle to AttachNew, and the
 * others pass the object itself, converted to its handle, to the matching call, so their results
 * and error codes are those of the C calls.
 */
#include "platform/gdi/CRgn.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return AttachNew(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return AttachNew(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return AttachNew(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect)
{
    return AttachNew(::CreateEllipticRgnIndirect(rect));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return AttachNew(::CreateRoundRectRgn(left, top, right, bottom, cornerWidth, cornerHeight));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return AttachNew(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode)
{
    return AttachNew(::CreatePolyPolygonRgn(points, counts, polygonCount, fillMode));
}

// A null source becomes a null handle; the result is written into this region, which must already
// hold a region, since CombineRgn fills an existing destination rather than making one.
int CRgn::CombineRgn(const CRgn* source1, const CRgn* source2, int mode)
{
    HRGN first = source1 ? static_cast<HRGN>(source1->m_hObject) : nullptr;
    HRGN second = source2 ? static_cast<HRGN>(source2->m_hObject) : nullptr;
    return ::CombineRgn(*this, first, second, mode);
}

// Copies by combining with RGN_COPY, which reads only the first source, so the second is left
// null.
int CRgn::CopyRgn(const CRgn* source)
{
    return ::CombineRgn(*this, source ? static_cast<HRGN>(source->m_hObject) : nullptr, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    return ::EqualRgn(*this, other ? static_cast<HRGN>(other->m_hObject) : nullptr);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const
{
    return ::RectInRegion(*this, rect);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    return ::GetRgnBox(*this, rect);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    return ::OffsetRgn(*this, dx, dy);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    ::SetRectRgn(*this, left, top, right, bottom);
}

// The dynamic_cast gives null whenever the object found for the handle is not a CRgn.
CRgn* CRgn::FromHandle(HRGN region)
{
    return dynamic_cast<CRgn*>(CGdiObject::FromHandle(region));
}

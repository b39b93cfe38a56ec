/*
 * Wraps bitmap handle functions in the CBitmap class. Each Create or Load call passes the handle
 * it gets to AttachNew from CGdiObject. The queries pass m_hObject, or the object itself through
 * its HBITMAP conversion, on to the handle-level functions. A compatible bitmap takes its depth
 * from the bitmap selected into a memory DC.
 */
#include "platform/gdi/CBitmap.h"

#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {

constexpr UINT kMonochrome = 1;
constexpr UINT kTrueColor = 32;

// A null dc, a DC that is not a memory DC, or a memory DC with no selected bitmap all give 32 bits
// per pixel. Otherwise the result is the selected bitmap's bitsPerPixel.
UINT CompatibleDepth(const CDC* dc)
{
    const vell::DeviceContext* device = dc ? dc->GetDevice() : nullptr;
    if (!device || device->ObjectType() != OBJ_MEMDC || !device->State().Bitmap())
        return kTrueColor;
    return device->State().Bitmap()->bitsPerPixel;
}

} // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return AttachNew(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bitmap)
{
    return AttachNew(::CreateBitmapIndirect(bitmap));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return AttachNew(vell::LoadBitmapResource(nIDResource));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // Either dimension zero gives the 1x1 one-plane monochrome bitmap, whatever DC was passed.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, kMonochrome, nullptr);
    return CreateBitmap(width, height, 1, CompatibleDepth(dc), nullptr);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    return ::GetObject(m_hObject, sizeof(BITMAP), bitmap);
}

DWORD CBitmap::GetBitmapBits(DWORD byteCount, LPVOID bits) const
{
    // *this converts to HBITMAP through the class operator. The byte count is cast to LONG for the
    // handle function.
    return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(byteCount), bits));
}

DWORD CBitmap::SetBitmapBits(DWORD byteCount, const void* bits)
{
    return static_cast<DWORD>(::SetBitmapBits(*this, byteCount, bits));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    // Null when no wrapper is found for the handle, or when the wrapper found is not a CBitmap.
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap));
}

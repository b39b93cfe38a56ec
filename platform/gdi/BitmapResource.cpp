/*
 * Keeps each bitmap resource findable by module and id while the object lives, and turns a found
 * resource's freshly drawn pixels into a new bitmap handle.
 */
#include "platform/gdi/BitmapResource.h"

#include "platform/gdi/Gdi.h"

namespace vell {

BitmapResource::BitmapResource(const ResourceModule& module, UINT id, Draw draw)
    : m_module(module.Handle()), m_id(id), m_draw(draw)
{
    // Registration spans construction to destruction, so instances are meant to outlive every Find
    // that may return them.
    vell::ResourceRegistry<BitmapResource>::Instance().Add(m_module, m_id, this);
}

BitmapResource::~BitmapResource()
{
    vell::ResourceRegistry<BitmapResource>::Instance().Remove(m_module, m_id, this);
}

const BitmapResource* BitmapResource::Find(UINT id)
{
    return vell::ResourceRegistry<BitmapResource>::Instance().Find(id);
}

HBITMAP LoadBitmapResource(UINT id)
{
    const BitmapResource* resource = BitmapResource::Find(id);
    if (!resource)
        return nullptr;
    // The draw function runs on every load. An empty picture gives null rather than a bitmap with
    // no pixels.
    PixelBuffer pixels = resource->Pixels();
    if (pixels.IsEmpty())
        return nullptr;
    return CreateBitmapFromPixels(std::move(pixels));
}

} // namespace vell

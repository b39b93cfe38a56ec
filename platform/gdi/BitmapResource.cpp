#include "platform/gdi/BitmapResource.h"

#include "platform/gdi/Gdi.h"

#include <map>
#include <mutex>
#include <utility>

namespace vell {
namespace {

struct BitmapTables {
    std::mutex mutex;
    std::map<std::pair<HINSTANCE, UINT>, const BitmapResource*> tables;
};

BitmapTables& Tables()
{
    static auto* tables = new BitmapTables;
    return *tables;
}

} // namespace

BitmapResource::BitmapResource(const ResourceModule& module, UINT id, Draw draw)
    : m_module(module.Handle()), m_id(id), m_draw(draw)
{
    std::lock_guard lock(Tables().mutex);
    Tables().tables[{m_module, m_id}] = this;
}

BitmapResource::~BitmapResource()
{
    std::lock_guard lock(Tables().mutex);
    const auto entry = Tables().tables.find({m_module, m_id});
    if (entry != Tables().tables.end() && entry->second == this)
        Tables().tables.erase(entry);
}

const BitmapResource* BitmapResource::Find(UINT id)
{
    std::lock_guard lock(Tables().mutex);
    for (const HINSTANCE module : ResourceSearchOrder()) {
        const auto entry = Tables().tables.find({module, id});
        if (entry != Tables().tables.end())
            return entry->second;
    }
    return nullptr;
}

HBITMAP LoadBitmapResource(UINT id)
{
    const BitmapResource* resource = BitmapResource::Find(id);
    if (!resource)
        return nullptr;
    PixelBuffer pixels = resource->Pixels();
    if (pixels.IsEmpty())
        return nullptr;
    return CreateBitmapFromPixels(std::move(pixels));
}

} // namespace vell

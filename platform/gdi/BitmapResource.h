// Bitmap resources: pictures of a module kept as C++ tables keyed by id, like its strings and dialog
// templates. A picture is drawn by a function of the module when it is loaded, so a module ships no
// image files; each load makes a new bitmap object that the caller owns.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

namespace vell {

class BitmapResource {
public:
    using Draw = PixelBuffer (*)();

    BitmapResource(const ResourceModule& module, UINT id, Draw draw);
    ~BitmapResource();
    BitmapResource(const BitmapResource&) = delete;
    BitmapResource& operator=(const BitmapResource&) = delete;

    // The picture `id` of the current resource module, else of the application's; null when neither
    // has it.
    static const BitmapResource* Find(UINT id);

    PixelBuffer Pixels() const { return m_draw(); }

private:
    HINSTANCE m_module;
    UINT m_id;
    Draw m_draw;
};

// A new 32-bit bitmap of the picture `id` (BitmapResource::Find); null when there is none.
HBITMAP LoadBitmapResource(UINT id);

} // namespace vell

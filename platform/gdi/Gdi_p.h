// The process-wide table of drawing objects behind the handle functions of Gdi.h.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"

#include <memory>
#include <string_view>
#include <variant>

namespace vell::detail {

struct GdiObject {
    DWORD type = 0;
    std::variant<LOGPEN, LOGBRUSH, LOGFONT, Region, std::shared_ptr<BitmapData>> data;
    bool stock = false;
};

HandleTable<GdiObject>& GdiObjects();
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ object);
HGDIOBJ AddGdiObject(GdiObject object);

// Copies a face name into the font, NUL-terminated and cut before a character that would not fit
// whole, so that a long name never ends in half a character.
void SetFaceName(LOGFONT& font, std::string_view face);

// Drops the wrapper FromHandle made for a handle that is being deleted (CGdiObject.cpp).
void ForgetTemporaryWrapper(HGDIOBJ object);

} // namespace vell::detail

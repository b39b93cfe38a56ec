// The fill pattern tile of the DirectDraw canvas: bitmap resource 204 of its server, 47 × 45 pixels
// in a few colours, none of them black (black marks the pixels a keyed blit leaves out). The server
// registers it under that id: BitmapResource(module, kPatternTileResource, &DrawPatternTile).
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/PixelBuffer.h"

namespace vell::soft3d {

constexpr UINT kPatternTileResource = 204;
constexpr int kPatternTileWidth = 47;
constexpr int kPatternTileHeight = 45;

PixelBuffer DrawPatternTile();

} // namespace vell::soft3d

#include "platform/soft3d/PatternTile.h"

namespace vell::soft3d {

PixelBuffer DrawPatternTile()
{
    // Diagonal bands of two greys with a blue stripe, so a tiled fill reads as a hatch.
    constexpr Pixel kLight = 0xFFC0C0C0;
    constexpr Pixel kDark = 0xFF808080;
    constexpr Pixel kStripe = 0xFF3050A0;
    PixelBuffer tile(kPatternTileWidth, kPatternTileHeight, kLight);
    for (int y = 0; y < kPatternTileHeight; ++y) {
        for (int x = 0; x < kPatternTileWidth; ++x) {
            const int band = (x + y) % 12;
            if (band < 2)
                tile.At(x, y) = kStripe;
            else if (band < 6)
                tile.At(x, y) = kDark;
        }
    }
    return tile;
}

} // namespace vell::soft3d

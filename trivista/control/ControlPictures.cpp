/*
 * Draws the pad pictures and the picture of a set without a thumbnail pixel by pixel, and returns
 * each as a new bitmap by resource id. LoadControlPicture finds the id in kPadPictures, whose
 * entries name the pad, the zone and the look to show. DrawPad then colours each pixel of the
 * rounded pad from InsidePad, ZoneAt, OnArrow and OnCentreMark. All geometry assumes the 48 x 48
 * picture of kPadSize, with the pad's centre at (24, 24).
 */
#include "trivista/control/ControlPictures.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace trivista {
namespace {

using vell::ColorToPixel;
using vell::PixelBuffer;

enum class Pad { Move, Rotate, Preset };
// Zones in the order of the pads' zone states: left, top, right, bottom, centre, bottom-left,
// bottom-right; none for the normal look.
enum class Zone { Left, Top, Right, Bottom, Centre, BottomLeft, BottomRight, None };
enum class Look { Normal, Hover, Pressed };

struct PadPicture {
    UINT id;
    Pad pad;
    Zone zone;
    Look look;
};

// Ids are matched by value, so the order of this table does not matter. The preset pad has hover
// pictures for its bottom corners but no pressed pictures.
constexpr std::array kPadPictures{
    PadPicture{254, Pad::Preset, Zone::None, Look::Normal},
    PadPicture{260, Pad::Preset, Zone::Left, Look::Hover},
    PadPicture{255, Pad::Preset, Zone::Top, Look::Hover},
    PadPicture{257, Pad::Preset, Zone::Right, Look::Hover},
    PadPicture{256, Pad::Preset, Zone::Bottom, Look::Hover},
    PadPicture{261, Pad::Preset, Zone::Centre, Look::Hover},
    PadPicture{259, Pad::Preset, Zone::BottomLeft, Look::Hover},
    PadPicture{258, Pad::Preset, Zone::BottomRight, Look::Hover},
    PadPicture{243, Pad::Move, Zone::None, Look::Normal},
    PadPicture{244, Pad::Move, Zone::Left, Look::Hover},
    PadPicture{245, Pad::Move, Zone::Top, Look::Hover},
    PadPicture{246, Pad::Move, Zone::Right, Look::Hover},
    PadPicture{247, Pad::Move, Zone::Bottom, Look::Hover},
    PadPicture{248, Pad::Move, Zone::Centre, Look::Hover},
    PadPicture{250, Pad::Move, Zone::Left, Look::Pressed},
    PadPicture{251, Pad::Move, Zone::Top, Look::Pressed},
    PadPicture{252, Pad::Move, Zone::Right, Look::Pressed},
    PadPicture{249, Pad::Move, Zone::Bottom, Look::Pressed},
    PadPicture{253, Pad::Move, Zone::Centre, Look::Pressed},
    PadPicture{297, Pad::Rotate, Zone::None, Look::Normal},
    PadPicture{295, Pad::Rotate, Zone::Left, Look::Hover},
    PadPicture{287, Pad::Rotate, Zone::Top, Look::Hover},
    PadPicture{296, Pad::Rotate, Zone::Right, Look::Hover},
    PadPicture{288, Pad::Rotate, Zone::Bottom, Look::Hover},
    PadPicture{289, Pad::Rotate, Zone::Centre, Look::Hover},
    PadPicture{292, Pad::Rotate, Zone::Left, Look::Pressed},
    PadPicture{294, Pad::Rotate, Zone::Top, Look::Pressed},
    PadPicture{293, Pad::Rotate, Zone::Right, Look::Pressed},
    PadPicture{290, Pad::Rotate, Zone::Bottom, Look::Pressed},
    PadPicture{291, Pad::Rotate, Zone::Centre, Look::Pressed},
};

// The background is repainted by the pads in the button face; any colour the pad never uses will do.
constexpr COLORREF kBackground = RGB(0, 128, 128);
constexpr COLORREF kPadFace = RGB(214, 219, 228);
constexpr COLORREF kPadEdge = RGB(96, 104, 120);
constexpr COLORREF kArrow = RGB(40, 56, 96);
constexpr COLORREF kHover = RGB(150, 190, 245);
constexpr COLORREF kPressed = RGB(60, 110, 200);

// The zone a pad pixel belongs to, by the pads' hit rules.
Zone ZoneAt(int x, int y, Pad pad)
{
    // The centre is the square from 14 to 34 inclusive. It is tested first, so it wins over every
    // other zone; e.g. (24, 24) is Centre.
    if (x >= 14 && x <= 34 && y >= 14 && y <= 34)
        return Zone::Centre;
    // Only the preset pad has corner zones, so (5, 40) is BottomLeft on the preset pad but Left on
    // the other pads.
    if (pad == Pad::Preset && y > 34 && x < 14)
        return Zone::BottomLeft;
    if (pad == Pad::Preset && y > 34 && x > 34)
        return Zone::BottomRight;
    // Left and right are tested before top and bottom, so the upper corners, e.g. (5, 5), are Left
    // or Right.
    if (x < 14)
        return Zone::Left;
    if (x > 34)
        return Zone::Right;
    if (y < 14)
        return Zone::Top;
    if (y > 34)
        return Zone::Bottom;
    return Zone::None;
}

bool InsideTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy)
{
    const auto side = [&](double x1, double y1, double x2, double y2) { return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2); };
    const double d1 = side(ax, ay, bx, by);
    const double d2 = side(bx, by, cx, cy);
    const double d3 = side(cx, cy, ax, ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    // Each sign comes from the cross product with one side. The point is inside when no two signs
    // disagree, and a zero agrees with either, so points on an edge count and the corners' winding
    // does not matter.
    return !(negative && positive);
}

// An arrow head pointing away from the pad's centre in the zone's direction.
bool OnArrow(int x, int y, Zone zone)
{
    const double px = x + 0.5;
    const double py = y + 0.5;
    switch (zone) {
    case Zone::Left:
        // Tested at pixel centres, the left arrow has its tip at (3, 24) and its base along x = 11
        // from y 17 to 31; the other side arrows are its reflections.
        return InsideTriangle(px, py, 3, 24, 11, 17, 11, 31);
    case Zone::Right:
        return InsideTriangle(px, py, 45, 24, 37, 17, 37, 31);
    case Zone::Top:
        return InsideTriangle(px, py, 24, 3, 17, 11, 31, 11);
    case Zone::Bottom:
        return InsideTriangle(px, py, 24, 45, 17, 37, 31, 37);
    case Zone::BottomLeft:
        return InsideTriangle(px, py, 3, 45, 3, 37, 11, 45);
    case Zone::BottomRight:
        return InsideTriangle(px, py, 45, 45, 45, 37, 37, 45);
    case Zone::Centre:
    case Zone::None:
        return false;
    }
    return false;
}

// The centre's mark: a dot for the move pad, a ring for the rotate pad, a small cube for the presets.
bool OnCentreMark(int x, int y, Pad pad)
{
    const double dx = x + 0.5 - 24.0;
    const double dy = y + 0.5 - 24.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    switch (pad) {
    case Pad::Move:
        return r <= 4.0;
    case Pad::Rotate:
        // An open ring from radius 5 to 7.5 with a gap on its right; e.g. (30, 24) has dx 6.5 and
        // dy 0.5, so it falls in the gap.
        return r >= 5.0 && r <= 7.5 && !(dx > 0 && std::abs(dy) < 2.0);
    case Pad::Preset: {
        // The cube uses whole pixels, not centres. It has a front square from (18, 21) to (27,
        // 30), a back outline along x = 30 and y = 18, and three four-pixel diagonals joining
        // their corners.
        const bool front = (x == 18 || x == 27) && y >= 21 && y <= 30;
        const bool frontH = (y == 21 || y == 30) && x >= 18 && x <= 27;
        const bool back = (x == 30 && y >= 18 && y <= 27) || (y == 18 && x >= 21 && x <= 30);
        const bool edges = (x - 18 == 21 - y && x >= 18 && x <= 21) || (x - 27 == 21 - y && x >= 27 && x <= 30)
                        || (x - 27 == 30 - y && x >= 27 && x <= 30);
        return front || frontH || back || edges;
    }
    }
    return false;
}

bool InsidePad(int x, int y)
{
    // A square with rounded corners, one pixel in from the picture's edge.
    const int cx = x < 8 ? 8 : x > 39 ? 39 : x;
    const int cy = y < 8 ? 8 : y > 39 ? 39 : y;
    const int dx = x - cx;
    const int dy = y - cy;
    // The pixel is on the pad when it is within 7 pixels of the square from 8 to 39; e.g. (1, 24)
    // gives 49 and is on the pad, while (0, 24) gives 64 and the corner (3, 3) gives 50, so both
    // are off it.
    return dx * dx + dy * dy <= 49;
}

PixelBuffer DrawPad(const PadPicture& picture)
{
    PixelBuffer pixels(kPadSize, kPadSize, ColorToPixel(kBackground));
    for (int y = 0; y < kPadSize; ++y) {
        for (int x = 0; x < kPadSize; ++x) {
            if (!InsidePad(x, y))
                continue;
            // A pad pixel is outline when any of its four neighbours is off the pad; diagonal
            // neighbours do not count.
            const bool edge = !InsidePad(x - 1, y) || !InsidePad(x + 1, y) || !InsidePad(x, y - 1) || !InsidePad(x, y + 1);
            const Zone zone = ZoneAt(x, y, picture.pad);
            COLORREF colour = kPadFace;
            // Layers override each other in order: face, zone tint, arrow or mark, then outline.
            // Outline pixels therefore never take another colour.
            if (picture.look != Look::Normal && zone == picture.zone)
                colour = picture.look == Look::Hover ? kHover : kPressed;
            // Every zone's arrow or mark is drawn in every picture, not only in the highlighted
            // one.
            const bool marked = zone == Zone::Centre ? OnCentreMark(x, y, picture.pad) : OnArrow(x, y, zone);
            const bool showsArrow = marked && (zone != Zone::BottomLeft && zone != Zone::BottomRight ? true : picture.pad == Pad::Preset);
            if (showsArrow)
                colour = picture.look == Look::Pressed && zone == picture.zone ? RGB(255, 255, 255) : kArrow;
            if (edge)
                colour = kPadEdge;
            pixels.At(x, y) = ColorToPixel(colour);
        }
    }
    return pixels;
}

// A small surface in blue to red on a grid: what a set looks like before it has a thumbnail.
PixelBuffer DrawNoThumbnail()
{
    constexpr int size = 32;
    PixelBuffer pixels(size, size, ColorToPixel(RGB(255, 255, 255)));
    for (int y = 2; y < size - 2; ++y) {
        for (int x = 2; x < size - 2; ++x) {
            const double dx = (x - 15.5) / 14.0;
            const double dy = (y - 15.5) / 14.0;
            // The level falls from 1 at the centre (15.5, 15.5) to 0 at 14 pixels out. Red follows
            // the level and blue its complement, so the centre is nearly pure red and the corners
            // pure blue.
            const double level = std::max(0.0, 1.0 - (dx * dx + dy * dy));
            const int red = static_cast<int>(255 * level);
            COLORREF colour = RGB(red, 0, 255 - red);
            // Grey lines run at x or y of 2, 9, 16, 23 and 30.
            if ((x - 2) % 7 == 0 || (y - 2) % 7 == 0)
                colour = RGB(128, 128, 128);
            pixels.At(x, y) = ColorToPixel(colour);
        }
    }
    return pixels;
}

} // namespace

HBITMAP LoadControlPicture(UINT id)
{
    if (id == IDB_NO_THUMBNAIL)
        return CreateBitmapFromPixels(DrawNoThumbnail());
    for (const PadPicture& picture : kPadPictures)
        if (picture.id == id)
            return CreateBitmapFromPixels(DrawPad(picture));
    return nullptr;
}

} // namespace trivista

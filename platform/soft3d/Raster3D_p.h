// The software rasteriser behind the Direct3D device: clips primitives in homogeneous space, maps
// them to the viewport and draws them into a 32-bit colour buffer with an optional 32-bit depth
// buffer. Plain data in, pixels out; no COM here.
#pragma once

#include "platform/gdi/PixelBuffer.h"
#include "platform/soft3d/D3D.h"
#include "platform/soft3d/Palette_p.h"

#include <cstddef>
#include <cstdint>

namespace vell::soft3d {

// a is the opacity that blending reads; without blending every pixel is stored opaque.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

// A processed vertex: clip-space position, its lit or given colours (0..1) and texture coordinates.
struct ClipVertex {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    Color diffuse;
    Color specular;
    double u = 0;
    double v = 0;
};

struct RasterState {
    DWORD fillMode = D3DFILL_SOLID;
    DWORD shadeMode = D3DSHADE_GOURAUD;
    DWORD cullMode = D3DCULL_CCW;
    DWORD textureAddress = D3DTADDRESS_WRAP;
    bool zEnable = false;
    bool zWrite = true;
    bool specular = false;
    bool blend = false;
    DWORD sourceBlend = D3DBLEND_ONE;
    DWORD destinationBlend = D3DBLEND_ZERO;
    const PixelBuffer* texture = nullptr;
    // A palette-indexed target keeps only these colours.
    const PaletteColors* palette = nullptr;
};

// Where clip space lands on the target, from a D3DVIEWPORT.
struct ViewportMapping {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double scaleX = 1;
    double scaleY = 1;
    double maxX = 1;
    double maxY = 1;
    // The depth range z/w is mapped onto; an empty range (both limits equal, as a record left
    // zeroed has them) means the whole range 0..1.
    double minZ = 0;
    double maxZ = 1;
};

// The depth word of a screen depth z/w in [0, 1]: the whole 32-bit range, nearest first.
std::uint32_t DepthWord(double depth);

class Rasterizer {
public:
    // zbuffer may be null (no depth test); both buffers outlive the rasterizer.
    Rasterizer(PixelBuffer& target, PixelBuffer* zbuffer, const ViewportMapping& viewport, const RasterState& state);

    // flags: the triangle record's flags (edge flags matter in wire frames).
    void Triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, WORD flags);
    void Line(const ClipVertex& a, const ClipVertex& b);
    void Point(const ClipVertex& a);

    // The screen position and depth of a vertex and the view-volume sides it lies beyond.
    struct Projected {
        double x;
        double y;
        double z;
        double rhw;
        DWORD clip;
    };
    static Projected Project(const ViewportMapping& viewport, double x, double y, double z, double w);

private:
    // The helpers run per pixel or per vertex: inline, so the library's own calls need no exported entry.
    struct ScreenVertex;
    inline ScreenVertex ToScreen(const ClipVertex& vertex) const;
    void ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, WORD flags);
    void DrawPolygon(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex* const* corners,
                     std::size_t count, ScreenVertex* screen, bool inside, WORD flags);
    void FillTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ScreenVertex& sa,
                      const ScreenVertex& sb, const ScreenVertex& sc, const Color* flat);
    void DrawSegment(const ClipVertex& a, const ClipVertex& b, const Color* flat);
    inline void Plot(long long x, long long y, double depth, Color diffuse, const Color& specular, double u, double v);
    // Depth test, blend and write of one pixel inside the viewport; color carries the source's
    // opacity in its top byte.
    inline void Store(int x, int y, double depth, Pixel color);
    inline Pixel Blend(Pixel source, Pixel destination) const;
    inline double ScreenDepth(double z, double rhw) const;
    static inline Pixel PixelOf(const Color& color);

    PixelBuffer& m_target;
    PixelBuffer* m_zbuffer;
    ViewportMapping m_viewport;
    RasterState m_state;
    // Pixels drawn: the viewport's rectangle on the target.
    long long m_left;
    long long m_top;
    long long m_right;
    long long m_bottom;
};

} // namespace vell::soft3d

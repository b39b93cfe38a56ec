/*
 * Rasterizes triangles, lines and points given in homogeneous clip space into a pixel buffer, with
 * an optional depth buffer. Triangle drops non-finite input, then draws a triangle that lies
 * wholly inside the view volume directly, or clips it against six planes first. DrawPolygon culls
 * by screen winding and picks point, wireframe or filled drawing. FillTriangle walks integer edge
 * functions at sixteenth-pixel precision, and DrawSegment steps a Bresenham line. Every pixel ends
 * in Plot and Store, which apply texture, specular, depth test, blending and palette snapping as
 * RasterState sets them.
 */
#include "platform/soft3d/Raster3D_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vell::soft3d {

namespace {

// Screen positions are snapped to sixteenths of a pixel so that coverage is decided in integers.
constexpr int kSubpixelBits = 4;
constexpr long long kSubpixel = 1LL << kSubpixelBits;
// Viewports that map far beyond any surface are held here, so the integer edge functions never overflow.
constexpr double kScreenLimit = 1.0e6;
constexpr int kPlaneCount = 6;

// Signed distance to one plane, zero or more when inside: z lies in 0..w, x in ±maxX·w and y in
// ±maxY·w. With maxX 1, a vertex at x 2, w 1 is -1 from the right plane.
double Distance(const ClipVertex& v, int plane, const ViewportMapping& viewport)
{
    switch (plane) {
    case 0: return v.z; // near
    case 1: return v.w - v.z; // far
    case 2: return v.x + viewport.maxX * v.w; // left
    case 3: return viewport.maxX * v.w - v.x; // right
    case 4: return viewport.maxY * v.w - v.y; // top
    default: return v.y + viewport.maxY * v.w; // bottom
    }
}

Color Mix(const Color& a, const Color& b, double t)
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// z/w in 0..1 onto the viewport's depth range.
double MapDepth(const ViewportMapping& viewport, double depth)
{
    // A depth range of zero width passes z/w through unchanged instead of giving every fragment
    // the same depth.
    if (viewport.minZ == viewport.maxZ)
        return depth;
    return viewport.minZ + (viewport.maxZ - viewport.minZ) * depth;
}

// One channel's blend factor; the destination is always opaque (its alpha 1).
double BlendFactor(DWORD factor, double source, double sourceAlpha, double destination)
{
    switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 1;
    case D3DBLEND_SRCCOLOR: return source;
    case D3DBLEND_INVSRCCOLOR: return 1 - source;
    case D3DBLEND_SRCALPHA: return sourceAlpha;
    case D3DBLEND_INVSRCALPHA: return 1 - sourceAlpha;
    case D3DBLEND_DESTALPHA: return 1;
    case D3DBLEND_INVDESTALPHA: return 0;
    case D3DBLEND_DESTCOLOR: return destination;
    case D3DBLEND_INVDESTCOLOR: return 1 - destination;
    case D3DBLEND_SRCALPHASAT: return 0; // min(source alpha, 1 - destination alpha)
    case D3DBLEND_BOTHSRCALPHA: return sourceAlpha;
    case D3DBLEND_BOTHINVSRCALPHA: return 1 - sourceAlpha;
    default: return 1;
    }
}

// Interpolates every attribute linearly in clip space. The clippers use it at a plane crossing,
// before any divide by w.
ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, double t)
{
    ClipVertex result;
    result.x = a.x + (b.x - a.x) * t;
    result.y = a.y + (b.y - a.y) * t;
    result.z = a.z + (b.z - a.z) * t;
    result.w = a.w + (b.w - a.w) * t;
    result.diffuse = Mix(a.diffuse, b.diffuse, t);
    result.specular = Mix(a.specular, b.specular, t);
    result.u = a.u + (b.u - a.u) * t;
    result.v = a.v + (b.v - a.v) * t;
    return result;
}

bool IsFinite(const ClipVertex& v)
{
    // Only position and texture coordinates are tested; colours need no test because ColorByte
    // turns non-finite values into 0.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) && std::isfinite(v.u)
        && std::isfinite(v.v);
}

// A clipped triangle never holds more corners than this: each plane keeps at most half again as many
// as it is given (3, 4, 6, 9, 13, 19, 28), even when rounding makes the polygon slightly non-convex.
constexpr std::size_t kClipCapacity = 32;

// Fixed storage, so clipping a triangle allocates nothing on the heap.
struct ClipBuffer {
    std::array<ClipVertex, kClipCapacity> vertices;
    std::size_t size = 0;
};

bool InsideAll(const ClipVertex& v, const ViewportMapping& viewport)
{
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        // Written as !(d >= 0) so that a NaN distance counts as outside.
        if (!(Distance(v, plane, viewport) >= 0))
            return false;
    }
    return true;
}

// Sutherland-Hodgman against the six planes of the view volume; the result is left in polygon.
void ClipPolygon(ClipBuffer& polygon, const ViewportMapping& viewport)
{
    // Each plane reads one buffer and writes the other, and the loop stops early once nothing is
    // left.
    ClipBuffer spare;
    ClipBuffer* from = &polygon;
    ClipBuffer* to = &spare;
    for (int plane = 0; plane < kPlaneCount && from->size > 0; ++plane) {
        to->size = 0;
        const std::size_t count = from->size;
        for (std::size_t i = 0; i < count; ++i) {
            const ClipVertex& current = from->vertices[i];
            const ClipVertex& next = from->vertices[i + 1 == count ? 0 : i + 1];
            const double dc = Distance(current, plane, viewport);
            const double dn = Distance(next, plane, viewport);
            if (dc >= 0)
                to->vertices[to->size++] = current;
            // When an edge crosses the plane, the crossing at t = dc / (dc - dn) is added: dc 2
            // and dn -1 give t = 2/3.
            if ((dc >= 0) != (dn >= 0))
                to->vertices[to->size++] = Mix(current, next, dc / (dc - dn));
        }
        std::swap(from, to);
    }
    // After all six planes the result is back in polygon, but an early stop on an empty polygon
    // can leave it in spare, which is then copied over.
    if (from != &polygon)
        polygon = *from;
}

// inside: both ends are known to lie within every plane, so the segment is kept whole.
bool ClipSegment(ClipVertex& a, ClipVertex& b, const ViewportMapping& viewport, bool inside = false)
{
    double t0 = 0;
    double t1 = 1;
    for (int plane = 0; plane < kPlaneCount && !inside; ++plane) {
        const double da = Distance(a, plane, viewport);
        const double db = Distance(b, plane, viewport);
        // Both ends outside one plane: the whole segment is outside.
        if (da < 0 && db < 0)
            return false;
        // The outside end is moved to the crossing: da -1 and db 3 raise t0 to 0.25. An exit point
        // lowers t1 the same way.
        if (da < 0)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0)
            t1 = std::min(t1, da / (da - db));
    }
    // An entry point after an exit point means the segment passes beside the volume.
    if (t0 > t1)
        return false;
    const ClipVertex start = Mix(a, b, t0);
    const ClipVertex end = Mix(a, b, t1);
    a = start;
    b = end;
    return true;
}

std::uint32_t ColorByte(double value)
{
    const double clamped = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    // Rounds 0..1 onto 0..255: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(clamped * 255 + 0.5);
}

long long TexelIndex(double coordinate, int size, DWORD address)
{
    // The scaled coordinate is held within ±1e9, so the cast after floor stays in range for long
    // long.
    const double scaled = std::isfinite(coordinate) ? std::clamp(coordinate * size, -1.0e9, 1.0e9) : 0.0;
    const long long texel = static_cast<long long>(std::floor(scaled));
    switch (address) {
    // Clamp holds the last texel; wrap, the default, takes the remainder, so u -0.1 with size 10
    // gives texel -1 and then 9.
    case D3DTADDRESS_CLAMP: return std::clamp<long long>(texel, 0, size - 1);
    case D3DTADDRESS_MIRROR: {
        const long long period = 2LL * size;
        // Mirror folds over twice the size: with size 10, texel -1 becomes 19, which reflects back
        // to 0.
        const long long folded = ((texel % period) + period) % period;
        return folded < size ? folded : period - 1 - folded;
    }
    default: return ((texel % size) + size) % size;
    }
}

} // namespace

std::uint32_t DepthWord(double depth)
{
    // Maps 0..1 onto the full 32-bit range. A non-finite depth becomes 1, the farthest word
    // 0xFFFFFFFF, and min keeps rounding from going past it.
    const double clamped = std::clamp(std::isfinite(depth) ? depth : 1.0, 0.0, 1.0);
    return static_cast<std::uint32_t>(std::min(clamped * 4294967295.0 + 0.5, 4294967295.0));
}

struct Rasterizer::ScreenVertex {
    double x;
    double y;
    double z;
    double rhw;
};

// Sets one D3DCLIP bit for each plane the vertex lies outside, then maps it to the screen with y
// flipped. With viewport x 0, width 640, scaleX 320, a vertex at x 0.5, w 1 lands at 480.
Rasterizer::Projected Rasterizer::Project(const ViewportMapping& viewport, double x, double y, double z, double w)
{
    Projected result{};
    const ClipVertex vertex{x, y, z, w, {}, {}, 0, 0};
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        static constexpr DWORD kCodes[kPlaneCount] = {D3DCLIP_FRONT, D3DCLIP_BACK, D3DCLIP_LEFT,
                                                      D3DCLIP_RIGHT, D3DCLIP_TOP, D3DCLIP_BOTTOM};
        if (!(Distance(vertex, plane, viewport) >= 0))
            result.clip |= kCodes[plane];
    }
    result.rhw = w != 0 ? 1 / w : 0;
    result.x = viewport.x + viewport.width / 2 + viewport.scaleX * x * result.rhw;
    result.y = viewport.y + viewport.height / 2 - viewport.scaleY * y * result.rhw;
    result.z = MapDepth(viewport, z * result.rhw);
    return result;
}

Rasterizer::Rasterizer(PixelBuffer& target, PixelBuffer* zbuffer, const ViewportMapping& viewport,
                       const RasterState& state)
    : m_target(target), m_zbuffer(zbuffer), m_viewport(viewport), m_state(state)
{
    // A depth buffer of another size is ignored, so Store can index both buffers with the same x
    // and y.
    if (m_zbuffer && (m_zbuffer->Width() != target.Width() || m_zbuffer->Height() != target.Height()))
        m_zbuffer = nullptr;
    // Viewport edges are held to the target; x -10.5 with width 100 on a 64-wide target gives left
    // 0 and right 64.
    const auto edge = [](double value, long long limit) {
        return std::isfinite(value) ? std::clamp<long long>(static_cast<long long>(std::floor(value)), 0, limit) : 0;
    };
    m_left = edge(viewport.x, target.Width());
    m_top = edge(viewport.y, target.Height());
    m_right = edge(viewport.x + viewport.width, target.Width());
    m_bottom = edge(viewport.y + viewport.height, target.Height());
}

Rasterizer::ScreenVertex Rasterizer::ToScreen(const ClipVertex& vertex) const
{
    // The arithmetic of Project, without the clip codes nobody here reads.
    const double rhw = vertex.w != 0 ? 1 / vertex.w : 0;
    const double x = m_viewport.x + m_viewport.width / 2 + m_viewport.scaleX * vertex.x * rhw;
    const double y = m_viewport.y + m_viewport.height / 2 - m_viewport.scaleY * vertex.y * rhw;
    // A w too small to divide by leaves no finite position: such a vertex lands on the origin.
    const auto held = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -kScreenLimit, kScreenLimit) : 0.0;
    };
    return ScreenVertex{held(x), held(y), MapDepth(m_viewport, vertex.z * rhw), rhw};
}

void Rasterizer::Triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, WORD flags)
{
    // One non-finite vertex drops the whole triangle.
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c))
        return;
    // Most triangles lie wholly inside the view volume; only the rest pay for the clipper's copies.
    if (InsideAll(a, m_viewport) && InsideAll(b, m_viewport) && InsideAll(c, m_viewport)) {
        const std::array<const ClipVertex*, 3> corners{&a, &b, &c};
        std::array<ScreenVertex, 3> screen;
        // The corners are the original vertices, and passing true lets the wireframe path skip
        // clipping.
        DrawPolygon(a, b, c, corners.data(), corners.size(), screen.data(), true, flags);
        return;
    }
    ClipTriangle(a, b, c, flags);
}

void Rasterizer::ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, WORD flags)
{
    ClipBuffer clipped;
    clipped.vertices[0] = a;
    clipped.vertices[1] = b;
    clipped.vertices[2] = c;
    clipped.size = 3;
    ClipPolygon(clipped, m_viewport);
    std::array<const ClipVertex*, kClipCapacity> corners;
    for (std::size_t i = 0; i < clipped.size; ++i)
        corners[i] = &clipped.vertices[i];
    std::array<ScreenVertex, kClipCapacity> screen;
    // The unclipped a, b, c go along too, because points and wireframe edges are drawn from the
    // triangle as given and clip each piece on their own; only filling uses the clipped corners.
    DrawPolygon(a, b, c, corners.data(), clipped.size, screen.data(), false, flags);
}

// a, b, c: the triangle as given; corners: what the view volume leaves of it, screen: room for as many.
void Rasterizer::DrawPolygon(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                             const ClipVertex* const* corners, std::size_t count, ScreenVertex* screen, bool inside,
                             WORD flags)
{
    // Fewer than three corners means the clipper left nothing of the triangle.
    if (count < 3)
        return;
    // Wire frames and points without culling never look at the screen positions of the clipped corners.
    const bool culled = m_state.cullMode == D3DCULL_CCW || m_state.cullMode == D3DCULL_CW;
    const bool filled = m_state.fillMode != D3DFILL_POINT && m_state.fillMode != D3DFILL_WIREFRAME;
    if (culled || filled) {
        for (std::size_t i = 0; i < count; ++i)
            screen[i] = ToScreen(*corners[i]);
    }
    if (culled) {
        // Twice the signed screen area: positive when the vertices run clockwise on the screen.
        double area = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const ScreenVertex& p = screen[i];
            const ScreenVertex& q = screen[i + 1 == count ? 0 : i + 1];
            area += p.x * q.y - q.x * p.y;
        }
        // The sign is taken over the clipped corners. CCW removes negative area and CW positive; a
        // zero area is never culled.
        if ((m_state.cullMode == D3DCULL_CCW && area < 0) || (m_state.cullMode == D3DCULL_CW && area > 0))
            return;
    }

    // Flat shading takes the colour of the first vertex for the whole primitive.
    const Color* flat = m_state.shadeMode == D3DSHADE_FLAT ? &a.diffuse : nullptr;
    switch (m_state.fillMode) {
    case D3DFILL_POINT:
        // Points go at the three original vertices, and Point drops any of them that lie outside.
        for (const ClipVertex* vertex : {&a, &b, &c}) {
            ClipVertex point = *vertex;
            if (flat) {
                point.diffuse = a.diffuse;
                point.specular = a.specular;
            }
            Point(point);
        }
        return;
    case D3DFILL_WIREFRAME: {
        // Edge flag 1 governs a–b, flag 2 b–c and flag 3 c–a.
        const std::array<std::array<const ClipVertex*, 2>, 3> edges{{{&a, &b}, {&b, &c}, {&c, &a}}};
        const std::array<WORD, 3> enabled{D3DTRIFLAG_EDGEENABLE1, D3DTRIFLAG_EDGEENABLE2, D3DTRIFLAG_EDGEENABLE3};
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (!(flags & enabled[i]))
                continue;
            ClipVertex from = *edges[i][0];
            ClipVertex to = *edges[i][1];
            if (ClipSegment(from, to, m_viewport, inside))
                DrawSegment(from, to, flat);
        }
        return;
    }
    default:
        // Fans the clipped polygon from its first corner, so a pentagon fills as three triangles.
        for (std::size_t i = 1; i + 1 < count; ++i)
            FillTriangle(*corners[0], *corners[i], *corners[i + 1], screen[0], screen[i], screen[i + 1], flat);
        return;
    }
}

void Rasterizer::FillTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ScreenVertex& sa,
                              const ScreenVertex& sb, const ScreenVertex& sc, const Color* flat)
{
    std::array<const ClipVertex*, 3> v{&a, &b, &c};
    std::array<ScreenVertex, 3> s{sa, sb, sc};
    std::array<long long, 3> X{};
    std::array<long long, 3> Y{};
    for (int i = 0; i < 3; ++i) {
        // Sixteenths, rounded: x 10.53 becomes 168.48, which rounds to 168.
        X[i] = std::llround(s[i].x * kSubpixel);
        Y[i] = std::llround(s[i].y * kSubpixel);
    }
    const auto edge = [&](int i, int j, long long px, long long py) {
        return (X[j] - X[i]) * (py - Y[i]) - (Y[j] - Y[i]) * (px - X[i]);
    };
    // Twice the signed area in square sixteenths. Zero means a degenerate triangle, and nothing is
    // drawn.
    long long area = edge(0, 1, X[2], Y[2]);
    if (area == 0)
        return;
    // Swapping two corners makes the area positive, so all three edge functions are non-negative
    // inside.
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(s[1], s[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    // Top-left rule: a pixel centre on an edge belongs to the triangle when the edge is a top edge
    // (horizontal, interior below) or a left edge (interior to its right). An owned edge accepts zero,
    // so its value is tested against -1 instead of 0.
    const auto ownsEdge = [&](int i, int j) { return (Y[i] == Y[j] && X[j] > X[i]) || Y[j] < Y[i]; };
    const std::array<long long, 3> bias{ownsEdge(1, 2) ? 1 : 0, ownsEdge(2, 0) ? 1 : 0, ownsEdge(0, 1) ? 1 : 0};

    // The shift turns sixteenths into whole pixels before the viewport clamp: X from -40 to 300
    // gives pixels -3 to 18.
    const long long minX = std::max(m_left, *std::min_element(X.begin(), X.end()) >> kSubpixelBits);
    const long long maxX = std::min(m_right - 1, *std::max_element(X.begin(), X.end()) >> kSubpixelBits);
    const long long minY = std::max(m_top, *std::min_element(Y.begin(), Y.end()) >> kSubpixelBits);
    const long long maxY = std::min(m_bottom - 1, *std::max_element(Y.begin(), Y.end()) >> kSubpixelBits);
    if (minX > maxX || minY > maxY)
        return;
    const double inverseArea = 1.0 / static_cast<double>(area);
    // The edge functions are linear in the pixel centre: one step right or down adds a constant.
    constexpr std::array<std::array<int, 2>, 3> kEdges{{{1, 2}, {2, 0}, {0, 1}}};
    std::array<long long, 3> stepX{};
    std::array<long long, 3> stepY{};
    std::array<long long, 3> rowStart{};
    // Samples are taken at pixel centres, half a pixel in, which is 8 sixteenths.
    const long long startX = minX * kSubpixel + kSubpixel / 2;
    const long long startY = minY * kSubpixel + kSubpixel / 2;
    for (int k = 0; k < 3; ++k) {
        const int i = kEdges[k][0];
        const int j = kEdges[k][1];
        // One pixel to the right moves the sample 16 sixteenths, so each edge value changes by
        // -(Yj - Yi) · 16; a row down changes it by (Xj - Xi) · 16.
        stepX[k] = -(Y[j] - Y[i]) * kSubpixel;
        stepY[k] = (X[j] - X[i]) * kSubpixel;
        rowStart[k] = edge(i, j, startX, startY) + bias[k];
    }
    const bool textured = m_state.texture != nullptr;
    std::optional<Pixel> constant;
    // With flat shading, no specular and no usable texture, every pixel has the same colour, so it
    // is worked out once.
    if (flat && !m_state.specular && (!textured || m_state.texture->IsEmpty()))
        constant = PixelOf(*flat);
    for (long long py = minY; py <= maxY; ++py) {
        std::array<long long, 3> e = rowStart;
        for (long long px = minX; px <= maxX; ++px, e[0] += stepX[0], e[1] += stepX[1], e[2] += stepX[2]) {
            // e - 1 is negative for any e of zero or less, and OR-ing the three tests all their
            // signs at once. The bias turns an owned edge's zero into 1, which passes.
            if (((e[0] - 1) | (e[1] - 1) | (e[2] - 1)) < 0)
                continue;
            // Removing the bias gives the true barycentric weights, which sum to 1; depth, already
            // divided by w, is interpolated with them directly.
            const double w0 = static_cast<double>(e[0] - bias[0]) * inverseArea;
            const double w1 = static_cast<double>(e[1] - bias[1]) * inverseArea;
            const double w2 = static_cast<double>(e[2] - bias[2]) * inverseArea;
            const double depth = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
            if (constant) {
                Store(static_cast<int>(px), static_cast<int>(py), depth, *constant);
                continue;
            }
            const auto blend = [&](const Color& c0, const Color& c1, const Color& c2) {
                return Color{w0 * c0.r + w1 * c1.r + w2 * c2.r, w0 * c0.g + w1 * c1.g + w2 * c2.g,
                             w0 * c0.b + w1 * c1.b + w2 * c2.b, w0 * c0.a + w1 * c1.a + w2 * c2.a};
            };
            const Color diffuse = flat ? *flat : blend(v[0]->diffuse, v[1]->diffuse, v[2]->diffuse);
            const Color specular = !m_state.specular ? Color{}
                                 : flat              ? a.specular
                                                     : blend(v[0]->specular, v[1]->specular, v[2]->specular);
            double u = 0;
            double t = 0;
            if (textured) {
                // Texture coordinates follow the perspective: interpolated over w, then divided.
                const double q = w0 * s[0].rhw + w1 * s[1].rhw + w2 * s[2].rhw;
                const double uq = w0 * v[0]->u * s[0].rhw + w1 * v[1]->u * s[1].rhw + w2 * v[2]->u * s[2].rhw;
                const double vq = w0 * v[0]->v * s[0].rhw + w1 * v[1]->v * s[1].rhw + w2 * v[2]->v * s[2].rhw;
                // A q of zero, as when every vertex has w 0, leaves the coordinates at 0 instead
                // of dividing.
                u = q != 0 ? uq / q : 0;
                t = q != 0 ? vq / q : 0;
            }
            Plot(px, py, depth, diffuse, specular, u, t);
        }
        for (int k = 0; k < 3; ++k)
            rowStart[k] += stepY[k];
    }
}

void Rasterizer::Line(const ClipVertex& a, const ClipVertex& b)
{
    if (!IsFinite(a) || !IsFinite(b))
        return;
    ClipVertex from = a;
    ClipVertex to = b;
    // The flat colour is taken from the original first endpoint, not the clipped one.
    if (ClipSegment(from, to, m_viewport))
        DrawSegment(from, to, m_state.shadeMode == D3DSHADE_FLAT ? &a.diffuse : nullptr);
}

void Rasterizer::DrawSegment(const ClipVertex& a, const ClipVertex& b, const Color* flat)
{
    const ScreenVertex sa = ToScreen(a);
    const ScreenVertex sb = ToScreen(b);
    const long long x0 = static_cast<long long>(std::floor(sa.x));
    const long long y0 = static_cast<long long>(std::floor(sa.y));
    const long long x1 = static_cast<long long>(std::floor(sb.x));
    const long long y1 = static_cast<long long>(std::floor(sb.y));
    const long long dx = std::llabs(x1 - x0);
    // dy is kept negative, as the error term of this Bresenham form needs.
    const long long dy = -std::llabs(y1 - y0);
    const long long stepX = x0 < x1 ? 1 : -1;
    const long long stepY = y0 < y1 ? 1 : -1;
    // The longer axis sets the number of steps, and t runs from 0 to 1 over them; a one-pixel line
    // uses t 0.
    const long long steps = std::max(dx, -dy);
    long long error = dx + dy;
    long long x = x0;
    long long y = y0;
    const bool textured = m_state.texture != nullptr;
    // A flat line that is neither textured nor given a highlight has one colour from end to end.
    std::optional<Pixel> constant;
    if (flat && !m_state.specular && (!textured || m_state.texture->IsEmpty()))
        constant = PixelOf(*flat);
    for (long long i = 0;; ++i) {
        const double t = steps > 0 ? static_cast<double>(i) / static_cast<double>(steps) : 0.0;
        // Pixels off the viewport are skipped, but the walk goes on, because later pixels may fall
        // inside.
        if (x < m_left || x >= m_right || y < m_top || y >= m_bottom) {
            // off the viewport: nothing to draw here
        } else if (constant) {
            Store(static_cast<int>(x), static_cast<int>(y), sa.z + (sb.z - sa.z) * t, *constant);
        } else {
            const Color diffuse = flat ? *flat : Mix(a.diffuse, b.diffuse, t);
            const Color specular = m_state.specular ? Mix(a.specular, b.specular, t) : Color{};
            const double u = textured ? a.u + (b.u - a.u) * t : 0.0;
            const double v = textured ? a.v + (b.v - a.v) * t : 0.0;
            Plot(x, y, sa.z + (sb.z - sa.z) * t, diffuse, specular, u, v);
        }
        if (x == x1 && y == y1)
            break;
        // From (0,0) to (4,2): dx 4, dy -2, error starts at 2, and the line visits (0,0), (1,1),
        // (2,1), (3,2) and (4,2).
        const long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void Rasterizer::Point(const ClipVertex& a)
{
    if (!IsFinite(a))
        return;
    // A point outside any plane is dropped; points are never clipped, only kept or dropped.
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        if (Distance(a, plane, m_viewport) < 0)
            return;
    }
    const ScreenVertex s = ToScreen(a);
    Plot(static_cast<long long>(std::floor(s.x)), static_cast<long long>(std::floor(s.y)), s.z, a.diffuse, a.specular,
         a.u, a.v);
}

void Rasterizer::Plot(long long x, long long y, double depth, Color diffuse, const Color& specular, double u, double v)
{
    if (x < m_left || x >= m_right || y < m_top || y >= m_bottom)
        return;
    // The texel scales diffuse channel by channel and leaves alpha alone: red 1.0 with a texel red
    // of 128 gives about 0.502.
    if (const PixelBuffer* texture = m_state.texture; texture && !texture->IsEmpty()) {
        const Pixel texel = texture->At(static_cast<int>(TexelIndex(u, texture->Width(), m_state.textureAddress)),
                                        static_cast<int>(TexelIndex(v, texture->Height(), m_state.textureAddress)));
        diffuse.r *= ((texel >> 16) & 0xFF) / 255.0;
        diffuse.g *= ((texel >> 8) & 0xFF) / 255.0;
        diffuse.b *= (texel & 0xFF) / 255.0;
    }
    // The specular colour is added without a limit here; ColorByte clamps the sum when the pixel
    // is packed.
    if (m_state.specular) {
        diffuse.r += specular.r;
        diffuse.g += specular.g;
        diffuse.b += specular.b;
    }
    Store(static_cast<int>(x), static_cast<int>(y), depth, PixelOf(diffuse));
}

Pixel Rasterizer::PixelOf(const Color& color)
{
    // Alpha goes in the top byte, then red, green and blue.
    return (ColorByte(color.a) << 24) | (ColorByte(color.r) << 16) | (ColorByte(color.g) << 8) | ColorByte(color.b);
}

Pixel Rasterizer::Blend(Pixel source, Pixel destination) const
{
    const double sourceAlpha = (source >> 24) / 255.0;
    DWORD sourceFactor = m_state.sourceBlend;
    DWORD destinationFactor = m_state.destinationBlend;
    // The two "both" factors set the destination's factor too.
    if (sourceFactor == D3DBLEND_BOTHSRCALPHA)
        destinationFactor = D3DBLEND_INVSRCALPHA;
    else if (sourceFactor == D3DBLEND_BOTHINVSRCALPHA)
        destinationFactor = D3DBLEND_SRCALPHA;
    // The blended pixel is always opaque, since the destination's alpha is taken as 1.
    Pixel result = kOpaqueAlpha;
    for (const int shift : {16, 8, 0}) {
        const double s = ((source >> shift) & 0xFF) / 255.0;
        const double d = ((destination >> shift) & 0xFF) / 255.0;
        // With SRCALPHA and INVSRCALPHA, a source red of 255 at alpha 128 over a destination red
        // of 0 gives 0.502, which packs as 128.
        const double value = s * BlendFactor(sourceFactor, s, sourceAlpha, d)
                           + d * BlendFactor(destinationFactor, s, sourceAlpha, d);
        result |= ColorByte(value) << shift;
    }
    return result;
}

void Rasterizer::Store(int x, int y, double depth, Pixel color)
{
    // The depth test passes on less-or-equal, so a fragment at the stored depth still draws;
    // zWrite decides whether the new depth is kept.
    if (m_state.zEnable && m_zbuffer) {
        const std::uint32_t word = DepthWord(depth);
        Pixel& stored = m_zbuffer->At(x, y);
        if (word > stored)
            return;
        if (m_state.zWrite)
            stored = word;
    }
    Pixel& target = m_target.At(x, y);
    // Without blending the colour is forced opaque.
    target = m_state.blend ? Blend(color, target) : color | kOpaqueAlpha;
    // Snapping after blending keeps a palette target in its palette's colours.
    if (m_state.palette)
        target = m_state.palette->Snap(target);
}

} // namespace vell::soft3d

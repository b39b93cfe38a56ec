/*
 * Lays a value grid out for the device: the grid is cut into tiles that share their borders, and
 * the states, vertex processing and triangles of each tile, or of a mesh line, are written through
 * an ExecuteWriter in a fixed order; helpers pick mesh-line positions and colour-table entries.
 */
#include "RUX/Drawlet/SurfaceLayout.h"

#include "RUX/common/ColorScale.h"

#include <algorithm>
#include <cmath>

namespace drawlet {

std::vector<Tile> TilesOf(int width, int height, int n)
{
    std::vector<Tile> tiles;
    // Tiles share their last row and column, so each one advances by n - 1; n below 2 gives step
    // 1. Example: width 5 and n 3 give step 2 and spans 0..2 and 2..4; a width or height of 1
    // gives no tiles.
    const int step = std::max(n - 1, 1);
    for (int p = 0; p * step < width - 1; ++p) {
        for (int q = 0; q * step < height - 1; ++q) {
            tiles.push_back({p * step, std::min((p + 1) * step, width - 1), q * step,
                             std::min((q + 1) * step, height - 1)});
        }
    }
    return tiles;
}

std::vector<D3DTRIANGLE> TileTriangles(int rows, int columns, int trianglesPerQuad)
{
    std::vector<D3DTRIANGLE> triangles;
    triangles.reserve(std::size_t(trianglesPerQuad) * (rows - 1) * (columns - 1));
    // Vertex r, k of the tile is r * columns + k, cast to WORD as the triangle indices need.
    auto index = [columns](int r, int k) { return static_cast<WORD>(r * columns + k); };
    for (int r = 0; r + 1 < rows; ++r) {
        for (int k = 0; k + 1 < columns; ++k) {
            const WORD a = index(r + 1, k), b = index(r, k), c = index(r, k + 1), d = index(r + 1, k + 1);
            // Each row begins a new strip at k 0. Edges a-b and b-c (1, 2) and c-d and d-a (2, 3)
            // are grid lines; the diagonal a-c stays disabled.
            const WORD first = k == 0 ? D3DTRIFLAG_START : D3DTRIFLAG_ODD;
            triangles.push_back({a, b, c, WORD(first | D3DTRIFLAG_EDGEENABLE1 | D3DTRIFLAG_EDGEENABLE2)});
            triangles.push_back({a, c, d, WORD(D3DTRIFLAG_EVEN | D3DTRIFLAG_EDGEENABLE2 | D3DTRIFLAG_EDGEENABLE3)});
        }
        if (trianglesPerQuad != 4)
            continue;
        // The back faces for devices that cull: same quads, opposite winding.
        for (int k = 0; k + 1 < columns; ++k) {
            const WORD a = index(r + 1, k), b = index(r, k), c = index(r, k + 1), d = index(r + 1, k + 1);
            const WORD third = k == 0 ? D3DTRIFLAG_START : D3DTRIFLAG_EVEN;
            // The reversed triangles b, a, c and c, a, d again leave the diagonal c-a as their
            // disabled edge 1.
            triangles.push_back({b, a, c, WORD(third | D3DTRIFLAG_EDGEENABLE1 | D3DTRIFLAG_EDGEENABLE3)});
            triangles.push_back({c, a, d, WORD(D3DTRIFLAG_ODD | D3DTRIFLAG_EDGEENABLE2 | D3DTRIFLAG_EDGEENABLE3)});
        }
    }
    return triangles;
}

std::vector<int> MeshLineIndices(int count, int density)
{
    std::vector<int> indices;
    if (density < 1)
        return indices;
    // This gives count / density positions from 0: count 10 and density 3 give 0, 3, 6.
    for (int m = 0; m < count / density; ++m)
        indices.push_back(m * density);
    return indices;
}

int ColorIndex(double value, double minimum, double maximum, int count)
{
    // A single entry or equal limits map to entry 0, which also avoids dividing by zero below.
    if (count <= 1 || !(maximum != minimum))
        return 0;
    // Rounded to the nearest entry.
    const double scaled = (value - minimum) * (count - 1) / (maximum - minimum) + 0.5;
    return static_cast<int>(rux::EntryAt(scaled, static_cast<ULONG>(count)));
}

std::vector<int> RampRows(int count, int maxTextureHeight)
{
    std::vector<int> rows;
    if (count <= 0)
        return rows;
    const int height = maxTextureHeight > 0 ? std::min(count, maxTextureHeight) : count;
    // The step is count / height, rounded: count 1000 with a limit of 256 gives step 4, and row
    // 255 would read 1020, clamped to entry 999.
    const int step = static_cast<int>(static_cast<double>(count) / height + 0.5);
    for (int y = 0; y < height; ++y)
        rows.push_back(std::min(y * step, count - 1));
    return rows;
}

void AddTileInstructions(ExecuteWriter& writer, const TileStates& states, int rows, int columns)
{
    writer.AddTransformState(states.handles, true);
    if (states.cullNone)
        writer.AddRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    if (states.material) {
        writer.AddLightState(D3DLIGHTSTATE_MATERIAL, states.material);
        writer.AddLightState(D3DLIGHTSTATE_AMBIENT, states.ambient);
    }
    writer.AddRenderState(D3DRENDERSTATE_TEXTUREHANDLE, states.texture);
    if (states.texture)
        writer.AddRenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP);
    writer.AddRenderState(D3DRENDERSTATE_SHADEMODE, states.shadeMode);
    writer.AddRenderState(D3DRENDERSTATE_FILLMODE, states.fillMode);
    // Blending switches depth writes off; opaque tiles write depth.
    if (states.blending) {
        writer.AddRenderState(D3DRENDERSTATE_BLENDENABLE, 1);
        writer.AddRenderState(D3DRENDERSTATE_SRCBLEND, states.sourceBlend);
        writer.AddRenderState(D3DRENDERSTATE_DESTBLEND, states.destinationBlend);
        writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    } else {
        writer.AddRenderState(D3DRENDERSTATE_BLENDENABLE, 0);
        writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    }
    writer.AddRenderState(D3DRENDERSTATE_DITHERENABLE, states.dither);
    // Specular stays on whenever blending is.
    writer.AddRenderState(D3DRENDERSTATE_SPECULARENABLE, states.specular || states.blending);
    writer.AddRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTINDEPENDENT);
    // Without a texture or a material, vertices are transformed but not lit.
    const bool unlit = !states.texture && !states.material;
    writer.AddProcessVertices(unlit ? D3DPROCESSVERTICES_TRANSFORM : D3DPROCESSVERTICES_TRANSFORMLIGHT,
                              static_cast<DWORD>(rows * columns));
    // With culling off, only the front pair of triangles per quad is needed; otherwise the
    // reversed pair is added.
    writer.AddTriangles(TileTriangles(rows, columns, states.cullNone ? 2 : 4));
}

void AddMeshLineInstructions(ExecuteWriter& writer, const MatrixHandles& handles, int points)
{
    writer.AddRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
    writer.AddOverlayStates();
    writer.AddTransformState(handles, true);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, static_cast<DWORD>(points));
    std::vector<D3DLINE> lines;
    // Consecutive points are joined; fewer than two points give no lines.
    for (int i = 0; i + 1 < points; ++i)
        lines.push_back({static_cast<WORD>(i), static_cast<WORD>(i + 1)});
    writer.AddLines(lines);
}

} // namespace drawlet

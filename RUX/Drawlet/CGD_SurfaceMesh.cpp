/*
 * Draws a height grid as tiled execute buffers, with optional mesh lines. Create binds the mesh,
 * attaches the grid, picks a tile side from the device's vertex limit, then calls Layout. Layout
 * maps grid indices to local x and z, and maps values to y over three times the value range.
 * Render computes the normals once, then writes each tile and each line through a temporary
 * CGD_RenderObject that uses the mesh's matrices. Whether a vertex is lit decides if it carries a
 * normal and texture coordinates or a table colour.
 */
#include "RUX/Drawlet/CGD_SurfaceMesh.h"

#include "RUX/Drawlet/MatrixMath.h"
#include "RUX/Drawlet/SurfaceLayout.h"

#include <algorithm>
#include <cmath>

namespace drawlet {

namespace {

// Vertex kinds of the writer's buffers.
constexpr DWORD kTileBuffer = 1;
constexpr DWORD kLineBuffer = 2;

// A grid of equal values, or an equal colour range, would divide by zero: such a span counts as 1.
double SafeSpan(double span) { return span != 0 ? span : 1; }

} // namespace

void CGD_SurfaceMesh::Create(IDirect3DDevice* device, const D3DDEVICEDESC* description, double** matrix, int width,
                             int height)
{
    Bind(device);
    m_description = description;
    m_grid.Attach(matrix, width, height);
    // The vertex limit is used only when the device says it has one and that limit is non-zero;
    // otherwise the tile side is 30.
    const bool limited = (description->dwFlags & D3DDD_MAXVERTEXCOUNT) && description->dwMaxVertexCount;
    // A limit of 4096 gives a side of 64, so a 64 × 64 tile holds at most 4096 vertices.
    m_tileSide = limited ? static_cast<int>(std::sqrt(static_cast<double>(description->dwMaxVertexCount))) : 30;
    // Vertex indices are 16-bit and a tile needs a step of at least one.
    m_tileSide = std::clamp(m_tileSide, 2, 255);
    Layout();
}

void CGD_SurfaceMesh::Layout()
{
    const int width = m_grid.Width();
    const int height = m_grid.Height();
    // With the square option, both axes divide by the larger side. A 100 × 50 grid then gives x =
    // i/100 - 0.5 and z = j/100 - 0.25; without it, z = j/50 - 0.5.
    m_scaleX = m_square ? std::max(width, height) : width;
    m_scaleY = m_square ? std::max(width, height) : height;
    m_offset[0] = width * 0.5 / m_scaleX;
    m_offset[1] = 0;
    m_offset[2] = height * 0.5 / m_scaleY;
    // Three times the value range becomes the divisor, so heights span a third of a unit: values
    // from 0 to 6 map y into 0..1/3.
    m_heightSpan = SafeSpan(3 * (m_grid.Maximum() - m_grid.Minimum()));
    m_heightBase = m_grid.Minimum();
}

void CGD_SurfaceMesh::SetSquare(bool square)
{
    m_square = square;
    // Layout rewrites the offsets, so calling SetSquare after SetMatrices undoes the zeroing that
    // SetMatrices does.
    Layout();
}

void CGD_SurfaceMesh::SetMeshLines(bool on, int xDensity, int yDensity, D3DCOLOR color)
{
    m_meshLines = on;
    m_meshXDensity = xDensity;
    m_meshYDensity = yDensity;
    m_meshLineColor = color;
}

void CGD_SurfaceMesh::SetMaterialHandle(D3DMATERIALHANDLE handle) { m_material = handle; }

void CGD_SurfaceMesh::SetTexture(D3DTEXTUREHANDLE handle, double scale)
{
    m_texture = handle;
    m_textureScale = scale;
}

void CGD_SurfaceMesh::SetMatrices(const MatrixHandles& handles)
{
    CGD_RenderObject::SetMatrices(handles);
    // The offsets are zeroed, so Local stops centring the grid until Layout runs again.
    m_offset[0] = m_offset[1] = m_offset[2] = 0;
}

void CGD_SurfaceMesh::SetColorTable(const ULONG* colors, ULONG count)
{
    // The colour range is the grid's own minimum and maximum.
    SetColorTableRange(colors, count, m_grid.Minimum(), m_grid.Maximum());
}

void CGD_SurfaceMesh::SetColorTableRange(const ULONG* colors, ULONG count, double minimum, double maximum)
{
    m_colorTable.Resize(static_cast<int>(count));
    for (ULONG i = 0; i < count; ++i)
        m_colorTable[static_cast<int>(i)] = ToDeviceColor(colors[i]);
    m_colorMin = minimum;
    m_colorMax = maximum;
}

void CGD_SurfaceMesh::SetRenderModes(DWORD fill, DWORD shade)
{
    m_fillMode = fill;
    m_shadeMode = shade;
}

D3DVECTOR CGD_SurfaceMesh::Local(int i, int j) const
{
    return {static_cast<float>(i / m_scaleX - m_offset[0]),
            static_cast<float>((m_grid.Value(i, j) - m_heightBase) / m_heightSpan - m_offset[1]),
            static_cast<float>(j / m_scaleY - m_offset[2])};
}

// Normals from the differences to the previous vertex in each direction (the following one on the
// grid's first row and column); computed once for the whole grid, so tiles share their seams.
void CGD_SurfaceMesh::ComputeNormals()
{
    const int width = m_grid.Width();
    const int height = m_grid.Height();
    // Entries start as straight up. The cell for (i, j) is at i × height + j.
    m_normals.assign(std::size_t(width) * height, D3DVECTOR{0, 1, 0});
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const float y = Local(i, j).y;
            const double dy1 = j > 0 ? y - Local(i, j - 1).y
                                     : (j + 1 < height ? std::fabs(Local(i, j + 1).y - y) : 0.0);
            const double dy0 = i > 0 ? y - Local(i - 1, j).y : (i + 1 < width ? std::fabs(Local(i + 1, j).y - y) : 0.0);
            // On a flat patch both differences are 0, and (0, 0, 1/sy) × (1/sx, 0, 0) = (0,
            // 1/(sx·sy), 0), which normalises to (0, 1, 0), straight up.
            const math::Vec3 n =
                math::Normalised(math::Cross(math::Vec3{0, dy1, 1 / m_scaleY}, math::Vec3{1 / m_scaleX, dy0, 0}));
            m_normals[std::size_t(i) * height + j] = {static_cast<float>(n.x), static_cast<float>(n.y),
                                                      static_cast<float>(n.z)};
        }
    }
}

HRESULT CGD_SurfaceMesh::Render(IDirect3DViewport* viewport)
{
    ComputeNormals();
    // One writer object, on the mesh's matrices, serves every tile and line.
    CGD_RenderObject writer;
    writer.Bind(Device());
    writer.SetMatrices(Handles());
    for (const Tile& tile : TilesOf(m_grid.Width(), m_grid.Height(), m_tileSide))
        RenderTile(writer, tile.first0, tile.last0, tile.first1, tile.last1, viewport);
    // The normals are needed only by the tile vertices; the lines below carry no normals.
    m_normals.clear();
    if (!m_meshLines)
        return S_OK;
    for (const int i : MeshLineIndices(m_grid.Width(), m_meshXDensity)) {
        std::vector<D3DVECTOR> points;
        for (int j = 0; j < m_grid.Height(); ++j)
            points.push_back(Local(i, j));
        RenderMeshLine(writer, points, viewport);
    }
    for (const int j : MeshLineIndices(m_grid.Height(), m_meshYDensity)) {
        std::vector<D3DVECTOR> points;
        for (int i = 0; i < m_grid.Width(); ++i)
            points.push_back(Local(i, j));
        RenderMeshLine(writer, points, viewport);
    }
    return S_OK;
}

void CGD_SurfaceMesh::RenderTile(CGD_RenderObject& writer, int first0, int last0, int first1, int last1,
                                 IDirect3DViewport* viewport)
{
    const int rows = last0 - first0 + 1;
    const int columns = last1 - first1 + 1;
    const bool cullNone = (m_description->dwFlags & D3DDD_TRICAPS)
                       && (m_description->dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLNONE);
    // This is the number of triangles per quad reserved in the instruction space: 2 when the
    // device can turn culling off, otherwise 4.
    const int perQuad = cullNone ? 2 : 4;
    // For a 30 × 30 tile with culling off, this reserves 2 × 29 × 29 × 8 + 1000 = 14456
    // instruction bytes, or 27912 with 4 triangles per quad.
    writer.CreateBuffer(kTileBuffer, static_cast<DWORD>(rows * columns),
                        static_cast<DWORD>(perQuad * (rows - 1) * (columns - 1) * 8 + 1000));
    writer.Lock();
    // The loops run i outer and j inner, so tile vertex k is (i - first0) × columns + (j -
    // first1).
    for (int i = first0; i <= last0; ++i)
        for (int j = first1; j <= last1; ++j)
            AddGridVertex(writer, i, j);
    writer.SkipVertices();
    TileStates states;
    states.handles = Handles();
    states.cullNone = cullNone;
    states.material = m_material;
    states.ambient = m_ambient;
    states.texture = m_texture;
    states.shadeMode = m_shadeMode;
    states.fillMode = m_fillMode;
    states.blending = m_blending;
    states.sourceBlend = m_sourceBlend;
    states.destinationBlend = m_destinationBlend;
    states.dither = m_dither;
    states.specular = m_specular;
    AddTileInstructions(writer.Writer(), states, rows, columns);
    writer.Close();
    writer.Execute(viewport);
}

void CGD_SurfaceMesh::AddGridVertex(CGD_RenderObject& writer, int i, int j) const
{
    const D3DVECTOR at = Local(i, j);
    const double value = m_grid.Value(i, j);
    // Lit vertices read m_normals, so they need ComputeNormals to have run, as it does in Render.
    if (Lit()) {
        const D3DVECTOR& n = m_normals[std::size_t(i) * m_grid.Height() + j];
        D3DVERTEX vertex{at.x, at.y, at.z, n.x, n.y, n.z, 0, 0};
        if (m_texture) {
            vertex.tu = static_cast<float>(at.x * m_textureScale);
            // The ramp is addressed by the value over the colour range, as the vertex colours are.
            vertex.tv = static_cast<float>((value - m_colorMin) / SafeSpan(m_colorMax - m_colorMin) * m_textureScale);
        }
        writer.AddVertex(vertex);
        return;
    }
    D3DLVERTEX vertex{};
    vertex.x = at.x;
    vertex.y = at.y;
    vertex.z = at.z;
    // With an empty colour table, unlit vertices keep the zero colour set by the
    // value-initialisation above.
    if (m_colorTable.Count() > 0) {
        const int index = ColorIndex(value, m_colorMin, m_colorMax, m_colorTable.Count());
        vertex.color = vertex.specular = m_colorTable[index];
    }
    writer.AddVertex(vertex);
}

void CGD_SurfaceMesh::RenderMeshLine(CGD_RenderObject& writer, const std::vector<D3DVECTOR>& points,
                                     IDirect3DViewport* viewport)
{
    // A line needs at least two points. A grid side of length 1 draws no line.
    if (points.size() < 2)
        return;
    const auto n = static_cast<DWORD>(points.size());
    // Tiles and lines use different vertex kinds, so switching between them always builds a new
    // buffer. Consecutive lines of no more points reuse the buffer.
    writer.CreateBuffer(kLineBuffer, n, 4 * n + 200);
    writer.Lock();
    for (const D3DVECTOR& point : points)
        writer.AddVertex(D3DLVERTEX{point.x, point.y, point.z, 0, 0, 0, 0, 0});
    writer.SkipVertices();
    AddMeshLineInstructions(writer.Writer(), Handles(), static_cast<int>(n));
    writer.Close();
    writer.Execute(viewport);
}

} // namespace drawlet

/*
 * Encodes execute-buffer instructions into caller memory and builds the fixed buffers for a point,
 * a line, a polyline chunk, a transform state and the back-plane grid. Each builder follows the
 * same steps. It allocates a zero-filled vector, sized by a constant or by the vertex count, and
 * writes every vertex first. Then it writes transform and render states, one process-vertices
 * instruction over all vertices, the primitives and an exit. Finish takes the instruction length
 * as the cursor minus the vertex area. PolylineChunks keeps each polyline chunk at 1024 vertices
 * or fewer, so its WORD vertex indices fit.
 */
#include "RUX/Drawlet/ExecuteWriter.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace drawlet {

void ExecuteWriter::Write(const void* data, std::size_t bytes)
{
    // A write that would not fit is dropped whole and the cursor stays put. A later, smaller write
    // may still land behind it.
    assert(m_cursor + bytes <= m_memory.size() && "execute buffer too small for its instructions");
    if (m_cursor + bytes > m_memory.size())
        return;
    std::memcpy(m_memory.data() + m_cursor, data, bytes);
    m_cursor += bytes;
}

void ExecuteWriter::AddHeader(BYTE opcode, std::size_t recordSize, std::size_t count)
{
    // The record size is narrowed to a BYTE and the count to a WORD, so callers keep records under
    // 256 bytes and counts within 65535.
    const D3DINSTRUCTION header{opcode, static_cast<BYTE>(recordSize), static_cast<WORD>(count)};
    Write(&header, sizeof header);
}

void ExecuteWriter::AddState(BYTE opcode, DWORD type, DWORD value)
{
    AddHeader(opcode, sizeof(D3DSTATE), 1);
    D3DSTATE state{};
    state.dwStateType = type;
    state.dwArg[0] = value;
    Write(&state, sizeof state);
}

void ExecuteWriter::AddTransformState(const MatrixHandles& handles, bool withProjection)
{
    // A single header counts two or three records, always in world, view, projection order.
    // Without the projection, the device keeps the projection matrix it already has.
    AddHeader(D3DOP_STATETRANSFORM, sizeof(D3DSTATE), withProjection ? 3 : 2);
    const DWORD types[] = {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION};
    const DWORD values[] = {handles.world, handles.view, handles.projection};
    for (int i = 0; i < (withProjection ? 3 : 2); ++i) {
        D3DSTATE state{};
        state.dwStateType = types[i];
        state.dwArg[0] = values[i];
        Write(&state, sizeof state);
    }
}

void ExecuteWriter::AddOverlayStates()
{
    AddRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    AddRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    AddRenderState(D3DRENDERSTATE_BLENDENABLE, 0);
}

void ExecuteWriter::AddProcessVertices(DWORD flags, DWORD count)
{
    AddHeader(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
    // Vertices are processed from index 0 into destination index 0, so primitive indices count
    // from the buffer's first vertex.
    const D3DPROCESSVERTICES process{flags, 0, 0, count, 0};
    Write(&process, sizeof process);
}

void ExecuteWriter::AddPoints(WORD first, WORD count)
{
    AddHeader(D3DOP_POINT, sizeof(D3DPOINT), 1);
    const D3DPOINT point{count, first};
    Write(&point, sizeof point);
}

void ExecuteWriter::AddLines(std::span<const D3DLINE> lines)
{
    AddHeader(D3DOP_LINE, sizeof(D3DLINE), lines.size());
    Write(lines.data(), lines.size_bytes());
}

void ExecuteWriter::AddTriangles(std::span<const D3DTRIANGLE> triangles)
{
    AddHeader(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), triangles.size());
    Write(triangles.data(), triangles.size_bytes());
}

D3DCOLOR ToDeviceColor(DWORD colorref)
{
    const DWORD red = colorref & 0xFF, green = (colorref >> 8) & 0xFF, blue = (colorref >> 16) & 0xFF;
    // Example: colorref 0x00332211 (red 0x11, green 0x22, blue 0x33) gives 0x22112233.
    return (green << 24) | (red << 16) | (green << 8) | blue;
}

namespace {

D3DLVERTEX LitVertex(const D3DVECTOR& at, D3DCOLOR color)
{
    D3DLVERTEX vertex{};
    vertex.x = at.x;
    vertex.y = at.y;
    vertex.z = at.z;
    vertex.color = color;
    vertex.specular = color;
    return vertex;
}

BufferImage Finish(std::vector<BYTE> bytes, DWORD vertexCount, const ExecuteWriter& writer)
{
    // Example: a point buffer has one vertex, so its instructions start at byte 32.
    return {std::move(bytes), vertexCount, static_cast<DWORD>(writer.Cursor() - vertexCount * kVertexBytes)};
}

} // namespace

BufferImage PointBuffer(const MatrixHandles& handles, const D3DVECTOR& at, D3DCOLOR color)
{
    // With 4-byte headers and 8-byte states, the buffer uses 152 of its 160 bytes. That is 32 for
    // the vertex and 120 for the instructions: transform 28, overlay states 36, two depth states
    // 24, process 20, point 8, exit 4.
    std::vector<BYTE> bytes(kPointBufferBytes);
    ExecuteWriter writer(bytes);
    writer.AddVertex(LitVertex(at, color));
    writer.AddTransformState(handles, true);
    writer.AddOverlayStates();
    writer.AddRenderState(D3DRENDERSTATE_ZENABLE, 1);
    writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 1);
    writer.AddPoints(0, 1);
    writer.AddExit();
    return Finish(std::move(bytes), 1, writer);
}

BufferImage LineBuffer(const MatrixHandles& handles, const D3DVECTOR& from, D3DCOLOR fromColor, const D3DVECTOR& to,
                       D3DCOLOR toColor)
{
    std::vector<BYTE> bytes(kLineBufferBytes);
    ExecuteWriter writer(bytes);
    writer.AddVertex(LitVertex(from, fromColor));
    writer.AddVertex(LitVertex(to, toColor));
    writer.AddTransformState(handles, true);
    writer.AddOverlayStates();
    // Lines are depth-tested but leave the depth buffer alone, so later overlays stay visible.
    writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 2);
    const D3DLINE line{0, 1};
    writer.AddLines({&line, 1});
    writer.AddExit();
    return Finish(std::move(bytes), 2, writer);
}

BufferImage PolylineChunkBuffer(const MatrixHandles& handles, std::span<const D3DVECTOR> points, D3DCOLOR color)
{
    const std::size_t n = points.size();
    // Each vertex costs 32 bytes plus a 4-byte line record, with one record fewer than vertices.
    // The fixed instructions take 104 bytes: overlay 36, depth write 12, transform 28, process 20,
    // line header 4 and exit 4. So 32n + 4(n − 1) + 104 fills the 36n + 100 bytes exactly.
    std::vector<BYTE> bytes(36 * n + 100);
    ExecuteWriter writer(bytes);
    for (const D3DVECTOR& point : points)
        writer.AddVertex(LitVertex(point, color));
    writer.AddOverlayStates();
    writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    writer.AddTransformState(handles, true);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, static_cast<DWORD>(n));
    std::vector<D3DLINE> lines;
    for (std::size_t i = 1; i < n; ++i)
        lines.push_back({static_cast<WORD>(i - 1), static_cast<WORD>(i)});
    writer.AddLines(lines);
    writer.AddExit();
    return Finish(std::move(bytes), static_cast<DWORD>(n), writer);
}

BufferImage TransformStateBuffer(const MatrixHandles& handles)
{
    // The 28-byte transform state plus the 4-byte exit fill all 32 bytes, and the instruction
    // length is 32.
    std::vector<BYTE> bytes(32);
    ExecuteWriter writer(bytes);
    writer.AddTransformState(handles, true);
    writer.AddExit();
    return Finish(std::move(bytes), 0, writer);
}

double GridLineHeight(int i, bool logarithmic)
{
    if (!logarithmic || i == 10)
        return i;
    return -10 * std::log10((i + 1) / 11.0);
}

BufferImage GridBuffer(const MatrixHandles& handles, bool logarithmic)
{
    constexpr D3DCOLOR kGrey = 0x007F7F7F;
    std::vector<BYTE> bytes(kGridBufferBytes);
    ExecuteWriter writer(bytes);
    for (int i = 1; i <= 10; ++i) {
        const auto f = static_cast<float>(i);
        const auto h = static_cast<float>(GridLineHeight(i, logarithmic));
        // Each step adds three triples, 90 vertices in all. From the first vertex of each triple,
        // two lines run along the cube's back planes: at x = f on the floor and the z = 0 wall, at
        // height h on the z = 0 and x = 0 walls, and at z = f on the floor and the x = 0 wall.
        const D3DVECTOR points[9] = {{f, 0, 0}, {f, 0, 10}, {f, 10, 0}, {0, h, 0}, {10, h, 0},
                                     {0, h, 10}, {0, 0, f}, {10, 0, f}, {0, 10, f}};
        for (const D3DVECTOR& point : points)
            writer.AddVertex(LitVertex(point, kGrey));
    }
    writer.AddTransformState(handles, true);
    writer.AddRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    writer.AddRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    writer.AddRenderState(D3DRENDERSTATE_ZENABLE, 1);
    writer.AddRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, kGridVertexCount);
    std::vector<D3DLINE> lines;
    for (WORD i = 0; i < 10; ++i) {
        const WORD b = 9 * i;
        // Group offsets 0, 3 and 6 give six lines per step, sixty in all.
        for (WORD group = 0; group < 9; group += 3) {
            lines.push_back({static_cast<WORD>(b + group), static_cast<WORD>(b + group + 1)});
            lines.push_back({static_cast<WORD>(b + group), static_cast<WORD>(b + group + 2)});
        }
    }
    writer.AddLines(lines);
    writer.AddExit();
    return Finish(std::move(bytes), kGridVertexCount, writer);
}

std::vector<Chunk> PolylineChunks(std::size_t count)
{
    std::vector<Chunk> chunks;
    if (count == 0)
        return chunks;
    // The first chunk takes 1024 vertices; each later one repeats the previous last vertex and adds
    // up to 1023 new ones, so a chunk never exceeds 1024 vertices.
    std::size_t first = 0;
    std::size_t size = std::min(count, kPolylineChunk);
    chunks.push_back({first, size});
    // Example: 2500 vertices give {0, 1024}, then {1023, 1024}, then {2046, 454}. The loop stops
    // because 2046 + 454 reaches 2500.
    while (first + size < count) {
        first = first + size - 1;
        size = std::min(count - first, kPolylineChunk);
        chunks.push_back({first, size});
    }
    return chunks;
}

} // namespace drawlet

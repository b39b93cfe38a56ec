// Writing Direct3D execute buffers: vertices first, then the instruction stream, each instruction a
// D3DINSTRUCTION header followed by its records. The writer works on plain memory (a locked buffer or
// a test's vector) so that every byte a buffer gets can be checked without a device.
#pragma once

#include "platform/soft3d/D3D.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace drawlet {

inline constexpr std::size_t kVertexBytes = 32;
static_assert(sizeof(D3DLVERTEX) == kVertexBytes && sizeof(D3DVERTEX) == kVertexBytes);

// The three matrices a buffer loads.
struct MatrixHandles {
    D3DMATRIXHANDLE world = 0, view = 0, projection = 0;
};

class ExecuteWriter {
public:
    explicit ExecuteWriter(std::span<BYTE> memory) : m_memory(memory) {}

    template <class Vertex>
    void AddVertex(const Vertex& vertex)
    {
        static_assert(sizeof(Vertex) == kVertexBytes);
        Write(&vertex, sizeof vertex);
    }
    // Moves the cursor behind the vertex area of count vertices.
    void SkipVertices(std::size_t count) { m_cursor = count * kVertexBytes; }

    void AddRenderState(DWORD type, DWORD value) { AddState(D3DOP_STATERENDER, type, value); }
    void AddLightState(DWORD type, DWORD value) { AddState(D3DOP_STATELIGHT, type, value); }
    void AddTransformState(const MatrixHandles& handles, bool withProjection);
    // The states an unlit overlay (point, line, polyline, mesh line) draws with, whatever a value
    // grid left set on the device before it: no texture, no highlight, no blending.
    void AddOverlayStates();
    void AddProcessVertices(DWORD flags, DWORD count);
    void AddPoints(WORD first, WORD count);
    void AddLines(std::span<const D3DLINE> lines);
    void AddTriangles(std::span<const D3DTRIANGLE> triangles);
    void AddExit() { AddHeader(D3DOP_EXIT, 0, 0); }

    std::size_t Cursor() const { return m_cursor; }

private:
    void AddState(BYTE opcode, DWORD type, DWORD value);
    void AddHeader(BYTE opcode, std::size_t recordSize, std::size_t count);
    void Write(const void* data, std::size_t bytes);

    std::span<BYTE> m_memory;
    std::size_t m_cursor = 0;
};

// Colour conversion from 0x00BBGGRR to the device's order; the green byte also lands in the top byte.
D3DCOLOR ToDeviceColor(DWORD colorref);

// The buffers of single primitives, laid out as the renderer writes them. Each returns the whole
// buffer (vertices, then instructions, zero-filled up to its size) and its instruction offset is
// vertex count x 32.
struct BufferImage {
    std::vector<BYTE> bytes;
    DWORD vertexCount = 0;
    DWORD instructionLength = 0;
};

inline constexpr std::size_t kPointBufferBytes = 160;
inline constexpr std::size_t kLineBufferBytes = 200;
inline constexpr std::size_t kGridBufferBytes = 3300;
inline constexpr std::size_t kGridVertexCount = 90;
inline constexpr std::size_t kPolylineChunk = 1024;

BufferImage PointBuffer(const MatrixHandles& handles, const D3DVECTOR& at, D3DCOLOR color);
BufferImage LineBuffer(const MatrixHandles& handles, const D3DVECTOR& from, D3DCOLOR fromColor, const D3DVECTOR& to,
                       D3DCOLOR toColor);
BufferImage PolylineChunkBuffer(const MatrixHandles& handles, std::span<const D3DVECTOR> points, D3DCOLOR color);
// Only the transform state: makes the handles the device's current matrices, which its vertex
// transforms outside execute buffers use.
BufferImage TransformStateBuffer(const MatrixHandles& handles);
// The back-plane grid of the cube [0, 10]^3: ten lines each way on its three back planes.
BufferImage GridBuffer(const MatrixHandles& handles, bool logarithmic);
// The height of the i-th (1..10) horizontal grid line.
double GridLineHeight(int i, bool logarithmic);

// The chunks a polyline of count vertices is drawn in: each after the first starts at the previous
// one's last vertex so that the line has no gaps. Pairs of (first vertex, vertex count).
struct Chunk {
    std::size_t first, count;
    friend bool operator==(const Chunk&, const Chunk&) = default;
};
std::vector<Chunk> PolylineChunks(std::size_t count);

} // namespace drawlet

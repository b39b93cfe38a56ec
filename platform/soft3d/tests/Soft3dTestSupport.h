// Scenes for the software renderer's tests: a DirectDraw object with a render target, its z-buffer,
// a device and a viewport over the whole target, execute buffers written byte by byte, and PNG
// pictures of what was drawn for a person to look at.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/soft3d/D3D.h"

#include <cstring>
#include <string>
#include <vector>

namespace vell::soft3d::test {

// An execute buffer as the drawing code writes it: vertices first, then the instruction stream.
class BufferWriter {
public:
    void LVertex(float x, float y, float z, D3DCOLOR color, float u = 0, float v = 0)
    {
        Append(m_vertices, D3DLVERTEX{x, y, z, 0, color, color, u, v});
        ++m_vertexCount;
    }
    void Vertex(float x, float y, float z, float nx, float ny, float nz, float u = 0, float v = 0)
    {
        Append(m_vertices, D3DVERTEX{x, y, z, nx, ny, nz, u, v});
        ++m_vertexCount;
    }
    void Instruction(BYTE opcode, BYTE size, WORD count) { Append(m_instructions, D3DINSTRUCTION{opcode, size, count}); }
    void State(BYTE opcode, DWORD type, DWORD value)
    {
        Instruction(opcode, sizeof(D3DSTATE), 1);
        Append(m_instructions, type);
        Append(m_instructions, value);
    }
    void RenderState(DWORD type, DWORD value) { State(D3DOP_STATERENDER, type, value); }
    void Transform(D3DMATRIXHANDLE world, D3DMATRIXHANDLE view, D3DMATRIXHANDLE projection)
    {
        Instruction(D3DOP_STATETRANSFORM, sizeof(D3DSTATE), 3);
        for (const auto& [type, handle] : {std::pair{D3DTRANSFORMSTATE_WORLD, world}, {D3DTRANSFORMSTATE_VIEW, view},
                                           {D3DTRANSFORMSTATE_PROJECTION, projection}}) {
            Append(m_instructions, type);
            Append(m_instructions, handle);
        }
    }
    void Process(DWORD flags, WORD start, WORD destination, DWORD count)
    {
        Instruction(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
        Append(m_instructions, D3DPROCESSVERTICES{flags, start, destination, count, 0});
    }
    void ProcessAll(DWORD flags) { Process(flags, 0, 0, m_vertexCount); }
    void Triangles(std::initializer_list<D3DTRIANGLE> triangles)
    {
        Instruction(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), static_cast<WORD>(triangles.size()));
        for (const D3DTRIANGLE& triangle : triangles)
            Append(m_instructions, triangle);
    }
    void Lines(std::initializer_list<D3DLINE> lines)
    {
        Instruction(D3DOP_LINE, sizeof(D3DLINE), static_cast<WORD>(lines.size()));
        for (const D3DLINE& line : lines)
            Append(m_instructions, line);
    }
    void Points(WORD first, WORD count)
    {
        Instruction(D3DOP_POINT, sizeof(D3DPOINT), 1);
        Append(m_instructions, D3DPOINT{count, first});
    }
    void Exit() { Instruction(D3DOP_EXIT, 0, 0); }
    void Raw(std::initializer_list<BYTE> bytes) { m_instructions.insert(m_instructions.end(), bytes); }
    // One record after an Instruction header written by hand.
    template <typename Record>
    void Add(const Record& record)
    {
        Append(m_instructions, record);
    }

    // The whole buffer and the execute data that describe it.
    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> bytes = m_vertices;
        bytes.insert(bytes.end(), m_instructions.begin(), m_instructions.end());
        return bytes;
    }
    D3DEXECUTEDATA Data() const
    {
        D3DEXECUTEDATA data{};
        data.dwSize = sizeof(data);
        data.dwVertexCount = m_vertexCount;
        data.dwInstructionOffset = static_cast<DWORD>(m_vertices.size());
        data.dwInstructionLength = static_cast<DWORD>(m_instructions.size());
        return data;
    }

private:
    template <typename T>
    static void Append(std::vector<BYTE>& to, const T& value)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(&value);
        to.insert(to.end(), bytes, bytes + sizeof(T));
    }

    std::vector<BYTE> m_vertices;
    std::vector<BYTE> m_instructions;
    DWORD m_vertexCount = 0;
};

DDSURFACEDESC SurfaceDescription(DWORD caps, int width, int height);

// A width × height render target with a 32-bit z-buffer, a device, a viewport over the target
// (scale width/2, so x/w from -1 to 1 spans the width) and three identity matrices.
class Scene {
public:
    Scene(int width, int height);

    HRESULT Run(const BufferWriter& writer) { return Run(writer.Bytes(), writer.Data()); }
    HRESULT Run(const std::vector<BYTE>& bytes, const D3DEXECUTEDATA& data);
    // Clears the target to color (0xRRGGBB) through a background material and the z-buffer.
    void Clear(D3DCOLOR color);
    PixelBuffer Pixels() const { return Read(target.get()); }
    PixelBuffer Depths() const { return Read(zbuffer.get()); }
    static PixelBuffer Read(IDirectDrawSurface* surface);

    int width;
    int height;
    ComPtr<IDirectDraw> directDraw;
    ComPtr<IDirect3D> direct3D;
    ComPtr<IDirectDrawSurface> target;
    ComPtr<IDirectDrawSurface> zbuffer;
    ComPtr<IDirect3DDevice> device;
    ComPtr<IDirect3DViewport> viewport;
    D3DMATRIXHANDLE world = 0;
    D3DMATRIXHANDLE view = 0;
    D3DMATRIXHANDLE projection = 0;

private:
    ComPtr<IDirect3DMaterial> m_background;
};

// Colour bits of a pixel, without the alpha byte.
inline DWORD Rgb(Pixel pixel) { return pixel & 0x00FFFFFFu; }

// Writes the picture as name.png into $VELL_SCREENSHOT_DIR, else "screenshots" in the current folder.
void SavePicture(const PixelBuffer& pixels, const std::string& name);

} // namespace vell::soft3d::test

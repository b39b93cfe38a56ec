// The base of everything the 3D renderer draws through an execute buffer: the device it is bound
// to, the three matrix handles its buffers load, a pose (rotation, translation, scale, an orbiting
// eye) and the writer of its execute buffer.
//
// The pose operations only change the stored pose and the view matrix LookAt computes: nothing is
// loaded into the device, and SetMatrices replaces the object's own handles before anything is
// drawn, so the renderer's matrices alone decide what is seen.
#pragma once

#include "RUX/Drawlet/CGD_HResultCheck.h"
#include "RUX/Drawlet/CGD_Matrix.h"
#include "RUX/Drawlet/ExecuteWriter.h"

#include "platform/com/ComPtr.h"
#include "platform/soft3d/D3D.h"

#include <optional>

namespace drawlet {

class CGD_RenderObject {
public:
    CGD_RenderObject() = default;
    virtual ~CGD_RenderObject();
    CGD_RenderObject(const CGD_RenderObject&) = delete;
    CGD_RenderObject& operator=(const CGD_RenderObject&) = delete;

    // Draws the object; the base draws nothing. A failing step raises ComError.
    virtual HRESULT Render(IDirect3DViewport* viewport);
    // Deletes the handles the object created itself, then uses these.
    virtual void SetMatrices(const MatrixHandles& handles);
    // axis 0, 1 or 2; radians.
    virtual void RotateAxis(int axis, double angle);
    virtual void TranslateAxis(int axis, double offset);
    virtual void SetScale(double scale);
    // Adds the steps, wraps the elevation into -pi..pi and the azimuth into 0..2pi and moves the eye
    // there at the orbit distance.
    virtual void Orbit(double azimuthStep, double elevationStep);
    // Looks from the eye at the origin, upside down when the elevation is beyond a quarter turn.
    virtual void SetViewPoint(double x, double y, double z);
    virtual void ZoomIn();
    virtual void ZoomOut();
    virtual void LookAt(const CGD_Matrix& eye, const CGD_Matrix& at, const CGD_Matrix& up);

    // Binds to the device: three matrices of its own there, the eye at (3, 3, 3).
    void Bind(IDirect3DDevice* device);

    // The execute-buffer writer. CreateBuffer keeps the current buffer for the same vertex kind when
    // it holds as many vertices and instruction bytes; its execute data say the vertex count, the
    // instructions right behind the vertices and all the instruction bytes (the exit ends them).
    void CreateBuffer(DWORD vertexKind, DWORD vertexCount, DWORD instructionBytes);
    // Locks the buffer, zeroes it and puts the cursor at its start.
    void Lock();
    template <class Vertex>
    void AddVertex(const Vertex& vertex)
    {
        m_writer->AddVertex(vertex);
    }
    // The cursor to the instructions, behind the buffer's vertex area.
    void SkipVertices();
    void AddRenderState(DWORD type, DWORD value);
    void AddLightState(DWORD type, DWORD value);
    void AddTransformState(bool withProjection);
    void AddProcessVertices(DWORD flags);
    // The exit instruction, then unlocks.
    void Close();
    // Runs the closed buffer clipped with the viewport.
    void Execute(IDirect3DViewport* viewport);
    // The locked buffer's writer, for instructions the operations above do not name.
    ExecuteWriter& Writer() { return *m_writer; }

    IDirect3DDevice* Device() const { return m_device; }
    const MatrixHandles& Handles() const { return m_handles; }
    bool OwnsHandles() const { return m_ownsHandles; }
    double Rotation(int axis) const { return m_rotation[axis]; }
    double Translation(int axis) const { return m_translation[axis]; }
    double Scale() const { return m_scale; }
    double Eye(int axis) const { return m_eye[axis]; }
    double OrbitDistance() const { return m_distance; }
    double Elevation() const { return m_elevation; }
    double Azimuth() const { return m_azimuth; }
    // The view matrix LookAt built last (4 x 4, row vectors).
    const CGD_Matrix& PoseView() const { return m_poseView; }
    DWORD BufferVertexCount() const { return m_vertexCount; }
    DWORD BufferInstructionBytes() const { return m_instructionBytes; }
    IDirect3DExecuteBuffer* Buffer() const { return m_buffer.get(); }

protected:
    CGD_HResultCheck m_check;

private:
    void DeleteOwnHandles();
    void MoveEyeToOrbit();

    IDirect3DDevice* m_device = nullptr;
    MatrixHandles m_handles;
    bool m_ownsHandles = false;
    double m_rotation[3] = {0, 0, 0};
    double m_translation[3] = {0, 0, 0};
    double m_scale = 1.0;
    double m_eye[3] = {0, 0, 0};
    double m_distance = 0;
    double m_elevation = 0;
    double m_azimuth = 0;
    CGD_Matrix m_poseView{4, 4};
    vell::ComPtr<IDirect3DExecuteBuffer> m_buffer;
    std::optional<ExecuteWriter> m_writer;
    DWORD m_vertexKind = 0;
    DWORD m_vertexCount = 0;
    DWORD m_instructionBytes = 0;
};

} // namespace drawlet

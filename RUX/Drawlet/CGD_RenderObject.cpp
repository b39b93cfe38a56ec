/*
 * The base render object. Bind creates three device matrices and marks them as owned, and
 * SetMatrices deletes those and adopts handles shared with the renderer. The orbit state
 * (distance, azimuth and elevation) places the eye through spherical coordinates. LookAt then
 * builds a row-vector view matrix into m_poseView, which is never loaded into the device. An
 * execute buffer is filled in a fixed order: CreateBuffer, Lock, AddVertex for each vertex,
 * SkipVertices, the instructions, Close, then Execute. Every device result passes through m_check,
 * which throws ComError on failure.
 */
#include "RUX/Drawlet/CGD_RenderObject.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace drawlet {

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

CGD_RenderObject::~CGD_RenderObject()
{
    // Nothing may escape a destructor: a failing delete of a handle is left to the device.
    try {
        DeleteOwnHandles();
    } catch (const ComError&) {
    }
}

HRESULT CGD_RenderObject::Render(IDirect3DViewport*) { return S_OK; }

void CGD_RenderObject::DeleteOwnHandles()
{
    if (!m_ownsHandles || !m_device)
        return;
    // The flag is cleared before any delete. If a delete throws, a later call, such as the one in
    // the destructor, does not repeat the deletes.
    m_ownsHandles = false;
    for (const D3DMATRIXHANDLE handle : {m_handles.world, m_handles.view, m_handles.projection})
        m_check.Check(m_device->DeleteMatrix(handle), __LINE__);
}

void CGD_RenderObject::SetMatrices(const MatrixHandles& handles)
{
    DeleteOwnHandles();
    m_handles = handles;
}

void CGD_RenderObject::RotateAxis(int axis, double angle) { m_rotation[axis] += angle; }

void CGD_RenderObject::TranslateAxis(int axis, double offset) { m_translation[axis] += offset; }

void CGD_RenderObject::SetScale(double scale) { m_scale = scale; }

void CGD_RenderObject::MoveEyeToOrbit()
{
    const double r = m_distance;
    // The y axis points up. For example, distance 2, azimuth 0 and elevation 0 give an eye at (2,
    // 0, 0), and elevation pi/2 gives (0, 2, 0).
    SetViewPoint(r * std::cos(m_azimuth) * std::cos(m_elevation), r * std::sin(m_elevation),
                 r * std::sin(m_azimuth) * std::cos(m_elevation));
}

void CGD_RenderObject::Orbit(double azimuthStep, double elevationStep)
{
    m_azimuth += azimuthStep;
    m_elevation += elevationStep;
    // fmod keeps the sign of its input, so both bounds need checking. For example, an elevation of
    // 3.5 wraps to 3.5 - 2pi ≈ -2.78.
    m_elevation = std::fmod(m_elevation, 2 * kPi);
    if (m_elevation > kPi)
        m_elevation -= 2 * kPi;
    else if (m_elevation < -kPi)
        m_elevation += 2 * kPi;
    // An azimuth of -0.5 becomes 2pi - 0.5 ≈ 5.78.
    m_azimuth = std::fmod(m_azimuth, 2 * kPi);
    if (m_azimuth < 0)
        m_azimuth += 2 * kPi;
    MoveEyeToOrbit();
}

void CGD_RenderObject::SetViewPoint(double x, double y, double z)
{
    m_eye[0] = x;
    m_eye[1] = y;
    m_eye[2] = z;
    // The up vector is negated when the stored elevation is past a quarter turn either way. The
    // test reads m_elevation, not the new point.
    const double up = std::fabs(m_elevation) > kPi / 2 ? -1.0 : 1.0;
    LookAt(Vector3(x, y, z), Vector3(0, 0, 0), Vector3(0, up, 0));
}

void CGD_RenderObject::ZoomIn()
{
    m_distance *= 0.7;
    MoveEyeToOrbit();
}

void CGD_RenderObject::ZoomOut()
{
    m_distance *= 1.2;
    MoveEyeToOrbit();
}

void CGD_RenderObject::LookAt(const CGD_Matrix& eye, const CGD_Matrix& at, const CGD_Matrix& up)
{
    // Row vectors: the view's axes are its columns, the eye moved to the origin in the last row.
    CGD_Matrix zAxis = CGD_Matrix::Difference(at, eye);
    zAxis.Normalise();
    CGD_Matrix xAxis = CGD_Matrix::Cross(up, zAxis);
    xAxis.Normalise();
    // Because zAxis and xAxis are unit length and perpendicular, their cross product is already
    // unit length and needs no Normalise.
    const CGD_Matrix yAxis = CGD_Matrix::Cross(zAxis, xAxis);
    m_poseView.SetIdentity();
    const CGD_Matrix* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            m_poseView(row, column) = (*axes[column])[row];
        // The last row holds minus each axis dotted with the eye, which carries the eye to the
        // origin.
        m_poseView(3, column) = static_cast<float>(-CGD_Matrix::Dot(*axes[column], eye));
    }
}

void CGD_RenderObject::Bind(IDirect3DDevice* device)
{
    m_device = device;
    for (D3DMATRIXHANDLE* handle : {&m_handles.world, &m_handles.view, &m_handles.projection})
        m_check.Check(device->CreateMatrix(handle), __LINE__);
    // Ownership is set only after all three creations succeed. A failure throws first, leaving the
    // flag false, so nothing gets deleted later.
    m_ownsHandles = true;
    SetViewPoint(3, 3, 3);
    // The orbit state is derived from the eye (3, 3, 3): a distance of sqrt(27) ≈ 5.196, an
    // elevation of atan2(3, sqrt(18)) ≈ 0.615 and an azimuth of atan2(3, 3) = pi/4.
    m_distance = std::sqrt(m_eye[0] * m_eye[0] + m_eye[1] * m_eye[1] + m_eye[2] * m_eye[2]);
    m_elevation = std::atan2(m_eye[1], std::sqrt(m_eye[0] * m_eye[0] + m_eye[2] * m_eye[2]));
    m_azimuth = std::atan2(m_eye[2], m_eye[0]);
}

void CGD_RenderObject::CreateBuffer(DWORD vertexKind, DWORD vertexCount, DWORD instructionBytes)
{
    // A reused buffer keeps its larger stored counts, so Lock and SkipVertices go on using the
    // capacity and stay consistent with the instruction offset in its execute data.
    if (m_buffer && vertexKind == m_vertexKind && vertexCount <= m_vertexCount && instructionBytes <= m_instructionBytes)
        return;
    m_buffer.Reset();
    m_vertexKind = vertexKind;
    m_vertexCount = vertexCount;
    m_instructionBytes = instructionBytes;
    // Vertices come first, followed by the instructions, in one block of vertexCount ×
    // kVertexBytes + instructionBytes bytes.
    D3DEXECUTEBUFFERDESC desc{sizeof desc, D3DDEB_BUFSIZE | D3DDEB_CAPS, D3DDEBCAPS_MEM,
                              static_cast<DWORD>(vertexCount * kVertexBytes + instructionBytes), nullptr};
    m_check.Check(m_device->CreateExecuteBuffer(&desc, m_buffer.ReleaseAndGetAddressOf(), nullptr), __LINE__);
    D3DEXECUTEDATA data{};
    data.dwSize = sizeof data;
    data.dwVertexCount = vertexCount;
    data.dwInstructionOffset = static_cast<DWORD>(vertexCount * kVertexBytes);
    data.dwInstructionLength = instructionBytes;
    m_check.Check(m_buffer->SetExecuteData(&data), __LINE__);
}

void CGD_RenderObject::Lock()
{
    D3DEXECUTEBUFFERDESC desc{sizeof desc, 0, 0, 0, nullptr};
    m_check.Check(m_buffer->Lock(&desc), __LINE__);
    const std::size_t bytes = m_vertexCount * kVertexBytes + m_instructionBytes;
    auto* start = static_cast<BYTE*>(desc.lpData);
    // The whole area is zeroed, so vertex slots and instruction bytes that are never written read
    // as zero.
    std::memset(start, 0, bytes);
    m_writer.emplace(std::span<BYTE>(start, bytes));
}

void CGD_RenderObject::SkipVertices() { m_writer->SkipVertices(m_vertexCount); }

void CGD_RenderObject::AddRenderState(DWORD type, DWORD value) { m_writer->AddRenderState(type, value); }

void CGD_RenderObject::AddLightState(DWORD type, DWORD value) { m_writer->AddLightState(type, value); }

void CGD_RenderObject::AddTransformState(bool withProjection) { m_writer->AddTransformState(m_handles, withProjection); }

void CGD_RenderObject::AddProcessVertices(DWORD flags) { m_writer->AddProcessVertices(flags, m_vertexCount); }

void CGD_RenderObject::Close()
{
    m_writer->AddExit();
    // The writer is dropped before unlocking, so it never holds a span into unlocked memory.
    m_writer.reset();
    m_check.Check(m_buffer->Unlock(), __LINE__);
}

void CGD_RenderObject::Execute(IDirect3DViewport* viewport)
{
    m_check.Check(m_device->Execute(m_buffer.get(), viewport, D3DEXECUTE_CLIPPED), __LINE__);
}

} // namespace drawlet

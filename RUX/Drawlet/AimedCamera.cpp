/*
 * Maps data-space vertices into a scene cube of 10 units per axis and keeps the world, view and
 * projection matrices for a camera aimed from a stored eye at a stored centre of interest. Going
 * into the scene, data y and z trade places: data z becomes scene y. SetDataRange sets each axis's
 * scale and re-expresses the stored eye and centre so they keep their places in the cube.
 * SetVisibleRange sets the zooms that SceneOf and DataOf apply to x and y only. Most camera
 * operations change m_view or m_world directly; only SetCamPos and SetCamCoi rebuild the view from
 * the stored points.
 */
#include "RUX/Drawlet/AimedCamera.h"

#include "RUX/common/DataBox.h"

#include <cmath>
#include <cstring>

namespace drawlet {

using namespace math;

AimedCamera::AimedCamera(const rux::space::Lens& lens, const rux::space::UpRule& upRule)
    : m_lens(lens), m_upRule(upRule)
{
    CameraReset();
}

bool AimedCamera::Finite() const
{
    const auto finite = [](double v) { return std::isfinite(v); };
    // Every stored number is checked, including each of the three matrices the device receives.
    return rux::IsFinite(m_coi) && rux::IsFinite(m_camera) && finite(m_boxScale[0]) && finite(m_boxScale[1])
        && finite(m_boxScale[2]) && finite(m_zoomX) && finite(m_zoomY) && finite(m_cameraDistance)
        && rux::AllFinite<float>(m_world) && rux::AllFinite<float>(m_view);
}

rux::WindowRules AimedCamera::Rules() const
{
    using Window = rux::WindowRules;
    // Depth runs from 0 to 1 and the pick range covers that whole depth.
    return {.depth = rux::space::ClipDepth::ZeroToOne, .squareViewport = true, .report = Window::Report::SidesBeyond,
            .rounding = Window::Rounding::DeviceSingle, .pickNear = 0, .pickFar = 1};
}

Vec3 AimedCamera::SceneOf(const tagVertex& p) const
{
    // SceneOf measures from the visible minimum and applies the zoom, whereas Cube measures from
    // the data minimum without it.
    const rux::Ranges3D& r = Ranges();
    return {static_cast<float>((p.x - r.visibleMin.x) * m_zoomX * m_boxScale[0]),
            static_cast<float>((p.z - r.visibleMin.z) * m_boxScale[2]),
            static_cast<float>((p.y - r.visibleMin.y) * m_zoomY * m_boxScale[1])};
}

Vec3 AimedCamera::DataOf(const Vec3& p) const
{
    const rux::Ranges3D& r = Ranges();
    // This undoes SceneOf component by component. Scene y is divided by the z scale and becomes
    // data z, and scene z is divided by the y scale and by the y zoom and becomes data y.
    return {p.x / m_boxScale[0] / m_zoomX + r.visibleMin.x, p.z / m_boxScale[1] / m_zoomY + r.visibleMin.y,
            p.y / m_boxScale[2] + r.visibleMin.z};
}

Vec3 AimedCamera::Cube(const tagVertex& p) const
{
    const rux::Ranges3D& r = Ranges();
    return {(p.x - r.dataMin.x) * m_boxScale[0], (p.z - r.dataMin.z) * m_boxScale[2],
            (p.y - r.dataMin.y) * m_boxScale[1]};
}

void AimedCamera::CameraReset()
{
    // A translation of -5 on every axis centres the cube, which runs from 0 to 10 scene units, on
    // the origin.
    m_world = Translation(-5, -5, -5);
    // The eye sits at (20, 20, 20) and aims at the cube's middle (5, 5, 5). The third argument is
    // the world matrix's row 3, its translation.
    m_view = LookAt({20, 20, 20}, {5, 5, 5}, {At(m_world, 3, 0), At(m_world, 3, 1), At(m_world, 3, 2)}, m_upRule);
    m_projection = math::Projection(m_lens.nearPlane, m_lens.farPlane, m_lens.fieldOfView);
}

void AimedCamera::LookFromCamera()
{
    // Both points go through Cube, so the aim ignores the zoom. The distance is measured in data
    // units: a camera at (2, 2, 2) and a centre at (0.5, 0.5, 0.5) give a distance of sqrt(3 ×
    // 1.5²) ≈ 2.598.
    m_view = LookAt(Cube(m_camera), Cube(m_coi), {At(m_world, 3, 0), At(m_world, 3, 1), At(m_world, 3, 2)}, m_upRule);
    const Vec3 d{m_camera.x - m_coi.x, m_camera.y - m_coi.y, m_camera.z - m_coi.z};
    m_cameraDistance = std::sqrt(Dot(d, d));
}

// ---- Ranges
// ---------------------------------------------------------------------------------------

HRESULT AimedCamera::Reset()
{
    Ranges().Reset();
    // A scale of 10 per axis maps a data extent of 1 onto the cube.
    m_boxScale[0] = m_boxScale[1] = m_boxScale[2] = 10;
    m_coi = {0.5, 0.5, 0.5, 0};
    m_camera = {2, 2, 2, 0};
    m_cameraDistance = 1.732;
    CameraReset();
    return S_OK;
}

HRESULT AimedCamera::Home()
{
    CameraReset();
    return S_OK;
}

HRESULT AimedCamera::SetDataRange(const tagVertex& minimum, const tagVertex& maximum)
{
    // The eye and centre are taken in cube units before the range changes, so the lambda below can
    // put them back at the same cube places under the new scales.
    const Vec3 camera = Cube(m_camera), coi = Cube(m_coi);
    Ranges().Set(minimum, maximum);
    // Each scale is 10 divided by the axis extent: for example, an extent of 5 gives a scale of 2,
    // so the axis fills 10 cube units.
    m_boxScale[0] = 10 / rux::AxisExtent(minimum.x, maximum.x);
    m_boxScale[1] = 10 / rux::AxisExtent(minimum.y, maximum.y);
    m_boxScale[2] = 10 / rux::AxisExtent(minimum.z, maximum.z);
    const tagVertex& dataMin = Ranges().dataMin;
    const auto back = [&](const Vec3& c, tagVertex& p) {
        p.x = c.x / m_boxScale[0] + dataMin.x;
        p.y = c.z / m_boxScale[1] + dataMin.y;
        p.z = c.y / m_boxScale[2] + dataMin.z;
    };
    back(camera, m_camera);
    back(coi, m_coi);
    return S_OK;
}

HRESULT AimedCamera::SetVisibleRange(const tagVertex& minimum, const tagVertex& maximum)
{
    rux::Ranges3D& r = Ranges();
    r.visibleMin.x = minimum.x;
    r.visibleMin.y = minimum.y;
    r.visibleMax.x = maximum.x;
    r.visibleMax.y = maximum.y;
    // The zoom is the data extent over the visible extent. Data from 0 to 10 shown from 2 to 7
    // gives a zoom of 10 / 5 = 2. Equal visible ends give a zoom of 1 instead of dividing by zero.
    m_zoomX = maximum.x != minimum.x ? (r.dataMax.x - r.dataMin.x) / (maximum.x - minimum.x) : 1;
    m_zoomY = maximum.y != minimum.y ? (r.dataMax.y - r.dataMin.y) / (maximum.y - minimum.y) : 1;
    return S_OK;
}

// ---- Camera
// ---------------------------------------------------------------------------------------

HRESULT AimedCamera::Roll(double angle)
{
    // Multiplying on the right applies the turn after the view, about the view's own z axis.
    m_view = Multiply(m_view, RotationZ(angle));
    return S_OK;
}

HRESULT AimedCamera::Rotate(double horizontal, double vertical)
{
    // A zero angle skips its multiply, so the view keeps its exact values.
    if (horizontal != 0)
        m_view = Multiply(m_view, RotationY(horizontal));
    if (vertical != 0)
        m_view = Multiply(m_view, RotationX(vertical));
    return S_OK;
}

HRESULT AimedCamera::Move(double x, double y, double z)
{
    // The translation row of the view moves. Data y goes into the scene z slot and data z into the
    // scene y slot, matching the axis swap in SceneOf.
    At(m_view, 3, 0) += static_cast<float>(x);
    At(m_view, 3, 1) += static_cast<float>(z);
    At(m_view, 3, 2) += static_cast<float>(y);
    Mat4 rotation = m_view;
    At(rotation, 3, 0) = At(rotation, 3, 1) = At(rotation, 3, 2) = 0;
    // The view times the transpose of its rotation leaves the translation row turned back into
    // world orientation. Negating that row gives the eye's position in cube coordinates.
    const Mat4 eyeMatrix = Multiply(m_view, Transposed(rotation));
    const Vec3 eye{-At(eyeMatrix, 3, 0), -At(eyeMatrix, 3, 1), -At(eyeMatrix, 3, 2)};
    const tagVertex& dataMin = Ranges().dataMin;
    // Adding 5 undoes the world's -5 translation. Dividing by the scales and adding the data
    // minimum turns the cube position into data units, with the y and z slots swapped back.
    const tagVertex moved{dataMin.x + (eye.x + 5) / m_boxScale[0], dataMin.y + (eye.z + 5) / m_boxScale[1],
                          dataMin.z + (eye.y + 5) / m_boxScale[2], m_camera.color};
    // The centre shifts by the same amount as the eye, so the aim's offset is preserved.
    m_coi.x += moved.x - m_camera.x;
    m_coi.y += moved.y - m_camera.y;
    m_coi.z += moved.z - m_camera.z;
    m_camera = moved;
    return S_OK;
}

HRESULT AimedCamera::RotateWorld(double horizontal, double vertical)
{
    if (horizontal == 0 && vertical == 0)
        return S_OK;
    // The horizontal turn is about the world matrix's row 1, and the vertical turn is about the
    // view matrix's column 0. If only one angle is zero, that turn is still applied as a rotation
    // by zero.
    const Vec3 h{At(m_world, 1, 0), At(m_world, 1, 1), At(m_world, 1, 2)};
    const Vec3 v{At(m_view, 0, 0), At(m_view, 1, 0), At(m_view, 2, 0)};
    m_world = Multiply(Multiply(m_world, RotationAxis(h, horizontal)), RotationAxis(v, vertical));
    return S_OK;
}

HRESULT AimedCamera::MoveWorld(double x, double y, double z)
{
    At(m_world, 3, 0) += static_cast<float>(x);
    At(m_world, 3, 1) += static_cast<float>(y);
    At(m_world, 3, 2) += static_cast<float>(z);
    return S_OK;
}

HRESULT AimedCamera::GetGraphAngles(double* xangle, double* yangle, double* zangle) const
{
    if (!xangle || !yangle || !zangle)
        return E_POINTER;
    const Vec3 angles = GraphAnglesOf(m_world);
    *xangle = angles.x;
    *yangle = angles.y;
    *zangle = angles.z;
    return S_OK;
}

HRESULT AimedCamera::SetGraphAngles(double xangle, double yangle, double zangle)
{
    m_world = GraphAnglesWorld(xangle, yangle, zangle);
    return S_OK;
}

HRESULT AimedCamera::GetCamPos(tagVertex* position) const
{
    *position = m_camera;
    return S_OK;
}

HRESULT AimedCamera::SetCamPos(const tagVertex& position)
{
    m_camera = position;
    LookFromCamera();
    return S_OK;
}

HRESULT AimedCamera::GetCamCoi(tagVertex* centre) const
{
    *centre = m_coi;
    return S_OK;
}

HRESULT AimedCamera::SetCamCoi(const tagVertex& centre)
{
    m_coi = centre;
    LookFromCamera();
    return S_OK;
}

float AimedCamera::CamAzimuth() const
{
    // asin returns values only in -pi/2..pi/2, and only for an entry between -1 and 1.
    return static_cast<float>(std::asin(At(m_view, 2, 2)));
}

HRESULT AimedCamera::SetCamAzimuth(float azimuth)
{
    // Turning by the difference keeps the camera's place and the rest of its turn.
    const double current = std::asin(At(m_view, 2, 2));
    m_view = Multiply(m_view, RotationY(current - azimuth));
    return S_OK;
}

float AimedCamera::CamElevation() const
{
    return static_cast<float>(std::asin(At(m_view, 0, 2)));
}

HRESULT AimedCamera::SetCamElevation(float elevation)
{
    const double current = std::asin(At(m_view, 0, 2));
    m_view = Multiply(m_view, RotationX(current - elevation));
    return S_OK;
}

float AimedCamera::CamRoll() const
{
    constexpr float pi = 3.1415927f;
    // asin alone cannot tell a turn past a quarter. When entry (1,1) is negative the roll is
    // mirrored into the other half, so the result covers -pi..pi. For example, an asin result of
    // 0.5 with a negative (1,1) becomes pi - 0.5 ≈ 2.64.
    float r = static_cast<float>(-std::asin(At(m_view, 1, 0)));
    if (At(m_view, 1, 1) < 0)
        r = r >= 0 ? pi - r : -pi - r;
    return r;
}

HRESULT AimedCamera::SetCamRoll(float roll)
{
    return Roll(static_cast<double>(CamRoll()) + roll);
}

HRESULT AimedCamera::SetCamDistance(float distance)
{
    // CamDistance returns this stored value as given. Each Move below also shifts m_coi along with
    // m_camera.
    m_cameraDistance = distance;
    Move(0, 0, distance);
    m_coi = m_camera;
    return Move(0, 0, -distance);
}

void AimedCamera::GetArray(float* array) const
{
    // The raw bytes of the world matrix are copied, so the array must hold at least sizeof m_world
    // bytes.
    std::memcpy(array, m_world.data(), sizeof m_world);
}

HRESULT AimedCamera::SetArray(const float* array)
{
    std::memcpy(m_world.data(), array, sizeof m_world);
    return S_OK;
}

} // namespace drawlet

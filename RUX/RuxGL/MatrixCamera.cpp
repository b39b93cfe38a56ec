/*
 * Keeps a camera whose whole state is a single-precision model-view matrix, two sets of scales and
 * a zoom flag, and reads every camera quantity back from them. Each setter builds its new matrix
 * in double precision and hands it to Load, which refuses a matrix holding any non-finite number
 * and otherwise narrows it to float. Data and scene axes differ: scene x is data x, scene y is
 * data z and scene z is data y. SetDataRange sets both scale sets, so camera calls that place the
 * eye by the scales depend on it having run.
 */
#include "RUX/RuxGL/MatrixCamera.h"

#include "RUX/common/DataBox.h"

#include <algorithm>
#include <cmath>

namespace ruxgl {

namespace {

// A visible range more than this much narrower than the data box counts as a zoom.
constexpr double kZoomFactor = 1.01;

bool FiniteScales(const Scales& s)
{
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z);
}

} // namespace

bool MatrixCamera::Finite() const
{
    // A camera counts as finite only when the matrix and both scale sets are.
    return rux::AllFinite<float>(m_modelView) && FiniteScales(m_dataScale) && FiniteScales(m_visibleScale);
}

rux::WindowRules MatrixCamera::Rules() const
{
    using Window = rux::WindowRules;
    // Window depth 100 lies far beyond the far plane, on the same line: a long ray for a steady answer.
    return {.depth = rux::space::ClipDepth::MinusOneToOne, .squareViewport = false,
            .report = Window::Report::InsideIsOne, .rounding = Window::Rounding::Truncate, .pickNear = 1, .pickFar = 100};
}

rux::space::Matrix<float> MatrixCamera::Projection(double width, double height) const
{
    return rux::space::Perspective<float>(CameraFrustum(m_lens, width / height));
}

Vec3 MatrixCamera::ZoomOffset() const
{
    // Without a zoom the offset is zero, so SceneOf is plain scaling by the visible scales.
    if (!m_zoomed)
        return {};
    const rux::Ranges3D& r = Ranges();
    // With data x 0..10 at data scale 1 and visible x 4..6 at visible scale 5, the offset is
    // 10*1/2 - 10*5/2 = -20. The visible centre 5 then lands at 5*5 - 20 = 5, the box's centre in
    // the scene. The middle component stays zero because scene y carries data z, which is never
    // zoomed.
    return {(r.dataMax.x + r.dataMin.x) * m_dataScale.x / 2 - (r.visibleMax.x + r.visibleMin.x) * m_visibleScale.x / 2,
            0,
            (r.dataMax.y + r.dataMin.y) * m_dataScale.y / 2 - (r.visibleMax.y + r.visibleMin.y) * m_visibleScale.y / 2};
}

Vec3 MatrixCamera::SceneOf(const tagVertex& data) const
{
    return rux::space::Add(ToScene(data.x, data.y, data.z, m_visibleScale), ZoomOffset());
}

Vec3 MatrixCamera::DataOf(const Vec3& scene) const
{
    const Vec3 s = rux::space::Subtract(scene, ZoomOffset());
    // Undoes SceneOf: removes the offset, divides by the visible scales and swaps scene y and z
    // back into data z and y.
    return {s.x / m_visibleScale.x, s.z / m_visibleScale.y, s.y / m_visibleScale.z};
}

HRESULT MatrixCamera::Load(const Matrix4& m)
{
    if (!rux::AllFinite<double>(m))
        return E_INVALIDARG;
    // Narrowed to float, as the context keeps it, so later reads see what drawing uses.
    m_modelView = rux::space::Narrowed<float>(m);
    return S_OK;
}

// ---- Ranges
// ---------------------------------------------------------------------------------------

HRESULT MatrixCamera::Reset()
{
    Ranges().Reset();
    m_zoomed = false;
    // The data scales go back with the range: Home places the camera by them.
    m_dataScale = m_visibleScale = Scales{};
    return Home();
}

HRESULT MatrixCamera::Home()
{
    const rux::Ranges3D& r = Ranges();
    // Places the eye one box length beyond the maximum corner on every axis: data 0..10 puts it at
    // 20.
    SetCamPos({2 * r.dataMax.x - r.dataMin.x, 2 * r.dataMax.y - r.dataMin.y, 2 * r.dataMax.z - r.dataMin.z, 0});
    // SetCamCoi aims from the eye that SetCamPos just set, so this order matters.
    return SetCamCoi({r.dataMin.x + (r.dataMax.x - r.dataMin.x) * 0.5, r.dataMin.y + (r.dataMax.y - r.dataMin.y) * 0.5,
                      r.dataMin.z + (r.dataMax.z - r.dataMin.z) * 0.5, 0});
}

HRESULT MatrixCamera::SetDataRange(const tagVertex& minimum, const tagVertex& maximum)
{
    // The eye and matrix are read before the range changes, because EyePosition depends on
    // m_dataScale, which is replaced below.
    const Vec3 eye = EyePosition();
    const Matrix4 m = ModelView();
    const tagVertex oldMin = Ranges().dataMin;
    const tagVertex oldMax = Ranges().dataMax;
    Ranges().Set(minimum, maximum);
    m_zoomed = false;
    m_dataScale = m_visibleScale = DataBoxScales(minimum, maximum);
    return Load(CarriedCamera(m, eye, oldMin, oldMax, minimum, maximum));
}

HRESULT MatrixCamera::SetVisibleRange(const tagVertex& minimum, const tagVertex& maximum)
{
    Ranges().visibleMin = minimum;
    Ranges().visibleMax = maximum;
    // Only x and y take the new scales; z keeps the data scale. Halving the visible x range
    // doubles the ratio to 2, which is above 1.01, so it counts as a zoom.
    const Scales scales = DataBoxScales(minimum, maximum);
    m_visibleScale.x = scales.x;
    m_visibleScale.y = scales.y;
    m_zoomed = m_visibleScale.x / m_dataScale.x > kZoomFactor || m_visibleScale.y / m_dataScale.y > kZoomFactor;
    return S_OK;
}

// ---- Camera
// ---------------------------------------------------------------------------------------

HRESULT MatrixCamera::Roll(double angle)
{
    // Multiplied on the left, so the roll turns about the eye's own z axis.
    return Load(Multiply(AxisAngleRotation(angle, 0, 0, 1), ModelView()));
}

HRESULT MatrixCamera::Rotate(double horizontal, double vertical)
{
    const Matrix4 turn = Multiply(AxisAngleRotation(-horizontal, 0, 1, 0), AxisAngleRotation(-vertical, 1, 0, 0));
    return Load(Multiply(turn, ModelView()));
}

HRESULT MatrixCamera::Move(double x, double y, double z)
{
    Matrix4 m = ModelView();
    // Entries 12 to 14 hold the translation in column order. Data y maps to scene z, and it is
    // negated because data y runs into the screen.
    m[12] += x;
    m[13] += z;
    m[14] -= y;
    return Load(m);
}

HRESULT MatrixCamera::RotateWorld(double horizontal, double vertical)
{
    const rux::Ranges3D& r = Ranges();
    // The pivot is rounded to single precision, as the stored matrix is.
    const auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    const Vec3 centre{single((r.dataMin.x + r.dataMax.x) * 0.5 * m_dataScale.x),
                      single((r.dataMin.z + r.dataMax.z) * 0.5 * m_dataScale.z),
                      single((r.dataMin.y + r.dataMax.y) * 0.5 * m_dataScale.y)};
    const auto about = [&](double angle, double x, double y, double z) {
        // Translating to the centre, rotating and translating back turns the scene about the box's
        // centre rather than the origin.
        return Multiply(Multiply(Translation(centre.x, centre.y, centre.z), AxisAngleRotation(angle, x, y, z)),
                        Translation(-centre.x, -centre.y, -centre.z));
    };
    const rux::space::Matrix<float> before = m_modelView;
    HRESULT result = S_OK;
    if (horizontal != 0)
        result = MultiplyBy(about(horizontal, 0, 1, 0));
    if (vertical != 0 && SUCCEEDED(result)) {
        const Matrix4 m = ModelView();
        // The vertical turn uses the matrix's first row, the eye's right axis, after the
        // horizontal turn has been applied.
        result = MultiplyBy(about(vertical, m[0], m[4], m[8]));
    }
    // A turn refused halfway is refused whole.
    if (FAILED(result))
        m_modelView = before;
    return result;
}

HRESULT MatrixCamera::GetCamPos(tagVertex* position) const
{
    const Vec3 eye = EyePosition();
    position->x = eye.x;
    position->y = eye.y;
    position->z = eye.z;
    return S_OK;
}

HRESULT MatrixCamera::SetCamPos(const tagVertex& position)
{
    const Vec3 c = EyePosition();
    // The eye's move, scaled into scene units with y and z swapped, becomes a scene translation by
    // the opposite amount.
    return MultiplyBy(Translation((c.x - position.x) * m_dataScale.x, (c.z - position.z) * m_dataScale.z,
                                  (c.y - position.y) * m_dataScale.y));
}

HRESULT MatrixCamera::GetCamCoi(tagVertex* centre) const
{
    const Vec3 c = EyePosition();
    const Matrix4 m = ModelView();
    const double a = c.x * m_visibleScale.x;
    const double b = -(c.y * m_visibleScale.y);
    const double d = c.z * m_visibleScale.z;
    // The centre is taken at the eye's scaled distance from the origin, back along the view
    // direction held in the matrix's third row.
    const double length = std::sqrt(a * a + b * b + d * d);
    centre->x = (a - m[2] * length) / m_visibleScale.x;
    centre->y = -(b - m[6] * length) / m_visibleScale.y;
    centre->z = (d + m[10] * length) / m_visibleScale.z;
    return S_OK;
}

HRESULT MatrixCamera::SetCamCoi(const tagVertex& centre)
{
    const Vec3 c = EyePosition();
    // Rebuilds the whole matrix so that it looks from the current eye to the centre, using the up
    // rule.
    return Load(rux::space::AimView(ToScene(c.x, c.y, c.z, m_dataScale),
                                    ToScene(centre.x, centre.y, centre.z, m_dataScale), m_upRule, kDataYInScene,
                                    rux::space::Handedness::Right));
}

HRESULT MatrixCamera::SetCamAzimuth(float azimuth)
{
    // Turns by the difference between the wanted and current azimuth, so repeated calls with one
    // value do not accumulate.
    return MultiplyBy(AxisAngleRotation(static_cast<double>(azimuth - CamAzimuth()), 0, 1, 0));
}

HRESULT MatrixCamera::SetCamElevation(float elevation)
{
    return MultiplyBy(AxisAngleRotation(static_cast<double>(elevation - CamElevation()), 1, 0, 0));
}

float MatrixCamera::CamDistance() const
{
    const Vec3 c = EyePosition();
    // This is the distance from the data origin, not from the centre of interest.
    return static_cast<float>(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z));
}

HRESULT MatrixCamera::SetCamDistance(float distance)
{
    const Vec3 c = EyePosition();
    // The eye is scaled along its ray from the origin: an eye at (3,4,0) asked for distance 10
    // gets factor 2 and moves to (6,8,0).
    const double factor = distance / std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    return SetCamPos({c.x * factor, c.y * factor, c.z * factor, 0});
}

void MatrixCamera::GetArray(float* array) const
{
    // Writes 16 floats, so array must hold that many.
    std::copy(m_modelView.begin(), m_modelView.end(), array);
}

HRESULT MatrixCamera::SetArray(const float* array)
{
    Matrix4 m{};
    std::copy(array, array + 16, m.begin());
    // Goes through Load, so a non-finite array leaves the camera unchanged.
    return Load(m);
}

} // namespace ruxgl

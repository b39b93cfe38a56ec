/*
 * Serves the 3D view that the back ends share: it holds the lens, the up rule, the data and
 * visible ranges, and a ViewCamera that writes into those ranges. Every camera or range change
 * runs through Changed, which snapshots ranges and camera, rolls both back when the result is not
 * finite, and loads the camera into the device. Window-point conversions chain the camera's world,
 * view and projection matrices into one scene-to-clip matrix. They map it through a viewport
 * chosen by the camera's WindowRules and convert between scene and data points through the camera.
 */
#include "RUX/common/VellDraw3DFront.h"

#include "RUX/common/DataBox.h"

#include <cmath>

namespace rux {

namespace {

// The sides of the view volume a clip-space point lies beyond, as the device's transform names them
// (left, right, top, bottom, front, back); maxX and maxY are the volume's half extents, which the
// device keeps in single precision.
DWORD SidesBeyond(const std::array<double, 4>& clip, double maxX, double maxY)
{
    // Each check is a signed distance to one plane of the volume. Writing the test as !(distance
    // >= 0) makes a NaN distance count as beyond. For example, clip (2, 0, 0.5, 1) with maxX 1
    // gives w - x = -1, so only the right side (0x02) is set; z below 0 sets front (0x10), and z
    // above w sets back (0x20).
    const double x = clip[0], y = clip[1], z = clip[2], w = clip[3];
    DWORD sides = 0;
    const auto beyond = [&](double distance, DWORD side) {
        if (!(distance >= 0))
            sides |= side;
    };
    beyond(x + maxX * w, 0x01);
    beyond(maxX * w - x, 0x02);
    beyond(maxY * w - y, 0x04);
    beyond(y + maxY * w, 0x08);
    beyond(z, 0x10);
    beyond(w - z, 0x20);
    return sides;
}

// Square scales both axes by half the larger side, Stretched scales each axis by half its own
// side.
space::ViewportMap ViewportOf(const WindowRules& rules, const SIZE& size)
{
    const double width = size.cx, height = size.cy;
    return rules.squareViewport ? space::ViewportMap::Square(width, height, rules.depth)
                                : space::ViewportMap::Stretched(width, height, rules.depth);
}

} // namespace

VellDraw3DFront::VellDraw3DFront(vell::ServerModule& module, const space::Lens& lens, const space::UpRule& upRule,
                                 std::unique_ptr<ViewCamera> camera)
    : ServerObject(module), m_lens(lens), m_upRule(upRule), m_camera(std::move(camera))
{
    // The camera writes into m_ranges through this pointer from now on; camera must not be null,
    // because it is dereferenced here.
    m_camera->Attach(&m_ranges);
}

VellDraw3DFront::~VellDraw3DFront() = default;

template <class Change>
HRESULT VellDraw3DFront::Changed(Change&& change)
{
    // A copy of the ranges and a clone of the camera, so that a change producing non-finite values
    // can be undone as a whole.
    const Ranges3D ranges = m_ranges;
    const std::unique_ptr<ViewCamera> camera = m_camera->Clone();
    const HRESULT result = change();
    // On this path the change's own result is discarded: any non-finite outcome answers
    // E_INVALIDARG after the state is restored and reloaded.
    if (!m_ranges.Finite() || !m_camera->Finite()) {
        m_ranges = ranges;
        m_camera->Restore(*camera);
        // The device may have been handed part of the change.
        LoadCamera();
        return E_INVALIDARG;
    }
    const HRESULT loaded = LoadCamera();
    // A failure to load the camera into the device takes precedence over the change's own result.
    return FAILED(loaded) ? loaded : result;
}

// ---- Frame and settings
// ---------------------------------------------------------------------------

HRESULT VellDraw3DFront::Redraw()
{
    return Present();
}

HRESULT VellDraw3DFront::SetBackgroundColor(ULONG bgcolor)
{
    m_background = bgcolor;
    // The colour is stored before the back end reacts, and DrawObject reads it too.
    return BackgroundChanged();
}

HRESULT VellDraw3DFront::DestroySurface()
{
    // Only the camera's zoom is forgotten; ranges and the rest of the camera stay.
    m_camera->ForgetZoom();
    return S_OK;
}

HRESULT VellDraw3DFront::ToggleGrid(int bShow)
{
    m_gridOn = bShow != 0;
    return S_OK;
}

HRESULT VellDraw3DFront::DrawObject(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX,
                                    double dMinY, double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity)
{
    // A single row or a single column of values is drawn as a profile polyline anchored at the
    // visible minimum x and y. Its colour is the complement of the background's low 24 bits, so a
    // background of 0x00FFFFFF draws in 0. Every other shape, including a null matrix, goes to
    // DrawValueGrid.
    if (matrix && nWidth >= 1 && nHeight >= 1 && (nWidth == 1 || nHeight == 1)) {
        std::vector<tagVertex> profile = ProfileVertices(matrix, nWidth, nHeight, dMinX, dMaxX, dMinY, dMaxY,
                                                         m_ranges.visibleMin.x, m_ranges.visibleMin.y);
        return DrawPolyLine(profile.data(), static_cast<ULONG>(profile.size()), ~m_background & 0x00FFFFFF, 0, 1);
    }
    return DrawValueGrid(matrix, nWidth, nHeight, dMinX, dMaxX, dMinY, dMaxY, nFlags, nXMeshDensity, nYMeshDensity);
}

// ---- Ranges
// ---------------------------------------------------------------------------------------

HRESULT VellDraw3DFront::Reset()
{
    return Changed([&] { return m_camera->Reset(); });
}

HRESULT VellDraw3DFront::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (minvertex)
        *minvertex = m_ranges.dataMin;
    if (maxvertex)
        *maxvertex = m_ranges.dataMax;
    return S_OK;
}

HRESULT VellDraw3DFront::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    // Non-finite input is refused before Changed, so nothing is snapshotted or reloaded for it.
    if (!IsFinite(minvertex) || !IsFinite(maxvertex))
        return E_INVALIDARG;
    const HRESULT result = Changed([&] { return m_camera->SetDataRange(minvertex, maxvertex); });
    // The back end hears of the new data range only once the change has been accepted and loaded.
    if (SUCCEEDED(result))
        DataRangeChanged();
    return result;
}

HRESULT VellDraw3DFront::GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (minvertex)
        *minvertex = m_ranges.visibleMin;
    if (maxvertex)
        *maxvertex = m_ranges.visibleMax;
    return S_OK;
}

HRESULT VellDraw3DFront::SetVisibleRange(tagVertex minvertex, tagVertex maxvertex)
{
    if (!IsFinite(minvertex) || !IsFinite(maxvertex))
        return E_INVALIDARG;
    return Changed([&] { return m_camera->SetVisibleRange(minvertex, maxvertex); });
}

// ---- Camera
// ---------------------------------------------------------------------------------------

HRESULT VellDraw3DFront::Roll(double fAngle)
{
    return Changed([&] { return m_camera->Roll(fAngle); });
}

HRESULT VellDraw3DFront::Rotate(double fHorizontal, double fVertical)
{
    return Changed([&] { return m_camera->Rotate(fHorizontal, fVertical); });
}

HRESULT VellDraw3DFront::Move(double fX, double fY, double fZ)
{
    return Changed([&] { return m_camera->Move(fX, fY, fZ); });
}

HRESULT VellDraw3DFront::RotateWorld(double fHorizontal, double fVertical)
{
    return Changed([&] { return m_camera->RotateWorld(fHorizontal, fVertical); });
}

HRESULT VellDraw3DFront::MoveWorld(double fX, double fY, double fZ)
{
    return Changed([&] { return m_camera->MoveWorld(fX, fY, fZ); });
}

HRESULT VellDraw3DFront::Home()
{
    return Changed([&] { return m_camera->Home(); });
}

HRESULT VellDraw3DFront::GetGraphAngles(double* xangle, double* yangle, double* zangle)
{
    // Read-only queries bypass Changed, and this one hands its pointers to the camera unchecked,
    // unlike the other getters here.
    return m_camera->GetGraphAngles(xangle, yangle, zangle);
}

HRESULT VellDraw3DFront::SetGraphAngles(double xangle, double yangle, double zangle)
{
    return Changed([&] { return m_camera->SetGraphAngles(xangle, yangle, zangle); });
}

HRESULT VellDraw3DFront::GetCamPos(tagVertex* pos)
{
    if (!pos)
        return E_POINTER;
    return m_camera->GetCamPos(pos);
}

HRESULT VellDraw3DFront::SetCamPos(tagVertex pos)
{
    return Changed([&] { return m_camera->SetCamPos(pos); });
}

HRESULT VellDraw3DFront::GetCamCoi(tagVertex* pos)
{
    if (!pos)
        return E_POINTER;
    return m_camera->GetCamCoi(pos);
}

HRESULT VellDraw3DFront::SetCamCoi(tagVertex pos)
{
    return Changed([&] { return m_camera->SetCamCoi(pos); });
}

HRESULT VellDraw3DFront::GetCamAzimuth(float* azimuth)
{
    if (!azimuth)
        return E_POINTER;
    *azimuth = m_camera->CamAzimuth();
    return S_OK;
}

HRESULT VellDraw3DFront::SetCamAzimuth(float azimuth)
{
    return Changed([&] { return m_camera->SetCamAzimuth(azimuth); });
}

HRESULT VellDraw3DFront::GetCamElevation(float* elevation)
{
    if (!elevation)
        return E_POINTER;
    *elevation = m_camera->CamElevation();
    return S_OK;
}

HRESULT VellDraw3DFront::SetCamElevation(float elevation)
{
    return Changed([&] { return m_camera->SetCamElevation(elevation); });
}

HRESULT VellDraw3DFront::GetCamRoll(float* roll)
{
    if (!roll)
        return E_POINTER;
    *roll = m_camera->CamRoll();
    return S_OK;
}

HRESULT VellDraw3DFront::SetCamRoll(float roll)
{
    return Changed([&] { return m_camera->SetCamRoll(roll); });
}

HRESULT VellDraw3DFront::GetCamDistance(float* distance)
{
    if (!distance)
        return E_POINTER;
    *distance = m_camera->CamDistance();
    return S_OK;
}

HRESULT VellDraw3DFront::SetCamDistance(float distance)
{
    return Changed([&] { return m_camera->SetCamDistance(distance); });
}

HRESULT VellDraw3DFront::GetArray(float* array)
{
    if (!array)
        return E_POINTER;
    m_camera->GetArray(array);
    return S_OK;
}

HRESULT VellDraw3DFront::SetArray(float* array)
{
    if (!array)
        return E_POINTER;
    return Changed([&] { return m_camera->SetArray(array); });
}

// ---- Window points
// --------------------------------------------------------------------------------

space::Matrix<double> VellDraw3DFront::SceneToClip(const SIZE& size) const
{
    // With row vectors, the product applies world first, then view, then projection, and
    // everything is worked out in double.
    return space::Multiply(space::Multiply(Widened(m_camera->World()), Widened(m_camera->View())),
                           Widened(m_camera->Projection(size.cx, size.cy)));
}

HRESULT VellDraw3DFront::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange, int bAbs)
{
    if (!screen)
        return E_POINTER;
    *screen = {0, 0};
    int report = 0;
    const std::optional<SIZE> size = ViewSize();
    if (size && size->cx > 0 && size->cy > 0) {
        const WindowRules rules = m_camera->Rules();
        const space::ViewportMap viewport = ViewportOf(rules, *size);
        const space::Vec3 scene = m_camera->SceneOf(vertex);
        const auto clip = space::TransformHomogeneous({scene.x, scene.y, scene.z, 1}, SceneToClip(*size));
        // When w is zero, rhw is 0, so the point lands at the window centre instead of dividing by
        // zero.
        const double rhw = clip[3] != 0 ? 1 / clip[3] : 0;
        // On a stretched 200 x 100 viewport (scaleX 100, scaleY 50), clip (0.5, 0.5, z, 1) lands
        // at x = 100 + 50 = 150 and y = 50 - 25 = 25, with window y pointing down.
        const double x = viewport.width / 2 + viewport.scaleX * clip[0] * rhw;
        const double y = viewport.height / 2 - viewport.scaleY * clip[1] * rhw;
        switch (rules.rounding) {
        case WindowRules::Rounding::Truncate:
            *screen = {static_cast<LONG>(x), static_cast<LONG>(y)};
            break;
        case WindowRules::Rounding::DeviceSingle:
            *screen = {static_cast<LONG>(static_cast<LONG>(static_cast<float>(x)) + 0.5),
                       static_cast<LONG>(static_cast<LONG>(static_cast<float>(y)) + 0.5)};
            break;
        }
        switch (rules.report) {
        case WindowRules::Report::InsideIsOne:
            // Reports 1 only for a point with nonzero w that lies strictly inside the window.
            report = clip[3] != 0 && viewport.Inside(x, y) ? 1 : 0;
            break;
        case WindowRules::Report::SidesBeyond:
            // Side flags are reported only when bAbs is zero. The half extents are the window size
            // over twice the scale: a Square 200 x 100 viewport scales both axes by 100, giving
            // maxX 1 and maxY 0.5.
            if (!bAbs) {
                const float maxX = static_cast<float>(size->cx / (2 * viewport.scaleX));
                const float maxY = static_cast<float>(size->cy / (2 * viewport.scaleY));
                report = static_cast<int>(SidesBeyond(clip, maxX, maxY));
            }
            break;
        }
    }
    if (inClippingRange)
        *inClippingRange = report;
    return S_OK;
}

std::optional<space::Ray> VellDraw3DFront::PickRayInData(tagPOINT screen, double nearDepth, double farDepth) const
{
    const std::optional<SIZE> size = ViewSize();
    if (!size || size->cx <= 0 || size->cy <= 0)
        return std::nullopt;
    // Unprojecting needs the inverse of the whole scene-to-clip chain; a singular chain yields no
    // ray.
    const auto inverse = space::InverseOf(SceneToClip(*size));
    if (!inverse)
        return std::nullopt;
    const space::ViewportMap viewport = ViewportOf(m_camera->Rules(), *size);
    const auto nearPoint = space::Unproject(screen.x, screen.y, nearDepth, *inverse, viewport);
    const auto farPoint = space::Unproject(screen.x, screen.y, farDepth, *inverse, viewport);
    if (!nearPoint || !farPoint)
        return std::nullopt;
    // Both window points are unprojected into the scene and then turned into data coordinates by
    // the camera.
    return space::Ray{m_camera->DataOf(*nearPoint), m_camera->DataOf(*farPoint)};
}

HRESULT VellDraw3DFront::ScreenToData(tagPOINT screen, tagVertex* vertex, int bUseZValue, int* inClippingRange)
{
    if (!vertex)
        return E_POINTER;
    // The range flag is always 1 here, even when the point is left unchanged.
    if (inClippingRange)
        *inClippingRange = 1;
    if (bUseZValue) {
        // Takes the depth stored under the window point; with no depth there, *vertex is left as
        // the caller passed it.
        const std::optional<double> depth = DepthAt(screen);
        if (!depth)
            return S_OK;
        const auto ray = PickRayInData(screen, *depth, *depth);
        if (!ray)
            return S_OK;
        *vertex = {ray->nearPoint.x, ray->nearPoint.y, ray->nearPoint.z, 0};
        return S_OK;
    }
    // Where the ray meets the horizontal plane at the given height.
    const auto ray = PickRayInData(screen, 0, 1);
    if (!ray)
        return S_OK;
    const space::Vec3& nearPoint = ray->nearPoint;
    const space::Vec3& farPoint = ray->farPoint;
    // A ray lying level in data z never meets the plane, and *vertex stays unchanged.
    if (farPoint.z == nearPoint.z)
        return S_OK;
    // k is the fraction of the way from the far point back toward the near point. With near z 10,
    // far z -10 and height 0, k = 0.5, which gives the midpoint of the two.
    const double k = (farPoint.z - vertex->z) / (farPoint.z - nearPoint.z);
    vertex->x = farPoint.x + (nearPoint.x - farPoint.x) * k;
    vertex->y = farPoint.y + (nearPoint.y - farPoint.y) * k;
    vertex->color = 0;
    return S_OK;
}

HRESULT VellDraw3DFront::NearestPoint(tagPOINT screen, tagVertex start, tagVertex end, tagVertex* vertex)
{
    if (!vertex)
        return E_POINTER;
    *vertex = start;
    const WindowRules rules = m_camera->Rules();
    // The pick depths come from the camera's window rules, so each back end picks along its own
    // stretch of depth.
    const auto ray = PickRayInData(screen, rules.pickNear, rules.pickFar);
    if (!ray)
        return S_OK;
    const auto closest
        = space::ClosestPointOnLine(ray->nearPoint, ray->farPoint, {start.x, start.y, start.z}, {end.x, end.y, end.z});
    if (closest)
        *vertex = {closest->x, closest->y, closest->z, 0};
    return S_OK;
}

} // namespace rux

// The arithmetic of the OpenGL 3D view without OpenGL: the camera read from and built into a
// model-view matrix, the mapping of a value grid's flags and colours, and the clipping of lines and
// polylines in data space. GD_VellDraw3D feeds these results to OpenGL, so they can be checked
// exactly on their own.
#pragma once

#include "RUX/IVellDraw.h"
#include "RUX/common/DataBox.h"
#include "RUX/common/SpaceMath.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace ruxgl {

// A 4 × 4 matrix in OpenGL's column order: m[12], m[13], m[14] are the translation. The shared
// arithmetic keeps the same 16 numbers for row vectors, so its products read the other way round.
using Matrix4 = rux::space::Matrix<double>;
using rux::space::Vec3;

// Scene units per data unit on each axis; y is negative (data y runs into the screen).
struct Scales {
    double x = 10;
    double y = -10;
    double z = 10;
};

inline Matrix4 IdentityMatrix() { return rux::space::Identity<double>(); }
// a · b, both in column order (what glMultMatrixd makes of a current a).
inline Matrix4 Multiply(const Matrix4& a, const Matrix4& b) { return rux::space::Multiply(b, a); }
inline Matrix4 Translation(double x, double y, double z) { return rux::space::Translation<double>(x, y, z); }
// The rotation by angle radians about the axis (normalised here), as glRotated builds it for the
// same angle in degrees.
inline Matrix4 AxisAngleRotation(double angle, double axisX, double axisY, double axisZ)
{
    return rux::space::AxisRotation({axisX, axisY, axisZ}, angle);
}
// The view transformation gluLookAt multiplies onto the current matrix.
inline Matrix4 LookAt(const Vec3& eye, const Vec3& centre, const Vec3& up)
{
    return rux::space::LookAtView(eye, centre, up, rux::space::Handedness::Right);
}

// The engine's own lens: 40 degrees of field vertically between 0.1 and 100 scene units.
inline constexpr rux::space::Lens kCameraLens{40.0 * 3.14159265358979323846 / 180, 0.1, 100.0};

// The engine's up rule: straight above only within a hundredth of a scene unit horizontally.
inline constexpr rux::space::UpRule kUpRule{0.01, 1.0};
// Data +y in the scene, the up direction when looking straight down.
inline constexpr Vec3 kDataYInScene{0, 0, -1};

// The camera's perspective through a lens for a window of that aspect.
rux::space::Frustum CameraFrustum(const rux::space::Lens& lens, double aspect);

// The eye's scene position: −Rᵀ·t.
Vec3 EyeInScene(const Matrix4& m);
// The eye in data units: scene (x, y, z) is data (x/sx, z/sy, y/sz).
Vec3 CameraPosition(const Matrix4& m, const Scales& data);
float CameraAzimuth(const Matrix4& m);
float CameraElevation(const Matrix4& m);
float CameraRoll(const Matrix4& m);

// A data point's scene position: data z runs up, data y into the screen.
Vec3 ToScene(double x, double y, double z, const Scales& scales);

// The scales that make the data box a cube of 10 scene units per side; an axis without width spans
// one data unit.
Scales DataBoxScales(const tagVertex& minimum, const tagVertex& maximum);

// The model-view matrix after SetDataRange: the eye keeps its place relative to the data box, the
// point it looks at the same relative distance ahead, the up axis the old camera's.
Matrix4 CarriedCamera(const Matrix4& m, const Vec3& eye, const tagVertex& oldMin, const tagVertex& oldMax,
                      const tagVertex& newMin, const tagVertex& newMax);

// The point of the line start-end closest to the line a-b; empty when either line is degenerate or
// the two are parallel.
using rux::space::ClosestPointOnLine;

// What DrawObject's flags ask for.
enum class Geometry { WireMesh, Points, Surface };
struct ObjectFlags {
    Geometry geometry = Geometry::Surface;
    bool meshLines = false;
    bool lit = false;
    bool flat = false;
    bool byDataRange = false;
};
ObjectFlags DecodeObjectFlags(int flags);

// Colours of a value grid: a value's palette index and its texture coordinate. The scale runs from
// base over span; index 0 covers the first one and a half steps, the top value maps to count − 1.
struct ColourScale {
    double k = 0;
    double base = 0;
    unsigned long count = 0;

    // Indices outside the palette (values beyond the data range's limits) are clamped to it.
    unsigned long Index(double value) const;
    double TextureCoordinate(double value) const;
};
// A span of 0 gives every value index 0.
ColourScale MakeColourScale(unsigned long count, double base, double span);

using rux::FiniteGridRange;

using rux::ProfileVertices;

// The runs of a polyline that are drawn as separate strips: with clip, every maximal run of vertices
// strictly inside the visible x and y range; without, all vertices as one.
struct StripRun {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const StripRun&, const StripRun&) = default;
};
std::vector<StripRun> PolylineRuns(const tagVertex* vertices, std::size_t count, bool clip, const tagVertex& visibleMin,
                              const tagVertex& visibleMax);

// The segment clipped to the box, axis by axis; empty when no part of it lies inside.
std::optional<std::array<tagVertex, 2>> ClipSegment(tagVertex start, tagVertex end, const tagVertex& boxMin,
                                                    const tagVertex& boxMax);

// A segment in window pixels clipped to the rectangle with integer arithmetic; empty when an end
// stays outside.
std::optional<std::array<POINT, 2>> ClipWindowSegment(POINT start, POINT end, const RECT& rect);

} // namespace ruxgl

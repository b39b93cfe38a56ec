// The render objects of Drawlet's 3D view: the small matrix, colour-table and grid classes, the
// pose and execute-buffer writer of the base object, and the surface mesh's layout.
#include "RUX/Drawlet/CGD_Matrix.h"
#include "RUX/Drawlet/CGD_RenderObject.h"
#include "RUX/Drawlet/CGD_SurfaceMesh.h"

#include "platform/soft3d/tests/Soft3dTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace drawlet;

namespace {

constexpr double kPi = std::numbers::pi;

// Fills a rows × columns matrix from values read row by row, so values needs at least rows ×
// columns entries.
CGD_Matrix Filled(int rows, int columns, std::vector<float> values)
{
    CGD_Matrix m(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m(r, c) = values[static_cast<std::size_t>(r * columns + c)];
    return m;
}

// Reads back in the same row-by-row order, so Filled and Elements round-trip.
std::vector<float> Elements(const CGD_Matrix& m)
{
    std::vector<float> values;
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c)
            values.push_back(m(r, c));
    return values;
}

// p times the 4 x 4 matrix, with the translation row.
std::vector<double> Through(const CGD_Matrix& m, double x, double y, double z)
{
    std::vector<double> out(3);
    for (int c = 0; c < 3; ++c)
        out[std::size_t(c)] = x * m(0, c) + y * m(1, c) + z * m(2, c) + m(3, c);
    return out;
}

TEST(DrawletRenderObjects, MatrixArithmetic)
{
    const CGD_Matrix a = Filled(2, 3, {1, 2, 3, 4, 5, 6});
    const CGD_Matrix b = Filled(3, 2, {7, 8, 9, 10, 11, 12});
    // 2 × 3 times 3 × 2: the first entry is 1·7 + 2·9 + 3·11 = 58.
    EXPECT_EQ(Elements(CGD_Matrix::Product(a, b)), (std::vector<float>{58, 64, 139, 154}));
    EXPECT_EQ(Elements(CGD_Matrix::Difference(a, a)), std::vector<float>(6, 0));

    CGD_Matrix identity(3, 3);
    identity.SetIdentity();
    // Multiplying by a 2 × 2 identity leaves b unchanged.
    EXPECT_EQ(Elements(CGD_Matrix::Product(b, Filled(2, 2, {1, 0, 0, 1}))), Elements(b));
    EXPECT_EQ(Elements(identity), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // Vectors lie either way; the cross product lies as its first factor.
    const CGD_Matrix x = Vector3(1, 0, 0);
    const CGD_Matrix y = Filled(3, 1, {0, 1, 0});
    // x is a row and y a column; the result takes x's row shape, hence Rows() of 1.
    const CGD_Matrix z = CGD_Matrix::Cross(x, y);
    EXPECT_EQ(z.Rows(), 1);
    EXPECT_EQ(Elements(z), (std::vector<float>{0, 0, 1}));
    // 1·4 + 2·5 + 3·6 = 32, with the two factors in opposite shapes.
    EXPECT_EQ(CGD_Matrix::Dot(Vector3(1, 2, 3), Filled(3, 1, {4, 5, 6})), 32.0);
    CGD_Matrix v = Vector3(3, 0, 4);
    v.Normalise();
    // (3, 0, 4) has length 5, so each element is divided by 5.
    EXPECT_EQ(Elements(v), (std::vector<float>{0.6f, 0, 0.8f}));
    CGD_Matrix zero = Vector3(0, 0, 0);
    zero.Normalise();
    // A zero vector stays zero rather than being divided by its zero length.
    EXPECT_EQ(Elements(zero), (std::vector<float>{0, 0, 0}));

    // A copy carries the two tags along; attached rows are the caller's and stay after freeing.
    CGD_Matrix tagged = a;
    tagged.tag1 = 2.5f;
    const CGD_Matrix copy = tagged;
    EXPECT_EQ(copy.tag1, 2.5f);
    float row0[2] = {1, 2};
    float row1[2] = {3, 4};
    float* rows[2] = {row0, row1};
    CGD_Matrix attached;
    // Attach points the matrix at the caller's row arrays, so the write lands in row1. Free only
    // drops the matrix's hold, leaving it with zero rows.
    attached.Attach(rows, 2, 2);
    attached(1, 0) = 9;
    attached.Free();
    EXPECT_EQ(row1[0], 9);
    EXPECT_EQ(attached.Rows(), 0);
}

TEST(DrawletRenderObjects, ValueGridFindsItsRangeAndColourTableHoldsCount)
{
    double column0[] = {5, 3, 9};
    double column1[] = {-2, 4, 7};
    double* rows[] = {column0, column1};
    CGD_ValueGrid grid;
    // The array holds columns. Value(1, 2) reads column1[2] = 7, and the range covers every entry
    // of both.
    grid.Attach(rows, 2, 3);
    EXPECT_EQ(grid.Minimum(), -2);
    EXPECT_EQ(grid.Maximum(), 9);
    EXPECT_EQ(grid.Value(1, 2), 7);

    CGD_ColorTable table;
    // Entries read 0 until set.
    table.Resize(4);
    table[3] = 0x12345678;
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table[3], 0x12345678u);
    EXPECT_EQ(table[0], 0u);
}

TEST(DrawletRenderObjects, BindingPlacesTheEyeAndOrbitWrapsTheAngles)
{
    vell::soft3d::test::Scene scene(16, 16);
    CGD_RenderObject object;
    // Binding puts the eye at (3, 3, 3): distance √27, elevation atan2(3, √18) above the x-z
    // plane, azimuth π/4.
    object.Bind(scene.device.get());
    EXPECT_TRUE(object.OwnsHandles());
    EXPECT_NEAR(object.OrbitDistance(), std::sqrt(27.0), 1e-12);
    EXPECT_NEAR(object.Elevation(), std::atan2(3, std::sqrt(18.0)), 1e-12);
    EXPECT_NEAR(object.Azimuth(), kPi / 4, 1e-12);
    EXPECT_EQ(object.Scale(), 1.0);
    // The view puts the eye at the origin and the point looked at straight ahead.
    const auto eye = Through(object.PoseView(), 3, 3, 3);
    const auto centre = Through(object.PoseView(), 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(eye[std::size_t(i)], 0, 1e-5);
    EXPECT_NEAR(centre[0], 0, 1e-5);
    EXPECT_NEAR(centre[1], 0, 1e-5);
    EXPECT_NEAR(centre[2], std::sqrt(27.0), 1e-5);
    // While elevation is under a quarter turn, a point one unit up maps higher in view space.
    EXPECT_GT(Through(object.PoseView(), 0, 1, 0)[1], centre[1]) << "up is up";

    struct Step {
        const char* name;
        double azimuth, elevation;
        double expectedAzimuth, expectedElevation;
    };
    const double e0 = object.Elevation();
    // Orbit adds to both angles and removes whole turns. π/4 + 3π becomes π/4 + π, and −2π then
    // leaves it there. Elevation e0 + 3, about 3.62, passes π and comes back as e0 + 3 − 2π.
    const Step steps[] = {
        {"a turn and a half round", 3 * kPi, 0, kPi / 4 + kPi, e0},
        {"back past zero", -2 * kPi, 0, kPi / 4 + kPi, e0},
        {"over the top", 0, 3, kPi / 4 + kPi, e0 + 3 - 2 * kPi},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        object.Orbit(step.azimuth, step.elevation);
        EXPECT_NEAR(object.Azimuth(), step.expectedAzimuth, 1e-9);
        EXPECT_NEAR(object.Elevation(), step.expectedElevation, 1e-9);
        const double r = object.OrbitDistance();
        // The eye follows from distance and angles: x = r cos az cos el, y = r sin el, z = r sin
        // az cos el.
        EXPECT_NEAR(object.Eye(0), r * std::cos(object.Azimuth()) * std::cos(object.Elevation()), 1e-9);
        EXPECT_NEAR(object.Eye(1), r * std::sin(object.Elevation()), 1e-9);
        EXPECT_NEAR(object.Eye(2), r * std::sin(object.Azimuth()) * std::cos(object.Elevation()), 1e-9);
    }
    // Beyond a quarter turn of elevation the view is upside down.
    EXPECT_LT(Through(object.PoseView(), 0, 1, 0)[1], Through(object.PoseView(), 0, 0, 0)[1]);

    const double r = object.OrbitDistance();
    // ZoomIn scales the distance by 0.7 and ZoomOut by 1.2, so the pair leaves 0.84 of it, with
    // the eye staying on its ray.
    object.ZoomIn();
    EXPECT_NEAR(object.OrbitDistance(), r * 0.7, 1e-12);
    object.ZoomOut();
    EXPECT_NEAR(object.OrbitDistance(), r * 0.7 * 1.2, 1e-12);
    EXPECT_NEAR(std::hypot(object.Eye(0), object.Eye(1), object.Eye(2)), r * 0.84, 1e-9);

    object.RotateAxis(1, 0.5);
    object.RotateAxis(1, 0.25);
    object.TranslateAxis(2, -4);
    object.SetScale(3);
    // Rotations about an axis add up: 0.5 + 0.25 = 0.75.
    EXPECT_EQ(object.Rotation(1), 0.75);
    EXPECT_EQ(object.Translation(2), -4);
    EXPECT_EQ(object.Scale(), 3);
}

TEST(DrawletRenderObjects, GivenMatricesReplaceAndDeleteTheObjectsOwn)
{
    vell::soft3d::test::Scene scene(16, 16);
    D3DMATRIX read{};
    MatrixHandles own;
    {
        // Bind creates the object's own matrices. SetMatrices swaps in the renderer's handles and
        // deletes the object's own, and destroying the object leaves the renderer's alive.
        CGD_RenderObject object;
        object.Bind(scene.device.get());
        own = object.Handles();
        EXPECT_EQ(scene.device->GetMatrix(own.view, &read), D3D_OK);
        // Posing loads nothing into the device.
        object.Orbit(1, 0.5);
        EXPECT_EQ(scene.device->GetMatrix(own.view, &read), D3D_OK);
        // The device still holds _11 = 1 and _41 = 0 after Orbit, so posing changed nothing on the
        // device.
        EXPECT_EQ(read._11, 1.0f);
        EXPECT_EQ(read._41, 0.0f);
        object.SetMatrices({scene.world, scene.view, scene.projection});
        EXPECT_FALSE(object.OwnsHandles());
        for (const D3DMATRIXHANDLE handle : {own.world, own.view, own.projection})
            EXPECT_NE(scene.device->GetMatrix(handle, &read), D3D_OK);
    }
    // The renderer's matrices outlive the object.
    EXPECT_EQ(scene.device->GetMatrix(scene.view, &read), D3D_OK);
}

TEST(DrawletRenderObjects, ExecuteBufferIsKeptWhileItIsLargeEnough)
{
    vell::soft3d::test::Scene scene(16, 16);
    CGD_RenderObject object;
    object.Bind(scene.device.get());
    object.SetMatrices({scene.world, scene.view, scene.projection});
    // Ten vertices take 320 bytes ahead of the instructions, 32 each, and the instruction length
    // is the 500 asked for.
    object.CreateBuffer(1, 10, 500);
    IDirect3DExecuteBuffer* const first = object.Buffer();
    D3DEXECUTEDATA data{};
    data.dwSize = sizeof data;
    ASSERT_EQ(first->GetExecuteData(&data), D3D_OK);
    EXPECT_EQ(data.dwVertexCount, 10u);
    EXPECT_EQ(data.dwInstructionOffset, 320u);
    EXPECT_EQ(data.dwInstructionLength, 500u);

    struct Request {
        const char* name;
        DWORD kind, vertices, bytes;
        bool kept;
    };
    // The buffer is kept only for the same kind with no more vertices and no more instruction
    // bytes. Growing either one, or changing the kind, replaces it.
    const Request requests[] = {
        {"smaller", 1, 4, 100, true},
        {"same", 1, 10, 500, true},
        {"more vertices", 1, 11, 100, false},
        {"more bytes", 1, 4, 501, false},
        {"other kind", 2, 4, 100, false},
    };
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        // Resets to the 10-vertex, 500-byte buffer so each request is judged against the same one.
        object.CreateBuffer(1, 10, 500);
        // Our own reference keeps the old buffer alive, so whether the object still holds it is read
        // from the buffer's count, not from whether a new buffer happens to get the freed address.
        IDirect3DExecuteBuffer* const before = object.Buffer();
        before->AddRef();
        object.CreateBuffer(request.kind, request.vertices, request.bytes);
        // Release returns the references left; above zero means the object still holds the buffer.
        const ULONG holders = before->Release();
        EXPECT_EQ(holders > 0, request.kept);
    }

    // A written buffer runs: a red point in the middle of the target.
    object.CreateBuffer(2, 1, 100);
    // The writing order is: lock, add the vertex, skip past the vertex block, transform state,
    // process, the point, then close before executing inside a scene.
    object.Lock();
    object.AddVertex(D3DLVERTEX{0, 0, 0.5f, 0, 0xFFFF0000, 0, 0, 0});
    object.SkipVertices();
    object.AddTransformState(true);
    object.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM);
    object.Writer().AddPoints(0, 1);
    object.Close();
    ASSERT_EQ(scene.device->BeginScene(), D3D_OK);
    object.Execute(scene.viewport.get());
    scene.device->EndScene();
    // Checked at pixel (8, 8), the middle of the 16 × 16 target.
    EXPECT_EQ(vell::soft3d::test::Rgb(scene.Pixels().At(8, 8)), 0xFF0000u);
}

TEST(DrawletRenderObjects, SurfaceMeshLayout)
{
    vell::soft3d::test::Scene scene(16, 16);
    // Four arrays of two values each, passed as a 4 × 2 grid with range 0 to 6.
    std::vector<double> columns[4] = {{0, 1}, {2, 3}, {4, 5}, {6, 6}};
    double* rows[4] = {columns[0].data(), columns[1].data(), columns[2].data(), columns[3].data()};
    D3DDEVICEDESC unlimited{};
    D3DDEVICEDESC limited{};
    limited.dwFlags = D3DDD_MAXVERTEXCOUNT;
    // A device limit of 120 vertices: a 10 × 10 tile needs 100, and 11 × 11 would need 121.
    limited.dwMaxVertexCount = 120;

    CGD_SurfaceMesh mesh;
    mesh.Create(scene.device.get(), &unlimited, rows, 4, 2);
    // Without a vertex limit, the tile side is 30.
    EXPECT_EQ(mesh.TileSide(), 30);
    EXPECT_EQ(mesh.HeightSpan(), 18);
    // Centred on the grid until the renderer's matrices are given.
    const D3DVECTOR centred = mesh.Local(0, 0);
    EXPECT_EQ(std::vector<float>({centred.x, centred.y, centred.z}), std::vector<float>({-0.5f, 0, -0.5f}));
    mesh.SetSquare(true);
    const D3DVECTOR square = mesh.Local(3, 1);
    // Height is the value over the span: index (3, 1) holds 6, and 6 / 18 = 1/3.
    EXPECT_EQ(std::vector<float>({square.x, square.y, square.z}), std::vector<float>({0.25f, 1.0f / 3, 0}));
    mesh.SetMatrices({scene.world, scene.view, scene.projection});
    const D3DVECTOR local = mesh.Local(3, 1);
    // Once the renderer's matrices are given, the same point moves from (0.25, 1/3, 0) to (0.75,
    // 1/3, 0.25).
    EXPECT_EQ(std::vector<float>({local.x, local.y, local.z}), std::vector<float>({0.75f, 1.0f / 3, 0.25f}));

    CGD_SurfaceMesh small;
    small.Create(scene.device.get(), &limited, rows, 4, 2);
    EXPECT_EQ(small.TileSide(), 10);
    // The small mesh reads the same grid, so its range is 0 to 6 whatever its tile size.
    EXPECT_EQ(small.Grid().Minimum(), 0);
    EXPECT_EQ(small.Grid().Maximum(), 6);
}

} // namespace

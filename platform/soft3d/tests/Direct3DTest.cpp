/*
 * Each test drives the software Direct3D device from end to end. It builds a Scene of the given
 * size, writes vertices, state and instructions with a BufferWriter, and runs the buffer through
 * Scene::Run. It then reads colour words with Rgb, which drops the top byte, or reads depth words
 * at chosen pixels. Begin sets the start state every buffer shares, and AddQuad, Projection,
 * SetHomeCamera and DrawLitGrid build larger scenes on top of it. Several tests also pass their
 * picture to SavePicture.
 */
#include "platform/soft3d/D3D.h"

#include "Soft3dTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vell::soft3d::test {
namespace {

// Colours carry opaque alpha in the top byte. The expectations compare 24-bit values because Rgb
// strips that byte.
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr WORD kAllEdges = D3DTRIFLAG_EDGEENABLETRIANGLE;

// Both sides are compared as 24-bit colours, so background is written without alpha (0x203040, not
// 0xFF203040).
int CountNot(const PixelBuffer& pixels, DWORD background)
{
    int count = 0;
    for (Pixel pixel : pixels.Pixels())
        count += Rgb(pixel) != background ? 1 : 0;
    return count;
}

// The start of every buffer here: identity matrices, no culling, the given fill and shade modes.
void Begin(BufferWriter& writer, const Scene& scene, DWORD fill = D3DFILL_SOLID, DWORD shade = D3DSHADE_GOURAUD)
{
    // Binds the scene's three matrix handles. Tests that call SetMatrix on these handles
    // beforehand (the projection and camera tests) draw through their own matrices instead of
    // identity.
    writer.Transform(scene.world, scene.view, scene.projection);
    // No culling, so a triangle is drawn whichever way round the test lists its vertices.
    writer.RenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    writer.RenderState(D3DRENDERSTATE_FILLMODE, fill);
    writer.RenderState(D3DRENDERSTATE_SHADEMODE, shade);
    // The depth test and depth writes start on. A test that needs writes off sets ZWRITEENABLE
    // again after Begin, and the later state in the buffer is the one that applies.
    writer.RenderState(D3DRENDERSTATE_ZENABLE, 1);
    writer.RenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
}

// With identity matrices on a 16 × 16 target, x/w = -1..1 spans the columns and y/w = 1..-1 the rows.
TEST(Direct3DTest, GouraudTriangleCoversPixelCentresWithTheTopLeftRule)
{
    Scene scene(16, 16);
    BufferWriter writer;
    writer.LVertex(-1, 1, 0.5f, kRed);  // screen (0, 0)
    writer.LVertex(1, 1, 0.5f, kGreen); // screen (16, 0)
    writer.LVertex(-1, -1, 0.5f, kBlue); // screen (0, 16)
    Begin(writer, scene);
    // Transforms every vertex written so far into the device's processed vertices; the triangle
    // indices below refer to those positions.
    writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    writer.Triangles({{0, 1, 2, kAllEdges}});
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    const PixelBuffer pixels = scene.Pixels();
    SavePicture(pixels, "soft3d_gouraud_triangle");
    // Centres with x + y < 15 are inside; those on the long edge (x + y = 15) belong to no top or left edge.
    EXPECT_EQ(CountNot(pixels, 0), 120);
    // Colours are interpolated at pixel centres. At (14.5, 0.5) the green weight is 14.5/16 =
    // 0.906, blue 0.5/16 = 0.031 and red 0.0625. Times 255 these round to 0xE7, 0x08 and 0x10. The
    // centre count is 15 + 14 + … + 1 = 120.
    EXPECT_EQ(Rgb(pixels.At(14, 0)), 0x10E708u);
    // At (0.5, 0.5) red keeps 1 − 2 · 0.03125 = 0.9375 of 255, which rounds to 0xEF.
    EXPECT_EQ(Rgb(pixels.At(0, 0)), 0xEF0808u);
    EXPECT_EQ(Rgb(pixels.At(0, 14)), 0x1008E7u);
    // The centres (15.5, 0.5) and (7.5, 8.5) both sum to 16, so they lie exactly on the long edge
    // and stay unset.
    EXPECT_EQ(Rgb(pixels.At(15, 0)), 0u);
    EXPECT_EQ(Rgb(pixels.At(7, 8)), 0u);
}

TEST(Direct3DTest, OverlappingTrianglesGiveOnePictureInEitherOrderThroughTheDepthTest)
{
    // The same scene is drawn twice with only the order of the triangles swapped, so equal
    // pictures show that depth, not order, decides each pixel.
    const auto draw = [](bool nearFirst) {
        Scene scene(24, 24);
        BufferWriter writer;
        writer.LVertex(-1, 1, 0.3f, kRed); // near, red, upper left half
        writer.LVertex(1, 1, 0.3f, kRed);
        writer.LVertex(-1, -1, 0.3f, kRed);
        writer.LVertex(1, -1, 0.6f, kBlue); // far, blue, lower right half reaching over the diagonal
        writer.LVertex(-1, -1, 0.6f, kBlue);
        writer.LVertex(1, 1, 0.6f, kBlue);
        // This extra corner pulls the blue quad past the diagonal, so the two colours overlap near
        // the middle, where only the depth test can choose.
        writer.LVertex(-0.2f, 0.2f, 0.6f, kBlue);
        // Flat shading with one colour per triangle keeps the expected pixels exact.
        Begin(writer, scene, D3DFILL_SOLID, D3DSHADE_FLAT);
        writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
        if (nearFirst) {
            writer.Triangles({{0, 1, 2, kAllEdges}});
            writer.Triangles({{3, 4, 6, kAllEdges}, {3, 6, 5, kAllEdges}});
        } else {
            writer.Triangles({{3, 4, 6, kAllEdges}, {3, 6, 5, kAllEdges}});
            writer.Triangles({{0, 1, 2, kAllEdges}});
        }
        writer.Exit();
        EXPECT_EQ(scene.Run(writer), D3D_OK);
        return scene.Pixels();
    };
    const PixelBuffer nearFirst = draw(true);
    const PixelBuffer farFirst = draw(false);
    SavePicture(nearFirst, "soft3d_depth_test");
    EXPECT_EQ(nearFirst, farFirst);
    EXPECT_EQ(Rgb(nearFirst.At(11, 11)), 0xFF0000u); // inside both: the near triangle wins
    EXPECT_EQ(Rgb(nearFirst.At(8, 9)), 0xFF0000u);
    EXPECT_EQ(Rgb(nearFirst.At(20, 20)), 0x0000FFu);
}

// A full-target quad at depth z in colour, drawn over a scene cleared to 0x0000FF (blue).
void AddQuad(BufferWriter& writer, float z, D3DCOLOR color)
{
    // The quad's indices start after every vertex already written, so several quads can share one
    // buffer.
    const WORD first = static_cast<WORD>(writer.Data().dwVertexCount);
    writer.LVertex(-1, 1, z, color);
    writer.LVertex(1, 1, z, color);
    writer.LVertex(-1, -1, z, color);
    writer.LVertex(1, -1, z, color);
    // Transforms only these four vertices; the start and the destination are both first. Vertices
    // processed earlier in the buffer keep their slots.
    writer.Process(D3DPROCESSVERTICES_TRANSFORM, first, first, 4);
    // The two triangles share the edge from (1, 1) to (−1, −1) and together cover the target.
    writer.Triangles({{first, WORD(first + 1), WORD(first + 2), kAllEdges},
                      {WORD(first + 1), WORD(first + 3), WORD(first + 2), kAllEdges}});
}

TEST(Direct3DTest, BlendingMixesSourceAndTargetByTheFactorsGiven)
{
    struct Case {
        const char* name;
        DWORD source, destination;
        D3DCOLOR color; // alpha in the top byte
        DWORD expected; // over a blue target
    };
    // Worked against blue (0, 0, 255). Half alpha: 0x80/255 = 0.502, giving red 128 = 0x80 and
    // blue 255 · 0.498 = 127 = 0x7F. BOTHSRCALPHA uses alpha for the source and 1 − alpha for the
    // target whatever DESTBLEND says: 0x40 gives red 64 and blue 191 = 0xBF. Additive ignores
    // alpha. DESTCOLOR multiplies (FF, FF, 80) by (0, 0, FF) and leaves only 0x80 blue.
    const Case cases[] = {
        {"half alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0x80007F},
        {"both source alpha", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, 0x40FF0000, 0x4000BF},
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, 0x00FF0000, 0xFF00FF},
        {"modulate by target", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFFFFFF80, 0x000080},
        {"keep target", D3DBLEND_ZERO, D3DBLEND_ONE, 0xFFFF0000, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so no case sees the previous quad.
        Scene scene(8, 8);
        scene.Clear(0x0000FF);
        BufferWriter writer;
        Begin(writer, scene);
        writer.RenderState(D3DRENDERSTATE_BLENDENABLE, 1);
        writer.RenderState(D3DRENDERSTATE_SRCBLEND, c.source);
        writer.RenderState(D3DRENDERSTATE_DESTBLEND, c.destination);
        writer.RenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
        AddQuad(writer, 0.5f, c.color);
        writer.Exit();
        ASSERT_EQ(scene.Run(writer), D3D_OK);
        EXPECT_EQ(Rgb(scene.Pixels().At(4, 4)), c.expected);
    }
    // Blending off again stores the source as it is, whatever its alpha.
    Scene scene(8, 8);
    scene.Clear(0x0000FF);
    BufferWriter writer;
    Begin(writer, scene);
    writer.RenderState(D3DRENDERSTATE_BLENDENABLE, 1);
    writer.RenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // Blending is switched on, a factor is set, then blending is switched off in the same buffer;
    // the last value wins.
    writer.RenderState(D3DRENDERSTATE_BLENDENABLE, 0);
    AddQuad(writer, 0.5f, 0x00FF0000);
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    // The whole pixel is compared: the quad's alpha of 0 is stored as 0xFF because blending is
    // off.
    EXPECT_EQ(scene.Pixels().At(4, 4), 0xFFFF0000u);
    // A factor outside the list is refused with the buffer.
    BufferWriter bad;
    // The same scene is reused after the earlier runs; only the result code is checked.
    Begin(bad, scene);
    // One past the last blend factor.
    bad.RenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA + 1);
    bad.Exit();
    EXPECT_EQ(scene.Run(bad), D3DERR_EXECUTE_FAILED);
}

// The depth range of the viewport decides which of two quads is in front: the one at the larger
// z/w wins when it is mapped nearer than the other.
TEST(Direct3DTest, ViewportDepthRangeMapsDepthIntoTheZBuffer)
{
    Scene scene(8, 8);
    D3DVIEWPORT setting{};
    ASSERT_EQ(scene.viewport->GetViewport(&setting), D3D_OK);
    // Each call sets the viewport's depth range, then draws a full-target quad at view z, which
    // the identity matrices leave as z/w.
    const auto draw = [&](float minZ, float maxZ, float z, D3DCOLOR color) {
        setting.dvMinZ = minZ;
        setting.dvMaxZ = maxZ;
        ASSERT_EQ(scene.viewport->SetViewport(&setting), D3D_OK);
        BufferWriter writer;
        Begin(writer, scene);
        AddQuad(writer, z, color);
        writer.Exit();
        ASSERT_EQ(scene.Run(writer), D3D_OK);
    };
    scene.Clear(0);
    // The depth is minZ + z · (maxZ − minZ) = 0.5 + 0.2 · 0.5 = 0.6.
    draw(0.5f, 1.0f, 0.2f, kRed); // depth 0.6
    // 0 + 0.8 · 0.5 = 0.4, which is nearer than the red quad's 0.6, so green replaces red.
    draw(0.0f, 0.5f, 0.8f, kGreen); // depth 0.4: in front although its z/w is larger
    EXPECT_EQ(Rgb(scene.Pixels().At(4, 4)), 0x00FF00u);
    // The depth word spans the whole 32-bit range, so dividing by 2³² − 1 gives the mapped depth
    // back.
    EXPECT_NEAR(scene.Depths().At(4, 4) / 4294967295.0, 0.4, 1e-6);
    // With the whole range, z 0.3 gives depth 0.3, which is nearer than 0.4, so blue wins.
    draw(0.0f, 0.0f, 0.3f, kBlue); // a zero range is the whole range: depth 0.3
    EXPECT_EQ(Rgb(scene.Pixels().At(4, 4)), 0x0000FFu);

    // TransformVertices reports the mapped depth.
    setting.dvMinZ = 0.25f;
    setting.dvMaxZ = 0.75f;
    ASSERT_EQ(scene.viewport->SetViewport(&setting), D3D_OK);
    // A position of (0, 0, 0.5) under identity matrices maps to 0.25 + 0.5 · (0.75 − 0.25) = 0.5.
    const float in[3] = {0, 0, 0.5f};
    D3DTLVERTEX out{};
    D3DTRANSFORMDATA data{};
    data.dwSize = sizeof data;
    data.lpIn = const_cast<float*>(in);
    data.dwInSize = sizeof in;
    data.lpOut = &out;
    data.dwOutSize = sizeof out;
    ASSERT_EQ(scene.viewport->TransformVertices(1, &data, D3DTRANSFORM_UNCLIPPED, nullptr), D3D_OK);
    EXPECT_FLOAT_EQ(out.sz, 0.5f);
    // A NaN limit is refused by SetViewport.
    setting.dvMaxZ = std::nanf("");
    EXPECT_EQ(scene.viewport->SetViewport(&setting), DDERR_INVALIDPARAMS);
}

TEST(Direct3DTest, WireFrameQuadShowsItsEnabledEdgesAndNoDiagonal)
{
    Scene scene(16, 16);
    BufferWriter writer;
    // a = (r+1, k), b = (r, k), c = (r, k+1), d = (r+1, k+1) as the grid tiles write them.
    writer.LVertex(-0.5f, -0.5f, 0.5f, kWhite); // a
    writer.LVertex(-0.5f, 0.5f, 0.5f, kWhite);  // b
    writer.LVertex(0.5f, 0.5f, 0.5f, kWhite);   // c
    writer.LVertex(0.5f, -0.5f, 0.5f, kWhite);  // d
    Begin(writer, scene, D3DFILL_WIREFRAME);
    writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    // Edge 1 runs from the first vertex to the second, edge 2 from the second to the third, and
    // edge 3 from the third back to the first. The first triangle enables a–b and b–c, the second
    // c–d and d–a. The shared edge a–c is off in both, so no diagonal is drawn.
    writer.Triangles({{0, 1, 2, D3DTRIFLAG_START | D3DTRIFLAG_EDGEENABLE1 | D3DTRIFLAG_EDGEENABLE2},
                      {0, 2, 3, D3DTRIFLAG_EVEN | D3DTRIFLAG_EDGEENABLE2 | D3DTRIFLAG_EDGEENABLE3}});
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    const PixelBuffer pixels = scene.Pixels();
    SavePicture(pixels, "soft3d_wire_quad");
    // The square from pixel 4 to 12: its four sides and nothing inside.
    for (int i = 4; i <= 12; ++i) {
        EXPECT_EQ(Rgb(pixels.At(i, 4)), 0xFFFFFFu) << i;
        EXPECT_EQ(Rgb(pixels.At(i, 12)), 0xFFFFFFu) << i;
        EXPECT_EQ(Rgb(pixels.At(4, i)), 0xFFFFFFu) << i;
        EXPECT_EQ(Rgb(pixels.At(12, i)), 0xFFFFFFu) << i;
    }
    // The outline of a 9 × 9 block of pixels (4 to 12 inclusive) has 4 · 8 = 32 pixels.
    EXPECT_EQ(CountNot(pixels, 0), 4 * 8);
}

TEST(Direct3DTest, LinesRunPixelToPixelAndPointsLandOnTheirEnds)
{
    Scene scene(16, 16);
    BufferWriter writer;
    writer.LVertex(-0.75f, 0.75f, 0.5f, kRed);    // pixel (2, 2)
    writer.LVertex(0.25f, 0.375f, 0.5f, kBlue);    // pixel (10, 5)
    writer.LVertex(0.25f, 0.375f, 0.5f, kGreen);  // the same place
    writer.LVertex(-0.875f, -0.875f, 0.5f, kWhite); // pixel (1, 15)
    Begin(writer, scene);
    // The line and the points are drawn with depth writes off.
    writer.RenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    // One line from vertex 0 to vertex 1, from pixel (2, 2) to pixel (10, 5).
    writer.Lines({{0, 1}});
    // Draws vertices 2 and 3: green on the line's end and white at (1, 15).
    writer.Points(2, 2);
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    const PixelBuffer pixels = scene.Pixels();
    EXPECT_EQ(Rgb(pixels.At(2, 2)), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels.At(10, 5)), 0x00FF00u); // the point drawn over the line's end
    EXPECT_EQ(Rgb(pixels.At(1, 15)), 0xFFFFFFu);
    EXPECT_EQ(CountNot(pixels, 0), 9 + 1); // max(8, 3) + 1 pixels of line, one point beside it
    const PixelBuffer depths = scene.Depths();
    EXPECT_EQ(depths.At(6, 3), 0xFFFFFFFFu); // lines drawn without depth writes leave the depth alone
}

TEST(Direct3DTest, QuadFacingTheLightIsBrighterThanOneTurnedAway)
{
    struct Light {
        float range = 1000;
        float diffuse = 1;
        bool specular = false;
        float power = 50;
    };
    // Each call builds its own scene with a new material and point light. normalZ sets the normal
    // of all four vertices, so −1 points toward the light at z = −5 and +1 points away from it.
    const auto draw = [](float normalZ, Light setting = {}) {
        Scene scene(16, 16);
        ComPtr<IDirect3DMaterial> material;
        EXPECT_EQ(scene.direct3D->CreateMaterial(material.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
        const float d = setting.diffuse;
        // The material fields in order are diffuse d, ambient 0.5, white specular, no emissive,
        // and the highlight power.
        D3DMATERIAL value{sizeof(D3DMATERIAL), {d, d, d, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {}, setting.power, 0, 16};
        EXPECT_EQ(material->SetMaterial(&value), D3D_OK);
        D3DMATERIALHANDLE handle = 0;
        EXPECT_EQ(material->GetHandle(scene.device.get(), &handle), D3D_OK);
        ComPtr<IDirect3DLight> light;
        EXPECT_EQ(scene.direct3D->CreateLight(light.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
        D3DLIGHT point{sizeof(D3DLIGHT), D3DLIGHT_POINT, {1, 1, 1, 1}, {0, 0, -5}, {}, setting.range, 1, 1, 0.1f, 0,
                       0, 0};
        EXPECT_EQ(light->SetLight(&point), D3D_OK);
        EXPECT_EQ(scene.viewport->AddLight(light.get()), D3D_OK);

        BufferWriter writer;
        for (const auto& [x, y] : {std::pair{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}})
            writer.Vertex(x, y, 0.5f, 0, 0, normalZ);
        Begin(writer, scene);
        writer.RenderState(D3DRENDERSTATE_SPECULARENABLE, setting.specular ? 1 : 0);
        writer.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL, handle);
        // A white ambient light times the material's ambient of 0.5 gives 0x80, the floor that
        // every lit pixel of the quad reaches.
        writer.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_AMBIENT, 0xFFFFFFFF);
        // TRANSFORMLIGHT lights the vertices as well as transforming them, so the colours come
        // from the material and the lights.
        writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORMLIGHT);
        writer.Triangles({{0, 1, 2, kAllEdges}, {0, 2, 3, kAllEdges}});
        writer.Exit();
        EXPECT_EQ(scene.Run(writer), D3D_OK);
        return scene.Pixels();
    };
    const PixelBuffer facing = draw(-1);
    const PixelBuffer away = draw(1);
    // Facing: ambient 0.5 plus diffuse 0.99 · 1/(1 + 0.1 · 5.5) saturates; away: ambient alone.
    EXPECT_EQ(Rgb(facing.At(8, 8)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(away.At(8, 8)), 0x808080u);
    // Pixel (1, 1) lies outside the quad, which covers pixels 4 to 12.
    EXPECT_EQ(Rgb(away.At(1, 1)), 0u);
    // A light whose range ends before the quad lights nothing.
    EXPECT_EQ(Rgb(draw(-1, {.range = 5}).At(8, 8)), 0x808080u);
    // A dim material shows the diffuse term (0.2 · 0.99 · 0.643 over ambient 0.5); a broad highlight
    // (power 1, the eye at the origin) adds to it only while highlights are enabled.
    EXPECT_EQ(Rgb(draw(-1, {.diffuse = 0.2f, .power = 1}).At(8, 8)), 0xA0A0A0u);
    EXPECT_EQ(Rgb(draw(-1, {.diffuse = 0.2f, .specular = true, .power = 1}).At(8, 8)), 0xFFFFFFu);
}

TEST(Direct3DTest, RampTextureIsSampledNearestAndClampedAtItsEnds)
{
    Scene scene(8, 16);
    // A 4 × 4 texture whose rows hold four blues, from 0x40 to 0xFF.
    DDSURFACEDESC desc = SurfaceDescription(DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 4, 4);
    ComPtr<IDirectDrawSurface> texels;
    ASSERT_EQ(scene.directDraw->CreateSurface(&desc, texels.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(locked);
    ASSERT_EQ(texels->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    const Pixel ramp[4] = {0xFF000040, 0xFF000080, 0xFF0000C0, 0xFF0000FF};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<Pixel*>(static_cast<BYTE*>(locked.lpSurface) + y * locked.lPitch)[x] = ramp[y];
    }
    ASSERT_EQ(texels->Unlock(nullptr), DD_OK);
    ComPtr<IDirect3DTexture> texture;
    ASSERT_EQ(texels->QueryInterface(IID_IDirect3DTexture, texture.ReleaseAndGetVoidAddressOf()), DD_OK);
    D3DTEXTUREHANDLE handle = 0;
    ASSERT_EQ(texture->GetHandle(scene.device.get(), &handle), D3D_OK);

    // The quad fills the target; v runs from -0.5 at the top to 1.5 at the bottom, twice the texture.
    BufferWriter writer;
    const float top = 1.0f; // y/w of the top row on an 8 × 16 target (scale 8)
    writer.LVertex(-1, top, 0.5f, kWhite, 0, -0.5f);
    writer.LVertex(1, top, 0.5f, kWhite, 1, -0.5f);
    writer.LVertex(1, -top, 0.5f, kWhite, 1, 1.5f);
    writer.LVertex(-1, -top, 0.5f, kWhite, 0, 1.5f);
    Begin(writer, scene);
    writer.RenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
    // Clamp holds v outside 0..1 at the first or last texel instead of wrapping.
    writer.RenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP);
    writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    writer.Triangles({{0, 1, 2, kAllEdges}, {0, 2, 3, kAllEdges}});
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    const PixelBuffer pixels = scene.Pixels();
    SavePicture(pixels, "soft3d_ramp_texture");
    // Row r samples v = -0.5 + (r + 0.5)/8: rows 0-3 clamp to the first texel, 4-5 texel 0, 6-7
    // texel 1, 8-9 texel 2, 10-11 texel 3 and 12-15 clamp to the last.
    const DWORD expected[16] = {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x80, 0x80,
                                0xC0, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Row 4 samples v = −0.5 + 4.5/8 = 0.0625, which is 0.25 into the four texels, so texel 0. Row
    // 6 gives v = 0.3125, which is 1.25, so texel 1.
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(Rgb(pixels.At(3, row)), expected[row]) << row;
    }
}

TEST(Direct3DTest, TexturesLoadTheTexelsOfATextureOfTheirSize)
{
    Scene scene(4, 4);
    // Makes a texture surface filled with one colour by a colour-fill blit and returns it with its
    // texture interface.
    const auto make = [&scene](int width, int height, DWORD fill) {
        DDSURFACEDESC desc = SurfaceDescription(DDSCAPS_TEXTURE, width, height);
        ComPtr<IDirectDrawSurface> surface;
        EXPECT_EQ(scene.directDraw->CreateSurface(&desc, surface.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = fill;
        EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        ComPtr<IDirect3DTexture> texture;
        EXPECT_EQ(surface->QueryInterface(IID_IDirect3DTexture, texture.ReleaseAndGetVoidAddressOf()), DD_OK);
        return std::pair{surface, texture};
    };
    const auto [videoSurface, video] = make(4, 8, 0x000000);
    const auto [systemSurface, system] = make(4, 8, 0x123456);
    const auto [otherSurface, other] = make(4, 4, 0x654321);
    // The two textures are both 4 × 8, so the load copies every texel.
    EXPECT_EQ(video->Load(system.get()), D3D_OK);
    EXPECT_EQ(Rgb(Scene::Read(videoSurface.get()).At(3, 7)), 0x123456u);
    // A 4 × 4 source does not match the 4 × 8 destination and is refused. The next check shows the
    // destination's texels are left as they were.
    EXPECT_EQ(video->Load(other.get()), D3DERR_TEXTURE_LOAD_FAILED);
    EXPECT_EQ(Rgb(Scene::Read(videoSurface.get()).At(0, 0)), 0x123456u);
    // One handle per texture and device, however often it is asked for.
    D3DTEXTUREHANDLE first = 0;
    D3DTEXTUREHANDLE again = 0;
    EXPECT_EQ(video->GetHandle(scene.device.get(), &first), D3D_OK);
    EXPECT_EQ(video->GetHandle(scene.device.get(), &again), D3D_OK);
    EXPECT_EQ(first, again);
    ComPtr<IDirect3DDevice> none;
    // A z-buffer surface offers no texture interface.
    EXPECT_EQ(scene.zbuffer->QueryInterface(IID_IDirect3DTexture, none.ReleaseAndGetVoidAddressOf()), E_NOINTERFACE);
}

// The camera of the 3D renderer: field of view 50°, near plane 1, far plane 100.
D3DMATRIX Projection()
{
    // For a view point (x, y, z, 1) the matrix gives x' = c·x, y' = c·y, z' = q·(z − 1) and w =
    // s·z. So z/w = (z − 1)/(0.99·z): 0 at the near plane z = 1 and 1 at the far plane z = 100. At
    // z = 10 this is 9/9.9.
    const double c = std::cos(25 * std::numbers::pi / 180);
    const double s = std::sin(25 * std::numbers::pi / 180);
    const double q = s / (1 - 1.0 / 100);
    D3DMATRIX p{};
    p._11 = static_cast<float>(c);
    p._22 = static_cast<float>(c);
    p._33 = static_cast<float>(q);
    p._34 = static_cast<float>(s);
    p._43 = static_cast<float>(-q);
    return p;
}

TEST(Direct3DTest, TransformVerticesMatchesTheHandComputedProjection)
{
    // At 800 × 600 the centre is (400, 300), and both axes scale by 400 so that pixels stay
    // square.
    Scene scene(800, 600);
    D3DMATRIX projection = Projection();
    ASSERT_EQ(scene.device->SetMatrix(scene.projection, &projection), D3D_OK);
    BufferWriter writer;
    // Running a buffer that only binds the matrices sets them on the device; TransformVertices
    // below uses them.
    writer.Transform(scene.world, scene.view, scene.projection);
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);

    struct Case {
        const char* name;
        D3DVECTOR point;
        DWORD flags;
        double sx, sy, sz;
        bool offscreen;
    };
    const double tan25 = std::tan(25 * std::numbers::pi / 180);
    // For a point at (1, 0.5, 10), x/w = cot 25° · 1/10, so sx = 400 + 400/(10·tan 25°), and sy
    // falls by 200/(10·tan 25°). At z = −5, w = s·(−5) is negative: the clipped call reports the
    // point as off screen and the unclipped one does not, but both give z/w = −6/−4.95.
    const Case cases[] = {
        {"on the axis", {0, 0, 10}, D3DTRANSFORM_CLIPPED, 400, 300, 9 / 9.9, false},
        {"right and up", {1, 0.5f, 10}, D3DTRANSFORM_CLIPPED, 400 + 400 / (10 * tan25), 300 - 200 / (10 * tan25),
         9 / 9.9, false},
        {"behind the eye", {0, 0, -5}, D3DTRANSFORM_CLIPPED, 400, 300, 6 / 4.95, true},
        {"behind the eye, unclipped", {0, 0, -5}, D3DTRANSFORM_UNCLIPPED, 400, 300, 6 / 4.95, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DLVERTEX in{c.point.x, c.point.y, c.point.z, 0, 0, 0, 0, 0};
        D3DTLVERTEX out{};
        D3DHVERTEX clip{};
        D3DTRANSFORMDATA data{};
        data.dwSize = sizeof(data);
        data.lpIn = &in;
        data.dwInSize = sizeof(in);
        data.lpOut = &out;
        data.dwOutSize = sizeof(out);
        data.lpHOut = &clip;
        data.dwClip = 0x20000;
        // Starts non-zero, so a reported 0 shows that the call cleared it.
        DWORD offscreen = 12345;
        ASSERT_EQ(scene.viewport->TransformVertices(1, &data, c.flags, &offscreen), D3D_OK);
        EXPECT_NEAR(out.sx, c.sx, 1e-3);
        EXPECT_NEAR(out.sy, c.sy, 1e-3);
        EXPECT_NEAR(out.sz, c.sz, 1e-5);
        EXPECT_EQ(offscreen != 0, c.offscreen);
    }
}

TEST(Direct3DTest, DepthWordsGiveBackTheViewDepthThroughTheRenderersFormula)
{
    Scene scene(64, 64);
    D3DMATRIX projection = Projection();
    ASSERT_EQ(scene.device->SetMatrix(scene.projection, &projection), D3D_OK);
    BufferWriter writer;
    writer.LVertex(-5, -5, 10, kWhite);
    writer.LVertex(5, -5, 10, kWhite);
    writer.LVertex(0, 5, 10, kWhite);
    Begin(writer, scene);
    writer.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    writer.Triangles({{0, 1, 2, kAllEdges}});
    writer.Exit();
    ASSERT_EQ(scene.Run(writer), D3D_OK);
    const DWORD word = scene.Depths().At(32, 32);
    // Reads the depth word's top 16 bits as a fraction, the precision at which the renderer reads
    // depth back.
    const double d = (word >> 16) / 65536.0;
    // Inverting d = (z − 1)/(0.99·z) gives z = 1.0101…/(1.0101… − d). At z = 10, d = 0.909, which
    // gives back 10; the tolerance covers the 16-bit reading.
    EXPECT_NEAR(1.0101010101010102 / (1.0101010101010102 - d), 10.0, 0.02);
}

// The 3D renderer's home camera: the cube [0, 10]³ centred by the world matrix, seen from (20, 20, 20).
void SetHomeCamera(Scene& scene)
{
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1;
    // Moves the cube [0, 10]³ so that its centre sits at the origin.
    world._41 = world._42 = world._43 = -5;
    const double from[3] = {20, 20, 20};
    const double at[3] = {5, 5, 5};
    double d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
    const auto normalise = [](double* v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    normalise(d);
    double r[3] = {d[2], 0, -d[0]}; // (0, 1, 0) × d
    normalise(r);
    // u = d × r completes a right-handed frame with r and d.
    double u[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
    normalise(u);
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // The look-at in cube coordinates, after undoing the world's translation.
    const double shifted[3] = {from[0] - 5, from[1] - 5, from[2] - 5};
    // The frame's axes sit in the columns, so a row vector times the matrix gives its components
    // along r, u and d. The last row subtracts the eye's own components.
    D3DMATRIX view{static_cast<float>(r[0]), static_cast<float>(u[0]), static_cast<float>(d[0]), 0,
                   static_cast<float>(r[1]), static_cast<float>(u[1]), static_cast<float>(d[1]), 0,
                   static_cast<float>(r[2]), static_cast<float>(u[2]), static_cast<float>(d[2]), 0,
                   static_cast<float>(-dot(r, shifted)), static_cast<float>(-dot(u, shifted)),
                   static_cast<float>(-dot(d, shifted)), 1};
    D3DMATRIX projection = Projection();
    ASSERT_EQ(scene.device->SetMatrix(scene.world, &world), D3D_OK);
    ASSERT_EQ(scene.device->SetMatrix(scene.view, &view), D3D_OK);
    ASSERT_EQ(scene.device->SetMatrix(scene.projection, &projection), D3D_OK);
}

// A picture of everything together, as the 3D renderer draws a value grid: a lit surface coloured
// by a ramp texture, with grey grid lines on the back planes, through its camera.
PixelBuffer DrawLitGrid()
{
    Scene scene(320, 240);
    scene.Clear(0x203040);
    SetHomeCamera(scene);
    DDSURFACEDESC desc = SurfaceDescription(DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 4, 16);
    ComPtr<IDirectDrawSurface> texels;
    EXPECT_EQ(scene.directDraw->CreateSurface(&desc, texels.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(locked);
    EXPECT_EQ(texels->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<Pixel*>(static_cast<BYTE*>(locked.lpSurface) + y * locked.lPitch)[x] =
                kOpaqueAlpha | static_cast<Pixel>(y * 17) << 16 | static_cast<Pixel>(255 - y * 17);
    }
    EXPECT_EQ(texels->Unlock(nullptr), DD_OK);
    ComPtr<IDirect3DTexture> texture;
    EXPECT_EQ(texels->QueryInterface(IID_IDirect3DTexture, texture.ReleaseAndGetVoidAddressOf()), DD_OK);
    D3DTEXTUREHANDLE textureHandle = 0;
    EXPECT_EQ(texture->GetHandle(scene.device.get(), &textureHandle), D3D_OK);
    ComPtr<IDirect3DMaterial> material;
    EXPECT_EQ(scene.direct3D->CreateMaterial(material.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    D3DMATERIAL value{sizeof(D3DMATERIAL), {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {}, 50, 0, 16};
    EXPECT_EQ(material->SetMaterial(&value), D3D_OK);
    D3DMATERIALHANDLE materialHandle = 0;
    EXPECT_EQ(material->GetHandle(scene.device.get(), &materialHandle), D3D_OK);
    ComPtr<IDirect3DLight> light;
    EXPECT_EQ(scene.direct3D->CreateLight(light.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    D3DLIGHT point{sizeof(D3DLIGHT), D3DLIGHT_POINT, {1, 1, 1, 1}, {0, 15, 0}, {}, 1000, 1, 1, 0.1f, 0, 0, 0};
    EXPECT_EQ(light->SetLight(&point), D3D_OK);
    EXPECT_EQ(scene.viewport->AddLight(light.get()), D3D_OK);

    constexpr int n = 12;
    // Heights range from 1 to 7.
    const auto height = [](double i, double j) { return 4 + 3 * std::sin(i * 0.6) * std::cos(j * 0.5); };
    BufferWriter surface;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 10.0 * i / (n - 1);
            const double z = 10.0 * j / (n - 1);
            const double y = height(i, j);
            // A central difference in grid steps. The factor (n − 1)/10 turns it into a slope per
            // world unit, and (−dx, 1, −dz) normalised is the upward normal of the surface.
            const double dx = (height(i + 0.01, j) - height(i - 0.01, j)) / 0.02 * (n - 1) / 10;
            const double dz = (height(i, j + 0.01) - height(i, j - 0.01)) / 0.02 * (n - 1) / 10;
            const double length = std::sqrt(dx * dx + 1 + dz * dz);
            surface.Vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           static_cast<float>(-dx / length), static_cast<float>(1 / length),
                           static_cast<float>(-dz / length), 0.5f, static_cast<float>((y - 1) / 6));
        }
    }
    Begin(surface, scene);
    surface.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL, materialHandle);
    surface.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_AMBIENT, 0xFFFFFFFF);
    surface.RenderState(D3DRENDERSTATE_TEXTUREHANDLE, textureHandle);
    surface.RenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP);
    surface.ProcessAll(D3DPROCESSVERTICES_TRANSFORMLIGHT);
    // One triangle instruction of 2 · 11 · 11 = 242 records; the loops below add exactly that
    // many.
    surface.Instruction(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 2 * (n - 1) * (n - 1));
    for (int r = 0; r + 1 < n; ++r) {
        for (int k = 0; k + 1 < n; ++k) {
            const WORD a = static_cast<WORD>((r + 1) * n + k);
            const WORD b = static_cast<WORD>(r * n + k);
            const WORD c = static_cast<WORD>(r * n + k + 1);
            const WORD d = static_cast<WORD>((r + 1) * n + k + 1);
            surface.Add(D3DTRIANGLE{a, b, c, D3DTRIFLAG_EDGEENABLE1 | D3DTRIFLAG_EDGEENABLE2});
            // The shared diagonal a–c is off in both triangles, as in the wire-frame test, so a
            // wire-frame fill would draw only the grid cells.
            surface.Add(D3DTRIANGLE{a, c, d, D3DTRIFLAG_EDGEENABLE2 | D3DTRIFLAG_EDGEENABLE3});
        }
    }
    surface.Exit();
    EXPECT_EQ(scene.Run(surface), D3D_OK);

    BufferWriter grid;
    // For each i there are nine vertices: three starts on the axes and two ends of each.
    for (int i = 1; i <= 10; ++i) {
        const float f = static_cast<float>(i);
        for (const D3DVECTOR& v : {D3DVECTOR{f, 0, 0}, D3DVECTOR{f, 0, 10}, D3DVECTOR{f, 10, 0}, D3DVECTOR{0, f, 0},
                                   D3DVECTOR{10, f, 0}, D3DVECTOR{0, f, 10}, D3DVECTOR{0, 0, f},
                                   D3DVECTOR{10, 0, f}, D3DVECTOR{0, 10, f}})
            grid.LVertex(v.x, v.y, v.z, 0xFF7F7F7F);
    }
    grid.Transform(scene.world, scene.view, scene.projection);
    // Handle 0 draws the lines untextured.
    grid.RenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    grid.RenderState(D3DRENDERSTATE_ZENABLE, 1);
    // The lines are depth-tested against the surface, so the parts behind it are hidden, but they
    // leave the depth as it is.
    grid.RenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    grid.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
    // Six lines per value of i over ten values gives 60 records.
    grid.Instruction(D3DOP_LINE, sizeof(D3DLINE), 60);
    for (int i = 0; i < 10; ++i) {
        // The pairs run each line across one of the three back planes x = 0, y = 0 and z = 0, two
        // lines per plane for every i.
        for (const auto& [from, to] : {std::pair{0, 1}, {0, 2}, {3, 4}, {3, 5}, {6, 7}, {6, 8}})
            grid.Add(D3DLINE{static_cast<WORD>(9 * i + from), static_cast<WORD>(9 * i + to)});
    }
    grid.Exit();
    EXPECT_EQ(scene.Run(grid), D3D_OK);
    return scene.Pixels();
}

TEST(Direct3DTest, LitTexturedGridThroughTheRenderersCameraIsDrawnTheSameEveryTime)
{
    const PixelBuffer first = DrawLitGrid();
    SavePicture(first, "soft3d_lit_grid");
    EXPECT_EQ(first, DrawLitGrid());
    // The corner keeps the cleared background.
    EXPECT_EQ(Rgb(first.At(2, 2)), 0x203040u);
    // More than an eighth of the 320 × 240 pixels were drawn.
    EXPECT_GT(CountNot(first, 0x203040), 320 * 240 / 8);
}

TEST(Direct3DTest, MalformedBuffersAreRefusedAndDrawNothing)
{
    Scene scene(16, 16);
    // A valid buffer to spoil: one triangle over the whole target.
    const auto valid = [&scene] {
        BufferWriter writer;
        writer.LVertex(-1, 1, 0.5f, kWhite);
        writer.LVertex(1, 1, 0.5f, kWhite);
        writer.LVertex(-1, -1, 0.5f, kWhite);
        Begin(writer, scene);
        return writer;
    };
    struct Case {
        const char* name;
        std::function<void(BufferWriter&)> instructions;
        std::function<void(std::vector<BYTE>&, D3DEXECUTEDATA&)> spoil;
    };
    const auto triangle = [](BufferWriter& w) {
        w.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
        w.Triangles({{0, 1, 2, kAllEdges}});
        w.Exit();
    };
    // Leaves the bytes and the execute data as written.
    const auto none = [](std::vector<BYTE>&, D3DEXECUTEDATA&) {};
    const std::vector<Case> cases{
        {"vertex count beyond the buffer", triangle, [](auto&, D3DEXECUTEDATA& d) { d.dwVertexCount = 1000; }},
        {"vertex offset beyond the buffer", triangle, [](auto& b, D3DEXECUTEDATA& d) { d.dwVertexOffset = b.size(); }},
        {"instruction length beyond the buffer", triangle, [](auto&, D3DEXECUTEDATA& d) { d.dwInstructionLength += 4; }},
        {"huge instruction offset", triangle, [](auto&, D3DEXECUTEDATA& d) { d.dwInstructionOffset = 0xFFFFFFF0; }},
        {"unknown opcode", [](BufferWriter& w) { w.Instruction(0x42, 4, 1); w.Raw({0, 0, 0, 0}); }, none},
        {"matrix load is not built", [](BufferWriter& w) { w.Instruction(4, 8, 1); w.Raw({1, 0, 0, 0, 2, 0, 0, 0}); },
         none},
        {"wrong record size", [](BufferWriter& w) { w.Instruction(D3DOP_TRIANGLE, 6, 1); w.Raw({0, 0, 1, 0, 2, 0}); },
         none},
        {"count beyond the instructions", [](BufferWriter& w) { w.Instruction(D3DOP_STATERENDER, 8, 200); }, none},
        {"cut-off header", [](BufferWriter& w) { w.Raw({D3DOP_EXIT, 0}); }, none},
        {"triangle before any vertex is processed", [](BufferWriter& w) { w.Triangles({{0, 1, 2, kAllEdges}}); }, none},
        {"triangle index beyond the processed vertices",
         [](BufferWriter& w) {
             w.ProcessAll(D3DPROCESSVERTICES_TRANSFORM);
             w.Triangles({{0, 1, 3, kAllEdges}});
         },
         none},
        {"line index beyond", [](BufferWriter& w) { w.ProcessAll(D3DPROCESSVERTICES_TRANSFORM); w.Lines({{2, 65535}}); },
         none},
        {"points beyond", [](BufferWriter& w) { w.ProcessAll(D3DPROCESSVERTICES_TRANSFORM); w.Points(2, 2); }, none},
        {"processing past the vertices",
         [](BufferWriter& w) { w.Process(D3DPROCESSVERTICES_TRANSFORM, 1, 0, 3); }, none},
        {"processing a huge count",
         [](BufferWriter& w) { w.Process(D3DPROCESSVERTICES_TRANSFORM, 1, 0, 0xFFFFFFFF); }, none},
        {"unsupported vertex operation", [](BufferWriter& w) { w.Process(2, 0, 0, 3); }, none},
        {"unknown render state", [](BufferWriter& w) { w.RenderState(999, 1); }, none},
        {"fill mode out of range", [](BufferWriter& w) { w.RenderState(D3DRENDERSTATE_FILLMODE, 7); }, none},
        {"unknown matrix handle", [](BufferWriter& w) { w.State(D3DOP_STATETRANSFORM, D3DTRANSFORMSTATE_WORLD, 77); },
         none},
        {"unknown texture handle", [](BufferWriter& w) { w.RenderState(D3DRENDERSTATE_TEXTUREHANDLE, 5); }, none},
        {"unknown material handle", [](BufferWriter& w) { w.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL, 5); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BufferWriter writer = valid();
        c.instructions(writer);
        std::vector<BYTE> bytes = writer.Bytes();
        D3DEXECUTEDATA data = writer.Data();
        c.spoil(bytes, data);
        // Every case runs on the same scene, so a case that drew before failing would leave pixels
        // for the next check to find.
        EXPECT_EQ(scene.Run(bytes, data), D3DERR_EXECUTE_FAILED);
        EXPECT_EQ(CountNot(scene.Pixels(), 0), 0);
    }
    // The same base with a proper triangle succeeds and draws, so the refusals above came from the
    // spoiled parts.
    BufferWriter writer = valid();
    triangle(writer);
    EXPECT_EQ(scene.Run(writer), D3D_OK);
    EXPECT_GT(CountNot(scene.Pixels(), 0), 0);
}

TEST(Direct3DTest, ExecuteNeedsASceneAndAnUnlockedBufferAndTheDeviceDescribesItself)
{
    Scene scene(8, 8);
    // A 64-byte execute buffer with no contents written.
    D3DEXECUTEBUFFERDESC desc{sizeof(desc), D3DDEB_BUFSIZE, D3DDEBCAPS_MEM, 64, nullptr};
    ComPtr<IDirect3DExecuteBuffer> buffer;
    ASSERT_EQ(scene.device->CreateExecuteBuffer(&desc, buffer.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    // Execute outside BeginScene/EndScene is refused.
    EXPECT_EQ(scene.device->Execute(buffer.get(), scene.viewport.get(), D3DEXECUTE_CLIPPED), D3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(buffer->Lock(&desc), D3D_OK);
    EXPECT_EQ(desc.dwBufferSize, 64u);
    ASSERT_EQ(scene.device->BeginScene(), D3D_OK);
    EXPECT_EQ(scene.device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    // Inside a scene, a buffer that is still locked is refused.
    EXPECT_EQ(scene.device->Execute(buffer.get(), scene.viewport.get(), D3DEXECUTE_CLIPPED), D3DERR_EXECUTE_LOCKED);
    ASSERT_EQ(scene.device->EndScene(), D3D_OK);

    struct Found {
        int devices = 0;
        D3DDEVICEDESC hardware{};
        D3DDEVICEDESC software{};
        GUID guid{};
    } found;
    // Enumeration reports the current texture height limit; 2048 is set again straight after the
    // call.
    SetMaxTextureHeight(256);
    ASSERT_EQ(scene.direct3D->EnumDevices(
                  [](GUID* guid, LPSTR, LPSTR, LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software, LPVOID context) {
                      auto* into = static_cast<Found*>(context);
                      ++into->devices;
                      into->hardware = *hardware;
                      into->software = *software;
                      into->guid = *guid;
                      return D3DENUMRET_OK;
                  },
                  &found),
              D3D_OK);
    SetMaxTextureHeight(2048);
    EXPECT_EQ(found.devices, 1);
    EXPECT_EQ(found.guid, IID_IDirect3DRGBDevice);
    // The hardware description is left empty; the one device is the software RGB one.
    EXPECT_EQ(found.hardware.dcmColorModel, 0u);
    EXPECT_EQ(found.software.dcmColorModel, D3DCOLOR_RGB);
    // Matches the two target depths the surfaces support, 8-bit palette-indexed and 32-bit.
    EXPECT_EQ(found.software.dwDeviceRenderBitDepth, DDBD_8 | DDBD_32);
    EXPECT_EQ(found.software.dwDeviceZBufferBitDepth, DDBD_32);
    EXPECT_TRUE(found.software.dwFlags & D3DDD_TRICAPS);
    EXPECT_FALSE(found.software.dwFlags & D3DDD_MAXVERTEXCOUNT);
    EXPECT_TRUE(found.software.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLNONE);
    EXPECT_EQ(found.software.dwMaxTextureHeight, 256u);
}

} // namespace
} // namespace vell::soft3d::test

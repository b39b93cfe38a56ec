/*
 * Implements a software Direct3D immediate-mode renderer as a set of COM objects: materials, point
 * lights, textures, execute buffers, viewports, a device that draws into a surface, and a factory.
 * Materials and textures join a device's handle tables through GetHandle, matrices are created on
 * it directly, and viewports are bound to one device through AddViewport. A frame calls
 * BeginScene, fills and unlocks an execute buffer, then calls Execute. Execute decodes the buffer
 * against the handle tables, and Run walks the decoded ops: it updates transform, lighting and
 * render state, lights and transforms vertices into m_processed, and draws triangles, lines and
 * points with a rasteriser that is built lazily and rebuilt after each render-state change.
 * Transform, render state, current material and ambient colour stay on the device between Execute
 * calls.
 */
#include "platform/soft3d/D3D.h"

#include "platform/soft3d/Direct3D_p.h"
#include "platform/soft3d/ExecuteProgram_p.h"
#include "platform/soft3d/Query_p.h"
#include "platform/soft3d/Raster3D_p.h"
#include "platform/soft3d/Surface_p.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace vell::soft3d {

namespace {

// Larger execute buffers are refused rather than allocated.
constexpr DWORD kMaxExecuteBufferSize = 16u * 1024 * 1024;
// Default value reported as dwMaxTextureHeight in the software device description until
// SetMaxTextureHeight changes it.
constexpr DWORD kDefaultMaxTextureHeight = 2048;

// Atomic, so SetMaxTextureHeight and a concurrent device enumeration can touch it without a data
// race.
std::atomic<DWORD> g_maxTextureHeight{kDefaultMaxTextureHeight};

using Matrix = std::array<std::array<double, 4>, 4>;

// Takes a reference for the caller, stores the pointer through result and always returns S_OK;
// result must not be null.
template <typename Interface>
HRESULT Answer(Interface* object, void** result)
{
    object->AddRef();
    *result = object;
    return S_OK;
}

// Keeps D3DMATRIX's row order, so row i holds _i1.._i4 and points are row vectors multiplied on
// the left, as Transform does.
Matrix ToMatrix(const D3DMATRIX& m)
{
    return Matrix{{{m._11, m._12, m._13, m._14},
                   {m._21, m._22, m._23, m._24},
                   {m._31, m._32, m._33, m._34},
                   {m._41, m._42, m._43, m._44}}};
}

Matrix Identity()
{
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1;
    return m;
}

// Returns a × b. With row vectors, a point multiplied by the result is transformed by a first and
// then by b.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix c{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k)
                c[i][j] += a[i][k] * b[k][j];
        }
    }
    return c;
}

// Treats (x, y, z, 1) as a row vector and returns all four components, w included. For example, an
// identity matrix whose bottom row is (5, 0, 0, 1) maps (1, 2, 3) to (6, 2, 3, 1).
std::array<double, 4> Transform(const Matrix& m, double x, double y, double z)
{
    std::array<double, 4> r{};
    for (int j = 0; j < 4; ++j)
        r[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    return r;
}

// D3DCOLOR packs alpha, red, green and blue from the top byte down, and each byte is scaled to [0,
// 1]. For example, 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128/255 ≈ 0.502.
Color ColorOf(D3DCOLOR color)
{
    return Color{((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                 (color >> 24) / 255.0};
}

Color ColorOf(const D3DCOLORVALUE& value) { return Color{value.r, value.g, value.b, value.a}; }

using Vector3 = std::array<double, 3>;

double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero-length vector is returned unchanged, so the division by zero is avoided.
Vector3 Normalised(const Vector3& v)
{
    const double length = std::sqrt(Dot(v, v));
    return length > 0 ? Vector3{v[0] / length, v[1] / length, v[2] / length} : v;
}

// Normals go through the inverse transpose of the world's upper 3 × 3, so that scaled worlds keep
// them perpendicular to their surfaces; a singular world leaves them as they are.
std::array<Vector3, 3> NormalMatrix(const Matrix& w)
{
    // Cofactor expansion along the first row of the upper 3 × 3. The translation row and the
    // fourth column play no part.
    const double det = w[0][0] * (w[1][1] * w[2][2] - w[1][2] * w[2][1])
                     - w[0][1] * (w[1][0] * w[2][2] - w[1][2] * w[2][0])
                     + w[0][2] * (w[1][0] * w[2][1] - w[1][1] * w[2][0]);
    // The identity is returned here, so the normals in Process pass through without being changed.
    if (!std::isfinite(det) || det == 0)
        return {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
    // The cofactor matrix divided by the determinant is the inverse transpose.
    const double inv = 1 / det;
    // Entry [i][j] is cofactor C_ij over det. For example, a world that doubles x has det 2 and
    // gives diag(0.5, 1, 1), so the normal (1, 1, 0) becomes (0.5, 1, 0) before Process
    // renormalises it.
    return {Vector3{(w[1][1] * w[2][2] - w[1][2] * w[2][1]) * inv, -(w[1][0] * w[2][2] - w[1][2] * w[2][0]) * inv,
                    (w[1][0] * w[2][1] - w[1][1] * w[2][0]) * inv},
            Vector3{-(w[0][1] * w[2][2] - w[0][2] * w[2][1]) * inv, (w[0][0] * w[2][2] - w[0][2] * w[2][0]) * inv,
                    -(w[0][0] * w[2][1] - w[0][1] * w[2][0]) * inv},
            Vector3{(w[0][1] * w[1][2] - w[0][2] * w[1][1]) * inv, -(w[0][0] * w[1][2] - w[0][2] * w[1][0]) * inv,
                    (w[0][0] * w[1][1] - w[0][1] * w[1][0]) * inv}};
}

class Device;

// Holds one D3DMATERIAL. A device reads it through Value when it clears to a background or lights
// vertices.
class Material final : public ComObject<IDirect3DMaterial> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerAs<IDirect3DMaterial>(this, riid, object, {IID_IUnknown});
    }
    HRESULT SetMaterial(D3DMATERIAL* material) override
    {
        // A dwSize of another value is rejected before anything is stored, so a failed call leaves
        // the previous material in place.
        if (!material || material->dwSize != sizeof(D3DMATERIAL))
            return DDERR_INVALIDPARAMS;
        m_material = *material;
        return D3D_OK;
    }
    HRESULT GetMaterial(D3DMATERIAL* material) override
    {
        if (!material)
            return DDERR_INVALIDPARAMS;
        *material = m_material;
        return D3D_OK;
    }
    // Defined after Device, because it needs Device::HandleOf.
    HRESULT GetHandle(LPDIRECT3DDEVICE device, D3DMATERIALHANDLE* handle) override;

    const D3DMATERIAL& Value() const { return m_material; }

private:
    // The size is filled in and every colour and the power are zero, so GetMaterial before any
    // SetMaterial still returns a well-formed structure.
    D3DMATERIAL m_material{sizeof(D3DMATERIAL), {}, {}, {}, {}, 0, 0, 0};
};

// Stores the parameters of one point light. m_set records whether any SetLight has succeeded, and
// Process skips lights that were never set.
class Light final : public ComObject<IDirect3DLight> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerAs<IDirect3DLight>(this, riid, object, {IID_IUnknown});
    }
    HRESULT SetLight(D3DLIGHT* light) override
    {
        // Only point lights are accepted, because Process models a light only by position, range,
        // attenuation and colour.
        if (!light || light->dwSize != sizeof(D3DLIGHT) || light->dltType != D3DLIGHT_POINT)
            return DDERR_INVALIDPARAMS;
        m_light = *light;
        m_set = true;
        return D3D_OK;
    }
    HRESULT GetLight(D3DLIGHT* light) override
    {
        if (!light)
            return DDERR_INVALIDPARAMS;
        *light = m_light;
        return D3D_OK;
    }

    bool IsSet() const { return m_set; }
    const D3DLIGHT& Value() const { return m_light; }

private:
    // Zero-initialised, dwSize included, so GetLight before SetLight returns all zeros.
    D3DLIGHT m_light{};
    bool m_set = false;
};

// Wraps a surface and keeps a reference to it. Texels is that surface's pixel buffer, so drawing
// on the surface and loading the texture act on the same pixels.
class Texture final : public ComObject<IDirect3DTexture> {
public:
    explicit Texture(Surface* surface) : m_surface(surface) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        const HRESULT answer = AnswerAs<IDirect3DTexture>(this, riid, object, {IID_IUnknown, IID_IDirect3DTexture});
        // Interfaces that the texture does not answer are forwarded to its surface, so a caller
        // can query back from the texture to the surface.
        return answer == E_NOINTERFACE ? m_surface->QueryInterface(riid, object) : answer;
    }
    HRESULT GetHandle(LPDIRECT3DDEVICE device, D3DTEXTUREHANDLE* handle) override;
    HRESULT Load(LPDIRECT3DTEXTURE source) override
    {
        // Only textures created by this implementation can be the source. Any other object gives
        // DDERR_INVALIDPARAMS.
        auto* from = dynamic_cast<Texture*>(source);
        if (!from)
            return DDERR_INVALIDPARAMS;
        // Width and height must match exactly; Load does no scaling.
        if (from->Texels().Width() != Texels().Width() || from->Texels().Height() != Texels().Height())
            return D3DERR_TEXTURE_LOAD_FAILED;
        Texels() = from->Texels();
        return D3D_OK;
    }

    // A const method that still gives writable pixels, because they belong to the held surface and
    // not to the Texture object.
    PixelBuffer& Texels() const { return m_surface->Pixels(); }

private:
    ComPtr<Surface> m_surface;
};

class Viewport;

// A fixed-size byte store for execute instructions and vertices. The size is set at creation and
// the vector is never resized, so the pointer that Lock hands out stays valid for the object's
// lifetime. Device::Execute refuses a buffer while it is locked, and the layout recorded by
// SetExecuteData is passed to the decoder.
class ExecuteBuffer final : public ComObject<IDirect3DExecuteBuffer> {
public:
    explicit ExecuteBuffer(DWORD size) : m_bytes(size) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerAs<IDirect3DExecuteBuffer>(this, riid, object, {IID_IUnknown});
    }
    HRESULT Lock(D3DEXECUTEBUFFERDESC* desc) override
    {
        if (!desc || desc->dwSize != sizeof(D3DEXECUTEBUFFERDESC))
            return DDERR_INVALIDPARAMS;
        // Only one lock at a time; a second Lock fails until Unlock is called.
        if (m_locked)
            return D3DERR_EXECUTE_LOCKED;
        m_locked = true;
        // Tells the caller that both the size and the data pointer in the descriptor are valid.
        desc->dwFlags = D3DDEB_BUFSIZE | D3DDEB_LPDATA;
        desc->dwBufferSize = static_cast<DWORD>(m_bytes.size());
        desc->lpData = m_bytes.data();
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        if (!m_locked)
            return D3DERR_EXECUTE_NOT_LOCKED;
        m_locked = false;
        return D3D_OK;
    }
    HRESULT SetExecuteData(D3DEXECUTEDATA* data) override
    {
        if (!data || data->dwSize != sizeof(D3DEXECUTEDATA))
            return DDERR_INVALIDPARAMS;
        m_data = *data;
        return D3D_OK;
    }
    HRESULT GetExecuteData(D3DEXECUTEDATA* data) override
    {
        if (!data)
            return DDERR_INVALIDPARAMS;
        *data = m_data;
        return D3D_OK;
    }

    bool IsLocked() const { return m_locked; }
    std::span<const BYTE> Bytes() const { return m_bytes; }
    const D3DEXECUTEDATA& Data() const { return m_data; }

private:
    std::vector<BYTE> m_bytes;
    // All offsets and counts stay zero until SetExecuteData supplies them.
    D3DEXECUTEDATA m_data{sizeof(D3DEXECUTEDATA), 0, 0, 0, 0, 0, {}};
    bool m_locked = false;
};

// Renders into the target surface. It owns the handle tables for matrices, materials and textures,
// and keeps transform, render and lighting state across Execute calls. Materials and textures held
// in its tables stay alive as long as the device does.
class Device final : public ComObject<IDirect3DDevice> {
public:
    explicit Device(Surface* target) : m_target(target)
    {
        // Depth testing starts on only when the target surface has a z-buffer attached.
        m_state.zEnable = target->ZBuffer() != nullptr;
    }
    ~Device() override;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        const HRESULT answer = AnswerAs<IDirect3DDevice>(this, riid, object,
                                                         {IID_IUnknown, IID_IDirect3DDevice, IID_IDirect3DRGBDevice});
        // Interfaces that the device does not answer are forwarded to the target surface.
        return answer == E_NOINTERFACE ? m_target->QueryInterface(riid, object) : answer;
    }
    HRESULT AddViewport(LPDIRECT3DVIEWPORT viewport) override;
    HRESULT BeginScene() override
    {
        if (m_inScene)
            return D3DERR_SCENE_IN_SCENE;
        m_inScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        if (!m_inScene)
            return D3DERR_SCENE_NOT_IN_SCENE;
        m_inScene = false;
        return D3D_OK;
    }
    // The out pointer is nulled first, so every failure leaves it null. The buffer size must be
    // flagged and non-zero, and aggregation is refused.
    HRESULT CreateExecuteBuffer(D3DEXECUTEBUFFERDESC* desc, LPDIRECT3DEXECUTEBUFFER* buffer, IUnknown* outer) override
    {
        if (!buffer)
            return DDERR_INVALIDPARAMS;
        *buffer = nullptr;
        if (!desc || desc->dwSize != sizeof(D3DEXECUTEBUFFERDESC) || outer || !(desc->dwFlags & D3DDEB_BUFSIZE)
            || desc->dwBufferSize == 0)
            return DDERR_INVALIDPARAMS;
        // Sizes above kMaxExecuteBufferSize (16 MiB) fail with DDERR_OUTOFMEMORY before anything
        // is allocated.
        if (desc->dwBufferSize > kMaxExecuteBufferSize)
            return DDERR_OUTOFMEMORY;
        return Answer(static_cast<IDirect3DExecuteBuffer*>(new ExecuteBuffer(desc->dwBufferSize)),
                      reinterpret_cast<void**>(buffer));
    }
    HRESULT Execute(LPDIRECT3DEXECUTEBUFFER buffer, LPDIRECT3DVIEWPORT viewport, DWORD flags) override;
    // Handles come from a counter that starts at 1 and only increases. Deleted handles are never
    // reused, and 0 never names a matrix, so 0 can stand for the identity in m_transform.
    HRESULT CreateMatrix(D3DMATRIXHANDLE* handle) override
    {
        if (!handle)
            return DDERR_INVALIDPARAMS;
        *handle = m_nextMatrix++;
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1;
        m_matrices[*handle] = identity;
        return D3D_OK;
    }
    // An unknown handle or a null matrix gives D3DERR_MATRIX_SETDATA_FAILED, a different code from
    // GetMatrix's DDERR_INVALIDPARAMS.
    HRESULT SetMatrix(D3DMATRIXHANDLE handle, const D3DMATRIX* matrix) override
    {
        const auto found = m_matrices.find(handle);
        if (!matrix || found == m_matrices.end())
            return D3DERR_MATRIX_SETDATA_FAILED;
        found->second = *matrix;
        return D3D_OK;
    }
    HRESULT GetMatrix(D3DMATRIXHANDLE handle, D3DMATRIX* matrix) override
    {
        const auto found = m_matrices.find(handle);
        if (!matrix || found == m_matrices.end())
            return DDERR_INVALIDPARAMS;
        *matrix = found->second;
        return D3D_OK;
    }
    HRESULT DeleteMatrix(D3DMATRIXHANDLE handle) override
    {
        if (m_matrices.erase(handle) == 0)
            return D3DERR_MATRIX_DESTROY_FAILED;
        // Transform slots that named the deleted handle fall back to 0, the identity. MatrixOf
        // would also give the identity for the missing handle.
        for (D3DMATRIXHANDLE& current : m_transform) {
            if (current == handle)
                current = 0;
        }
        return D3D_OK;
    }

    // The linear search makes repeated GetHandle calls for the same material return the same
    // handle. A new material gets the next number, and the table keeps a reference to it. For
    // example, materials A and B get 1 and 2, and asking for A again gives 1.
    D3DMATERIALHANDLE HandleOf(Material* material)
    {
        for (const auto& [handle, held] : m_materials) {
            if (held.get() == material)
                return handle;
        }
        const D3DMATERIALHANDLE handle = m_nextMaterial++;
        m_materials.emplace(handle, ComPtr<Material>(material));
        return handle;
    }
    // Works like the material overload, with its own counter, so texture and material handles are
    // numbered independently.
    D3DTEXTUREHANDLE HandleOf(Texture* texture)
    {
        for (const auto& [handle, held] : m_textures) {
            if (held.get() == texture)
                return handle;
        }
        const D3DTEXTUREHANDLE handle = m_nextTexture++;
        m_textures.emplace(handle, ComPtr<Texture>(texture));
        return handle;
    }
    // Returns null for an unknown handle, including 0. Clear then uses opaque black, and Process
    // lights with a plain white surface.
    const Material* MaterialOf(D3DMATERIALHANDLE handle) const
    {
        const auto found = m_materials.find(handle);
        return found == m_materials.end() ? nullptr : found->second.get();
    }
    Surface& Target() const { return *m_target; }
    // World × view × projection of the current transform state; handle 0 stands for the identity.
    Matrix MatrixOf(D3DMATRIXHANDLE handle) const
    {
        // Any handle missing from the table, including 0 and deleted handles, gives the identity.
        const auto found = m_matrices.find(handle);
        return found == m_matrices.end() ? Identity() : ToMatrix(found->second);
    }
    Matrix Composite() const
    {
        // Applies world first, then view, then projection. For example, a world that translates by
        // (1, 0, 0), with view and projection at the identity, maps the origin to (1, 0, 0, 1).
        return Multiply(Multiply(MatrixOf(m_transform[0]), MatrixOf(m_transform[1])), MatrixOf(m_transform[2]));
    }

private:
    void Run(const ExecuteProgram& program, const Viewport& viewport);
    void Process(const ExecuteOp& op, const ExecuteProgram& program, const Viewport& viewport);
    RasterState CurrentRasterState() const;

    ComPtr<Surface> m_target;
    std::map<D3DMATRIXHANDLE, D3DMATRIX> m_matrices;
    std::map<D3DMATERIALHANDLE, ComPtr<Material>> m_materials;
    std::map<D3DTEXTUREHANDLE, ComPtr<Texture>> m_textures;
    // Keeps a reference to each added viewport, so the destructor can clear their owner pointers.
    std::vector<ComPtr<Viewport>> m_viewports;
    DWORD m_nextMatrix = 1;
    DWORD m_nextMaterial = 1;
    DWORD m_nextTexture = 1;
    bool m_inScene = false;
    // World, view, projection.
    std::array<D3DMATRIXHANDLE, 3> m_transform{0, 0, 0};
    // Copied into every rasteriser that Run builds; changes reach drawing only when the next one
    // is built.
    RasterState m_state;
    // Texture and material handles of 0 mean none, because handle counters start at 1.
    D3DTEXTUREHANDLE m_textureHandle = 0;
    D3DMATERIALHANDLE m_materialHandle = 0;
    // Stored packed and unpacked with ColorOf in Process. The default 0 is black ambient light.
    D3DCOLOR m_ambient = 0;
    // Sized by each Run to the program's processed-vertex count. PROCESSVERTICES ops write it and
    // primitives read it by index. Keeping it as a member lets later Execute calls reuse its
    // storage.
    std::vector<ClipVertex> m_processed;
};

// Maps clip space to a screen rectangle, holds a background material handle and a list of lights,
// and works only after it has been added to a device.
class Viewport final : public ComObject<IDirect3DViewport> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerAs<IDirect3DViewport>(this, riid, object, {IID_IUnknown});
    }
    HRESULT SetViewport(D3DVIEWPORT* viewport) override
    {
        if (!viewport || viewport->dwSize != sizeof(D3DVIEWPORT))
            return DDERR_INVALIDPARAMS;
        // Every floating-point field must be finite. The integer origin and extent are taken as
        // given.
        for (double value : {viewport->dvScaleX, viewport->dvScaleY, viewport->dvMaxX, viewport->dvMaxY,
                             viewport->dvMinZ, viewport->dvMaxZ}) {
            if (!std::isfinite(value))
                return DDERR_INVALIDPARAMS;
        }
        m_viewport = *viewport;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT* viewport) override
    {
        if (!viewport)
            return DDERR_INVALIDPARAMS;
        *viewport = m_viewport;
        return D3D_OK;
    }
    // Reads a position from the first three floats of each input record and writes x, y, z and rhw
    // to each output record, stepping by dwInSize and dwOutSize. For example, with dwInSize 32,
    // vertex 2 is read at byte 64. It uses the owning device's current composite transform.
    HRESULT TransformVertices(DWORD count, D3DTRANSFORMDATA* data, DWORD flags, LPDWORD offscreen) override
    {
        if (!m_device)
            return D3DERR_VIEWPORTHASNODEVICE;
        if (!data || data->dwSize != sizeof(D3DTRANSFORMDATA) || !data->lpIn || !data->lpOut
            || data->dwInSize < 3 * sizeof(D3DVALUE) || data->dwOutSize < 4 * sizeof(D3DVALUE)
            || (flags != D3DTRANSFORM_CLIPPED && flags != D3DTRANSFORM_UNCLIPPED))
            return DDERR_INVALIDPARAMS;
        const Matrix m = m_device->Composite();
        const ViewportMapping mapping = Mapping();
        // The AND starts with all bits set, so after the first vertex it holds that vertex's clip
        // code. The OR starts at zero.
        DWORD intersection = ~DWORD{0};
        DWORD unionOfClips = 0;
        for (DWORD i = 0; i < count; ++i) {
            float position[3];
            // memcpy reads the strided records without assuming they are aligned for float.
            std::memcpy(position, static_cast<const BYTE*>(data->lpIn) + std::size_t{i} * data->dwInSize,
                        sizeof(position));
            const auto clip = Transform(m, position[0], position[1], position[2]);
            const Rasterizer::Projected screen = Rasterizer::Project(mapping, clip[0], clip[1], clip[2], clip[3]);
            const float out[4] = {static_cast<float>(screen.x), static_cast<float>(screen.y),
                                  static_cast<float>(screen.z), static_cast<float>(screen.rhw)};
            std::memcpy(static_cast<BYTE*>(data->lpOut) + std::size_t{i} * data->dwOutSize, out, sizeof(out));
            // lpHOut is optional. When present, it receives each vertex's clip code and its
            // clip-space x, y and z before the viewport mapping.
            if (data->lpHOut)
                data->lpHOut[i] = D3DHVERTEX{screen.clip, static_cast<float>(clip[0]), static_cast<float>(clip[1]),
                                             static_cast<float>(clip[2])};
            intersection &= screen.clip;
            unionOfClips |= screen.clip;
        }
        // Unclipped requests and empty counts report zero codes. With a count of 0, this also
        // keeps the all-ones starting value out of the results.
        const bool clipped = flags == D3DTRANSFORM_CLIPPED && count > 0;
        data->dwClipIntersection = clipped ? intersection : 0;
        data->dwClipUnion = clipped ? unionOfClips : 0;
        // Outside the volume as a whole: every vertex beyond some side, or one vertex beyond any.
        if (offscreen)
            *offscreen = clipped ? (count == 1 ? unionOfClips : intersection) : 0;
        return D3D_OK;
    }
    // The background is the diffuse colour of the background material. Alpha is forced opaque, and
    // each channel has NaN replaced by 0, is clamped to [0, 1] and is rounded: 0.5 gives 0.5 × 255
    // + 0.5 = 128. On a palettised target, the colour goes through the palette's Snap before
    // filling.
    HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags) override
    {
        if (!m_device)
            return D3DERR_VIEWPORTHASNODEVICE;
        // Any flag bit other than target and z-buffer is rejected, as is a positive count with no
        // rectangles.
        if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)))
            return DDERR_INVALIDPARAMS;
        Surface& target = m_device->Target();
        Pixel background = kOpaqueAlpha;
        if (const Material* material = m_device->MaterialOf(m_background)) {
            const D3DCOLORVALUE& diffuse = material->Value().diffuse;
            const auto byte = [](double value) {
                return static_cast<Pixel>(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 255 + 0.5);
            };
            background |= (byte(diffuse.r) << 16) | (byte(diffuse.g) << 8) | byte(diffuse.b);
        }
        if (const PaletteColors* colors = target.Colors())
            background = colors->Snap(background);
        for (DWORD i = 0; i < count; ++i) {
            const RECT area{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
            // An inverted rectangle stops the loop with DDERR_INVALIDRECT. Rectangles before it in
            // the list have already been cleared.
            if (area.right < area.left || area.bottom < area.top)
                return DDERR_INVALIDRECT;
            const RECT whole{0, 0, target.Width(), target.Height()};
            if (flags & D3DCLEAR_TARGET) {
                DDBLTFX fill{};
                fill.dwFillColor = background;
                BlitPixels(target.Pixels(), area, whole, true, nullptr, RECT{}, DDBLT_COLORFILL, &fill);
            }
            // When the target has no z-buffer, the z-buffer flag is silently ignored.
            if ((flags & D3DCLEAR_ZBUFFER) && target.ZBuffer()) {
                DDBLTFX fill{};
                fill.dwFillColor = 0xFFFFFFFF;
                BlitPixels(target.ZBuffer()->Pixels(), area, whole, false, nullptr, RECT{}, DDBLT_COLORFILL, &fill);
            }
        }
        return D3D_OK;
    }
    // The handle is not checked here. An unknown handle clears to opaque black.
    HRESULT SetBackground(D3DMATERIALHANDLE material) override
    {
        m_background = material;
        return D3D_OK;
    }
    // Only lights of this implementation are accepted. Duplicates are not checked, so a light
    // added twice contributes twice in Process.
    HRESULT AddLight(LPDIRECT3DLIGHT light) override
    {
        auto* ours = dynamic_cast<Light*>(light);
        if (!ours)
            return DDERR_INVALIDPARAMS;
        m_lights.emplace_back(ours);
        return D3D_OK;
    }

    ViewportMapping Mapping() const
    {
        return ViewportMapping{static_cast<double>(m_viewport.dwX),     static_cast<double>(m_viewport.dwY),
                               static_cast<double>(m_viewport.dwWidth), static_cast<double>(m_viewport.dwHeight),
                               m_viewport.dvScaleX,                     m_viewport.dvScaleY,
                               m_viewport.dvMaxX,                       m_viewport.dvMaxY,
                               m_viewport.dvMinZ,                       m_viewport.dvMaxZ};
    }
    const std::vector<ComPtr<Light>>& Lights() const { return m_lights; }
    Device* Owner() const { return m_device; }
    void SetOwner(Device* device) { m_device = device; }

private:
    // Size set, zero origin and extent, unit scales, maxima of 1, and depth from 0 to 1.
    D3DVIEWPORT m_viewport{sizeof(D3DVIEWPORT), 0, 0, 0, 0, 1, 1, 1, 1, 0, 1};
    // 0 names no material, so Clear uses opaque black until SetBackground gives it one.
    D3DMATERIALHANDLE m_background = 0;
    std::vector<ComPtr<Light>> m_lights;
    // The device the viewport was added to; it clears this when it goes.
    Device* m_device = nullptr;
};

// Viewports can outlive the device. Clearing their owner pointers makes later calls on them return
// D3DERR_VIEWPORTHASNODEVICE instead of using a freed device.
Device::~Device()
{
    for (const ComPtr<Viewport>& viewport : m_viewports)
        viewport->SetOwner(nullptr);
}

// A viewport belongs to at most one device. Adding it again to the same device succeeds without
// change, and adding it to another device is refused.
HRESULT Device::AddViewport(LPDIRECT3DVIEWPORT viewport)
{
    auto* ours = dynamic_cast<Viewport*>(viewport);
    if (!ours || (ours->Owner() && ours->Owner() != this))
        return DDERR_INVALIDPARAMS;
    if (ours->Owner() == this)
        return D3D_OK;
    ours->SetOwner(this);
    m_viewports.emplace_back(ours);
    return D3D_OK;
}

// Preconditions are checked in order: objects of this implementation, a viewport added to this
// device, an open scene, and an unlocked buffer. The flags argument is ignored.
HRESULT Device::Execute(LPDIRECT3DEXECUTEBUFFER buffer, LPDIRECT3DVIEWPORT viewport, DWORD)
{
    auto* executeBuffer = dynamic_cast<ExecuteBuffer*>(buffer);
    auto* target = dynamic_cast<Viewport*>(viewport);
    if (!executeBuffer || !target)
        return DDERR_INVALIDPARAMS;
    if (target->Owner() != this)
        return D3DERR_VIEWPORTHASNODEVICE;
    if (!m_inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (executeBuffer->IsLocked())
        return D3DERR_EXECUTE_LOCKED;
    // The decoder checks every matrix, material and texture handle the program names against these
    // tables. A failed decode returns D3DERR_EXECUTE_FAILED before Run, so device state is left
    // unchanged.
    const HandleCheck handles{[this](DWORD h) { return m_matrices.count(h) != 0; },
                              [this](DWORD h) { return m_materials.count(h) != 0; },
                              [this](DWORD h) { return m_textures.count(h) != 0; }};
    const std::optional<ExecuteProgram> program =
        DecodeExecuteBuffer(executeBuffer->Bytes(), executeBuffer->Data(), handles);
    if (!program)
        return D3DERR_EXECUTE_FAILED;
    Run(*program, *target);
    return D3D_OK;
}

// The palette is read from the target each time. The texture pointer is set only when the current
// handle is in the table, otherwise drawing is untextured. The pointer refers to pixels of a
// texture that the table keeps alive.
RasterState Device::CurrentRasterState() const
{
    RasterState state = m_state;
    state.palette = m_target->Colors();
    state.texture = nullptr;
    if (const auto found = m_textures.find(m_textureHandle); found != m_textures.end())
        state.texture = &found->second->Texels();
    return state;
}

void Device::Run(const ExecuteProgram& program, const Viewport& viewport)
{
    // Every slot starts as a default ClipVertex, so a primitive naming a slot that no op processed
    // reads that default.
    m_processed.assign(program.processedCount, ClipVertex{});
    // One rasterizer serves every primitive until a render state changes what it draws with.
    std::optional<Rasterizer> rasterizer;
    const auto raster = [&]() -> Rasterizer& {
        if (!rasterizer)
            rasterizer.emplace(m_target->Pixels(), m_target->ZBuffer() ? &m_target->ZBuffer()->Pixels() : nullptr,
                               viewport.Mapping(), CurrentRasterState());
        return *rasterizer;
    };
    for (const ExecuteOp& op : program.ops) {
        switch (op.opcode) {
        case D3DOP_STATETRANSFORM:
            // The offset from D3DTRANSFORMSTATE_WORLD selects the world, view or projection slot.
            // The new matrix reaches only vertices processed afterwards, because Process reads
            // Composite when it runs.
            m_transform[op.stateType - D3DTRANSFORMSTATE_WORLD] = op.stateValue;
            break;
        case D3DOP_STATELIGHT:
            // Every light state other than the material is stored as the ambient colour.
            if (op.stateType == D3DLIGHTSTATE_MATERIAL)
                m_materialHandle = op.stateValue;
            else
                m_ambient = op.stateValue;
            break;
        case D3DOP_STATERENDER:
            // Reset for every render state, including those in the default case, so the next
            // primitive builds a rasteriser from CurrentRasterState.
            rasterizer.reset();
            switch (op.stateType) {
            case D3DRENDERSTATE_TEXTUREHANDLE: m_textureHandle = op.stateValue; break;
            case D3DRENDERSTATE_TEXTUREADDRESS: m_state.textureAddress = op.stateValue; break;
            case D3DRENDERSTATE_ZENABLE: m_state.zEnable = op.stateValue != 0; break;
            case D3DRENDERSTATE_FILLMODE: m_state.fillMode = op.stateValue; break;
            case D3DRENDERSTATE_SHADEMODE: m_state.shadeMode = op.stateValue; break;
            case D3DRENDERSTATE_ZWRITEENABLE: m_state.zWrite = op.stateValue != 0; break;
            case D3DRENDERSTATE_CULLMODE: m_state.cullMode = op.stateValue; break;
            case D3DRENDERSTATE_SPECULARENABLE: m_state.specular = op.stateValue != 0; break;
            case D3DRENDERSTATE_BLENDENABLE: m_state.blend = op.stateValue != 0; break;
            case D3DRENDERSTATE_SRCBLEND: m_state.sourceBlend = op.stateValue; break;
            case D3DRENDERSTATE_DESTBLEND: m_state.destinationBlend = op.stateValue; break;
            default: break; // accepted and not drawn differently: anti-aliasing, dithering
            }
            break;
        case D3DOP_PROCESSVERTICES: Process(op, program, viewport); break;
        case D3DOP_TRIANGLE:
            // Vertex indices refer to m_processed, which earlier PROCESSVERTICES ops filled in
            // this same Run.
            raster().Triangle(m_processed[op.vertices[0]], m_processed[op.vertices[1]], m_processed[op.vertices[2]],
                              op.triangleFlags);
            break;
        case D3DOP_LINE: raster().Line(m_processed[op.vertices[0]], m_processed[op.vertices[1]]); break;
        case D3DOP_POINT:
            // Draws count points from consecutive slots, start through start + count − 1.
            for (DWORD i = 0; i < op.count; ++i)
                raster().Point(m_processed[op.start + i]);
            break;
        default: break;
        }
    }
}

// Writes op.count vertices into m_processed from op.destination onward. Records are read from
// op.start with a stride of sizeof(D3DVERTEX). Transform-and-light ops read D3DVERTEX and compute
// colours from material, ambient and the viewport's point lights. Any other op-mask value reads
// D3DLVERTEX and keeps its own colours.
void Device::Process(const ExecuteOp& op, const ExecuteProgram& program, const Viewport& viewport)
{
    // Computed once per op from the current transform slots and used for every vertex in the op.
    const Matrix composite = Composite();
    const bool light = (op.processFlags & D3DPROCESSVERTICES_OPMASK) == D3DPROCESSVERTICES_TRANSFORMLIGHT;
    const Matrix world = MatrixOf(m_transform[0]);
    const std::array<Vector3, 3> normals = NormalMatrix(world);
    const Matrix view = MatrixOf(m_transform[1]);
    // The eye in world space, for highlights: minus the view's translation through its rotation.
    const Vector3 eye{-(view[3][0] * view[0][0] + view[3][1] * view[0][1] + view[3][2] * view[0][2]),
                      -(view[3][0] * view[1][0] + view[3][1] * view[1][1] + view[3][2] * view[1][2]),
                      -(view[3][0] * view[2][0] + view[3][1] * view[2][1] + view[3][2] * view[2][2])};
    // Looked up once per op. When it is null, lighting uses the plain white material below.
    const Material* material = MaterialOf(m_materialHandle);
    for (DWORD i = 0; i < op.count; ++i) {
        // For example, start 2 and i = 1 read the record at byte 3 × sizeof(D3DVERTEX).
        const BYTE* record = program.vertices.data() + std::size_t{op.start + i} * sizeof(D3DVERTEX);
        ClipVertex& out = m_processed[op.destination + i];
        if (!light) {
            D3DLVERTEX vertex;
            std::memcpy(&vertex, record, sizeof(vertex));
            const auto clip = Transform(composite, vertex.x, vertex.y, vertex.z);
            out = ClipVertex{clip[0], clip[1], clip[2], clip[3], ColorOf(vertex.color), ColorOf(vertex.specular),
                             vertex.tu, vertex.tv};
            continue;
        }
        D3DVERTEX vertex;
        std::memcpy(&vertex, record, sizeof(vertex));
        const auto clip = Transform(composite, vertex.x, vertex.y, vertex.z);
        // World-space position, used for the vectors to the light and to the eye.
        const auto position = Transform(world, vertex.x, vertex.y, vertex.z);
        // The normal goes through the normal matrix and is then renormalised, because a scaled
        // world changes its length.
        const Vector3 normal = Normalised(Vector3{
            vertex.nx * normals[0][0] + vertex.ny * normals[1][0] + vertex.nz * normals[2][0],
            vertex.nx * normals[0][1] + vertex.ny * normals[1][1] + vertex.nz * normals[2][1],
            vertex.nx * normals[0][2] + vertex.ny * normals[1][2] + vertex.nz * normals[2][2]});
        // Without a material the vertex is lit as a plain white surface.
        const D3DMATERIAL plain{sizeof(D3DMATERIAL), {1, 1, 1, 1}, {}, {}, {}, 0, 0, 0};
        const D3DMATERIAL& surface = material ? material->Value() : plain;
        const Color ambient = ColorOf(m_ambient);
        // The base colour is emissive plus scene ambient times material ambient, and alpha comes
        // from the material's diffuse alpha. For example, ambient 0xFF404040 with material ambient
        // 1 adds 64/255 ≈ 0.251 to each channel.
        Color diffuse{surface.emissive.r + ambient.r * surface.ambient.r,
                      surface.emissive.g + ambient.g * surface.ambient.g,
                      surface.emissive.b + ambient.b * surface.ambient.b, surface.diffuse.a};
        Color specular;
        for (const ComPtr<Light>& held : viewport.Lights()) {
            if (!held->IsSet())
                continue;
            const D3DLIGHT& source = held->Value();
            Vector3 toLight{source.dvPosition.x - position[0], source.dvPosition.y - position[1],
                            source.dvPosition.z - position[2]};
            const double distance = std::sqrt(Dot(toLight, toLight));
            // A vertex farther away than the light's range gets nothing from that light.
            if (distance > source.dvRange)
                continue;
            toLight = Normalised(toLight);
            const double falloff = source.dvAttenuation0 + source.dvAttenuation1 * distance
                                 + source.dvAttenuation2 * distance * distance;
            // A falloff that is not positive leaves attenuation at 1. For example, constant 1,
            // linear 0.5 and distance 2 give a falloff of 2 and an attenuation of 0.5.
            const double attenuation = falloff > 0 ? 1 / falloff : 1;
            // Surfaces facing away from the light are clamped to zero instead of being darkened.
            const double facing = std::max(0.0, Dot(normal, toLight)) * attenuation;
            const Color color = ColorOf(source.dcvColor);
            diffuse.r += surface.diffuse.r * color.r * facing;
            diffuse.g += surface.diffuse.g * color.g * facing;
            diffuse.b += surface.diffuse.b * color.b * facing;
            // Highlights are computed only when the specular render state is on and the light
            // reaches the front of the surface.
            if (!m_state.specular || facing <= 0)
                continue;
            const Vector3 toEye = Normalised(Vector3{eye[0] - position[0], eye[1] - position[1], eye[2] - position[2]});
            // The half vector between light and eye directions, so the highlight peaks when the
            // normal bisects them.
            const Vector3 half =
                Normalised(Vector3{toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]});
            // The material's power sharpens the highlight, which is scaled by attenuation but not
            // by facing.
            const double highlight = std::pow(std::max(0.0, Dot(normal, half)), surface.power) * attenuation;
            specular.r += surface.specular.r * color.r * highlight;
            specular.g += surface.specular.g * color.g * highlight;
            specular.b += surface.specular.b * color.b * highlight;
        }
        // Colours are not clamped here; several lights can push channels above 1.
        out = ClipVertex{clip[0], clip[1], clip[2], clip[3], diffuse, specular, vertex.tu, vertex.tv};
    }
}

// The handle belongs to that device's table, and repeated calls with the same device return the
// same handle.
HRESULT Material::GetHandle(LPDIRECT3DDEVICE device, D3DMATERIALHANDLE* handle)
{
    auto* ours = dynamic_cast<Device*>(device);
    if (!ours || !handle)
        return DDERR_INVALIDPARAMS;
    *handle = ours->HandleOf(this);
    return D3D_OK;
}

HRESULT Texture::GetHandle(LPDIRECT3DDEVICE device, D3DTEXTUREHANDLE* handle)
{
    auto* ours = dynamic_cast<Device*>(device);
    if (!ours || !handle)
        return DDERR_INVALIDPARAMS;
    *handle = ours->HandleOf(this);
    return D3D_OK;
}

// The hardware description is left zero apart from its size. The software description advertises
// an RGB colour model, clipping, one light, the three cull modes, 8- and 32-bit render targets and
// a 32-bit z-buffer.
void FillDeviceDescription(D3DDEVICEDESC& desc, bool software)
{
    desc = D3DDEVICEDESC{};
    desc.dwSize = sizeof(D3DDEVICEDESC);
    if (!software)
        return;
    desc.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRANSFORMCAPS | D3DDD_LIGHTINGCAPS | D3DDD_BCLIPPING
                 | D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH | D3DDD_DEVICEZBUFFERBITDEPTH;
    desc.dcmColorModel = D3DCOLOR_RGB;
    desc.dtcTransformCaps.dwSize = sizeof(D3DTRANSFORMCAPS);
    desc.bClipping = TRUE;
    desc.dlcLightingCaps.dwSize = sizeof(D3DLIGHTINGCAPS);
    desc.dlcLightingCaps.dwNumLights = 1;
    desc.dpcLineCaps.dwSize = sizeof(D3DPRIMCAPS);
    desc.dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
    desc.dpcTriCaps.dwMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    desc.dwDeviceRenderBitDepth = DDBD_8 | DDBD_32;
    desc.dwDeviceZBufferBitDepth = DDBD_32;
    // Read at enumeration time, so a later SetMaxTextureHeight shows up in the next enumeration.
    desc.dwMaxTextureHeight = MaxTextureHeight();
}

// The factory that creates lights, materials and viewports and enumerates the single software
// device. It holds a reference to the DirectDraw object and forwards interfaces it does not answer
// to it.
class Direct3D final : public ComObject<IDirect3D> {
public:
    explicit Direct3D(IDirectDraw* directDraw) : m_directDraw(directDraw) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        const HRESULT answer = AnswerAs<IDirect3D>(this, riid, object, {IID_IUnknown, IID_IDirect3D});
        return answer == E_NOINTERFACE ? m_directDraw->QueryInterface(riid, object) : answer;
    }
    // The callback is called once, and its return value is ignored. The GUID and strings are local
    // copies because the callback takes non-const pointers.
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) override
    {
        if (!callback)
            return DDERR_INVALIDPARAMS;
        D3DDEVICEDESC hardware;
        D3DDEVICEDESC software;
        FillDeviceDescription(hardware, false);
        FillDeviceDescription(software, true);
        GUID guid = IID_IDirect3DRGBDevice;
        char description[] = "Software rasteriser";
        char name[] = "RGB Emulation";
        callback(&guid, description, name, &hardware, &software, context);
        return D3D_OK;
    }
    HRESULT CreateLight(LPDIRECT3DLIGHT* light, IUnknown* outer) override
    {
        return Create<Light>(light, outer);
    }
    HRESULT CreateMaterial(LPDIRECT3DMATERIAL* material, IUnknown* outer) override
    {
        return Create<Material>(material, outer);
    }
    HRESULT CreateViewport(LPDIRECT3DVIEWPORT* viewport, IUnknown* outer) override
    {
        return Create<Viewport>(viewport, outer);
    }

private:
    // The out pointer is nulled before aggregation is refused, so every failure leaves it null.
    template <typename Object, typename Interface>
    static HRESULT Create(Interface** result, IUnknown* outer)
    {
        if (!result)
            return DDERR_INVALIDPARAMS;
        *result = nullptr;
        if (outer)
            return DDERR_INVALIDPARAMS;
        return Answer(static_cast<Interface*>(new Object()), reinterpret_cast<void**>(result));
    }

    ComPtr<IDirectDraw> m_directDraw;
};

} // namespace

// Only later calls to FillDeviceDescription see the new height.
void SetMaxTextureHeight(DWORD height) { g_maxTextureHeight = height; }
DWORD MaxTextureHeight() { return g_maxTextureHeight; }

HRESULT CreateDirect3D(IDirectDraw* directDraw, void** object)
{
    return Answer(static_cast<IDirect3D*>(new Direct3D(directDraw)), object);
}

// target must not be null, because the Device constructor reads its z-buffer at once.
HRESULT CreateDevice(Surface* target, void** object)
{
    return Answer(static_cast<IDirect3DDevice*>(new Device(target)), object);
}

// The texture shares the surface's pixels and keeps a reference to the surface.
HRESULT CreateTexture(Surface* texels, void** object)
{
    return Answer(static_cast<IDirect3DTexture*>(new Texture(texels)), object);
}

} // namespace vell::soft3d

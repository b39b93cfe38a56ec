// The Direct3D subset of the software renderer, of the execute-buffer generation: one software
// device (RGB colour model, 32-bit render target and z-buffer), viewports with one point light,
// materials, textures, matrices and execute buffers that the device interprets.
//
// Pipeline: row vectors times world, view and projection; clipping in homogeneous space against the
// near plane (z = 0), the far plane (z = w) and the viewport's x and y limits; perspective divide;
// screen x = dwX + dwWidth/2 + dvScaleX·x/w, screen y = dwY + dwHeight/2 − dvScaleY·y/w, depth z/w
// mapped onto dvMinZ..dvMaxZ.
// Triangles cover the pixels whose centres they contain (top-left rule), lines run from pixel to
// pixel (Bresenham, both ends drawn), points set the pixel their position falls in. Everything is
// deterministic: the same buffer draws the same pixels.
//
// An execute buffer is outside input: Execute refuses it (D3DERR_EXECUTE_FAILED, nothing drawn)
// when its execute data reach beyond the buffer, an instruction's records run past the instruction
// area or have the wrong size, an opcode or state is unknown, or a vertex index lies beyond the
// vertices processed so far.
#pragma once

#include "platform/soft3d/DDraw.h"

// ---- Results -------------------------------------------------------------------------------------
constexpr HRESULT D3D_OK = DD_OK;
constexpr HRESULT D3DERR_EXECUTE_LOCKED = MAKE_DDHRESULT(714);
constexpr HRESULT D3DERR_EXECUTE_NOT_LOCKED = MAKE_DDHRESULT(715);
constexpr HRESULT D3DERR_EXECUTE_FAILED = MAKE_DDHRESULT(716);
constexpr HRESULT D3DERR_TEXTURE_LOAD_FAILED = MAKE_DDHRESULT(731);
constexpr HRESULT D3DERR_MATRIX_SETDATA_FAILED = MAKE_DDHRESULT(742);
constexpr HRESULT D3DERR_MATRIX_DESTROY_FAILED = MAKE_DDHRESULT(741);
constexpr HRESULT D3DERR_VIEWPORTHASNODEVICE = MAKE_DDHRESULT(762);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MAKE_DDHRESULT(770);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MAKE_DDHRESULT(771);

// ---- Basic types ---------------------------------------------------------------------------------
using D3DVALUE = float;
// 0xAARRGGBB; alpha is not used.
using D3DCOLOR = DWORD;
using D3DMATRIXHANDLE = DWORD;
using D3DMATERIALHANDLE = DWORD;
using D3DTEXTUREHANDLE = DWORD;
using D3DCOLORMODEL = DWORD;

constexpr D3DCOLORMODEL D3DCOLOR_MONO = 1;
constexpr D3DCOLORMODEL D3DCOLOR_RGB = 2;

struct D3DVECTOR {
    D3DVALUE x, y, z;
};

struct D3DCOLORVALUE {
    D3DVALUE r, g, b, a;
};

// Row-major, used with row vectors: the translation is the last row.
struct D3DMATRIX {
    D3DVALUE _11, _12, _13, _14;
    D3DVALUE _21, _22, _23, _24;
    D3DVALUE _31, _32, _33, _34;
    D3DVALUE _41, _42, _43, _44;
};

struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// A vertex to be transformed and lit: position, normal, texture coordinates.
struct D3DVERTEX {
    D3DVALUE x, y, z;
    D3DVALUE nx, ny, nz;
    D3DVALUE tu, tv;
};
static_assert(sizeof(D3DVERTEX) == 32);

// A vertex to be transformed, already coloured.
struct D3DLVERTEX {
    D3DVALUE x, y, z;
    DWORD dwReserved;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu, tv;
};
static_assert(sizeof(D3DLVERTEX) == 32);

// A vertex in screen space: TransformVertices writes these.
struct D3DTLVERTEX {
    D3DVALUE sx, sy, sz, rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu, tv;
};
static_assert(sizeof(D3DTLVERTEX) == 32);

struct D3DHVERTEX {
    DWORD dwFlags;
    D3DVALUE hx, hy, hz;
};

// ---- Execute buffers -----------------------------------------------------------------------------
// An instruction: its opcode, the size of one record and the number of records that follow.
struct D3DINSTRUCTION {
    BYTE bOpcode;
    BYTE bSize;
    WORD wCount;
};
static_assert(sizeof(D3DINSTRUCTION) == 4);

constexpr BYTE D3DOP_POINT = 1;
constexpr BYTE D3DOP_LINE = 2;
constexpr BYTE D3DOP_TRIANGLE = 3;
constexpr BYTE D3DOP_STATETRANSFORM = 6;
constexpr BYTE D3DOP_STATELIGHT = 7;
constexpr BYTE D3DOP_STATERENDER = 8;
constexpr BYTE D3DOP_PROCESSVERTICES = 9;
constexpr BYTE D3DOP_EXIT = 11;

// The record of the three state instructions: a state type and its value.
struct D3DSTATE {
    DWORD dwStateType;
    union {
        DWORD dwArg[1];
        D3DVALUE dvArg[1];
    };
};
static_assert(sizeof(D3DSTATE) == 8);

struct D3DPOINT {
    WORD wCount;
    WORD wFirst;
};

struct D3DLINE {
    WORD v1;
    WORD v2;
};

struct D3DTRIANGLE {
    WORD v1;
    WORD v2;
    WORD v3;
    WORD wFlags;
};
static_assert(sizeof(D3DTRIANGLE) == 8);

// Triangle flags: the strip hints are not needed (every record names its three vertices); the edge
// flags choose the edges a wire frame draws.
constexpr WORD D3DTRIFLAG_START = 0x0000;
constexpr WORD D3DTRIFLAG_ODD = 0x001E;
constexpr WORD D3DTRIFLAG_EVEN = 0x001F;
constexpr WORD D3DTRIFLAG_EDGEENABLE1 = 0x0100; // v1-v2
constexpr WORD D3DTRIFLAG_EDGEENABLE2 = 0x0200; // v2-v3
constexpr WORD D3DTRIFLAG_EDGEENABLE3 = 0x0400; // v3-v1
constexpr WORD D3DTRIFLAG_EDGEENABLETRIANGLE = 0x0700;

struct D3DPROCESSVERTICES {
    DWORD dwFlags;
    WORD wStart;
    WORD wDest;
    DWORD dwCount;
    DWORD dwReserved;
};
static_assert(sizeof(D3DPROCESSVERTICES) == 16);

// TRANSFORMLIGHT reads D3DVERTEX records and lights them with the material; TRANSFORM reads
// D3DLVERTEX records and keeps their colours.
constexpr DWORD D3DPROCESSVERTICES_TRANSFORMLIGHT = 0x00000000;
constexpr DWORD D3DPROCESSVERTICES_TRANSFORM = 0x00000001;
constexpr DWORD D3DPROCESSVERTICES_OPMASK = 0x00000007;

// State types of STATETRANSFORM: the value is a matrix handle.
constexpr DWORD D3DTRANSFORMSTATE_WORLD = 1;
constexpr DWORD D3DTRANSFORMSTATE_VIEW = 2;
constexpr DWORD D3DTRANSFORMSTATE_PROJECTION = 3;

// State types of STATELIGHT.
constexpr DWORD D3DLIGHTSTATE_MATERIAL = 1;
constexpr DWORD D3DLIGHTSTATE_AMBIENT = 2;

// State types of STATERENDER, with their values.
constexpr DWORD D3DRENDERSTATE_TEXTUREHANDLE = 1;
constexpr DWORD D3DRENDERSTATE_ANTIALIAS = 2; // ignored
constexpr DWORD D3DRENDERSTATE_TEXTUREADDRESS = 3;
constexpr DWORD D3DRENDERSTATE_ZENABLE = 7;
constexpr DWORD D3DRENDERSTATE_FILLMODE = 8;
constexpr DWORD D3DRENDERSTATE_SHADEMODE = 9;
constexpr DWORD D3DRENDERSTATE_ZWRITEENABLE = 14;
constexpr DWORD D3DRENDERSTATE_SRCBLEND = 19; // a D3DBLEND factor
constexpr DWORD D3DRENDERSTATE_DESTBLEND = 20; // a D3DBLEND factor
constexpr DWORD D3DRENDERSTATE_CULLMODE = 22;
constexpr DWORD D3DRENDERSTATE_DITHERENABLE = 26; // ignored
// With blending on, a pixel becomes source·SRCBLEND + destination·DESTBLEND per channel. The
// source's alpha is the top byte of a D3DLVERTEX colour or the material's diffuse alpha; the
// destination is always opaque (alpha 1).
constexpr DWORD D3DRENDERSTATE_BLENDENABLE = 27;
constexpr DWORD D3DRENDERSTATE_SPECULARENABLE = 29;

constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_DESTALPHA = 7;
constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
constexpr DWORD D3DBLEND_DESTCOLOR = 9;
constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;
constexpr DWORD D3DBLEND_SRCALPHASAT = 11;
// As a source factor these two set the destination's as well (1 - alpha, alpha).
constexpr DWORD D3DBLEND_BOTHSRCALPHA = 12;
constexpr DWORD D3DBLEND_BOTHINVSRCALPHA = 13;

constexpr DWORD D3DANTIALIAS_NONE = 0;
constexpr DWORD D3DANTIALIAS_SORTDEPENDENT = 1;
constexpr DWORD D3DANTIALIAS_SORTINDEPENDENT = 2;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DFILL_POINT = 1;
constexpr DWORD D3DFILL_WIREFRAME = 2;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DSHADE_FLAT = 1;
constexpr DWORD D3DSHADE_GOURAUD = 2;
constexpr DWORD D3DSHADE_PHONG = 3; // drawn as Gouraud
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;

struct D3DEXECUTEBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwBufferSize;
    LPVOID lpData;
};

constexpr DWORD D3DDEB_BUFSIZE = 0x00000001;
constexpr DWORD D3DDEB_CAPS = 0x00000002;
constexpr DWORD D3DDEB_LPDATA = 0x00000004;
constexpr DWORD D3DDEBCAPS_SYSTEMMEMORY = 0x00000001;
constexpr DWORD D3DDEBCAPS_VIDEOMEMORY = 0x00000002;
constexpr DWORD D3DDEBCAPS_MEM = D3DDEBCAPS_SYSTEMMEMORY | D3DDEBCAPS_VIDEOMEMORY;

struct D3DSTATUS {
    DWORD dwFlags;
    DWORD dwStatus;
    D3DRECT drExtent;
};

// Where the vertices and the instructions lie in the buffer, in bytes and vertices.
struct D3DEXECUTEDATA {
    DWORD dwSize;
    DWORD dwVertexOffset;
    DWORD dwVertexCount;
    DWORD dwInstructionOffset;
    DWORD dwInstructionLength;
    DWORD dwHVertexOffset;
    D3DSTATUS dsStatus;
};

constexpr DWORD D3DEXECUTE_CLIPPED = 0x00000001;
constexpr DWORD D3DEXECUTE_UNCLIPPED = 0x00000002;

// ---- Viewports, transforms, materials, lights ----------------------------------------------------
struct D3DVIEWPORT {
    DWORD dwSize;
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvScaleX;
    D3DVALUE dvScaleY;
    D3DVALUE dvMaxX; // clip limits of x/w and y/w
    D3DVALUE dvMaxY;
    // The depth range z/w is mapped onto for the z-buffer; both equal (a record left zeroed) means
    // the whole range 0..1.
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};

// Input records begin with the position (three floats); output records are D3DTLVERTEX-shaped.
struct D3DTRANSFORMDATA {
    DWORD dwSize;
    LPVOID lpIn;
    DWORD dwInSize;
    LPVOID lpOut;
    DWORD dwOutSize;
    D3DHVERTEX* lpHOut;
    DWORD dwClip;
    DWORD dwClipIntersection;
    DWORD dwClipUnion;
    D3DRECT drExtent;
};

constexpr DWORD D3DTRANSFORM_CLIPPED = 0x00000001;
constexpr DWORD D3DTRANSFORM_UNCLIPPED = 0x00000002;

// Clip codes: which sides of the view volume a vertex lies beyond.
constexpr DWORD D3DCLIP_LEFT = 0x00000001;
constexpr DWORD D3DCLIP_RIGHT = 0x00000002;
constexpr DWORD D3DCLIP_TOP = 0x00000004;
constexpr DWORD D3DCLIP_BOTTOM = 0x00000008;
constexpr DWORD D3DCLIP_FRONT = 0x00000010;
constexpr DWORD D3DCLIP_BACK = 0x00000020;

constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;

struct D3DMATERIAL {
    DWORD dwSize;
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    D3DVALUE power;
    D3DTEXTUREHANDLE hTexture;
    DWORD dwRampSize;
};
static_assert(sizeof(D3DMATERIAL) == 80);

using D3DLIGHTTYPE = DWORD;
constexpr D3DLIGHTTYPE D3DLIGHT_POINT = 1;

// Point lights only: colour, position in world space, range, and the attenuation
// 1/(dvAttenuation0 + dvAttenuation1·d + dvAttenuation2·d²).
struct D3DLIGHT {
    DWORD dwSize;
    D3DLIGHTTYPE dltType;
    D3DCOLORVALUE dcvColor;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange;
    D3DVALUE dvFalloff;
    D3DVALUE dvAttenuation0;
    D3DVALUE dvAttenuation1;
    D3DVALUE dvAttenuation2;
    D3DVALUE dvTheta;
    D3DVALUE dvPhi;
};

// ---- Device description --------------------------------------------------------------------------
struct D3DTRANSFORMCAPS {
    DWORD dwSize;
    DWORD dwCaps;
};

struct D3DLIGHTINGCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwLightingModel;
    DWORD dwNumLights;
};

struct D3DPRIMCAPS {
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};
static_assert(sizeof(D3DPRIMCAPS) == 56);

constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x00000010;
constexpr DWORD D3DPMISCCAPS_CULLCW = 0x00000020;
constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x00000040;

// Which members of a device description are valid.
constexpr DWORD D3DDD_COLORMODEL = 0x00000001;
constexpr DWORD D3DDD_DEVCAPS = 0x00000002;
constexpr DWORD D3DDD_TRANSFORMCAPS = 0x00000004;
constexpr DWORD D3DDD_LIGHTINGCAPS = 0x00000008;
constexpr DWORD D3DDD_BCLIPPING = 0x00000010;
constexpr DWORD D3DDD_LINECAPS = 0x00000020;
constexpr DWORD D3DDD_TRICAPS = 0x00000040;
constexpr DWORD D3DDD_DEVICERENDERBITDEPTH = 0x00000080;
constexpr DWORD D3DDD_DEVICEZBUFFERBITDEPTH = 0x00000100;
constexpr DWORD D3DDD_MAXBUFFERSIZE = 0x00000200;
constexpr DWORD D3DDD_MAXVERTEXCOUNT = 0x00000400;

struct D3DDEVICEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    D3DCOLORMODEL dcmColorModel;
    DWORD dwDevCaps;
    D3DTRANSFORMCAPS dtcTransformCaps;
    BOOL bClipping;
    D3DLIGHTINGCAPS dlcLightingCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMaxBufferSize;
    DWORD dwMaxVertexCount;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMinStippleWidth;
    DWORD dwMaxStippleWidth;
    DWORD dwMinStippleHeight;
    DWORD dwMaxStippleHeight;
    DWORD dwReserved[12];
};
static_assert(sizeof(D3DDEVICEDESC) == 252);

// Flags of palette entries for Direct3D (PALETTEENTRY::peFlags): entries it may use but not change,
// and entries kept from it.
constexpr BYTE D3DPAL_FREE = 0x00;
constexpr BYTE D3DPAL_READONLY = 0x40;
constexpr BYTE D3DPAL_RESERVED = 0x80;

// ---- Interfaces ----------------------------------------------------------------------------------
struct IDirect3D;
struct IDirect3DDevice;
struct IDirect3DViewport;
struct IDirect3DExecuteBuffer;
struct IDirect3DMaterial;
struct IDirect3DLight;
struct IDirect3DTexture;
using LPDIRECT3D = IDirect3D*;
using LPDIRECT3DDEVICE = IDirect3DDevice*;
using LPDIRECT3DVIEWPORT = IDirect3DViewport*;
using LPDIRECT3DEXECUTEBUFFER = IDirect3DExecuteBuffer*;
using LPDIRECT3DMATERIAL = IDirect3DMaterial*;
using LPDIRECT3DLIGHT = IDirect3DLight*;
using LPDIRECT3DTEXTURE = IDirect3DTexture*;
using LPD3DDEVICEDESC = D3DDEVICEDESC*;

inline constexpr IID IID_IDirect3D{0x3BBA0080, 0x2421, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
inline constexpr IID IID_IDirect3DDevice{0x64108800, 0x957D, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
inline constexpr IID IID_IDirect3DTexture{0x2CDCD9E0, 0x25A0, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
// The identifier of the one device, as EnumDevices reports it.
inline constexpr IID IID_IDirect3DRGBDevice{0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;
// Called once per device with its hardware description (colour model 0: none) and its software
// description; D3DENUMRET_CANCEL stops the enumeration.
using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, LPSTR description, LPSTR name, LPD3DDEVICEDESC hardware,
                                             LPD3DDEVICEDESC software, LPVOID context);

// Reached by QueryInterface of a DirectDraw object.
struct IDirect3D : IUnknown {
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT CreateLight(LPDIRECT3DLIGHT* light, IUnknown* outer) = 0;
    virtual HRESULT CreateMaterial(LPDIRECT3DMATERIAL* material, IUnknown* outer) = 0;
    virtual HRESULT CreateViewport(LPDIRECT3DVIEWPORT* viewport, IUnknown* outer) = 0;

protected:
    ~IDirect3D() = default;
};

// Reached by QueryInterface of a 3D-device surface; draws into that surface and its z-buffer.
struct IDirect3DDevice : IUnknown {
    virtual HRESULT AddViewport(LPDIRECT3DVIEWPORT viewport) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT CreateExecuteBuffer(D3DEXECUTEBUFFERDESC* desc, LPDIRECT3DEXECUTEBUFFER* buffer,
                                        IUnknown* outer) = 0;
    // Runs the buffer's instructions with the viewport (which must belong to this device).
    virtual HRESULT Execute(LPDIRECT3DEXECUTEBUFFER buffer, LPDIRECT3DVIEWPORT viewport, DWORD flags) = 0;
    // Matrices start as the identity; handles are this device's.
    virtual HRESULT CreateMatrix(D3DMATRIXHANDLE* handle) = 0;
    virtual HRESULT SetMatrix(D3DMATRIXHANDLE handle, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetMatrix(D3DMATRIXHANDLE handle, D3DMATRIX* matrix) = 0;
    virtual HRESULT DeleteMatrix(D3DMATRIXHANDLE handle) = 0;

protected:
    ~IDirect3DDevice() = default;
};

struct IDirect3DExecuteBuffer : IUnknown {
    // Writes lpData and dwBufferSize; the memory stays valid while the buffer lives.
    virtual HRESULT Lock(D3DEXECUTEBUFFERDESC* desc) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT SetExecuteData(D3DEXECUTEDATA* data) = 0;
    virtual HRESULT GetExecuteData(D3DEXECUTEDATA* data) = 0;

protected:
    ~IDirect3DExecuteBuffer() = default;
};

struct IDirect3DViewport : IUnknown {
    virtual HRESULT SetViewport(D3DVIEWPORT* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT* viewport) = 0;
    // The vertices through the device's current world, view and projection matrices to screen
    // space. *offscreen (when given) is non-zero when every vertex lies outside the view volume;
    // with D3DTRANSFORM_UNCLIPPED the caller vouches for them and it is 0.
    virtual HRESULT TransformVertices(DWORD count, D3DTRANSFORMDATA* data, DWORD flags, LPDWORD offscreen) = 0;
    // Fills the rectangles (screen pixels) of the render target with the background material's
    // diffuse colour and of the z-buffer with the farthest depth.
    virtual HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags) = 0;
    virtual HRESULT SetBackground(D3DMATERIALHANDLE material) = 0;
    virtual HRESULT AddLight(LPDIRECT3DLIGHT light) = 0;

protected:
    ~IDirect3DViewport() = default;
};

struct IDirect3DMaterial : IUnknown {
    virtual HRESULT SetMaterial(D3DMATERIAL* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL* material) = 0;
    virtual HRESULT GetHandle(LPDIRECT3DDEVICE device, D3DMATERIALHANDLE* handle) = 0;

protected:
    ~IDirect3DMaterial() = default;
};

struct IDirect3DLight : IUnknown {
    virtual HRESULT SetLight(D3DLIGHT* light) = 0;
    virtual HRESULT GetLight(D3DLIGHT* light) = 0;

protected:
    ~IDirect3DLight() = default;
};

// Reached by QueryInterface of a texture surface; the texels are that surface's pixels.
struct IDirect3DTexture : IUnknown {
    virtual HRESULT GetHandle(LPDIRECT3DDEVICE device, D3DTEXTUREHANDLE* handle) = 0;
    // Copies the texels of source, a texture of the same size.
    virtual HRESULT Load(LPDIRECT3DTEXTURE source) = 0;

protected:
    ~IDirect3DTexture() = default;
};

namespace vell::soft3d {

// The maximum texture height the device description reports (0: no limit), for devices enumerated
// from now on; tests lower it to see callers shrink their textures.
void SetMaxTextureHeight(DWORD height);
DWORD MaxTextureHeight();

} // namespace vell::soft3d

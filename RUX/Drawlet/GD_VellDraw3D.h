// The 3D side of the Drawlet engine: value grids, overlays and the back-plane grid drawn by the
// software Direct3D device into an off-screen render surface with a z-buffer, the finished frame
// blitted to the window. The camera, the ranges and picking work on the renderer's own matrices.
#pragma once

#include "RUX/Drawlet/CGD_HResultCheck.h"
#include "RUX/Drawlet/ExecuteWriter.h"
#include "RUX/Drawlet/MatrixMath.h"
#include "RUX/common/VellDraw3DFront.h"

#include "platform/com/ComPtr.h"
#include "platform/soft3d/D3D.h"
#include "platform/soft3d/DDraw.h"

#include <functional>
#include <memory>
#include <optional>

class CMetaFileDC;

namespace drawlet {

class GD_VellDraw3D final : public rux::VellDraw3DFront {
public:
    explicit GD_VellDraw3D(vell::ServerModule& module, const rux::space::Lens& lens = math::kCameraLens,
                           const rux::space::UpRule& upRule = math::kUpRule);
    ~GD_VellDraw3D() override;

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_paletteObject.get(); }
    // For tests: the surfaces, palette and device description in use.
    IDirectDrawSurface* RenderSurface() const { return m_renderSurface.get(); }
    IDirect3DTexture* RampTexture() const { return m_rampTexture.get(); }
    IDirectDrawPalette* DisplayPalette() const { return m_palette.get(); }
    const D3DDEVICEDESC& DeviceDescription() const { return m_deviceDesc; }
    SIZE SurfaceSize() const { return {m_surfaceWidth, m_surfaceHeight}; }
    const math::Mat4& ViewMatrix() const { return m_view; }
    std::pair<double, double> ZoomFactors() const { return {m_zoomX, m_zoomY}; }

    HRESULT Initialize(LONG hwnd) override;
    HRESULT Redraw() override;
    HRESULT Update(LONG lPreserveAspectRatio) override;
    HRESULT Shutdown() override;
    HRESULT ClearLayout(LONG Erase) override;
    HRESULT DrawVertex(tagVertex vertex, int clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, int clipping) override;
    HRESULT DrawPolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, int bClip, int bSave) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, ULONG font, int clipping) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;
    HRESULT SetBackgroundColor(ULONG bgcolor) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum, ULONG height,
                          ULONG width, ULONG* surfid) override;
    HRESULT DestroySurface() override;
    HRESULT DrawObject(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX, double dMinY,
                       double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity) override;
    HRESULT Reset() override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int bUseZValue, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange, int bAbs) override;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) override;
    HRESULT SetVisibleRange(tagVertex minvertex, tagVertex maxvertex) override;
    HRESULT Roll(double fAngle) override;
    HRESULT Rotate(double fHorizontal, double fVertical) override;
    HRESULT Move(double fX, double fY, double fZ) override;
    HRESULT RotateWorld(double fHorizontal, double fVertical) override;
    HRESULT MoveWorld(double fX, double fY, double fZ) override;
    HRESULT Home() override;
    HRESULT GetGraphAngles(double* xangle, double* yangle, double* zangle) override;
    HRESULT SetGraphAngles(double xangle, double yangle, double zangle) override;
    HRESULT LogZScale(int bLogZ) override;
    HRESULT GetCamPos(tagVertex* pos) override;
    HRESULT SetCamPos(tagVertex pos) override;
    HRESULT GetCamCoi(tagVertex* pos) override;
    HRESULT SetCamCoi(tagVertex pos) override;
    HRESULT GetCamAzimuth(float* azimuth) override;
    HRESULT SetCamAzimuth(float azimuth) override;
    HRESULT GetCamElevation(float* elevation) override;
    HRESULT SetCamElevation(float elevation) override;
    HRESULT GetCamRoll(float* Roll) override;
    HRESULT SetCamRoll(float Roll) override;
    HRESULT GetCamDistance(float* distance) override;
    HRESULT SetCamDistance(float distance) override;
    HRESULT GetArray(float* array) override;
    HRESULT SetArray(float* array) override;

private:
    friend HRESULT EnumerateDevice(GUID*, LPSTR, LPSTR, LPD3DDEVICEDESC, LPD3DDEVICEDESC, LPVOID);

    bool Running() const { return m_device != nullptr; }
    void SetUp();
    void CreateScene();
    void CreatePaletteOnIndexedDisplay();
    bool CreateSurfaces(bool videoMemory);
    void ReleaseScene();
    void ReleaseAll();
    void BuildRampTexture();
    void BuildGridBuffer();
    void SaveFrame();
    void CopyFrameToMetafile();
    // Runs a whole buffer image between BeginScene and EndScene; the execution's own failure is
    // answered, EndScene always runs.
    HRESULT ExecuteImage(const BufferImage& image);
    void LoadMatrix(D3DMATRIXHANDLE handle, const math::Mat4& matrix);
    void LoadAll();
    void CameraReset();
    // Runs a change of the ranges or the camera; one that leaves a non-finite number in them is
    // refused (E_INVALIDARG) and what was before is put back.
    HRESULT ChangeView(const std::function<HRESULT()>& change);
    void LookFromCamera();
    math::Vec3 Cube(const tagVertex& p) const;
    D3DVECTOR ScenePoint(const tagVertex& p) const;
    tagVertex DataFromScene(const math::Vec3& p) const;
    std::optional<math::Ray> PickingRay(double sx, double sy) const;
    std::optional<math::Ray> PickRayInData(tagPOINT screen) override;
    std::optional<double> DepthAt(int x, int y) const;
    POINT WindowPoint(const tagVertex& vertex, DWORD* offscreen, bool unclipped);

    HWND m_window = nullptr;
    DWORD m_displayDepth = 0;
    GUID m_hardwareDevice{};
    GUID m_softwareDevice{};
    D3DDEVICEDESC m_deviceDesc{};
    D3DDEVICEDESC m_hardwareDesc{};
    D3DDEVICEDESC m_softwareDesc{};
    tagVertex m_coi{0.5, 0.5, 0.5, 0};
    tagVertex m_camera{2, 2, 2, 0};
    double m_boxScale[3] = {10, 10, 10};
    double m_zoomX = 1, m_zoomY = 1;
    ULONG* m_colors = nullptr;
    ULONG m_colorCount = 0;
    bool m_metafileOn = false;
    bool m_overlaysSuppressed = false;
    bool m_squareGrids = false;
    bool m_logGrid = false;
    HDC m_metafileDC = nullptr;
    int m_surfaceWidth = 800, m_surfaceHeight = 600;
    double m_cameraDistance = 1.732;
    double m_tanHalfField;
    vell::ComPtr<IVellDrawPalette> m_paletteObject;
    vell::ComPtr<IDirect3D> m_direct3D;
    vell::ComPtr<IDirectDraw> m_directDraw;
    vell::ComPtr<IDirectDrawSurface> m_primary;
    vell::ComPtr<IDirectDrawSurface> m_renderSurface;
    vell::ComPtr<IDirectDrawSurface> m_zbuffer;
    vell::ComPtr<IDirectDrawSurface> m_savedFrame;
    // Only on an 8-bit palettised display: shared by the primary, render, saved-frame and ramp surfaces.
    vell::ComPtr<IDirectDrawPalette> m_palette;
    vell::ComPtr<IDirect3DDevice> m_device;
    vell::ComPtr<IDirect3DViewport> m_viewport;
    vell::ComPtr<IDirect3DExecuteBuffer> m_gridBuffer;
    vell::ComPtr<IDirect3DMaterial> m_backgroundMaterial, m_surfaceMaterial;
    vell::ComPtr<IDirect3DLight> m_light;
    vell::ComPtr<IDirect3DTexture> m_rampTexture;
    math::Mat4 m_world{}, m_view{}, m_projection{};
    MatrixHandles m_handles;
    D3DMATERIALHANDLE m_surfaceMaterialHandle = 0;
    bool m_shutDown = false;
    std::unique_ptr<CMetaFileDC> m_metafile;
};

} // namespace drawlet

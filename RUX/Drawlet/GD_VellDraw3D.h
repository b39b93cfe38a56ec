// The 3D side of the Drawlet engine: value grids, overlays and the back-plane grid drawn by the
// software Direct3D device into an off-screen render surface with a z-buffer, the finished frame
// blitted to the window. The front holds the camera (AimedCamera) and the ranges; this side loads the
// camera's matrices into the device.
#pragma once

#include "RUX/Drawlet/AimedCamera.h"
#include "RUX/Drawlet/CGD_HResultCheck.h"
#include "RUX/Drawlet/ExecuteWriter.h"
#include "RUX/Drawlet/MatrixMath.h"
#include "RUX/common/VellDraw3DFront.h"

#include "platform/com/ComPtr.h"
#include "platform/soft3d/D3D.h"
#include "platform/soft3d/DDraw.h"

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
    math::Mat4 ViewMatrix() const { return m_camera.View(); }
    std::pair<double, double> ZoomFactors() const { return m_camera.ZoomFactors(); }

    HRESULT Initialize(LONG hwnd) override;
    HRESULT Update(LONG lPreserveAspectRatio) override;
    HRESULT Shutdown() override;
    HRESULT ClearLayout(LONG Erase) override;
    HRESULT DrawVertex(tagVertex vertex, int clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, int clipping) override;
    HRESULT DrawPolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, int bClip, int bSave) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, ULONG font, int clipping) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT LogZScale(int bLogZ) override;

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
    D3DVECTOR ScenePoint(const tagVertex& p) const;
    POINT WindowPoint(const tagVertex& vertex, DWORD* offscreen, bool unclipped);

    HRESULT LoadCamera() override;
    HRESULT BackgroundChanged() override;
    HRESULT DrawValueGrid(double** matrix, LONG width, LONG height, double minX, double maxX, double minY,
                          double maxY, int flags, int xDensity, int yDensity) override;
    HRESULT Present() override;
    std::optional<double> DepthAt(POINT window) override;
    std::optional<SIZE> ViewSize() const override;

    // The camera the front holds; this side reads it.
    const AimedCamera& m_camera;

    HWND m_window = nullptr;
    DWORD m_displayDepth = 0;
    GUID m_hardwareDevice{};
    GUID m_softwareDevice{};
    D3DDEVICEDESC m_deviceDesc{};
    D3DDEVICEDESC m_hardwareDesc{};
    D3DDEVICEDESC m_softwareDesc{};
    ULONG* m_colors = nullptr;
    ULONG m_colorCount = 0;
    bool m_metafileOn = false;
    bool m_overlaysSuppressed = false;
    bool m_squareGrids = false;
    bool m_logGrid = false;
    HDC m_metafileDC = nullptr;
    int m_surfaceWidth = 800, m_surfaceHeight = 600;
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
    MatrixHandles m_handles;
    D3DMATERIALHANDLE m_surfaceMaterialHandle = 0;
    bool m_shutDown = false;
    std::unique_ptr<CMetaFileDC> m_metafile;
};

} // namespace drawlet

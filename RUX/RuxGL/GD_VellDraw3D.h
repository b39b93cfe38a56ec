// The 3D view of the RuxGL engine: a value grid as a surface, wire mesh or point cloud over a grid on
// the data box's back planes, with overlays at data positions, drawn with OpenGL 1.1 in immediate
// mode on a context of its own. The camera is the context's model-view matrix; SceneMath holds the
// arithmetic. Bitmap and metafile exports draw the same scene into a memory DC's bitmap.
#pragma once

#include "RUX/RuxGL/SceneMath.h"
#include "RUX/common/VellDraw3DFront.h"

#include "platform/base/Messages.h"
#include "platform/gl/Wgl.h"

#include <memory>
#include <type_traits>

class CMetaFileDC;

namespace ruxgl {

class GD_VellDraw3D final : public rux::VellDraw3DFront {
public:
    explicit GD_VellDraw3D(vell::ServerModule& module, const rux::space::Lens& lens = kCameraLens,
                           const rux::space::UpRule& upRule = kUpRule);

    // The palette last handed over (not held), for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette; }
    // Whether the visible range is narrower than the data range, for the tests.
    bool IsZoomed() const { return m_zoomed != 0; }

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
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*) override { return S_OK; }
    HRESULT DestroySurface() override { return S_OK; }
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
    HRESULT GetGraphAngles(double*, double*, double*) override { return S_OK; }
    HRESULT SetGraphAngles(double, double, double) override { return S_OK; }
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT LogZScale(int) override { return S_OK; }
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
    ~GD_VellDraw3D() override;

    void MakeCurrent() const;
    static void SweepErrors();
    // Runs draw with the renderer's context current and sweeps the errors after it; answers what
    // draw answers, S_OK when it answers nothing.
    template <class Draw>
    HRESULT InContext(Draw&& draw)
    {
        MakeCurrent();
        HRESULT result = S_OK;
        if constexpr (std::is_same_v<std::invoke_result_t<Draw>, HRESULT>)
            result = draw();
        else
            draw();
        SweepErrors();
        return result;
    }
    Matrix4 ModelView() const;
    // Loads m as the camera; a matrix with a non-finite number is refused (E_INVALIDARG) and the
    // camera kept.
    HRESULT LoadModelView(const Matrix4& m) const;
    HRESULT MultiplyModelView(const Matrix4& m) const;
    Vec3 CameraPositionNow() const;
    // Pushes the model-view matrix and moves it by the zoom offset while zoomed: the one mapping of
    // data points to the window that drawing, picking and DataToScreen share. Pop it after use.
    void PushSceneView() const;
    void CompileGrid() const;
    void SetUpLightingAndTexture() const;
    void ClearFrame() const;
    void CopyFrameIntoMetafile() const;
    void DrawGrid(double** matrix, long width, long height, double minX, double maxX, double minY, double maxY,
                  const ObjectFlags& flags, int xDensity, int yDensity) const;
    // The window pixel of a data point and whether it lies inside the viewport.
    bool WindowPoint(const tagVertex& vertex, POINT* point) const;
    // Both pick-ray points (window depths near and far) in data units.
    std::optional<rux::space::Ray> PickRay(POINT screen, double nearDepth, double farDepth) const;
    std::optional<rux::space::Ray> PickRayInData(tagPOINT screen) override;
    Scales DataScales() const { return {m_dataScale[0], m_dataScale[1], m_dataScale[2]}; }
    Scales VisibleScales() const { return {m_visibleScale[0], m_visibleScale[1], m_visibleScale[2]}; }
    void StartExportContext(ULONG width, ULONG height);
    // Depth test, lighting, palette texture and a cleared frame in the export's new context.
    void PrepareExportFrame() const;

    HWND m_window = nullptr;
    HFONT m_textFont = nullptr;
    HGDIOBJ m_replacedFont = nullptr;
    double m_dataScale[3] = {10, -10, 10};
    double m_visibleScale[3] = {10, -10, 10};
    int m_zoomed = 0;
    HGLRC m_context = nullptr;
    HDC m_dc = nullptr;
    RECT m_client{};
    int m_width = 0;
    int m_height = 0;
    double m_aspect = 1;
    IVellDrawPalette* m_palette = nullptr;
    ULONG* m_paletteColours = nullptr;
    ULONG m_paletteCount = 0;
    int m_textsSuppressed = 0;
    int m_metafileOn = 0;
    std::unique_ptr<CMetaFileDC> m_metafileDC;
};

} // namespace ruxgl

// The 3D view of the RuxGL engine: a value grid as a surface, wire mesh or point cloud over a grid on
// the data box's back planes, with overlays at data positions, drawn with OpenGL 1.1 in immediate
// mode on a context of its own. The front holds the camera (MatrixCamera); this side loads its
// model-view matrix into the context, and SceneMath holds the arithmetic. Bitmap and metafile
// exports draw the same scene into a memory DC's bitmap.
#pragma once

#include "RUX/RuxGL/MatrixCamera.h"
#include "RUX/RuxGL/SceneMath.h"
#include "RUX/common/VellDraw3DFront.h"

#include "platform/base/Messages.h"
#include "platform/gl/Wgl.h"

#include <memory>
#include <optional>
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
    bool IsZoomed() const { return m_camera.Zoomed(); }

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
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT LogZScale(int) override { return S_OK; }

private:
    ~GD_VellDraw3D() override;

    HRESULT LoadCamera() override;
    void DataRangeChanged() override { CompileGrid(); }
    HRESULT BackgroundChanged() override;
    HRESULT DrawValueGrid(double** matrix, LONG width, LONG height, double minX, double maxX, double minY,
                          double maxY, int flags, int xDensity, int yDensity) override;
    HRESULT Present() override;
    std::optional<double> DepthAt(POINT window) override;
    std::optional<SIZE> ViewSize() const override;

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
    // The camera's model-view matrix into the current context.
    void LoadModelView() const;
    // Pushes the model-view matrix and moves it by the zoom offset while zoomed: the one mapping of
    // data points to the window that drawing shares with DataToScreen. Pop it after use.
    void PushSceneView() const;
    void CompileGrid() const;
    void SetUpLightingAndTexture() const;
    void ClearFrame() const;
    void CopyFrameIntoMetafile() const;
    void DrawGrid(double** matrix, long width, long height, double minX, double maxX, double minY, double maxY,
                  const ObjectFlags& flags, int xDensity, int yDensity) const;
    // The window pixel of a data point and whether it lies inside the viewport.
    bool WindowPoint(const tagVertex& vertex, POINT* point);
    void StartExportContext(ULONG width, ULONG height);
    // Depth test, lighting, palette texture and a cleared frame in the export's new context.
    void PrepareExportFrame() const;

    // The camera the front holds; this side reads it.
    const MatrixCamera& m_camera;
    HWND m_window = nullptr;
    HFONT m_textFont = nullptr;
    HGDIOBJ m_replacedFont = nullptr;
    HGLRC m_context = nullptr;
    HDC m_dc = nullptr;
    RECT m_client{};
    int m_width = 0;
    int m_height = 0;
    IVellDrawPalette* m_palette = nullptr;
    ULONG* m_paletteColours = nullptr;
    ULONG m_paletteCount = 0;
    int m_textsSuppressed = 0;
    int m_metafileOn = 0;
    std::unique_ptr<CMetaFileDC> m_metafileDC;
};

} // namespace ruxgl

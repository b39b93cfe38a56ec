// What the 3D views of both back ends share: the data range and the visible range, the camera (each
// engine's own model of it, given as a parameter), the lens it sees through and the rule for its up
// direction, the grid and background settings, every call that only reads or changes these, the guard
// that keeps non-finite numbers out of the view, and the mapping between data points and window pixels
// (DataToScreen, ScreenToData, NearestPoint). A back end adds what talks to its device: set-up, loading
// the camera, drawing a value grid and the overlays, presenting the frame, reading the depth under a
// pixel and its exports.
#pragma once

#include "RUX/common/ServerObject.h"
#include "RUX/common/SpaceMath.h"
#include "RUX/common/ViewCamera.h"

#include <memory>
#include <optional>

namespace rux {

class VellDraw3DFront : public ServerObject<IVellDraw3D> {
public:
    const space::Lens& CameraLens() const { return m_lens; }
    const space::UpRule& CameraUpRule() const { return m_upRule; }

    HRESULT Redraw() final;
    HRESULT SetBackgroundColor(ULONG bgcolor) final;
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*) final { return S_OK; }
    HRESULT DestroySurface() final;
    // A grid of one column or one row is drawn as a curve in the complement of the background.
    HRESULT DrawObject(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX, double dMinY,
                       double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity) final;
    HRESULT ToggleGrid(int bShow) final;

    HRESULT Reset() final;
    // Picking: *inClippingRange is always 1; the vertex is left alone where the window point has no
    // answer (no depth under it, a ray along the plane).
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int bUseZValue, int* inClippingRange) final;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange, int bAbs) final;
    // The point of the line start-end nearest to the pick ray under screen, not limited to the segment;
    // start, whole, when the ray or the line is degenerate or the two are parallel.
    HRESULT NearestPoint(tagPOINT screen, tagVertex start, tagVertex end, tagVertex* vertex) final;
    // Write whichever of the two is given.
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) final;
    HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) final;
    // Write whichever of the two is given.
    HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) final;
    HRESULT SetVisibleRange(tagVertex minvertex, tagVertex maxvertex) final;
    HRESULT Roll(double fAngle) final;
    HRESULT Rotate(double fHorizontal, double fVertical) final;
    HRESULT Move(double fX, double fY, double fZ) final;
    HRESULT RotateWorld(double fHorizontal, double fVertical) final;
    HRESULT MoveWorld(double fX, double fY, double fZ) final;
    HRESULT Home() final;
    HRESULT GetGraphAngles(double* xangle, double* yangle, double* zangle) final;
    HRESULT SetGraphAngles(double xangle, double yangle, double zangle) final;
    HRESULT GetCamPos(tagVertex* pos) final;
    HRESULT SetCamPos(tagVertex pos) final;
    HRESULT GetCamCoi(tagVertex* pos) final;
    HRESULT SetCamCoi(tagVertex pos) final;
    HRESULT GetCamAzimuth(float* azimuth) final;
    HRESULT SetCamAzimuth(float azimuth) final;
    HRESULT GetCamElevation(float* elevation) final;
    HRESULT SetCamElevation(float elevation) final;
    HRESULT GetCamRoll(float* Roll) final;
    HRESULT SetCamRoll(float Roll) final;
    HRESULT GetCamDistance(float* distance) final;
    HRESULT SetCamDistance(float distance) final;
    HRESULT GetArray(float* array) final;
    HRESULT SetArray(float* array) final;

protected:
    VellDraw3DFront(vell::ServerModule& module, const space::Lens& lens, const space::UpRule& upRule,
                    std::unique_ptr<ViewCamera> camera);
    ~VellDraw3DFront() override;

    // ---- The back end
    // ------------------------------------------------------------------------------
    // Loads the camera's matrices into the device, where there is one.
    virtual HRESULT LoadCamera() = 0;
    // After a new data range, for what the device keeps of the old one.
    virtual void DataRangeChanged() { }
    // After a new background colour, for the device's clear colour.
    virtual HRESULT BackgroundChanged() = 0;
    // A value grid of at least two columns and two rows.
    virtual HRESULT DrawValueGrid(double** matrix, LONG width, LONG height, double minX, double maxX, double minY,
                                  double maxY, int flags, int xDensity, int yDensity)
        = 0;
    // The frame onto the window.
    virtual HRESULT Present() = 0;
    // The window depth (0 near, 1 far) drawn under a window pixel; nothing where none can be read.
    virtual std::optional<double> DepthAt(POINT window) = 0;
    // The size of the window the scene is mapped onto; nothing while there is none to map onto.
    virtual std::optional<SIZE> ViewSize() const = 0;

    const ViewCamera& Camera() const { return *m_camera; }
    // The composite of world, view and projection, worked out in double as the devices do.
    space::Matrix<double> SceneToClip(const SIZE& size) const;
    // The pick ray under a window point in data units between two window depths.
    std::optional<space::Ray> PickRayInData(tagPOINT screen, double nearDepth, double farDepth) const;

    const space::Lens m_lens;
    const space::UpRule m_upRule;
    Ranges3D m_ranges;
    COLORREF m_background = 0;
    bool m_gridOn = true;

private:
    // Runs a change of the ranges or the camera and loads the camera after it; a change that leaves a
    // non-finite number in them is refused (E_INVALIDARG) and what was before is put back.
    template <class Change>
    HRESULT Changed(Change&& change);

    std::unique_ptr<ViewCamera> m_camera;
};

} // namespace rux

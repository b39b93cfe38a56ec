// The Drawlet view's camera: the eye's position and the centre of interest stored in data units, the
// view matrix aimed from the one at the other, a world matrix that centres the cube of 10 scene units
// the visible range fills, and the projection of the engine's lens. A zoom stretches the scene mapping
// itself.
#pragma once

#include "RUX/Drawlet/MatrixMath.h"
#include "RUX/common/ViewCamera.h"

#include <utility>

namespace drawlet {

class AimedCamera final : public rux::ViewCameraOf<AimedCamera> {
public:
    AimedCamera(const rux::space::Lens& lens, const rux::space::UpRule& upRule);

    std::pair<double, double> ZoomFactors() const { return {m_zoomX, m_zoomY}; }
    const double* BoxScales() const { return m_boxScale; }

    bool Finite() const override;
    rux::WindowRules Rules() const override;
    math::Mat4 World() const override { return m_world; }
    math::Mat4 View() const override { return m_view; }
    math::Mat4 Projection(double, double) const override { return m_projection; }
    // In single precision, as the device takes vertices.
    math::Vec3 SceneOf(const tagVertex& data) const override;
    math::Vec3 DataOf(const math::Vec3& scene) const override;

    HRESULT Reset() override;
    HRESULT Home() override;
    HRESULT SetDataRange(const tagVertex& minimum, const tagVertex& maximum) override;
    HRESULT SetVisibleRange(const tagVertex& minimum, const tagVertex& maximum) override;
    void ForgetZoom() override { m_zoomX = m_zoomY = 1; }
    HRESULT Roll(double angle) override;
    HRESULT Rotate(double horizontal, double vertical) override;
    HRESULT Move(double x, double y, double z) override;
    HRESULT RotateWorld(double horizontal, double vertical) override;
    HRESULT MoveWorld(double x, double y, double z) override;
    HRESULT GetGraphAngles(double* x, double* y, double* z) const override;
    HRESULT SetGraphAngles(double x, double y, double z) override;
    HRESULT GetCamPos(tagVertex* position) const override;
    HRESULT SetCamPos(const tagVertex& position) override;
    HRESULT GetCamCoi(tagVertex* centre) const override;
    HRESULT SetCamCoi(const tagVertex& centre) override;
    float CamAzimuth() const override;
    HRESULT SetCamAzimuth(float azimuth) override;
    float CamElevation() const override;
    HRESULT SetCamElevation(float elevation) override;
    float CamRoll() const override;
    HRESULT SetCamRoll(float roll) override;
    float CamDistance() const override { return static_cast<float>(m_cameraDistance); }
    HRESULT SetCamDistance(float distance) override;
    void GetArray(float* array) const override;
    HRESULT SetArray(const float* array) override;

private:
    // The world, view and projection matrices of the home view; the stored camera stays.
    void CameraReset();
    // The view aimed from the stored camera at the centre of interest.
    void LookFromCamera();
    // A point in data units in the cube, without the zoom.
    math::Vec3 Cube(const tagVertex& p) const;

    rux::space::Lens m_lens;
    rux::space::UpRule m_upRule;
    tagVertex m_coi{0.5, 0.5, 0.5, 0};
    tagVertex m_camera{2, 2, 2, 0};
    double m_boxScale[3] = {10, 10, 10};
    double m_zoomX = 1, m_zoomY = 1;
    double m_cameraDistance = 1.732;
    math::Mat4 m_world{}, m_view{}, m_projection{};
};

} // namespace drawlet

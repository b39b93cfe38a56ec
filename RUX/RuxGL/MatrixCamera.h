// The RuxGL view's camera: nothing but the model-view matrix, every quantity of the camera read from it
// on demand; the data box scaled into a cube of 10 scene units with data y running into the screen, and
// a zoom drawn as an offset that keeps the visible part where the box's centre is.
#pragma once

#include "RUX/RuxGL/SceneMath.h"
#include "RUX/common/ViewCamera.h"

namespace ruxgl {

class MatrixCamera final : public rux::ViewCameraOf<MatrixCamera> {
public:
    MatrixCamera(const rux::space::Lens& lens, const rux::space::UpRule& upRule) : m_lens(lens), m_upRule(upRule) { }

    // The model-view matrix as the context keeps it (single precision), in OpenGL's column order.
    Matrix4 ModelView() const { return rux::Widened(m_modelView); }
    Vec3 EyePosition() const { return CameraPosition(ModelView(), m_dataScale); }
    const Scales& DataScales() const { return m_dataScale; }
    const Scales& VisibleScales() const { return m_visibleScale; }
    bool Zoomed() const { return m_zoomed; }
    // The scene offset that puts the centre of the visible part where the centre of the box is.
    Vec3 ZoomOffset() const;

    bool Finite() const override;
    rux::WindowRules Rules() const override;
    rux::space::Matrix<float> World() const override { return rux::space::Identity<float>(); }
    rux::space::Matrix<float> View() const override { return m_modelView; }
    rux::space::Matrix<float> Projection(double width, double height) const override;
    Vec3 SceneOf(const tagVertex& data) const override;
    Vec3 DataOf(const Vec3& scene) const override;

    HRESULT Reset() override;
    HRESULT Home() override;
    HRESULT SetDataRange(const tagVertex& minimum, const tagVertex& maximum) override;
    HRESULT SetVisibleRange(const tagVertex& minimum, const tagVertex& maximum) override;
    HRESULT Roll(double angle) override;
    HRESULT Rotate(double horizontal, double vertical) override;
    HRESULT Move(double x, double y, double z) override;
    HRESULT RotateWorld(double horizontal, double vertical) override;
    HRESULT MoveWorld(double x, double y, double z) override { return Move(x, y, z); }
    HRESULT GetGraphAngles(double*, double*, double*) const override { return S_OK; }
    HRESULT SetGraphAngles(double, double, double) override { return S_OK; }
    HRESULT GetCamPos(tagVertex* position) const override;
    HRESULT SetCamPos(const tagVertex& position) override;
    HRESULT GetCamCoi(tagVertex* centre) const override;
    HRESULT SetCamCoi(const tagVertex& centre) override;
    float CamAzimuth() const override { return CameraAzimuth(ModelView()); }
    HRESULT SetCamAzimuth(float azimuth) override;
    float CamElevation() const override { return CameraElevation(ModelView()); }
    HRESULT SetCamElevation(float elevation) override;
    float CamRoll() const override { return CameraRoll(ModelView()); }
    HRESULT SetCamRoll(float) override { return S_OK; }
    float CamDistance() const override;
    HRESULT SetCamDistance(float distance) override;
    void GetArray(float* array) const override;
    HRESULT SetArray(const float* array) override;

private:
    // Loads m as the camera; a matrix with a non-finite number is refused (E_INVALIDARG) and the camera
    // kept.
    HRESULT Load(const Matrix4& m);
    HRESULT MultiplyBy(const Matrix4& m) { return Load(Multiply(ModelView(), m)); }

    rux::space::Lens m_lens;
    rux::space::UpRule m_upRule;
    rux::space::Matrix<float> m_modelView = rux::space::Identity<float>();
    Scales m_dataScale;
    Scales m_visibleScale;
    bool m_zoomed = false;
};

} // namespace ruxgl

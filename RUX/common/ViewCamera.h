// The camera of a 3D view and the ranges it looks at. The front holds both; each back end reads the
// matrices from here and loads them into its device. The engines describe their cameras differently
// (one reads everything from a single model-view matrix, the other stores where the eye stands and what
// it looks at), so each brings its own camera model behind this interface; what the window mapping
// needs from a model is given in one convention: SpaceMath's row-vector matrices.
#pragma once

#include "RUX/IVellDraw.h"
#include "RUX/common/SpaceMath.h"

#include <memory>

namespace rux {

// The data box and the visible (zoomed) part of it.
struct Ranges3D {
    tagVertex dataMin{0, 0, 0, 0xFFFFFF};
    tagVertex dataMax{1, 1, 1, 0xFFFFFF};
    tagVertex visibleMin{0, 0, 0, 0xFFFFFF};
    tagVertex visibleMax{1, 1, 1, 0xFFFFFF};

    // Both ranges set to the box.
    void Set(const tagVertex& minimum, const tagVertex& maximum);
    // Both ranges back to the unit box.
    void Reset() { Set({0, 0, 0, 0xFFFFFF}, {1, 1, 1, 0xFFFFFF}); }
    bool Finite() const;
};

// How an engine's window answers for a data point and where a pick ray runs.
struct WindowRules {
    space::ClipDepth depth = space::ClipDepth::MinusOneToOne;
    // Half the larger side scales both axes (otherwise each side its own half).
    bool squareViewport = false;
    // DataToScreen's flag: 1 for a point inside the window, or the sides of the view volume the point
    // lies beyond (0 inside).
    enum class Report { InsideIsOne, SidesBeyond } report = Report::InsideIsOne;
    // Pixels: truncated, or truncated after the window coordinate was kept in single precision and then
    // moved half a pixel on, as the device's transform hands them over.
    enum class Rounding { Truncate, DeviceSingle } rounding = Rounding::Truncate;
    // The window depths of the two points of NearestPoint's pick ray.
    double pickNear = 0;
    double pickFar = 1;
};

class ViewCamera {
public:
    virtual ~ViewCamera() = default;

    // The ranges the camera looks at; the front's, set once by the front.
    void Attach(Ranges3D* ranges) { m_ranges = ranges; }

    virtual std::unique_ptr<ViewCamera> Clone() const = 0;
    // Takes the state of saved, a clone of this camera.
    virtual void Restore(const ViewCamera& saved) = 0;
    // Whether no number of the camera is non-finite.
    virtual bool Finite() const = 0;
    virtual WindowRules Rules() const = 0;

    // The matrices a back end loads: world, view and the projection for a window of that size.
    virtual space::Matrix<float> World() const = 0;
    virtual space::Matrix<float> View() const = 0;
    virtual space::Matrix<float> Projection(double width, double height) const = 0;
    // Where a data point is drawn in the scene the world matrix takes, and back.
    virtual space::Vec3 SceneOf(const tagVertex& data) const = 0;
    virtual space::Vec3 DataOf(const space::Vec3& scene) const = 0;

    // The IVellDraw3D calls that only read or change the camera and the ranges.
    virtual HRESULT Reset() = 0;
    virtual HRESULT Home() = 0;
    virtual HRESULT SetDataRange(const tagVertex& minimum, const tagVertex& maximum) = 0;
    virtual HRESULT SetVisibleRange(const tagVertex& minimum, const tagVertex& maximum) = 0;
    // The zoom forgotten while the visible range stays.
    virtual void ForgetZoom() { }
    virtual HRESULT Roll(double angle) = 0;
    virtual HRESULT Rotate(double horizontal, double vertical) = 0;
    virtual HRESULT Move(double x, double y, double z) = 0;
    virtual HRESULT RotateWorld(double horizontal, double vertical) = 0;
    virtual HRESULT MoveWorld(double x, double y, double z) = 0;
    virtual HRESULT GetGraphAngles(double* x, double* y, double* z) const = 0;
    virtual HRESULT SetGraphAngles(double x, double y, double z) = 0;
    virtual HRESULT GetCamPos(tagVertex* position) const = 0;
    virtual HRESULT SetCamPos(const tagVertex& position) = 0;
    virtual HRESULT GetCamCoi(tagVertex* centre) const = 0;
    virtual HRESULT SetCamCoi(const tagVertex& centre) = 0;
    virtual float CamAzimuth() const = 0;
    virtual HRESULT SetCamAzimuth(float azimuth) = 0;
    virtual float CamElevation() const = 0;
    virtual HRESULT SetCamElevation(float elevation) = 0;
    virtual float CamRoll() const = 0;
    virtual HRESULT SetCamRoll(float roll) = 0;
    virtual float CamDistance() const = 0;
    virtual HRESULT SetCamDistance(float distance) = 0;
    virtual void GetArray(float* array) const = 0;
    virtual HRESULT SetArray(const float* array) = 0;

protected:
    ViewCamera() = default;
    ViewCamera(const ViewCamera&) = default;
    ViewCamera& operator=(const ViewCamera&) = default;

    const Ranges3D& Ranges() const { return *m_ranges; }
    Ranges3D& Ranges() { return *m_ranges; }

private:
    Ranges3D* m_ranges = nullptr;
};

// Wider: a single-precision matrix worked on in double.
space::Matrix<double> Widened(const space::Matrix<float>& m);

// Clone and Restore for a camera model C that copies as a value.
template <class C>
class ViewCameraOf : public ViewCamera {
public:
    std::unique_ptr<ViewCamera> Clone() const override { return std::make_unique<C>(static_cast<const C&>(*this)); }
    void Restore(const ViewCamera& saved) override { static_cast<C&>(*this) = static_cast<const C&>(saved); }
};

} // namespace rux

// The base of every object of the 3D graph control's scene besides the data sets: the axes, the
// difference tracer and the annotations. The scene object manager owns them and reaches them only
// through these virtual operations; the slot order is the contract subclasses rely on.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CObject.h"
#include "platform/base/CollectionHelpers.h"
#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"

namespace trivista {

class CGD_Palette;
class CUIW_InfoWnd;
struct IGraphHost;

// A z of this value marks a point without a Z value (2D); it prints as "-".
inline constexpr double kNoZValue = 4294967295.0;

class CGD_Object : public CObject {
public:
    CGD_Object() = default;
    // Releases the engine sides; the info window is left to the owner's RemoveFromInfoWindow.
    ~CGD_Object() override;
    CGD_Object(const CGD_Object&) = delete;
    CGD_Object& operator=(const CGD_Object&) = delete;

    // Writes and reads nothing: each subclass keeps the base fields it needs in its own record.
    void Serialize(CArchive& ar) override;

    virtual void Draw() = 0;
    // TRUE when the user confirmed the object's dialog; the caller then redraws.
    virtual BOOL Properties() = 0;
    // Nonzero (a part code) when the view pixel lies on the object.
    virtual int HitTest(int x, int y) = 0;
    // from = to on button down, previous and current point while dragging, final TRUE on button up.
    virtual void Move(int fromX, int fromY, int toX, int toY, UINT flags, BOOL final) = 0;
    virtual void SetSelected(BOOL selected) { m_bSelected = selected; }
    virtual void SetInfoWindow(CUIW_InfoWnd* window) { m_pInfoWnd = window; }
    virtual void SetPosition(double x, double y, double z);
    // The layer: nonzero lets the user delete the object; the manager sorts by it.
    virtual int CanDelete() { return m_nLayer; }
    virtual CString GetToolTipText() { return m_strToolTip; }
    virtual void UpdateInfoText() {}
    virtual void RemoveFromInfoWindow() {}
    virtual void SetName(const CString& name) { m_strName = name; }
    virtual CString GetName() { return m_strName; }
    // 0: no cursor of its own, the select tool shows the arrow.
    virtual UINT GetCursor(int /*x*/, int /*y*/) { return 0; }
    // A null engine keeps the sides already held.
    virtual void SetEngine(IVellDraw* draw, const RECT* plotRect, IGraphHost* host);
    virtual void Update() {}
    virtual double GetX() { return m_x; }
    virtual double GetY() { return m_y; }
    virtual double GetZ() { return m_z; }
    virtual void OnKeyDown(UINT /*key*/) {}
    virtual void OnShiftDoubleClick() {}

    void SetPalette(CGD_Palette* palette) { m_pPalette = palette; }
    // The row of the colour bar (the plot rectangle) at which the value z stands, from the host's
    // data range: FALSE when the range has no extent in z, the bar has no height or the row lies
    // nowhere near the view, and then the mark at z has no place.
    BOOL ColourBarRow(double z, int* row) const;
    // Whether the object's section stands in its info window.
    bool HasInfoSection() const { return m_pInfoWnd && m_bSectionAdded && m_InfoSection; }
    // Takes the object's section out of its info window, where it stands.
    void RemoveInfoSection();

    // The manager's list node holding the object.
    POSITION m_ListPos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1));
    int m_nLayer = 10;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    CString m_strName;
    BOOL m_bSelected = FALSE;
    // Not counted: the control owns the engine.
    IVellDraw* m_pVellDraw = nullptr;
    // One reference each, owned.
    IVellDraw2D* m_pVellDraw2D = nullptr;
    IVellDraw3D* m_pVellDraw3D = nullptr;
    const RECT* m_pPlotRect = nullptr;
    CGD_Palette* m_pPalette = nullptr;
    CString m_strToolTip;
    IGraphHost* m_pHost = nullptr;
    CUIW_InfoWnd* m_pInfoWnd = nullptr;
    POSITION m_InfoSection = nullptr;
    BOOL m_bSectionAdded = FALSE;
};

} // namespace trivista

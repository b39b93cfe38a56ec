// The wire drawn on a layout from an output port to an input port. The input port owns it and it
// knows only that port; the other end is the input port's GetPeerPort, which for a visualizer's
// port is the monitored output port. The route is not stored: it is worked out again, as an
// orthogonal polyline around both components, whenever the link is drawn or measured.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "platform/base/Geometry.h"

#include <vector>

class CPen;
struct IPort;
struct IComponent;

// Colour of every selected link.
inline constexpr COLORREF LINK_SELECTED_COLOR = RGB(255, 0, 0);
// How far from a segment (and from the input port's bounding rectangle) a click still hits.
inline constexpr int LINK_HIT_MARGIN = 5;

class CDS_Link : public CDS_LayoutObject {
    DECLARE_DYNAMIC(CDS_Link)

public:
    explicit CDS_Link(IPort* inputPort);
    ~CDS_Link() override = default;
    CDS_Link(const CDS_Link&) = delete;
    CDS_Link& operator=(const CDS_Link&) = delete;

    // TRUE when the point lies within 5 units of a segment of the last route; does not route.
    BOOL HitTest(POINT point);
    BOOL IsSelected();
    // Returns the previous value.
    BOOL SetSelected(BOOL selected);
    // Recomputes the points; keeps them when either end is missing.
    void Route();
    // The pen to draw with, or null to keep the device context's.
    CPen* GetLinkPen(CDC* dc);

    // The route last computed: anchor, offset point, route, offset point, anchor.
    const std::vector<CPoint>& GetPoints() const { return m_points; }

    // While one lives nothing on the sheet moves (one paint of it): each link routes once and its
    // later draws and bounding rectangles reuse those points. A sheet's paint asks every link's
    // bounds from both its components and draws it too. Passes nest.
    class RoutePass {
    public:
        RoutePass();
        ~RoutePass();
        RoutePass(const RoutePass&) = delete;
        RoutePass& operator=(const RoutePass&) = delete;

    private:
        unsigned m_outer;
    };

    // The input port's owner changed: the component found for it no longer holds.
    void OwnerChanged();

    // ILayoutObject
    CRect GetBoundingRect() override;
    void Draw(CDC* dc) override;

private:
    CPen* GetNormalPen();
    CPen* GetSelectedPen(CDC* dc);
    CPoint GetPortAnchor(IPort* port);
    int GetStagger();
    // False when the link, wherever its route runs, lies wholly outside what dc may draw on.
    bool MayShowIn(CDC* dc, CPen* pen);

    // The input port owner's component interface, found once: the cast costs more than the rest of
    // a paint's pen choice. Only a found one is kept (an owner still being built may not show it).
    IComponent* InputComponent();
    bool InputIsFanout();

    IPort* m_pInputPort;
    std::vector<CPoint> m_points;
    BYTE m_bSelected = 0;
    // The pass the points were routed in; 0 when none.
    unsigned m_routedPass = 0;
    IComponent* m_pInputComponent = nullptr;
    // 0 not asked yet, 1 a fan-out input port, 2 not one: a port's kind is its class.
    BYTE m_nInputFanout = 0;
};

// The shapes a link's route takes between two offset points, one routine per pair of port sides.
// Each appends a polyline from a to b that keeps clear of the two obstacle rectangles (ra around
// a's component, rb around b's); the cases of a routine are tried in order.
#pragma once

#include "platform/base/Geometry.h"

#include <vector>

namespace vell::routing {

using Polyline = std::vector<CPoint>;

void RouteBottomRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteBottomLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteTopLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteTopRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteLeftRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteTopBottom(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteTopTop(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteBottomBottom(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteLeftLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteRightRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
// Monitor links end with a vertical run at the monitored port's offset x, which the wires from one
// monitor to several visualizers share.
void RouteMonitorLeftRight(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);
void RouteMonitorLeftLeft(Polyline& out, POINT a, const RECT& ra, POINT b, const RECT& rb);

} // namespace vell::routing

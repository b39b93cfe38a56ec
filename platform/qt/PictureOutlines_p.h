// Outlines of the figures in the pictures this layer draws itself (cursors, tool buttons), given
// as the points they run through.
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

namespace vell {

// The closed outline from the first point through the others and back.
inline QPainterPath ClosedOutline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace vell

// A straight line on a layout sheet along one diagonal of its rectangle, with or without an arrow
// head at its end point.
#pragma once

#include "model/CDS_DrawingShape.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

// Which diagonal the line follows and where it ends, on the normalized rectangle (l, t, r, b).
inline constexpr LONG LINE_DIRECTION_UP_RIGHT = 0; // (l, b) to (r, t)
inline constexpr LONG LINE_DIRECTION_DOWN_RIGHT = 1; // (l, t) to (r, b)
inline constexpr LONG LINE_DIRECTION_UP_LEFT = 2; // (r, b) to (l, t)
inline constexpr LONG LINE_DIRECTION_DOWN_LEFT = 3; // (r, t) to (l, b)

// The arrow head: its length along the line and how far it reaches to each side.
inline constexpr double LINE_ARROW_LENGTH = 10.0;
inline constexpr double LINE_ARROW_HALF_WIDTH = 5.0;

class CDS_Line : public CDS_DrawingShape {
    DECLARE_DYNAMIC(CDS_Line)

public:
    static constexpr const char* KindName = "Line";

    CDS_Line();

    // For the properties dialog and the line tool.
    BOOL HasArrowHead() const { return m_bArrowHead; }
    void SetArrowHead(BOOL arrowHead) { m_bArrowHead = arrowHead; }
    // One of the LINE_DIRECTION_ values; the line tool sets it from the drag so that the line
    // ends where the drag ended. Drawing takes any other value as LINE_DIRECTION_UP_RIGHT.
    LONG GetDirection() const { return m_nDirection; }
    void SetDirection(LONG direction) { m_nDirection = direction; }

    // The layout object record, then arrow head, colour and direction.
    using CDS_LayoutObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject
    IExtObject* Clone() override;

    // ILayoutObject: the line on the normalized rectangle, then the arrow head.
    void Draw(CDC* dc) override;

private:
    void RebuildTools() override;
    void DrawArrowHead(CDC* dc, CPoint start, CPoint end);

    BOOL m_bArrowHead = TRUE;
    CPen m_pen;
    CBrush m_brush;
    LONG m_nDirection = LINE_DIRECTION_UP_RIGHT;
};

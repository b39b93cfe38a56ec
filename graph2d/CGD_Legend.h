// The legend of the graph view: a colour swatch and the title of every curve, one entry per group in
// group mode; on paper each entry also shows a sample of the curve's line.
#pragma once

#include "graph2d/CGD_DockingWnd.h"

namespace graph2d {

class CGD_Legend : public CGD_DockingWnd {
public:
    CGD_Legend();
    // FALSE when the list was cut or there is no curve.
    BOOL Draw(CDC* dc) override;
    BOOL OnEndDrag(int startX, int startY, int endX, int endY) override;

private:
    BOOL DrawEntries(CDC* dc);
};

} // namespace graph2d

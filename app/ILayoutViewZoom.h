// The zoom steps of the layout view that the overview bar's buttons call on the view its pan window
// shows. The layout view implements it; a view without it ignores the buttons.
#pragma once

class ILayoutViewZoom {
public:
    // One zoom step in or out, as the layout view's Zoom In and Zoom Out commands.
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;

protected:
    ~ILayoutViewZoom() = default;
};

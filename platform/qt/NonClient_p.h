// What a window with a drawn frame keeps beside its client area.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScrollBar>

#include <memory>

namespace vell {

struct NonClientState {
    // The strips of the frame, from the style.
    RECT insets{0, 0, 0, 0};
    // What WM_NCPAINT drew, the size of the window.
    QImage window;
    HRGN region = nullptr;

    // The window's own vertical scroll bar; shown while WS_VSCROLL is set and its range is not empty.
    std::unique_ptr<QObject> barContext;
    QPointer<QScrollBar> bar;
    int minimum = 0;
    int maximum = 0;
    UINT page = 0;
    int pos = 0;

    // A move (SC_MOVE) or size (SC_SIZE) under way: the edge (WMSZ_), where the mouse started and
    // where the window was then, in its parent's client coordinates.
    UINT tracking = 0;
    UINT edge = 0;
    CPoint start;
    CRect startRect;

    // The caption's close button was pressed and the mouse is held; pushed while it is over it.
    bool closePressed = false;
    bool closePushed = false;
};

} // namespace vell

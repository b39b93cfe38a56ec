// Which of the control's optional windows are shown: a snapshot the control takes after a window
// change and restores later (the maximized view, the archive).
#pragma once

#include "platform/base/WinTypes.h"

namespace trivista {

class CUI_WindowSet {
public:
    // Bits of the ShowWindows and WindowsVisible masks.
    static constexpr long kInfoWindow = 0x01;
    static constexpr long kLegend = 0x02;
    static constexpr long kNavigator = 0x04;
    static constexpr long kTitle = 0x08;
    static constexpr long kInfoBar = 0x10;
    static constexpr long kAll = 0x1F;

    // The title strip together with the menu button and the legend button.
    BOOL title = FALSE;
    BOOL infoBar = FALSE;
    BOOL infoWindow = FALSE;
    BOOL legend = FALSE;
    BOOL navigator = FALSE;

    long Mask() const
    {
        return (infoWindow ? kInfoWindow : 0) | (legend ? kLegend : 0) | (navigator ? kNavigator : 0)
               | (title ? kTitle : 0) | (infoBar ? kInfoBar : 0);
    }
    // Sets the windows of the mask's bits to `shown`, and leaves the others.
    void Set(long mask, BOOL shown)
    {
        if (mask & kInfoWindow)
            infoWindow = shown;
        if (mask & kLegend)
            legend = shown;
        if (mask & kNavigator)
            navigator = shown;
        if (mask & kTitle)
            title = shown;
        if (mask & kInfoBar)
            infoBar = shown;
    }
    BOOL AllHidden() const { return Mask() == 0; }
};

} // namespace trivista

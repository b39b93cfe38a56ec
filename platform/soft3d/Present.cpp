/*
 * Draws a blit onto a window's virtual image. The destination rectangle arrives in screen
 * coordinates, is moved into the window's own coordinates, and BlitPixels is run with the window's
 * full size as the clip.
 */
#include "platform/soft3d/Surface_p.h"

#include "platform/gdi/VirtualWindow.h"

namespace vell::soft3d {

HRESULT PresentOnWindow(HWND window, const RECT& destination, const PixelBuffer* source, const RECT& sourceRect,
                        DWORD flags, const DDBLTFX* fx)
{
    RECT onScreen{};
    if (!window || !GetWindowRect(window, &onScreen))
        return DDERR_NOCLIPPERATTACHED;
    // The screen shows nothing but windows here: what lands outside the client area is lost.
    const RECT inClient{destination.left - onScreen.left, destination.top - onScreen.top,
                        destination.right - onScreen.left, destination.bottom - onScreen.top};
    // For a window at (100,50)-(740,530) and destination (120,60)-(220,160), the blit lands at
    // (20,10)-(120,110) and is clipped to (0,0)-(640,480).
    const RECT client{0, 0, onScreen.right - onScreen.left, onScreen.bottom - onScreen.top};
    const BOOL shown = EditVirtualWindowImage(window, [&](PixelBuffer& image) {
        BlitPixels(image, inClient, client, true, source, sourceRect, flags, fx);
    });
    return shown ? DD_OK : DDERR_NOCLIPPERATTACHED;
}

} // namespace vell::soft3d

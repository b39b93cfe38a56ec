// An engine's 2D or 3D side on a virtual window of its own, with a palette of the same engine: the
// fixture of the suites that run the same cases against both back ends.
#pragma once

#include "RUX/IVellDraw.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/VirtualWindow.h"

#include <functional>

template <class Side>
struct BackEndOf {
    const char* name;
    std::function<Side*(vell::ServerModule&)> makeSide;
    std::function<IVellDrawPalette*(vell::ServerModule&)> makePalette;
};

template <class Side>
class SideOnWindow {
public:
    SideOnWindow(const BackEndOf<Side>& backEnd, int width, int height)
        : window(vell::CreateVirtualWindow(width, height)),
          side(backEnd.makeSide(module)),
          palette(backEnd.makePalette(module))
    {
    }
    ~SideOnWindow()
    {
        side->Shutdown();
        side.Reset();
        DestroyWindow(window);
    }
    SideOnWindow(const SideOnWindow&) = delete;
    SideOnWindow& operator=(const SideOnWindow&) = delete;

    // The frame as the window shows it after Redraw.
    vell::PixelBuffer Frame() const
    {
        side->Redraw();
        return vell::VirtualWindowImage(window);
    }

    vell::ServerModule module;
    HWND window = nullptr;
    vell::ComPtr<Side> side;
    vell::ComPtr<IVellDrawPalette> palette;
};

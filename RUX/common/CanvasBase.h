// What the two 2D canvases keep alike: the canvas rectangle, the world viewport that maps data to it,
// the engine it belongs to and the status of its calls, and the operations that only read them. Each
// back end adds how it draws, converts and exports.
#pragma once

#include "RUX/common/ServerObject.h"

namespace rux {

class CanvasBase : public ServerObject<IVellDrawCanvas> {
public:
    using ServerObject::ServerObject;

    // No reference is added.
    HRESULT GetWorldViewport(IVellDrawViewport** pretViewport) override;

protected:
    ~CanvasBase() override;

    LONG Width() const { return m_canvasRect.right - m_canvasRect.left; }
    LONG Height() const { return m_canvasRect.bottom - m_canvasRect.top; }
    // The world viewport's front rectangle (the whole canvas) and back rectangle (the plot area);
    // the unit square without a viewport.
    tagDoubleRect Front();
    tagDoubleRect Back();

    RECT m_canvasRect{};
    HRESULT m_status = S_OK;
    vell::ComPtr<IVellDrawViewport> m_worldViewport;
    vell::ComPtr<IVellDrawEngine> m_engine;
};

} // namespace rux

// The pair of data rectangles both engine servers share (RuxGL's GD_OpenGLViewport, Drawlet's
// GD_DirectDrawViewport): a canvas maps data to pixels through the front one and clips to the back
// one. Rectangles are kept exactly as given.
#pragma once

#include "RUX/common/ServerObject.h"

namespace rux {

class VellDrawViewport : public ServerObject<IVellDrawViewport> {
public:
    explicit VellDrawViewport(vell::ServerModule& module) : ServerObject(module) { }

    HRESULT SetFrontRect(tagDoubleRect frontrect) override;
    HRESULT SetBackRect(tagDoubleRect backrect) override;
    HRESULT GetFrontRect(tagDoubleRect* frontrect) override;
    HRESULT GetBackRect(tagDoubleRect* backrect) override;

private:
    static constexpr tagDoubleRect kUnitRect{1.0, 0.0, 0.0, 1.0};

    tagDoubleRect m_front = kUnitRect;
    tagDoubleRect m_back = kUnitRect;
};

} // namespace rux

// Resources of the 2D graph control live in its own module; code that loads one may be called from
// any module, so it points the resource look-up at the control's module for the scope's lifetime.
#pragma once

#include "graph2d/CVELL2dGraphControlApp.h"

#include "platform/base/ResourceModule.h"

namespace graph2d {

class ControlResourceScope {
public:
    ControlResourceScope() : m_previous(AfxGetResourceHandle())
    {
        AfxSetResourceHandle(CVELL2dGraphControlApp::Instance().Resources().Handle());
    }
    ~ControlResourceScope() { AfxSetResourceHandle(m_previous); }
    ControlResourceScope(const ControlResourceScope&) = delete;
    ControlResourceScope& operator=(const ControlResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace graph2d

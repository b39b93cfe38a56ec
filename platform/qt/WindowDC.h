// What CPaintDC, CClientDC and CWindowDC draw on: a window's back buffer. A view paints into the
// buffer and shows it; drawing outside a paint (a tool tracking the mouse) goes into the same
// buffer, and the window then asks for an update so that it shows. The window classes make these
// DCs from CWnd::BackBuffer() and give, as finished, what shows the buffer again.
#pragma once

#include "platform/qt/ToolkitDC.h"

#include <functional>

namespace vell {

class BackBufferDC : public ToolkitImageDC {
public:
    // finished (may be empty) runs once, when the DC is destroyed.
    BackBufferDC(QImage& buffer, std::function<void()> finished);
    ~BackBufferDC() override;

private:
    std::function<void()> m_finished;
};

} // namespace vell

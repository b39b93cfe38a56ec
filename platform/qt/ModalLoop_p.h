// What every modal loop of this layer does first (dialog, message box, common dialog, menu).
#pragma once

namespace vell {

// The window holding the capture loses it and hears so (WM_CAPTURECHANGED), and a grab of the
// toolkit's own ends too, so that a dialog opened from a press takes the mouse.
void EndMouseCaptureForModalLoop();

} // namespace vell

// How the desktop's tray icon reports a click, for the tray icon and its tests.
#pragma once

#include "platform/qt/SECTrayIcon.h"

#include <optional>

namespace vell {

// The activation of a QSystemTrayIcon::ActivationReason; none for a reason that is no click.
std::optional<TrayActivation> TrayActivationFromQt(int reason);

} // namespace vell

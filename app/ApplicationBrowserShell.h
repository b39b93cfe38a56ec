// The application's answers to what the project browser's pages ask of their shell: the active
// project window, its layout view and document (see browser/BrowserShell.h).
#pragma once

#include "browser/BrowserShell.h"

// The one shell of the process; the main frame registers it with the browser.
IBrowserShell& ApplicationBrowserShell();

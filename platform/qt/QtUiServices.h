// The toolkit's forms of the user-interface services: message boxes, the common dialogs and the wait
// cursor. The application installs them once its QApplication exists; until then (and in tests that
// script the services) the headless defaults answer.
#pragma once

namespace vell {

// Replaces the message box, file, colour, font and print dialog and wait cursor services. Call on the
// GUI thread after the QApplication is made.
void InstallQtUiServices();

} // namespace vell

// Modal dialogs in widget tests of the application, with their pictures among its references.
#pragma once

#include "platform/qt/testing/ModalDialogs.h"
#include "testsupport/TestPaths.h"

namespace vell::test {

inline void CheckDialogPicture(CDialog& dialog, const char* name)
{
    CheckDialogPicture(dialog, paths::AppScreenshots(), name);
}

} // namespace vell::test

// Modal dialogs of this folder's tests, with their pictures among the application's references.
#pragma once

#include "platform/qt/testing/ModalDialogs.h"
#include "testsupport/TestPaths.h"

namespace vell::test {

inline void CheckPicture(CDialog& dialog, const char* name)
{
    CheckDialogPicture(dialog, paths::AppScreenshots(), name);
}

} // namespace vell::test

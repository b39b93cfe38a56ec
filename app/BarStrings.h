// The texts of the docking bars' standard context menu, in the program's string table. Each bar's
// source includes this header, so the table holds them once any bar is linked in.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/qt/SECControlBar.h"

namespace vell::app {

inline const bool kBarStringsAdded = (vell::ApplicationResources().AddStrings({
                                          {ID_SEC_ALLOWDOCKING, "Allow Docking"},
                                          {ID_SEC_HIDE, "Hide"},
                                      }),
                                      true);

} // namespace vell::app

// The setters of an object's link to the control, the plot or its owner: a null link is refused
// (FALSE) and the link held stays.
#pragma once

#include "platform/base/WinTypes.h"

namespace graph2d {

template <class Linked>
BOOL KeepLink(Linked*& held, Linked* link)
{
    if (!link)
        return FALSE;
    held = link;
    return TRUE;
}

} // namespace graph2d

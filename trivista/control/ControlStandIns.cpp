#include "trivista/control/ControlStandIns.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CRegistryKey.h"
#include "trivista/IGraphHost.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"

#include <algorithm>

BOOL CToolsCtrl::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id, const char* caption)
{
    return CreateEx(exStyle, nullptr, caption, style, rect, parent, id);
}

// The control's parts that are not here yet, each with as much behaviour as the control needs of it
// now: the strips are plain windows, the font cache is empty and the General dialog asks the
// message-box service whether to take the preferred installed engine.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_ToolManager.h"
#include "platform/base/CString.h"
#include "platform/qt/Wnd.h"

#include <vector>

class CGD_GraphObject;
class CGD_GraphObjectList;
class CGD_Object;
class CUIW_InfoWnd;
class CUIW_3DViewWnd;
struct IGraphHost;

// A strip of buttons; a plain child for now.
class CToolsCtrl : public CWnd {
public:
    BOOL Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id, const char* caption);
};

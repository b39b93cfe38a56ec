// The monitor tool: monitors on output ports. Until its gestures are built, a plain tool.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_MonitorTool : public CGM_PlainTool {};

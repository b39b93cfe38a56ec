// The zoom tool: zooms in on a click or a dragged rectangle, out with the right button. Until its
// gestures are built, a plain tool.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_ZoomTool : public CGM_PlainTool {};

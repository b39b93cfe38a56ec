// The placement tools: the component chosen for placement, and relay input and output ports on an
// entered subsystem. Until their gestures are built, plain tools.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_DrawTool : public CGM_PlainTool {};
class CGM_DrawInputPortTool : public CGM_PlainTool {};
class CGM_DrawOutputPortTool : public CGM_PlainTool {};

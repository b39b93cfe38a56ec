// The link sub-tool of the Layout tool: connects ports. Until its gestures are built, a plain tool.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_LinkTool : public CGM_PlainTool {};

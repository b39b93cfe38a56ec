// The layout-resize tool (Ctrl+Shift in the select tool): drags the sheet's size. Until its gestures
// are built, a plain tool.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_DocTool : public CGM_PlainTool {};

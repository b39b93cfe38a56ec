// The drawing-object tools: circles, rectangles, lines, text labels and bitmaps. Until their gestures
// are built, plain tools.
#pragma once

#include "app/CGM_UserTool.h"

class CGM_CircleTool : public CGM_PlainTool {};
class CGM_RectTool : public CGM_PlainTool {};
class CGM_LineTool : public CGM_PlainTool {};
class CGM_LabelTool : public CGM_PlainTool {};
class CGM_BitmapTool : public CGM_PlainTool {};

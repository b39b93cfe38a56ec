#include "app/CGM_LayoutTool.h"

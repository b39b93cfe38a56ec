#include "app/CGM_SelectTool.h"

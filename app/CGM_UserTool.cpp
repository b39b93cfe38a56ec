#include "app/CGM_UserTool.h"

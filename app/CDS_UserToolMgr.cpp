#include "app/CDS_UserToolMgr.h"

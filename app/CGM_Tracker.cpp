#include "app/CGM_Tracker.h"

#include "platform/qt/RectTracker.h"

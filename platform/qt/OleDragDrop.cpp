#include "platform/qt/OleDragDrop.h"

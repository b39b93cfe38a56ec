#include "trivista/CGD_Tracer.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGD_Tracer, CObject, 1)

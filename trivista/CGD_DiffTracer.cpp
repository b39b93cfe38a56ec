#include "trivista/CGD_DiffTracer.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGD_DiffTracer, CObject, 1)

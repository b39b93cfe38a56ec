#include "framework/CExtTextRecord.h"

// Out of line, so that the class's virtual table lives in the framework library alone.
CExtTextRecord::~CExtTextRecord() = default;

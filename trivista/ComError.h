// The error a failed call on a data object or an engine side raises inside the data sets: its result
// and, where the object offered one, its description. It is the platform's error, so every boundary
// a call can end at converts it.
#pragma once

#include "platform/com/ComError.h"

namespace trivista {

using ComError = vell::ComError;
using ::AfxThrowOleException;
using ::COleException;

// Raises a ComError for a failed result, with the calling thread's error information when there is any.
void Check(HRESULT hr);

} // namespace trivista

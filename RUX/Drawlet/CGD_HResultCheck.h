// The result checker of the 3D renderer's set-up and drawing routines: every step's HRESULT goes
// through Check, which raises a failure as a ComError carrying it.
#pragma once

#include "platform/com/HResult.h"

#include <stdexcept>

namespace drawlet {

// A failed step of the set-up or of drawing; the interface methods answer its HRESULT.
struct ComError : std::runtime_error {
    explicit ComError(HRESULT result) : std::runtime_error("failed step"), hr(result) {}
    HRESULT hr;
};

// Each set-up and drawing routine keeps one: every result goes through Check, which raises the
// failure's ComError. The count and line are kept for diagnosis.
struct CGD_HResultCheck {
    HRESULT last = S_OK;
    int checks = 0;
    int line = 0;
    void Check(HRESULT result, int atLine = 0)
    {
        last = result;
        ++checks;
        line = atLine;
        if (FAILED(result))
            throw ComError(result);
    }
};

} // namespace drawlet

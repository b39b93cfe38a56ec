// The calculation contract through which the scheduler drives a component. Part of the plug-in
// contract; the remaining slots come with the component, and these keep their place among them.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// {7CABD990-04D9-42AB-A32B-89ABFDD41873}
inline constexpr IID IID_ICIDF{0x7CABD990, 0x04D9, 0x42AB, {0xA3, 0x2B, 0x89, 0xAB, 0xFD, 0xD4, 0x18, 0x73}};

struct ICIDF : IUnknown {
    // 3: called after every sweep iteration, after the three iteration hooks: releases the signals
    // the component created in that iteration.
    virtual void ReleaseSignals() = 0;
    // 4: the last hook after a sweep iteration's dispatch, also called when a component graph is
    // refreshed; a component refreshes its graphs here. Answers 0 when it succeeded.
    virtual LONG EndIterationA() = 0;

protected:
    ~ICIDF() = default;
};

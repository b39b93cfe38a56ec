// The calculation contract through which the scheduler drives a component. Part of the plug-in
// contract: the slots keep this order.
//
// Results of Calculate: 0 success, 1 error (GetStatusText tells what), 3 success with message lines
// in GetMessages. States: 0 queued, 1 calculating, 2 idle.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/Messages.h"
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
    // 5: the second hook after a sweep iteration's dispatch; answers 0.
    virtual LONG EndIterationB() = 0;
    // 6: before every sweep iteration: empties the output ports and makes the component idle.
    virtual LONG ResetCalculation() = 0;
    // 7: the first hook after a sweep iteration's dispatch; answers 0.
    virtual LONG EndIterationC() = 0;
    // 8: on a worker thread: the component's calculation; answers a result code.
    virtual LONG Calculate() = 0;
    // 9: whether the component can be queued in this iteration.
    virtual BOOL IsReady() = 0;
    // 10, 11: bracket a whole run; the scheduler does not act on the answers.
    virtual BOOL BeginRun() = 0;
    virtual BOOL EndRun() = 0;
    // 12: message lines after result 3; the caller may read and empty them.
    virtual CStringArray* GetMessages() = 0;
    // 13: composes the error text and answers the error result, for `return SetError(...)`.
    virtual LONG SetError(CString text) = 0;
    // 14: the text the scheduler reports for a result of Calculate.
    virtual CString GetStatusText(LONG result) = 0;
    // 15, 16: the calculation state; safe from the scheduler's and a worker's thread at once.
    virtual LONG GetState() = 0;
    virtual void SetState(LONG state) = 0;
    // 17: no use; answers 1.
    virtual LONG Reserved() = 0;
    // 18, 19: a flag the component keeps and copies; nothing reads it.
    virtual void SetCalcFlag(LONG flag) = 0;
    virtual LONG GetCalcFlag() = 0;
    // 20: the calculation dialog's window, for progress.
    virtual void SetNotifyWindow(HWND window) = 0;
    // 21: the handle of the worker thread that calculates the component.
    virtual void SetThreadID(DWORD thread) = 0;

protected:
    ~ICIDF() = default;
};

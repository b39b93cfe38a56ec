// The interface of a result: a scalar a calculation produces, one value per sweep iteration. Part of
// the plug-in contract: the slots keep this order. AddRef and Release do nothing and return 0: a
// result lives as long as its manager keeps it.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// {7633E07C-335E-4750-962D-B768A31C93B3}
inline constexpr IID IID_IResult{0x7633E07C, 0x335E, 0x4750, {0x96, 0x2D, 0xB7, 0x68, 0xA3, 0x1C, 0x93, 0xB3}};

struct IResult : IUnknown {
    // 3: the value of the current iteration; NaN when the result holds no value for it (a result
    // that keeps no values, or a current iteration outside the stored ones).
    virtual double GetValue() = 0;
    // 4, 5: 0 keeps one value per sweep iteration; any other value keeps none.
    virtual LONG GetStorageFlag() = 0;
    virtual void SetStorageFlag(LONG flag) = 0;
    // 6, 7: whether the results grid shows the result.
    virtual void SetListed(LONG listed) = 0;
    virtual LONG IsListed() = 0;
    // 8: the values and their number; a calculation writes iteration i's value at index i.
    virtual double* GetValues(int* count) = 0;

protected:
    ~IResult() = default;
};

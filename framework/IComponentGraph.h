// The interface through which a component fills its graph during a calculation: the curve of the
// graph's current iteration. Part of the plug-in contract: the slots keep this order. The setters
// answer TRUE; AddRef and Release do nothing.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// {0EAAD454-AA82-4F75-A8D8-0D8939FDFA8C}
inline constexpr IID IID_IComponentGraph{0x0EAAD454, 0xAA82, 0x4F75, {0xA8, 0xD8, 0x0D, 0x89, 0x39, 0xFD, 0xFA, 0x8C}};

struct IComponentGraph : IUnknown {
    virtual int GetSizeArrayCount() = 0;
    virtual LONG* GetSizeArray() = 0;
    // 5-14: display values of the curve, kept for the owner.
    virtual LONG GetStyle5() = 0;
    virtual BOOL SetStyle5(LONG style) = 0;
    virtual LONG GetStyle4() = 0;
    virtual BOOL SetStyle4(LONG style) = 0;
    virtual LONG GetStyle3() = 0;
    virtual BOOL SetStyle3(LONG style) = 0;
    virtual LONG GetStyle2() = 0;
    virtual BOOL SetStyle2(LONG style) = 0;
    virtual LONG GetStyle1() = 0;
    virtual BOOL SetStyle1(LONG style) = 0;
    virtual CString GetLabel() = 0;
    virtual BOOL SetLabel(CString label) = 0;
    // 17-20: the curve's abscissae (ordinates) become a copy of the n values.
    virtual BOOL SetXDataArray(CArray<double, double>& values) = 0;
    virtual BOOL SetXData(double* values, int n) = 0;
    virtual BOOL SetYDataArray(CArray<double, double>& values) = 0;
    virtual BOOL SetYData(double* values, int n) = 0;
    // 21: both the abscissae and the ordinates get n entries.
    virtual void SetPointCount(int n) = 0;
    virtual int GetPointCount() = 0;
    // 23: the owning component, reached by Update; not counted.
    virtual void SetOwner(IUnknown* owner) = 0;

protected:
    ~IComponentGraph() = default;
};

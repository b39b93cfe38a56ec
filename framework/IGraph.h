// The interface through which the graph views read a graph: the curve of the graph's current
// iteration, axis titles and display attributes. Part of the plug-in contract: the slots keep this
// order. AddRef and Release do nothing and return 0: a graph lives as long as its owner keeps it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// {9F2A96A2-2B18-437C-8005-848180630700}
inline constexpr IID IID_IGraph{0x9F2A96A2, 0x2B18, 0x437C, {0x80, 0x05, 0x84, 0x81, 0x80, 0x63, 0x07, 0x00}};

struct IGraph : IUnknown {
    // 3, 4: the lengths of the consecutive pieces a curve is drawn as, and their number.
    virtual LONG* GetSizeArray() = 0;
    virtual int GetSizeArrayCount() = 0;
    // 5, 6: the curve's abscissae and ordinates; read GetPointCount entries of each.
    virtual double* GetXData() = 0;
    virtual double* GetYData() = 0;
    // 7: refreshes the graph's data; TRUE when the refresh succeeded. A disabled graph answers FALSE.
    virtual BOOL Update() = 0;
    virtual void SetEnabled(LONG enabled) = 0;
    virtual LONG IsEnabled() = 0;
    virtual CString GetYAxisTitle() = 0;
    // 11: the number of points that both GetXData and GetYData hold.
    virtual int GetPointCount() = 0;
    virtual void SetYAxisTitle(CString title) = 0;
    virtual CString GetXAxisTitle() = 0;
    virtual void SetXAxisTitle(CString title) = 0;
    // 15-30: display attributes and texts, kept for the owner and the views.
    virtual LONG GetAttribute1() = 0;
    virtual void SetAttribute1(LONG value) = 0;
    virtual LONG GetAttribute2() = 0;
    virtual void SetAttribute2(LONG value) = 0;
    virtual LONG GetAttribute3() = 0;
    virtual void SetAttribute3(LONG value) = 0;
    virtual LONG GetAttribute4() = 0;
    virtual void SetAttribute4(LONG value) = 0;
    virtual CString GetText1() = 0;
    virtual void SetText1(CString text) = 0;
    virtual CString GetText2() = 0;
    virtual void SetText2(CString text) = 0;
    virtual CString GetText3() = 0;
    virtual void SetText3(CString text) = 0;
    virtual CString GetText4() = 0;
    virtual void SetText4(CString text) = 0;

protected:
    ~IGraph() = default;
};

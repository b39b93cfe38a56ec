// A graph that holds a value matrix over an X and a Y axis rather than x/y curves. Outside
// component libraries implement it on their graph objects; the program finds it with
// QueryInterface and shows the matrix in its matrix display.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Unknown.h"

// {6790DDA6-F0E5-4DBE-BE52-A41830BD716F}
inline constexpr IID IID_IMatrixGraph{0x6790DDA6, 0xF0E5, 0x4DBE, {0xBE, 0x52, 0xA4, 0x18, 0x30, 0xBD, 0x71, 0x6F}};

struct IMatrixGraph : IUnknown {
    // 1-4: the library's own; the program does not call them.
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    // 5: the values row by row: GetRowCount rows of GetColumnCount values each; row r, column c is
    // element r * columns + c.
    virtual double* GetMatrix() = 0;
    // 6-8: the labels of the value axis, the X axis (along a row) and the Y axis (down the rows).
    virtual CString GetZLabel() = 0;
    virtual CString GetXLabel() = 0;
    virtual CString GetYLabel() = 0;
    // 9, 10: the number of rows (Y values) and of columns (X values).
    virtual LONG GetRowCount() = 0;
    virtual LONG GetColumnCount() = 0;
    // 11-14: the axis values of the first row and column and the distances between them.
    virtual double GetYStart() = 0;
    virtual double GetXStart() = 0;
    virtual double GetYStep() = 0;
    virtual double GetXStep() = 0;

protected:
    ~IMatrixGraph() = default;
};

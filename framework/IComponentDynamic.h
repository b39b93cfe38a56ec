// How a component builds its own contents: each operation creates or deletes one parameter, port,
// graph or result, numbers it, gives it the component's iteration settings and tells the system
// manager. A component calls it on itself; it has no identifier and QueryInterface never hands it
// out. Part of the plug-in contract: the slots keep this order. Returned pointers carry no reference.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_StringList;
struct IComponentGraph;
struct IParameter;
struct IPort;
struct IResult;

struct IComponentDynamic : IUnknown {
    // 3-7: make a parameter bound to the caller's variable and filed under the category of that
    // name (created when new); null, with nothing made, when the variable pointer is null. The
    // choice parameter keeps its own copy of the list and takes the choices out of the caller's.
    // Parameters, ports, graphs and results alike: a component that already holds one of every
    // number (4095) makes no more and answers null.
    virtual IParameter* AddChoiceParameter(CDS_StringList* choices, CString name, CString category) = 0;
    virtual IParameter* AddStringParameter(CString* value, CString name, CString category) = 0;
    virtual IParameter* AddIntegerParameter(int* value, CString name, CString unit, LONG minimum, LONG maximum,
                                            CString category) = 0;
    virtual IParameter* AddBooleanParameter(BOOL* value, CString name, CString category) = 0;
    virtual IParameter* AddFloatParameter(double* value, CString name, CString unit, double minimum, double maximum,
                                          CString category) = 0;
    // 8, 9: delete a parameter; FALSE when there is none.
    virtual BOOL RemoveParameterByName(CString name) = 0;
    virtual BOOL RemoveParameter(DWORD id) = 0;
    // 10: a port on a side (0 left, 1 top, 2 right, 3 bottom) at a fraction of its length; kind 0
    // input, 1 output, anything else null.
    virtual IPort* AddPort(LONG side, double position, CString name, LONG kind, const GUID* signalType) = 0;
    // 11, 12: disconnect (with any visualizers on its monitor) and delete a port; FALSE when none.
    virtual BOOL RemovePortByName(CString name) = 0;
    virtual BOOL RemovePort(DWORD id) = 0;
    // 13: a graph with its axis titles; null when the title is null.
    virtual IComponentGraph* AddGraph(const char* title, const char* xAxisTitle, const char* yAxisTitle) = 0;
    // 14, 15: delete a graph; FALSE when there is none.
    virtual BOOL RemoveGraphByName(CString name) = 0;
    virtual BOOL RemoveGraph(DWORD id) = 0;
    // 16: a result of that name.
    virtual IResult* AddResult(const char* name) = 0;
    // 17, 18: delete a result; FALSE when there is none.
    virtual BOOL RemoveResultByName(CString name) = 0;
    virtual BOOL RemoveResult(DWORD id) = 0;
    // 19: no use; does nothing.
    virtual void Reserved() = 0;

protected:
    ~IComponentDynamic() = default;
};

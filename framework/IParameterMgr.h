// The parameter list of one owner (a component or a design version), as the owner builds it: each
// add operation creates a parameter of a type, binds it to the owner's variable, names it, gives it
// the manager's iteration count, lists it last and returns its identifier. A manager that already
// holds a parameter of every number (4095) makes none and returns 0. Part of the plug-in contract:
// the slots keep this order. The grids walk the list through IExtObjectMgr.
//
// AddRef and Release do nothing and return 0: the manager is a member of its owner.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_StringList;

// {674A51AC-3160-4D07-B970-47A7B11F7238}
inline constexpr IID IID_IParameterMgr{0x674A51AC, 0x3160, 0x4D07, {0xB9, 0x70, 0x47, 0xA7, 0xB1, 0x1F, 0x72, 0x38}};

struct IParameterMgr : IUnknown {
    // 3: SyncCurrentIteration(store) on every parameter; the layout view stores with TRUE after the
    // properties dialog, so that edited values reach the current iteration of swept parameters.
    virtual void SetAllParameters(BOOL store) = 0;
    // 4: a choice parameter owning a copy of the list (choices, selection, selection pointer). The
    // caller's list loses its choices and keeps its selection pointer, ready for the next choice
    // parameter.
    virtual DWORD AddChoiceParameter(CDS_StringList* list, CString name) = 0;
    // 5-8: parameters of the other types bound to the owner's variable, which must outlive them.
    virtual DWORD AddStringParameter(CString* value, CString name) = 0;
    virtual DWORD AddBooleanParameter(BOOL* value, CString name) = 0;
    virtual DWORD AddIntegerParameter(int* value, CString name, CString unit, int minimum, int maximum) = 0;
    virtual DWORD AddFloatParameter(double* value, CString name, CString unit, double minimum, double maximum) = 0;
    // 9: every parameter back to one iteration and Normal mode.
    virtual void ResetAll() = 0;
    // 10: unlinks and deletes every parameter; the argument is not used.
    virtual void DeleteAll(LONG unused) = 0;
    // 11: TRUE when any parameter is in Script mode.
    virtual BOOL HasScriptParameter() = 0;

protected:
    ~IParameterMgr() = default;
};

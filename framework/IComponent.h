// The interface of a component as the application holds it: its managers, its ports and links, its
// names and file-dialog settings, and the parameter records a user added to it. Part of the plug-in
// contract: the slots keep this order.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

struct IExtObjectMgr;
struct IComponentProperties;
struct IPort;
struct ISignalLibraryMgr;
class PARAMETER;
class CDS_ComponentAuto;

// {5015F7DD-0882-4249-A924-CACCC50FCCDB}
inline constexpr IID IID_IComponent{0x5015F7DD, 0x0882, 0x4249, {0xA9, 0x24, 0xCA, 0xCC, 0xC5, 0x0F, 0xCC, 0xDB}};

struct IComponent : IUnknown {
    // 3: after a calculation, so that the results page shows every result again.
    virtual void UpdateResults() = 0;
    // 4, 5: the component's cost.
    virtual double GetCost() = 0;
    virtual void SetCost(double cost) = 0;
    // 6: called after the current sweep iteration changed; nothing by default.
    virtual void OnIterationChanged() = 0;
    // 7: disconnects every port.
    virtual void ResetPorts() = 0;
    // 8: a derived component makes its parameters here; nothing by default.
    virtual void CreateParameters() = 0;
    // 9-12: the graph, parameter, result and port managers.
    virtual IExtObjectMgr* GetGraphs() = 0;
    virtual IExtObjectMgr* GetParameters() = 0;
    virtual IExtObjectMgr* GetResults() = 0;
    virtual IExtObjectMgr* GetPorts() = 0;
    // 13: no use; answers 0.
    virtual LONG Reserved() = 0;
    // 14: resets every parameter to its default.
    virtual void ResetParameters() = 0;
    // 15: resets the neighbours on connected ports whose reset mode is 2.
    virtual void ResetUpstream() = 0;
    // 16: called by a neighbour's ResetUpstream when this reset mode is 2; answers 0 by default.
    virtual LONG ResetComponent() = 0;
    // 17: the reset mode.
    virtual LONG GetResetMode() = 0;
    // 18: the first port whose rectangle holds the point, or null.
    virtual IPort* GetPortAtPoint(POINT point) = 0;
    // 19: the first port of that number, or null.
    virtual IPort* GetPortByNumber(int number) = 0;
    // 20-22: the names the component's type was registered under, and the reset mode.
    virtual void SetLibraryName(CString name) = 0;
    virtual void SetComponentName(CString name) = 0;
    virtual void SetResetMode(LONG mode) = 0;
    // 23: the first port whose link is hit at the point, or null.
    virtual IPort* HitTestPortLink(POINT point) = 0;
    // 24: the same search as this class's own HitTestPortLink, even where a derived class overrides it.
    virtual IPort* HitTestLink(POINT point) = 0;
    // 25: the component's normalized rectangle with the bounding rectangles of its ports.
    virtual CRect GetBoundingRect() = 0;
    // 26, 27: the names the component's type was registered under.
    virtual CString GetLibraryName() = 0;
    virtual CString GetComponentName() = 0;
    // 28: applies the record to the parameter of the record's name; FALSE when there is none. The
    // message and status pointers are for derived components.
    virtual BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) = 0;
    // 29: the object that scripts see for this component.
    virtual CDS_ComponentAuto* GetDispatch() = 0;
    // 30-33: the file dialog's filter and default extension for the component's settings.
    virtual void SetFileFilter(CString filter) = 0;
    virtual CString GetFileFilter() = 0;
    virtual void SetFileExtension(CString extension) = 0;
    virtual CString GetFileExtension() = 0;
    // 34-37: the label and its flag.
    virtual void SetLabel(CString label) = 0;
    virtual CString GetLabel() = 0;
    virtual void SetLabelFlag(LONG flag) = 0;
    virtual LONG GetLabelFlag() = 0;
    // 38: TRUE while the component has not been calculated.
    virtual BOOL IsNotCalculated() = 0;
    // 39: the catalogue entry of the component's type; not counted.
    virtual IComponentProperties* GetComponentProperties() = 0;
    // 40, 41: the signal library manager handed in by the application, or null; not counted. Links
    // and monitor markers take their pens from it, monitors create their saved copies through it.
    virtual void SetSignalLibraryMgr(ISignalLibraryMgr* manager) = 0;
    virtual ISignalLibraryMgr* GetSignalLibraryMgr() = 0;
    // 42, 43: after the properties dialog was confirmed or cancelled; nothing by default.
    virtual void PropertiesApplied() = 0;
    virtual void PropertiesCancelled() = 0;
    // 44: the bounding rectangles of the ports whose link is selected; sets every link's selection.
    virtual CRect GetLinksRect(BOOL select) = 0;
    // 45: TRUE when a link of one of the ports is selected.
    virtual BOOL HasSelectedLink() = 0;
    // 46: before a run: hands the component's iteration settings to the monitors of its outputs.
    virtual void RefreshLinks() = 0;
    // 47: files the record under the parameter number, replacing one of that key; TRUE.
    virtual BOOL StoreParameterRecord(DWORD key, PARAMETER* record) = 0;
    // 48: removes and frees the record of that key; TRUE whether or not there was one.
    virtual BOOL RemoveParameterRecord(DWORD key) = 0;
    // 49, 50: the number of the n-th (1-based) input, respectively output, port; 0 when none.
    virtual int GetInputPortNumber(int n) = 0;
    virtual int GetOutputPortNumber(int n) = 0;

protected:
    ~IComponent() = default;
};

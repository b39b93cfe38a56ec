// The component as the application holds it: a block on a layout with ports, parameters, results and
// graphs, that a calculation runs. Outside component libraries derive their components from it (they
// override Calculate, IsReady and the hooks they need, and build their contents through
// IComponentDynamic); the application's subsystem derives from it too.
#pragma once

#include "framework/CDS_ComponentAuto.h"
#include "framework/CDS_GraphMgr.h"
#include "framework/CDS_LayoutObject.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/CDS_PortMgr.h"
#include "framework/CDS_ResultMgr.h"
#include "framework/ICIDF.h"
#include "framework/IComponent.h"
#include "framework/IComponentDynamic.h"
#include "framework/PARAMETER.h"
#include "platform/base/CList.h"
#include "platform/base/CMap.h"

#include <atomic>

class CDS_MetaFile;
class CDS_Parameter;
class CDS_Port;

// Calculation states.
inline constexpr LONG CALC_STATE_QUEUED = 0;
inline constexpr LONG CALC_STATE_CALCULATING = 1;
inline constexpr LONG CALC_STATE_IDLE = 2;

// Results of Calculate.
inline constexpr LONG CALC_RESULT_SUCCESS = 0;
inline constexpr LONG CALC_RESULT_ERROR = 1;
inline constexpr LONG CALC_RESULT_MESSAGES = 3;

// A neighbour's ResetUpstream resets a component of this reset mode.
inline constexpr LONG RESET_MODE_UPSTREAM = 2;

inline constexpr const char* COMPONENT_ALL_FILES_FILTER = "All Files (*.*)|*.*||";

namespace vell::detail {

// Slots that two of the component's interfaces share by name and signature but answer differently
// get one override each in these bases, so each interface keeps its own answer.
class ComponentLayoutSide : public CDS_LayoutObject {
public:
    CRect GetBoundingRect() override { return GetLayoutBoundingRect(); }

protected:
    virtual CRect GetLayoutBoundingRect() = 0;
};

struct ComponentSide : IComponent {
    LONG Reserved() override { return 0; }
    CRect GetBoundingRect() override { return GetComponentBoundingRect(); }

protected:
    ~ComponentSide() = default;
    virtual CRect GetComponentBoundingRect() = 0;
};

struct CalculationSide : ICIDF {
    LONG Reserved() override { return 1; }

protected:
    ~CalculationSide() = default;
};

struct DynamicSide : IComponentDynamic {
    void Reserved() override {}

protected:
    ~DynamicSide() = default;
};

} // namespace vell::detail

class CDS_Component : public vell::detail::ComponentLayoutSide,
                      public vell::detail::ComponentSide,
                      public vell::detail::CalculationSide,
                      public vell::detail::DynamicSide {
    DECLARE_DYNAMIC(CDS_Component)

public:
    CDS_Component();
    ~CDS_Component() override;
    CDS_Component(const CDS_Component&) = delete;
    CDS_Component& operator=(const CDS_Component&) = delete;

    // A copy for the subsystem's copy: layout data, type entry and names, ports, the parameters
    // that have saved records (made anew and bound to copies of the records), parameters, results,
    // picture and the settings. Graphs, messages, error text, state, notify window and reset mode
    // stay this component's own.
    virtual CDS_Component& CopyFrom(CDS_Component& other);

    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // Hooks without a use; nothing calls them.
    virtual void ReservedHookA() {}
    virtual void ReservedHookB() {}
    // Makes a port as AddPort does but tells no one; answers its identifier, 0 when none was made.
    virtual DWORD AddPortOfKind(LONG side, double position, CString name, BOOL input, GUID signalType);

    // The catalogue entry of the component's type; not owned.
    void SetPropertiesPtr(IComponentProperties* properties) { m_pProperties = properties; }
    // The picture drawn instead of the type's icon; not owned.
    void SetPicture(CDS_MetaFile* picture) { m_pPicture = picture; }
    CDS_MetaFile* GetPicture() const { return m_pPicture; }
    // Files the parameter under the category of that name; null when the manager keeps no categories
    // (the parameter is then deleted).
    IParameter* AddParameterToCategory(CDS_Parameter* parameter, CString category);
    // The saved records, for whoever reads them; the component owns them.
    int GetParameterRecordCount() const { return static_cast<int>(m_ParameterRecords.GetCount()); }
    PARAMETER* FindParameterRecord(DWORD key) const;
    // Whether the user added the parameter to this component: it is one of the component's and the
    // component keeps a record under its number (the add-parameter dialog leaves one, the project
    // file keeps it). Parameters the component defines itself have none.
    BOOL IsUserDefinedParameter(IParameter* parameter);
    const CString& GetErrorText() const { return m_strError; }
    // The signals the component created in this iteration, released by ReleaseSignals.
    void KeepSignal(IUnknown* signal) { m_Signals.AddTail(signal); }

    // IUnknown, shared by every interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return CExtObject::AddRef(); }
    ULONG Release() override { return CExtObject::Release(); }

    // IExtObject
    void SetSystemManager(ISystemManager* systemManager) override;
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    BOOL IsNumberUsed(int n) override;
    void SetParentID(DWORD id) override;
    void SetNumber(int number) override;
    void OnMessage(CExtMessage& message) override;
    CString GetVersion() override;


    // IComponent
    void UpdateResults() override;
    double GetCost() override { return m_dCost; }
    void SetCost(double cost) override { m_dCost = cost; }
    void OnIterationChanged() override {}
    void ResetPorts() override;
    void CreateParameters() override {}
    IExtObjectMgr* GetGraphs() override;
    IExtObjectMgr* GetParameters() override;
    IExtObjectMgr* GetResults() override;
    IExtObjectMgr* GetPorts() override;
    void ResetParameters() override;
    void ResetUpstream() override;
    LONG ResetComponent() override { return 0; }
    LONG GetResetMode() override { return m_nResetMode; }
    IPort* GetPortAtPoint(POINT point) override;
    IPort* GetPortByNumber(int number) override;
    void SetLibraryName(CString name) override { m_strLibraryName = name; }
    void SetComponentName(CString name) override { m_strComponentName = name; }
    void SetResetMode(LONG mode) override { m_nResetMode = mode; }
    IPort* HitTestPortLink(POINT point) override;
    IPort* HitTestLink(POINT point) override;
    CString GetLibraryName() override { return m_strLibraryName; }
    CString GetComponentName() override { return m_strComponentName; }
    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override;
    CDS_ComponentAuto* GetDispatch() override { return &m_Automation; }
    void SetFileFilter(CString filter) override { m_strFileFilter = filter; }
    CString GetFileFilter() override { return m_strFileFilter; }
    void SetFileExtension(CString extension) override { m_strFileExtension = extension; }
    CString GetFileExtension() override { return m_strFileExtension; }
    void SetLabel(CString label) override { m_strLabel = label; }
    CString GetLabel() override { return m_strLabel; }
    void SetLabelFlag(LONG flag) override { m_nLabelFlag = flag; }
    LONG GetLabelFlag() override { return m_nLabelFlag; }
    BOOL IsNotCalculated() override { return m_nCalculated == 0; }
    IComponentProperties* GetComponentProperties() override { return m_pProperties; }
    void SetSignalLibraryMgr(ISignalLibraryMgr* manager) override { m_pSignalLibraryMgr = manager; }
    ISignalLibraryMgr* GetSignalLibraryMgr() override { return m_pSignalLibraryMgr; }
    void PropertiesApplied() override {}
    void PropertiesCancelled() override {}
    CRect GetLinksRect(BOOL select) override;
    BOOL HasSelectedLink() override;
    void RefreshLinks() override;
    BOOL StoreParameterRecord(DWORD key, PARAMETER* record) override;
    BOOL RemoveParameterRecord(DWORD key) override;
    int GetInputPortNumber(int n) override;
    int GetOutputPortNumber(int n) override;

    // ICIDF
    void ReleaseSignals() override;
    LONG EndIterationA() override { return 0; }
    LONG EndIterationB() override { return 0; }
    LONG ResetCalculation() override;
    LONG EndIterationC() override { return 0; }
    LONG Calculate() override { return CALC_RESULT_ERROR; }
    BOOL IsReady() override { return FALSE; }
    BOOL BeginRun() override { return TRUE; }
    BOOL EndRun() override { return FALSE; }
    CStringArray* GetMessages() override { return &m_Messages; }
    LONG SetError(CString text) override;
    CString GetStatusText(LONG result) override;
    LONG GetState() override { return m_nState.load(); }
    void SetState(LONG state) override { m_nState.store(state); }
    void SetCalcFlag(LONG flag) override { m_nCalcFlag = flag; }
    LONG GetCalcFlag() override { return m_nCalcFlag; }
    void SetNotifyWindow(HWND window) override { m_hNotifyWindow = window; }
    void SetThreadID(DWORD thread) override { m_dwThread = thread; }

    // IComponentDynamic
    IParameter* AddChoiceParameter(CDS_StringList* choices, CString name, CString category) override;
    IParameter* AddStringParameter(CString* value, CString name, CString category) override;
    IParameter* AddIntegerParameter(int* value, CString name, CString unit, LONG minimum, LONG maximum,
                                    CString category) override;
    IParameter* AddBooleanParameter(BOOL* value, CString name, CString category) override;
    IParameter* AddFloatParameter(double* value, CString name, CString unit, double minimum, double maximum,
                                  CString category) override;
    BOOL RemoveParameterByName(CString name) override;
    BOOL RemoveParameter(DWORD id) override;
    IPort* AddPort(LONG side, double position, CString name, LONG kind, const GUID* signalType) override;
    BOOL RemovePortByName(CString name) override;
    BOOL RemovePort(DWORD id) override;
    IComponentGraph* AddGraph(const char* title, const char* xAxisTitle, const char* yAxisTitle) override;
    BOOL RemoveGraphByName(CString name) override;
    BOOL RemoveGraph(DWORD id) override;
    IResult* AddResult(const char* name) override;
    BOOL RemoveResultByName(CString name) override;
    BOOL RemoveResult(DWORD id) override;

    // ILayoutObject: the ports, the type's icon (mirrored when flipped) or the picture, and the
    // label block with the name and the parameters marked for display.
    void Draw(CDC* dc) override;
    // Everything Draw paints, in layout units: the rectangle, the ports with their links, the label
    // line and the lines of the displayed parameters. A window repaints this area, before and after
    // a change, to show the component anew without repainting the rest of the layout.
    CRect GetDrawnRect();
    // Where the last Draw that reached the component painted it; empty before any.
    CRect GetLastDrawnRect() const { return m_rcLastDrawn; }

protected:
    CRect GetLayoutBoundingRect() override;
    CRect GetComponentBoundingRect() override;

    // The n-th (1-based) port that answers the interface; null when none.
    IPort* FindNthPort(int n, REFIID riid);
    // Gives a new port its side, position, name and signal type and lists it under the next free
    // number, which is answered; a port the full list has no number for is deleted, and 0 answered.
    DWORD ListNewPort(CDS_Port* port, LONG side, double position, const CString& name, GUID signalType);
    // Binds the parameter to the value field of its record by the parameter's type.
    static void BindToRecord(IParameter* parameter, PARAMETER& record);
    void DeleteParameterRecords();
    // The fields a component's record and a subsystem's record start with: version, library name,
    // rectangle, component name, file filter and extension, label and calculation flags, cost.
    void StoreRecordHead(CArchive& ar);
    void LoadRecordHead(CArchive& ar);
    // The saved parameter records: their count, then each key and record. Reading takes `count`
    // records after the count the caller read and checked.
    void StoreParameterRecords(CArchive& ar);
    void ReadParameterRecords(CArchive& ar, LONG count);
    // Binds each loaded parameter to the saved record of its number, where there is one.
    void BindLoadedParameters();
    void DisconnectForRemoval(IPort* port);
    // What GetDrawnRect covers besides the parameter lines: the rectangle with the ports and their
    // links, and apart, the label line the parameter lines follow.
    CRect GetDrawnBody(CRect& label);
    static CRect WithParameterLines(const CRect& body, const CRect& label, LONG lineCount);
    LONG CountDisplayedParameters();

    DWORD m_dwThread = 0;
    HWND m_hNotifyWindow = nullptr;
    // Written by the scheduler's control thread and by the worker that holds the component.
    std::atomic<LONG> m_nState{CALC_STATE_IDLE};
    static_assert(std::atomic<LONG>::is_always_lock_free);
    LONG m_nResetMode = 0;
    CString m_strComponentName;
    CStringArray m_Messages;
    CDS_GraphMgr m_GraphMgr;
    CDS_ParameterMgr m_ParameterMgr;
    CDS_ResultMgr m_ResultMgr;
    CDS_PortMgr m_PortMgr;
    CString m_strError;
    CList<IUnknown*, IUnknown*> m_Signals;
    CDS_MetaFile* m_pPicture = nullptr;
    CDS_ComponentAuto m_Automation;
    CString m_strFileFilter;
    CString m_strFileExtension;
    CString m_strLabel;
    LONG m_nLabelFlag = 0;
    LONG m_nCalculated = 0;
    LONG m_nCalcFlag = 1;
    double m_dCost = 0.0;
    ISignalLibraryMgr* m_pSignalLibraryMgr = nullptr;
    IComponentProperties* m_pProperties = nullptr;
    // Owned: the records of parameters a user added, keyed by parameter number.
    CMap<DWORD, DWORD, PARAMETER*, PARAMETER*> m_ParameterRecords{10};

private:
    CRect m_rcLastDrawn;
};

namespace vell {

// CDS_Component::IsUserDefinedParameter for a component known by its interface; FALSE for an owner
// that is no CDS_Component, which keeps no records.
BOOL IsUserDefinedParameter(IComponent* owner, IParameter* parameter);

} // namespace vell

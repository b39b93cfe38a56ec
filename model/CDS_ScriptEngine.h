// Evaluates the expressions of a sheet's parameters in script mode. Each expression may use the
// values of the design version's global parameters (and, inside a subsystem, of the subsystem's
// parameters) by name; the value it gives becomes the parameter's value. Every layout owns one
// engine. Runs on the user-interface thread while no component calculates.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CDS_Layout;
class IModelSystemManager;
class IScriptFrame;
struct IExtObjectMgr;

class CDS_ScriptEngine : public CObject {
public:
    explicit CDS_ScriptEngine(CDS_Layout* layout = nullptr);
    ~CDS_ScriptEngine() override;
    CDS_ScriptEngine(const CDS_ScriptEngine&) = delete;
    CDS_ScriptEngine& operator=(const CDS_ScriptEngine&) = delete;

    void SetLayout(CDS_Layout* layout) { m_pLayout = layout; }
    // The main frame scripts run for; nothing is evaluated without one.
    void SetFrameWnd(IScriptFrame* frame) { m_pFrameWnd = frame; }
    IScriptFrame* GetFrameWnd() const { return m_pFrameWnd; }

    void AddScriptParameterId(DWORD id);
    // The parameters offered to the scripts by name; the design version's parameter dialogs add
    // and remove global parameters here.
    void AddNamedItemId(DWORD id);
    void RemoveNamedItemId(DWORD id);

    // Lists every parameter in script mode of the components of the owning layout (not of the
    // components inside its subsystems, which their own engines list).
    void CollectScriptParameters();
    // Drops listed script parameters that are gone or no longer in script mode; then, with a main
    // frame, evaluates the rest in list order and empties both lists.
    void Run();
    // The expression with every reference to a parameter the scripts may use (the design version's
    // parameters and, on a subsystem's inner sheet, the subsystem's own, which shadow global ones of
    // the same name) replaced by a call of its named item. Whole names only, longest first.
    CString ExpandReferences(const CString& text);

    const CList<DWORD, DWORD>& GetNamedItemIds() const { return m_NamedItems; }
    const CList<DWORD, DWORD>& GetScriptParameterIds() const { return m_ScriptParameters; }

private:
    // The system manager of the project the owning layout belongs to, which is not the active
    // project's while another project's window is active during a calculation.
    IModelSystemManager* ProjectSystemManager();
    // The parameter manager of the owning layout's design version, or null.
    IExtObjectMgr* GlobalParameters();
    // The parameters of the subsystem whose inner sheet owns the engine, or null.
    IExtObjectMgr* SubsystemParameters();
    void CollectNamedItems();
    void PruneScriptParameters();
    void Evaluate();

    CList<DWORD, DWORD> m_NamedItems;
    CList<DWORD, DWORD> m_ScriptParameters;
    IScriptFrame* m_pFrameWnd = nullptr;
    CDS_Layout* m_pLayout = nullptr;
};

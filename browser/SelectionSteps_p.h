// The steps with which the Layout and Parameters pages carry the tree's selection over to the layout
// view and the current design version. Every step asks the shell for the active project window and
// layout view again; none is kept.
#pragma once

#include "browser/BrowserShell.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/ObjectID.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"

namespace vell::browser {

// The update action "activated or selected", and the targets "every part of the user interface but
// the project browser".
constexpr LONG kActivated = 4;
constexpr LONG kAllButBrowser = 0x8002;

inline IComponent* ComponentOf(IUnknown* object)
{
    return QueryBorrowed<IComponent>(object, IID_IComponent);
}

inline ISubsystem* SubsystemOf(IUnknown* object)
{
    return QueryBorrowed<ISubsystem>(object, IID_ISubsystem);
}

// The identifier of the component that owns a result or graph; 0 for a design version's own.
inline DWORD OwnerComponentID(DWORD id)
{
    if ((id & OBJECT_ID_COMPONENT_MASK) == 0)
        return 0;
    g_dwObjectID = id;
    SetObjectIDKind(OBJECT_KIND_COMPONENT);
    return g_dwObjectID;
}

class SelectionSteps {
public:
    // What follows a repaint of the selection's area: the layout view's own update, or only its
    // overview window's.
    enum class Refresh { LayoutView, Overview };

    SelectionSteps(CDS_SystemManager& systemManager, Refresh refresh)
        : systemManager(systemManager), shell(GetBrowserShell()), m_refresh(refresh)
    {
    }

    DWORD CurrentID() { return systemManager.GetCurrentDesignVersionID(); }
    bool SameDesignVersion(DWORD id)
    {
        return (id & OBJECT_ID_DESIGN_VERSION_MASK) == (CurrentID() & OBJECT_ID_DESIGN_VERSION_MASK);
    }
    void ShowMainLayout() { shell.ShowMainLayout(); }
    // The layout page that shows the object: its subsystem's, else the main layout.
    void ShowSheetOf(DWORD id)
    {
        if (ISubsystem* holder = systemManager.GetSubsystemFromID(id))
            shell.OpenSubsystemLayout(holder);
        else
            shell.ShowMainLayout();
    }
    void Clear()
    {
        if (shell.HasLayoutView())
            shell.ClearSelection();
    }
    void Add(IExtObject* object)
    {
        if (object != nullptr && shell.HasLayoutView())
            shell.AddToSelection(object);
    }
    CRect SelectionRect() { return shell.HasLayoutView() ? shell.GetSelectionRect() : CRect(); }
    // Repaints the union of the selection's rectangle before a change and now, with a margin.
    void Repaint(const CRect& before)
    {
        if (!shell.HasLayoutView())
            return;
        constexpr int kMargin = 20;
        CRect area;
        area.UnionRect(before, shell.GetSelectionRect());
        area.InflateRect(kMargin, kMargin);
        shell.InvalidateLogicalRect(area);
        if (m_refresh == Refresh::LayoutView)
            shell.UpdateLayoutView();
        else
            shell.UpdateOverview();
    }
    // The selection's area repainted after it came to hold the object alone (nothing, when null).
    void SelectAlone(IExtObject* object)
    {
        const CRect before = SelectionRect();
        Clear();
        Add(object);
        Repaint(before);
    }
    // Tells the targets that the component is the one selected.
    void Select(DWORD componentId, LONG targets) { systemManager.UpdateComponent(componentId, kActivated, targets); }
    // Makes the design version of the identifier current.
    void ActivateOf(DWORD id)
    {
        if (CDS_DesignVersion* designVersion = systemManager.GetDesignVersionFromID(id))
            systemManager.ActivateDesignVersionPtr(designVersion);
    }
    void Views() { shell.UpdateAllViews(); }
    // The root alone: the main layout with nothing selected.
    void ShowRoot()
    {
        ShowMainLayout();
        Clear();
        Views();
    }
    // Makes a design version other than the current one current, with an empty layout selection,
    // and announces it to the targets.
    void SwitchTo(DWORD designVersionId, LONG targets)
    {
        Clear();
        systemManager.ActivateDesignVersion(designVersionId);
        systemManager.UpdateDesignVersion(designVersionId, kActivated, targets);
        Views();
    }
    // One design version item alone: on its main layout, either made current or, when it is, with
    // the layout selection emptied.
    void ShowDesignVersion(DWORD designVersionId, LONG targets)
    {
        ShowMainLayout();
        if (designVersionId == CurrentID()) {
            const CRect before = SelectionRect();
            Clear();
            Repaint(before);
        } else {
            SwitchTo(designVersionId, targets);
        }
    }
    // Tells every part but the browser which design version is current.
    void Announce() { systemManager.UpdateDesignVersion(CurrentID(), kActivated, kAllButBrowser); }
    // The subsystem whose sheet the current design version shows, null on the main sheet.
    ISubsystem* EnteredSubsystem()
    {
        CDS_DesignVersion* current = systemManager.GetCurrentDesignVersion();
        CDS_Layout* sheet = current != nullptr ? current->GetActiveSheet() : nullptr;
        CDS_Subsystem* owner = sheet != nullptr ? sheet->GetOwnerSubsystem() : nullptr;
        return owner != nullptr ? SubsystemOf(static_cast<IExtObject*>(owner)) : nullptr;
    }

    CDS_SystemManager& systemManager;
    IBrowserShell& shell;

private:
    Refresh m_refresh;
};

} // namespace vell::browser

/*
 * Shows the design versions with their components, subsystems and each component's parameters,
 * each parameter as one line of name, value and unit. The base page's RefillDesignVersionTrees and
 * InsertSubsystemTree build the tree, while this page supplies each component's parameters through
 * HasOwnedItems and InsertOwnedItems. SyncSingle and SyncMultiple turn the tree's selection into a
 * sequence of Steps on the system manager: making the object's design version current when it is
 * not, showing its sheet, selecting in the layout and sending activation notices. In SyncSingle a
 * parameter selects its owning component in the layout.
 */
#include "browser/CUI_ParametersPrPage.h"

#include "browser/BrowserShell.h"
#include "browser/SelectionSteps_p.h"
#include "model/AppServices.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Document.h"

namespace {

using vell::browser::ComponentOf;
using vell::browser::kActivated;
using vell::browser::kAllButBrowser;
using vell::browser::SubsystemOf;

// The part of bit 0x1 alone.
constexpr LONG kComponentTarget = 1;

// IsShownKind and SyncMultiple accept only these three kinds, and both pass over an item of any
// other kind.
bool IsListedKind(int kind)
{
    return kind == OBJECT_KIND_DESIGN_VERSION || kind == OBJECT_KIND_COMPONENT || kind == OBJECT_KIND_PARAMETER;
}

// The page's steps besides the shared ones: the activation notices of design versions, components
// and parameters.
struct Steps : vell::browser::SelectionSteps {
    explicit Steps(CDS_SystemManager& systemManager) : SelectionSteps(systemManager, Refresh::Overview) {}

    void DV(DWORD id, LONG targets) { systemManager.UpdateDesignVersion(id, kActivated, targets); }
    void C(DWORD id, LONG targets) { systemManager.UpdateComponent(id, kActivated, targets); }
    void P(DWORD id, LONG targets) { systemManager.UpdateParameter(id, kActivated, targets); }
};

} // namespace

BEGIN_MESSAGE_MAP(CUI_ParametersPrPage, CUI_TreePrPage)
END_MESSAGE_MAP()

CUI_ParametersPrPage::CUI_ParametersPrPage()
{
    SetClickSync(ClickSync::Selection);
}

CUI_ParametersPrPage::~CUI_ParametersPrPage() = default;

// ---- Building the tree --------------------------------------------------------------------------

CString CUI_ParametersPrPage::GetParameterText(IExtObject* object)
{
    auto* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
    if (parameter == nullptr)
        return CString();
    CString text;
    // For example, a parameter named Gain whose value text at the current iteration is 3 and whose
    // unit is dB reads "Gain = 3 dB".
    text.Format("%s = %s %s", static_cast<LPCTSTR>(object->GetName()),
                static_cast<LPCTSTR>(parameter->GetValueText(object->GetCurrentIteration())),
                static_cast<LPCTSTR>(parameter->GetUnit()));
    return text;
}

int CUI_ParametersPrPage::ParameterIcon(IExtObject* object) const
{
    auto* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
    // Only a swept parameter stands out; optimised and scripted ones show as plain parameters.
    const bool swept = parameter != nullptr && parameter->GetMode() == PARAMETER_MODE_SWEEP;
    return GetIconSlot(swept ? SlotSweptParameter : SlotParameter);
}

void CUI_ParametersPrPage::InsertParameters(IExtObject* object, HTREEITEM parent, bool callbackChildren)
{
    // An object that is no component, or whose component has no parameter list, gets no children.
    // The parameters keep the list's order.
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* parameters = component != nullptr ? component->GetParameters() : nullptr;
    if (parameters == nullptr)
        return;
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
        IExtObject* parameter = parameters->GetNext(position);
        InsertObjectItem(GetParameterText(parameter), ParameterIcon(parameter), parameter->GetID(), parent,
                         callbackChildren);
    }
}

bool CUI_ParametersPrPage::HasOwnedItems(IExtObject* object)
{
    IComponent* component = ComponentOf(object);
    IExtObjectMgr* parameters = component != nullptr ? component->GetParameters() : nullptr;
    // A component with an empty parameter list counts as owning nothing, the same as one with no
    // list.
    return parameters != nullptr && parameters->GetHeadPosition() != nullptr;
}

void CUI_ParametersPrPage::InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callbackChildren)
{
    InsertParameters(object, parent, callbackChildren);
}

BOOL CUI_ParametersPrPage::InsertSubsystem(IUnknown* object, HTREEITEM parent)
{
    return InsertSubsystemTree(object, parent);
}

void CUI_ParametersPrPage::Refill(CDocument* pDoc)
{
    RefillDesignVersionTrees(pDoc, " Parameter list");
}

// ---- Finding and selecting ----------------------------------------------------------------------

HTREEITEM CUI_ParametersPrPage::FindItem(DWORD id, CDS_SystemManager* systemManager) const
{
    switch (GetObjectKind(id)) {
    case OBJECT_KIND_DESIGN_VERSION:
        return FindDesignVersionItem(id);
    case OBJECT_KIND_COMPONENT:
        return FindComponentItem(id);
    // A parameter is found under its owning component's item, and GetComponentFromID resolves that
    // owner from the parameter's ID. With no system manager or no owner the result is null.
    case OBJECT_KIND_PARAMETER: {
        systemManager = NoticeProject(systemManager);
        IExtObject* owner = systemManager != nullptr ? systemManager->GetComponentFromID(id) : nullptr;
        return owner != nullptr ? FindChildItem(FindComponentItem(owner->GetID()), id) : nullptr;
    }
    default:
        return nullptr;
    }
}

HTREEITEM CUI_ParametersPrPage::FindItem(DWORD id) const
{
    // This passes no system manager and leaves the choice of project to NoticeProject.
    return FindItem(id, nullptr);
}

bool CUI_ParametersPrPage::IsShownKind(int kind) const
{
    return IsListedKind(kind);
}

void CUI_ParametersPrPage::SelectObject(DWORD id)
{
    SelectShownItem(id);
}

// ---- Mouse --------------------------------------------------------------------------------------

void CUI_ParametersPrPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The layout comes forward before the base page handles the press.
    BringLayoutForward();
    CUI_TreePrPage::OnLButtonDown(nFlags, point);
}

// ---- Selection synchronisation ------------------------------------------------------------------

void CUI_ParametersPrPage::SyncSingle(CDS_SystemManager& systemManager, HTREEITEM, DWORD id, int kind)
{
    Steps step(systemManager);
    switch (kind) {
    case OBJECT_KIND_NONE:
        step.ShowMainLayout();
        step.Clear();
        step.Views();
        break;
    case OBJECT_KIND_DESIGN_VERSION:
        step.ShowMainLayout();
        // Selecting the current design version keeps it current and only clears the layout
        // selection. It then repaints the area the old selection covered, which is measured before
        // Clear.
        if (id == step.CurrentID()) {
            const CRect before = step.SelectionRect();
            step.Clear();
            step.Repaint(before);
        } else {
            step.Clear();
            systemManager.ActivateDesignVersion(id);
            step.DV(id, kAllButBrowser);
            step.Views();
        }
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        // Within the current design version the component is shown on its sheet and becomes the
        // layout's only selection. Otherwise its design version is activated first, then the full
        // notices and a views update follow, ending with the design version's own notice.
        if (step.SameDesignVersion(id)) {
            step.ShowSheetOf(id);
            step.SelectAlone(object);
            step.C(id, kComponentTarget);
        } else {
            step.ActivateOf(id);
            step.ShowSheetOf(id);
            step.Clear();
            step.Add(object);
            step.C(id, kActivated);
            step.Views();
            step.C(id, kComponentTarget);
            step.DV(step.CurrentID(), kAllButBrowser);
        }
        break;
    }
    case OBJECT_KIND_PARAMETER: {
        // A parameter has no place in the layout, so its owning component is shown and selected
        // instead. When no owner is found the method returns without recording the kind.
        IExtObject* owner = systemManager.GetComponentFromID(id);
        if (owner == nullptr)
            return;
        const DWORD ownerId = owner->GetID();
        if (step.SameDesignVersion(id)) {
            step.ShowSheetOf(ownerId);
            step.SelectAlone(owner);
            step.C(ownerId, kComponentTarget);
        } else {
            step.ShowSheetOf(ownerId);
            step.Clear();
            step.Add(owner);
            step.ActivateOf(id);
            step.P(id, kActivated);
            step.Views();
            step.C(ownerId, kComponentTarget);
            step.DV(step.CurrentID(), kAllButBrowser);
        }
        break;
    }
    default:
        // A kind outside the switch leaves the recorded kind unchanged.
        return;
    }
    SetCurrentKind(kind);
}

void CUI_ParametersPrPage::SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM focused, DWORD id, int kind)
{
    Steps step(systemManager);
    // With no object kind the layout is cleared, the tree keeps only the focused item and the
    // recorded kind resets to 0.
    if (kind == OBJECT_KIND_NONE) {
        step.ShowMainLayout();
        step.Clear();
        SelectOnly(focused);
        step.Views();
        SetCurrentKind(0);
        return;
    }
    if (!IsListedKind(kind))
        return;
    // When the kind differs from the one last recorded, the tree's selection is reduced to the
    // focused item, so the multiple selection starts anew with this kind. The object's design
    // version is made current first when needed.
    if (kind != GetCurrentKind()) {
        SelectOnly(focused);
        if (!step.SameDesignVersion(id)) {
            // The ID is masked to its design-version bits before activation, because the focused
            // object may be a component or a parameter.
            systemManager.ActivateDesignVersion(id & OBJECT_ID_DESIGN_VERSION_MASK);
            step.DV(step.CurrentID(), kAllButBrowser);
        }
        if (kind == OBJECT_KIND_COMPONENT) {
            step.ShowSheetOf(id);
            step.Clear();
            step.C(id, kComponentTarget);
            step.Add(systemManager.GetObjectFromID(id));
            SelectOnly(focused);
        } else if (kind == OBJECT_KIND_DESIGN_VERSION) {
            step.ShowMainLayout();
            step.Clear();
            SelectOnly(focused);
        }
        step.Views();
        SetCurrentKind(kind);
        return;
    }
    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        if (id != step.CurrentID()) {
            step.Clear();
            systemManager.ActivateDesignVersion(id);
            step.DV(id, kAllButBrowser);
            step.Views();
        }
        SelectOnly(focused);
        break;
    case OBJECT_KIND_COMPONENT: {
        IExtObject* object = systemManager.GetObjectFromID(id);
        if (!step.SameDesignVersion(id)) {
            step.ActivateOf(id);
            step.ShowSheetOf(id);
            step.Clear();
            step.Add(object);
            step.C(id, kActivated);
            step.Views();
            step.C(id, kComponentTarget);
            step.DV(step.CurrentID(), kAllButBrowser);
            SelectOnly(focused);
            break;
        }
        // A component in the current design version is handed to SyncComponentOnSheet.
        SyncComponentOnSheet(step, focused, id, true);
        break;
    }
    case OBJECT_KIND_PARAMETER:
        // A further parameter within the current design version leaves the tree's multiple
        // selection as it is. The layout goes back to the main sheet with nothing selected.
        if (step.SameDesignVersion(id)) {
            step.ShowMainLayout();
            step.Clear();
            step.P(id, kActivated);
            step.Views();
        } else {
            step.ShowMainLayout();
            step.ActivateOf(id);
            step.Clear();
            step.ShowMainLayout();
            step.P(id, kActivated);
            step.DV(step.CurrentID(), kAllButBrowser);
            SelectOnly(focused);
            step.Views();
        }
        break;
    default:
        return;
    }
    SetCurrentKind(kind);
}

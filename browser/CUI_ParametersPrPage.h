// The Parameters page: every design version, under it its components and subsystems at any depth,
// under each its parameters as "name = value unit". The browser bar keeps one hidden and empty;
// dialogs embed one as a parameter picker (Refill with a null document, SelectObject with the
// parameter to preselect, then the data word of the selected item). A click carries the selection
// over to the layout view and the current design version.
#pragma once

#include "browser/CUI_TreePrPage.h"

class CDS_Layout;
class CDS_SystemManager;

class CUI_ParametersPrPage : public CUI_TreePrPage {
public:
    CUI_ParametersPrPage();
    ~CUI_ParametersPrPage() override;

    void Refill(CDocument* pDoc) override;
    void SelectObject(DWORD id) override;

    // The item of a design version, component, subsystem or parameter; null for anything else.
    HTREEITEM FindItem(DWORD id, CDS_SystemManager* systemManager) const;
    HTREEITEM FindItem(DWORD id) const override;
    // A subsystem item with its own parameters and, below them, the objects of its own inner
    // layout; FALSE when the object is no subsystem.
    BOOL InsertSubsystem(IUnknown* object, HTREEITEM parent);
    // "name = value unit", the value of the parameter's current iteration (empty in mode Script);
    // empty for an object that is no parameter.
    static CString GetParameterText(IExtObject* parameter);

    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // A component's parameters are its owned items.
    bool HasOwnedItems(IExtObject* object) override;
    void InsertOwnedItems(IExtObject* object, HTREEITEM parent, bool callbackChildren) override;
    void InsertParameters(IExtObject* object, HTREEITEM parent, bool callbackChildren);
    bool IsShownKind(int kind) const override;
    int ParameterIcon(IExtObject* parameter) const;
    void SyncSingle(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;
    void SyncMultiple(CDS_SystemManager& systemManager, HTREEITEM item, DWORD id, int kind) override;
};

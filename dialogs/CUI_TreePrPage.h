// Trees of the open project to pick a parameter or a result from: under each design version its
// components, under each component its parameters or its results. Every item's data word is the
// identifier of the object it shows (design version, component, parameter or result).
//
// These are small pages of the dialogs' own until the project browser's pages exist; the browser's
// Parameters and Results pages take their place under the same calls.
#pragma once

#include "platform/qt/TreeCtrl.h"

class CDocument;
class ISystemManagerDocument;
struct IComponent;
struct IExtObjectMgr;

class CUI_TreePrPage : public CTreeCtrl {
public:
    // The tree styles a page shows with when a dialog embeds it as a picker.
    static constexpr DWORD kPickerStyle =
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;

    // Writes the identifier into the object identifier cell and answers its kind.
    static int GetObjectKind(DWORD id);

    // Empties the tree and fills it from the document (null: the active project's); an empty tree
    // when there is no project.
    virtual void Refill(CDocument* pDoc);
    // Selects the item that carries the identifier; nothing when none does.
    virtual void SelectObject(DWORD id);

protected:
    // What the page lists under a component.
    virtual IExtObjectMgr* ListedObjects(IComponent& component) = 0;

private:
    static ISystemManagerDocument* ProjectOf(CDocument* pDoc);
    HTREEITEM InsertObject(const CString& text, DWORD id, HTREEITEM parent);
    HTREEITEM FindItem(HTREEITEM first, DWORD id) const;
};

class CUI_ParametersPrPage : public CUI_TreePrPage {
protected:
    IExtObjectMgr* ListedObjects(IComponent& component) override;
};

class CUI_ResultsPrPage : public CUI_TreePrPage {
protected:
    IExtObjectMgr* ListedObjects(IComponent& component) override;
};

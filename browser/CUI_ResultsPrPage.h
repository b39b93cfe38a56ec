// The result picker that dialogs embed: under each design version its components that have results,
// under each its results; every item's data word is the identifier of its object. The browser bar's
// Results tab does not show it yet: the tab holds an empty base page until the result views come.
#pragma once

#include "browser/CUI_TreePrPage.h"

class CUI_ResultsPrPage : public CUI_TreePrPage {
public:
    void Refill(CDocument* pDoc) override;
    void SelectObject(DWORD id) override;

private:
    HTREEITEM FindItemBelow(HTREEITEM first, DWORD id) const;
};

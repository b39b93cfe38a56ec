// The category list of a container: CExtCategory children numbered in the index field. An owning
// container: it deletes its categories with itself. It has no category list of its own.
#pragma once

#include "framework/CExtObjectMgr.h"

class CExtCategoryMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CExtCategoryMgr)

public:
    CExtCategoryMgr() : CExtObjectMgr(Ownership::Owns) {}

    // Appends a new category of that name and numbers it; returns its number, 0 when the list is
    // full (the category is then not added). It neither looks for a category of that name nor sets
    // a category code.
    int AddCategory(CString name);
    // The code of the category of that exact name, creating the category when there is none: a new
    // category's code is the number of categories counting it. 0 when the list is full.
    LONG GetCategoryCode(CString name);

    // Blank categories, each put first.
    void CreateChildren(int n) override;

    // Categories are not grouped themselves: enabling does nothing.
    void EnableCategories(BOOL enable) override;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;
};

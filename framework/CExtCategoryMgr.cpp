/*
 * Keeps a container's categories, numbered 1 to 4095, and turns names into category codes,
 * creating a category the first time a name is asked for.
 */
#include "framework/CExtCategoryMgr.h"

#include "framework/CExtCategory.h"
#include "framework/ObjectID.h"

IMPLEMENT_DYNAMIC(CExtCategoryMgr, CExtObjectMgr)

namespace {

constexpr int kMaxCategoryNumber = 4095;

} // namespace

int CExtCategoryMgr::AddCategory(CString name)
{
    auto* category = new CExtCategory;
    category->SetName(name);
    // Zero first: on a full list InitChild leaves the number untouched, so it reads back as 0
    // below.
    category->SetNumber(0);
    AddTailObject(category);
    InitChild(category);
    // Numbered children never get 0: the list refused it.
    if (category->GetNumber() == 0) {
        Remove(category);
        delete category;
        return 0;
    }
    return category->GetNumber();
}

LONG CExtCategoryMgr::GetCategoryCode(CString name)
{
    if (IExtObject* existing = FindByName(name))
        return existing->GetCategory();
    if (AddCategory(name) == 0)
        return 0;
    // AddCategory appended the new category last, so GetTail is that category; with two categories
    // before it, the code is 3.
    const LONG code = GetCount();
    GetTail()->SetCategory(code);
    return code;
}

void CExtCategoryMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CExtCategory);
}

void CExtCategoryMgr::EnableCategories(BOOL)
{
}

int CExtCategoryMgr::GetMaxNumber()
{
    return kMaxCategoryNumber;
}

DWORD CExtCategoryMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

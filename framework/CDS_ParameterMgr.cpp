/*
 * Keeps one owner's list of parameters. Each Add method creates a parameter of one type, binds it
 * to the caller's variable, names it through Name, then lists and numbers it through Enlist. The
 * numeric Add methods go through EnlistRanged, which also sets the unit and bounds.
 * ForEachParameter walks the list for the bulk operations. CopyFrom and RemoveEmptyCategories keep
 * the category list consistent with the category codes the parameters carry.
 */
#include "framework/CDS_ParameterMgr.h"

#include "framework/CDS_Parameter.h"
#include "framework/CDS_StringList.h"
#include "framework/CExtCategoryMgr.h"

#include <type_traits>

IMPLEMENT_DYNAMIC(CDS_ParameterMgr, CExtObjectMgr)

CDS_ParameterMgr::CDS_ParameterMgr() = default;

// Visits only entries that ChildOf resolves to a CDS_Parameter and skips the rest. GetNext moves
// the position on before the visitor runs.
template <typename Visit>
void CDS_ParameterMgr::ForEachParameter(Visit visit)
{
    IExtObjectMgr* list = this;
    for (POSITION position = list->GetHeadPosition(); position;) {
        if (CDS_Parameter* parameter = ChildOf(list->GetNext(position)))
            visit(*parameter);
    }
}

CDS_ParameterMgr& CDS_ParameterMgr::CopyFrom(CDS_ParameterMgr& other,
                                             std::vector<std::unique_ptr<CDS_Parameter>>* unlinked)
{
    // A self-copy returns at once. Otherwise the category list would be emptied by DeleteAll
    // before being cloned from itself.
    if (&other == this)
        return *this;
    // The design object data is copied before the categories and children.
    CExtObject::operator=(other);
    // Categories are touched only when the other list has them; if it has none, this list keeps
    // its own.
    if (CExtCategoryMgr* categories = other.GetCategories()) {
        EnableCategories(TRUE);
        // Cloning only unlinks what the list held; the category list owns its categories.
        GetCategories()->DeleteAll();
        GetCategories()->CloneChildrenFrom(*categories);
    }
    AssignChildrenFrom(other, unlinked);
    return *this;
}

void CDS_ParameterMgr::CreateChildren(int n)
{
    // A count of zero or less adds nothing.
    for (int i = 0; i < n; ++i)
        AddTailObject(new CDS_Parameter(PARAMETER_TYPE_INTEGER));
}

void CDS_ParameterMgr::SetAllParameters(BOOL store)
{
    // The same store flag goes to every parameter, so all of them sync in one direction.
    ForEachParameter([store](CDS_Parameter& parameter) { static_cast<IParameter&>(parameter).SyncCurrentIteration(store); });
}

void CDS_ParameterMgr::Name(CDS_Parameter* parameter, const CString& name)
{
    static_cast<IParameter*>(parameter)->SetMode(PARAMETER_MODE_NORMAL);
    static_cast<IExtObject*>(parameter)->SetName(name);
}

DWORD CDS_ParameterMgr::Enlist(CDS_Parameter* parameter)
{
    // The parameter takes the manager's iteration count before it is listed and numbered.
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    const DWORD id = AddTailNumbered(parameter);
    // A full manager has no number for it: listed with 0 it would pose as another kind of object.
    if (id == 0)
        delete parameter;
    return id;
}

template <typename Value>
DWORD CDS_ParameterMgr::EnlistRanged(CDS_Parameter* parameter, const CString& name, const CString& unit,
                                     Value minimum, Value maximum)
{
    Name(parameter, name);
    IParameter* asParameter = parameter;
    asParameter->SetUnit(unit);
    // Chosen at compile time. For example, AddIntegerParameter(…, 0, 10) calls SetMinimumInt(0)
    // and SetMaximumInt(10), while the double form calls SetMinimum and SetMaximum.
    if constexpr (std::is_same_v<Value, int>) {
        asParameter->SetMinimumInt(minimum);
        asParameter->SetMaximumInt(maximum);
    } else {
        asParameter->SetMinimum(minimum);
        asParameter->SetMaximum(maximum);
    }
    return Enlist(parameter);
}

DWORD CDS_ParameterMgr::AddChoiceParameter(CDS_StringList* list, CString name)
{
    auto* parameter = new CDS_Parameter(PARAMETER_TYPE_CHOICE);
    // The parameter gets its own copy of the items, so the caller's list can be cleared below. A
    // null list gives an empty choice.
    auto* own = new CDS_StringList;
    if (list)
        own->Copy(*list);
    parameter->BindChoice(own);
    Name(parameter, name);
    const DWORD id = Enlist(parameter);
    // The caller fills the same list again for its next choice parameter.
    if (list)
        list->GetArray().RemoveAll();
    return id;
}

DWORD CDS_ParameterMgr::AddStringParameter(CString* value, CString name)
{
    auto* parameter = new CDS_Parameter(PARAMETER_TYPE_STRING);
    // The parameter is bound to the caller's variable rather than a copy; GetParameterValue reads
    // through this pointer.
    parameter->BindString(value);
    Name(parameter, name);
    return Enlist(parameter);
}

DWORD CDS_ParameterMgr::AddBooleanParameter(BOOL* value, CString name)
{
    auto* parameter = new CDS_Parameter(PARAMETER_TYPE_BOOLEAN);
    parameter->BindBoolean(value);
    Name(parameter, name);
    return Enlist(parameter);
}

DWORD CDS_ParameterMgr::AddIntegerParameter(int* value, CString name, CString unit, int minimum, int maximum)
{
    auto* parameter = new CDS_Parameter(PARAMETER_TYPE_INTEGER);
    parameter->BindInteger(value);
    return EnlistRanged(parameter, name, unit, minimum, maximum);
}

DWORD CDS_ParameterMgr::AddFloatParameter(double* value, CString name, CString unit, double minimum, double maximum)
{
    auto* parameter = new CDS_Parameter(PARAMETER_TYPE_FLOAT);
    parameter->BindFloat(value);
    return EnlistRanged(parameter, name, unit, minimum, maximum);
}

void CDS_ParameterMgr::ResetAll()
{
    ForEachParameter([](CDS_Parameter& parameter) { static_cast<IParameter&>(parameter).Reset(); });
}

// The LONG argument is ignored; everything is deleted through the base class.
void CDS_ParameterMgr::DeleteAll(LONG)
{
    CExtObjectMgr::DeleteAll();
}

BOOL CDS_ParameterMgr::HasScriptParameter()
{
    BOOL found = FALSE;
    // Visits every parameter even after a match; the result is TRUE if any parameter is in script
    // mode.
    ForEachParameter([&found](CDS_Parameter& parameter) {
        if (static_cast<IParameter&>(parameter).GetMode() == PARAMETER_MODE_SCRIPT)
            found = TRUE;
    });
    return found;
}

// For example, with categories 1, 2 and 3 and parameters using 1 and 3: category 2 is removed, and
// category 3 and its parameters become 2. The next round finds every category used and stops.
void CDS_ParameterMgr::RemoveEmptyCategories()
{
    CExtCategoryMgr* categories = GetCategories();
    if (categories == nullptr)
        return;
    IExtObjectMgr& parameters = *this;
    // Checks every entry in the list through IExtObject, not only those that ForEachParameter
    // would visit.
    const auto isUsed = [&parameters](LONG code) {
        for (POSITION position = parameters.GetHeadPosition(); position != nullptr;) {
            if (parameters.GetNext(position)->GetCategory() == code)
                return true;
        }
        return false;
    };
    // Restarts from the head each round, because a removal renumbers the codes that the previous
    // scan saw.
    const auto findUnused = [&]() -> IExtObject* {
        for (POSITION position = categories->GetHeadPosition(); position != nullptr;) {
            IExtObject* category = categories->GetNext(position);
            if (!isUsed(category->GetCategory()))
                return category;
        }
        return nullptr;
    };
    // Only codes above the removed one move down; the removed category is already out of the list.
    const auto closeGap = [](IExtObjectMgr& list, LONG removed) {
        for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
            IExtObject* object = list.GetNext(position);
            if (object->GetCategory() > removed)
                object->SetCategory(object->GetCategory() - 1);
        }
    };
    // Each round removes one category, so the rounds end.
    while (IExtObject* unused = findUnused()) {
        // Read before the category is removed and deleted, since the code is still needed for
        // closeGap.
        const LONG code = unused->GetCategory();
        // The category list owns its categories, which count no references.
        categories->Remove(unused);
        delete unused->GetObject();
        // Categories and parameters are renumbered by the same rule, so parameter codes still
        // match their categories.
        closeGap(*categories, code);
        closeGap(parameters, code);
    }
}

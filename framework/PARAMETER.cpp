/*
 * Copies, stores, fills and compares the PARAMETER record field by field. The same fifteen fields
 * appear in the same order in operator=, in both branches of Serialize and in the Fields tie that
 * IsEqual uses, so a field added to the class has to be added to each of these. ReadFrom fills the
 * record from a live IParameter, reading the name and category through IExtObject and the value
 * through the parameter's untyped value pointer.
 */
#include "framework/PARAMETER.h"

#include "framework/CDS_StringList.h"
#include "framework/IExtObject.h"
#include "framework/IParameter.h"
#include "platform/base/CArchive.h"

#include <tuple>

// The members are default-initialized and then overwritten by operator=, so copying and assigning
// share one field list.
PARAMETER::PARAMETER(const PARAMETER& other)
    : CObject()
{
    *this = other;
}

PARAMETER& PARAMETER::operator=(const PARAMETER& other)
{
    m_strName = other.m_strName;
    m_bValue = other.m_bValue;
    m_nChoice = other.m_nChoice;
    m_dValue = other.m_dValue;
    m_nValue = other.m_nValue;
    m_strValue = other.m_strValue;
    m_strScript = other.m_strScript;
    m_bShowOnLayout = other.m_bShowOnLayout;
    m_strUnit = other.m_strUnit;
    m_nMode = other.m_nMode;
    m_dMax = other.m_dMax;
    m_dMin = other.m_dMin;
    m_nState = other.m_nState;
    m_bVisible = other.m_bVisible;
    m_nCategory = other.m_nCategory;
    return *this;
}

void PARAMETER::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The load branch reads in exactly this order, so any change here has to be mirrored
        // there; otherwise every field after the change is misread.
        ar << m_strName << m_bValue << m_nChoice << m_dValue << m_nValue << m_strValue << m_strScript
           << LONG{m_bShowOnLayout ? 1 : 0} << m_strUnit << m_nMode << m_dMax << m_dMin << m_nState << m_bVisible
           << m_nCategory;
        return;
    }

    // The load reads the same LONG width the store writes, and only then narrows it into the BYTE
    // field.
    LONG showOnLayout = 0;
    ar >> m_strName >> m_bValue >> m_nChoice >> m_dValue >> m_nValue >> m_strValue >> m_strScript >> showOnLayout;
    m_bShowOnLayout = showOnLayout != 0 ? 1 : 0;
    ar >> m_strUnit >> m_nMode >> m_dMax >> m_dMin >> m_nState >> m_bVisible >> m_nCategory;
}

namespace {

// The selected index of a choice value: the owner's variable when the list names one, else the
// index the list carries itself.
LONG SelectedChoice(const CDS_StringList& list)
{
    // A list with a selection pointer reports its selection through the variable that pointer
    // names, which is the value the owner actually reads.
    const LONG* selection = list.GetSelectionPtr();
    return selection ? *selection : list.GetSelection();
}

// Binds references to the fields in Serialize order, so tuple == compares every field with that
// field's own operator==; a NaN in any double field makes a record unequal even to itself.
auto Fields(const PARAMETER& p)
{
    return std::tie(p.m_strName, p.m_bValue, p.m_nChoice, p.m_dValue, p.m_nValue, p.m_strValue, p.m_strScript,
                    p.m_bShowOnLayout, p.m_strUnit, p.m_nMode, p.m_dMax, p.m_dMin, p.m_nState, p.m_bVisible,
                    p.m_nCategory);
}

} // namespace

PARAMETER& PARAMETER::ReadFrom(IParameter* pParameter)
{
    IExtObject* object = nullptr;
    // A successful QueryInterface adds a reference, which is released right after the two reads.
    if (pParameter->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&object)) == S_OK && object) {
        m_strName = object->GetName();
        m_nCategory = object->GetCategory();
        object->Release();
    }

    // An unbound parameter has no value to read; the field keeps what it held.
    void* value = pParameter->GetValuePtr();
    if (value) {
        // The type decides how the untyped pointer is read; a type outside the five leaves every
        // value field unchanged.
        switch (pParameter->GetType()) {
        case PARAMETER_TYPE_BOOLEAN:
            m_bValue = *static_cast<BOOL*>(value);
            break;
        case PARAMETER_TYPE_CHOICE:
            m_nChoice = SelectedChoice(*static_cast<CDS_StringList*>(value));
            break;
        case PARAMETER_TYPE_FLOAT:
            m_dValue = *static_cast<double*>(value);
            break;
        case PARAMETER_TYPE_INTEGER:
            m_nValue = *static_cast<int*>(value);
            break;
        case PARAMETER_TYPE_STRING:
            m_strValue = *static_cast<CString*>(value);
            break;
        default:
            break;
        }
    }

    // The settings below are read whether or not a value was bound.
    m_bShowOnLayout = pParameter->IsDisplayed() ? 1 : 0;
    m_strUnit = pParameter->GetUnit();
    m_nMode = pParameter->GetMode();
    m_dMax = pParameter->GetMaximum();
    m_dMin = pParameter->GetMinimum();
    m_strScript = pParameter->GetScript();
    m_nState = pParameter->GetEditState();
    m_bVisible = pParameter->IsVisible();
    return *this;
}

BOOL PARAMETER::IsEqual(const PARAMETER& other) const
{
    return Fields(*this) == Fields(other) ? TRUE : FALSE;
}

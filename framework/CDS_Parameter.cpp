/*
 * Holds one of five kinds of value (boolean, choice, float, integer, string) in a variable its
 * owner binds, plus one stored entry per iteration in sweep or optimize mode. Bind records the
 * pointer and the type it was bound as, and the Bound accessors hand that pointer out only while
 * the current type still matches. In per-iteration modes, LoadIteration and SyncCurrentIteration
 * copy between the bound variable and the current iteration's entry, and the setters write both.
 * Float and integer values are range checked: a refused value is rolled back and a message shown.
 * Serialize writes the version, mode and type, the entries, then the remaining settings.
 */
#include "framework/CDS_Parameter.h"

#include "framework/CDS_StringList.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "framework/TruncateToInt_p.h"
#include "platform/base/CArchive.h"
#include "platform/base/CLocaleText.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

IMPLEMENT_DYNAMIC(CDS_Parameter, CExtObject)

namespace {

// kRangeMessage is filled by Validate with two doubles; the other range messages are filled by
// ValidateText, the integer one with ints.
constexpr const char* kRangeMessage = "%s not valid.\nPlease enter a numeric value between %f and %f.";
constexpr const char* kTextRangeMessage = "%s not valid.\nPlease enter a numeric value between %g and %g.";
constexpr const char* kTextIntegerRangeMessage = "%s not valid.\nPlease enter a numeric value between %i and %i.";
constexpr const char* kSelectMessage = "%s not valid.\nPlease select value.";

// The standard decimal conversion: blanks skipped, stops at the first character that does not fit,
// 0 when nothing fits; out-of-range texts saturate instead of overflowing.
int TextToInt(const char* text)
{
    // strtol saturates out-of-range texts to LONG_MAX or LONG_MIN. The two clamps then bring any
    // long beyond int's range to INT_MAX or INT_MIN.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

template <typename T>
bool HoldsIndex(const CArray<T, T>& entries, int index)
{
    // Negative indexes and indexes at or past the size are both refused.
    return index >= 0 && index < entries.GetSize();
}

bool HoldsIndex(const CStringArray& entries, int index)
{
    return index >= 0 && index < entries.GetSize();
}

template <typename Array, typename Value>
void ResizeEntries(Array& entries, int n, int iterationCount)
{
    const int oldSize = static_cast<int>(entries.GetSize());
    // Shrinking just cuts the array.
    if (n <= oldSize) {
        entries.SetSize(n);
        return;
    }
    Value fill{};
    // New slots copy the last entry inside the iteration count only when the array had entries and
    // grows past that count. Growing from 3 to 5 entries with a count of 3 copies entry 2 into
    // slots 3 and 4. From 2 entries with a count of 4 to 6 entries, slots 4 and 5 copy entry 1,
    // while slots 2 and 3 keep what SetSize gives them.
    const bool copiesLast = oldSize > 0 && n > iterationCount;
    if (copiesLast)
        fill = entries[std::min(iterationCount, oldSize) - 1];
    entries.SetSize(n);
    if (!copiesLast)
        return;
    for (int i = std::max(oldSize, iterationCount); i < n; ++i)
        entries[i] = fill;
}

template <typename Array>
void CopyEntries(Array& target, const Array& source, int count)
{
    // Copies no more than the count and the shorter of the two arrays.
    const int available = std::min(count, static_cast<int>(std::min(target.GetSize(), source.GetSize())));
    for (int i = 0; i < available; ++i)
        target[i] = source[i];
}

template <typename T>
T* StorageOf(CArray<T, T>& entries, int* count)
{
    // The count is optional; a null pointer only skips it.
    if (count)
        *count = static_cast<int>(entries.GetSize());
    return entries.GetData();
}

} // namespace

CDS_Parameter::CDS_Parameter(int type)
{
    m_automation.SetOwner(this);
    SetType(type);
    SetMode(PARAMETER_MODE_NORMAL);
    m_strFileFilter = PARAMETER_DEFAULT_FILE_FILTER;
}

CDS_Parameter::~CDS_Parameter() = default;

CDS_Parameter& CDS_Parameter::operator=(const CDS_Parameter& other)
{
    if (&other == this)
        return *this;
    CExtObject::operator=(other);
    m_dMaximum = other.m_dMaximum;
    m_dMinimum = other.m_dMinimum;
    m_nMode = other.m_nMode;
    // The type is copied but the binding is not: m_pValue and m_nBoundType stay this object's. If
    // the types now differ, the Bound accessors and GetValuePtr return null.
    m_nType = other.m_nType;
    m_strUnit = other.m_strUnit;

    IParameter* self = this;
    self->SetMinimum(other.m_dMinimum);
    self->SetMaximum(other.m_dMaximum);
    self->SetDisplayed(other.m_bDisplayed);
    self->SetUnitChoices(other.m_strUnitChoices);
    self->SetScript(other.m_strScript);
    self->SetFileName(other.m_bFileName);
    self->SetEditState(other.m_nEditState);
    // Mode and type were copied directly above, so this resizes the array of the copied type to
    // this object's iteration count before the entries are copied.
    ResizeStorage(m_nIterationCount);
    if (IsPerIteration())
        CopyStorageFrom(other);
    self->SetControlType(other.m_nControlType);
    self->SetVisible(other.m_nVisible);
    self->SetMultiLine(other.m_nMultiLine);
    self->SetFileOption(other.m_nFileOption);
    self->SetFileFilter(other.m_strFileFilter);
    return *this;
}

void CDS_Parameter::CopyStorageFrom(const CDS_Parameter& other)
{
    const int count = m_nIterationCount;
    // A type outside the five copies nothing.
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        CopyEntries(m_arrBooleanValues, other.m_arrBooleanValues, count);
        return;
    case PARAMETER_TYPE_CHOICE:
        CopyEntries(m_arrChoiceValues, other.m_arrChoiceValues, count);
        return;
    case PARAMETER_TYPE_FLOAT:
        CopyEntries(m_arrFloatValues, other.m_arrFloatValues, count);
        return;
    case PARAMETER_TYPE_INTEGER:
        CopyEntries(m_arrIntegerValues, other.m_arrIntegerValues, count);
        return;
    case PARAMETER_TYPE_STRING:
        CopyEntries(m_arrStringValues, other.m_arrStringValues, count);
        return;
    }
}

void CDS_Parameter::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << GetVersion() << m_nMode << m_nType;
        if (IsPerIteration())
            SerializeStorage(ar);
        // The two flags go out as LONG 0 or 1.
        ar << m_dMaximum << m_dMinimum << LONG{m_bDisplayed ? 1 : 0} << m_strScript << LONG{m_bFileName ? 1 : 0}
           << m_nControlType << m_strUnitChoices << m_strUnit << m_nEditState << m_nVisible << m_nMultiLine
           << m_nFileOption;
        return;
    }

    CString version;
    ar >> version;
    SetLoadedVersion(version);
    ar >> m_nMode >> m_nType;
    // The record carries no entry count, so reading takes as many entries as this object's
    // iteration count. Loading therefore needs the same count the writer had.
    if (IsPerIteration()) {
        // Every entry takes at least one byte, so a corrupt count fails before anything is sized.
        ar.EnsureAvailable(static_cast<ULONGLONG>(std::max(m_nIterationCount, 0)), 1);
        // m_nMode already holds the loaded mode, so SetMode does not treat this as entering sweep.
        // It only sizes the loaded type's entries to the count, and that gives SerializeStorage a
        // slot for every entry it reads.
        SetMode(m_nMode);
        SerializeStorage(ar);
    } else {
        SetMode(m_nMode);
    }
    LONG displayed = 0;
    LONG fileName = 0;
    ar >> m_dMaximum >> m_dMinimum >> displayed >> m_strScript >> fileName >> m_nControlType >> m_strUnitChoices
        >> m_strUnit >> m_nEditState >> m_nVisible >> m_nMultiLine >> m_nFileOption;
    // Any nonzero stored value counts as set.
    m_bDisplayed = displayed != 0;
    m_bFileName = fileName != 0;
}

void CDS_Parameter::SerializeStorage(CArchive& ar)
{
    // The record holds one entry per iteration whatever the array held; missing entries go out as 0.
    const int count = m_nIterationCount;
    // The element type comes from the array, so one lambda serves all five arrays.
    const auto each = [&](auto& entries) {
        using Value = std::decay_t<decltype(entries[0])>;
        for (int i = 0; i < count; ++i) {
            if (ar.IsStoring()) {
                ar << (HoldsIndex(entries, i) ? entries[i] : Value{});
                continue;
            }
            // Each entry is read even when the array has no slot for it, keeping the archive in
            // step; such values are dropped.
            Value value{};
            ar >> value;
            if (HoldsIndex(entries, i))
                entries[i] = value;
        }
    };
    // An unknown type writes and reads no entries; both sides agree, since the type itself was
    // written first.
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        each(m_arrBooleanValues);
        return;
    case PARAMETER_TYPE_CHOICE:
        each(m_arrChoiceValues);
        return;
    case PARAMETER_TYPE_FLOAT:
        each(m_arrFloatValues);
        return;
    case PARAMETER_TYPE_INTEGER:
        each(m_arrIntegerValues);
        return;
    case PARAMETER_TYPE_STRING:
        each(m_arrStringValues);
        return;
    }
}

HRESULT CDS_Parameter::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IParameter>(this, riid, ppvObject, IID_IParameter, true))
        return *answer;
    return CExtObject::QueryInterface(riid, ppvObject);
}

void CDS_Parameter::SetIterationCount(int count)
{
    // Storage is resized before the base takes the new count, so ResizeEntries still sees the old
    // count. Going from 3 to 5 iterations, entries 3 and 4 start as copies of entry 2.
    if (IsPerIteration())
        ResizeStorage(count);
    CExtObject::SetIterationCount(count);
}

void CDS_Parameter::SetCurrentIteration(int iteration)
{
    CExtObject::SetCurrentIteration(iteration);
    // Loads the iteration the base now holds into the bound variable.
    if (IsPerIteration())
        LoadIteration(m_nCurrentIteration);
}

IExtObject* CDS_Parameter::Clone()
{
    // The type given here is replaced by the assignment.
    auto* clone = new CDS_Parameter(PARAMETER_TYPE_INTEGER);
    *clone = *this;
    return clone;
}

DWORD CDS_Parameter::GetID()
{
    // Builds the identifier in the global g_dwObjectID. It starts from the parent's identifier and
    // calls SetObjectIDKind, then the bits under OBJECT_ID_INDEX_MASK are replaced by the
    // parameter's number. The global is left holding the result.
    g_dwObjectID = m_dwParentID;
    SetObjectIDKind(OBJECT_KIND_PARAMETER);
    g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | (static_cast<DWORD>(m_nNumber) & OBJECT_ID_INDEX_MASK);
    return g_dwObjectID;
}

CString CDS_Parameter::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

CString CDS_Parameter::GetFileFilter()
{
    return m_strFileFilter;
}

void CDS_Parameter::SetFileFilter(CString filter)
{
    m_strFileFilter = filter;
}

LONG CDS_Parameter::GetFileOption()
{
    return m_nFileOption;
}

void CDS_Parameter::SetFileOption(LONG option)
{
    m_nFileOption = option;
}

void CDS_Parameter::SetMinimumInt(int minimum)
{
    m_dMinimum = minimum;
}

void CDS_Parameter::SetMinimum(double minimum)
{
    m_dMinimum = minimum;
}

void CDS_Parameter::SetMaximumInt(int maximum)
{
    m_dMaximum = maximum;
}

void CDS_Parameter::SetMaximum(double maximum)
{
    m_dMaximum = maximum;
}

double CDS_Parameter::GetMinimum()
{
    return m_dMinimum;
}

int CDS_Parameter::GetMinimumInt()
{
    return vell::TruncateToInt(m_dMinimum);
}

double CDS_Parameter::GetMaximum()
{
    return m_dMaximum;
}

int CDS_Parameter::GetMaximumInt()
{
    return vell::TruncateToInt(m_dMaximum);
}

void CDS_Parameter::ShowRangeMessage(const char* format, double minimum, double maximum) const
{
    CString text;
    // The format receives the name, then the two doubles.
    text.Format(format, m_strName.GetString(), minimum, maximum);
    AfxMessageBox(text, MB_OK);
}

BOOL CDS_Parameter::ValidateText(CString text, BOOL silent, CString* message)
{
    // With validation off, every text passes; with an unknown type, every text fails without a
    // message.
    if (!m_bValidationEnabled)
        return TRUE;
    if (!IsKnownType())
        return FALSE;
    // Both conversions are done up front; the type picks which one is checked. Take an integer
    // parameter with range 0 to 10. The text "12abc" gives 12 and is refused, showing 0 and 10.
    // The text "abc" gives 0 and passes.
    const double d = vell::StrtodInCLocale(text.GetString());
    const int k = TextToInt(text.GetString());

    CString failure;
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
    case PARAMETER_TYPE_STRING:
        return TRUE;
    case PARAMETER_TYPE_CHOICE:
        // For a choice, any non-empty text passes.
        if (!text.IsEmpty())
            return TRUE;
        failure.Format(kSelectMessage, m_strName.GetString());
        break;
    case PARAMETER_TYPE_FLOAT:
        if (m_dMinimum <= d && d <= m_dMaximum)
            return TRUE;
        failure.Format(kTextRangeMessage, m_strName.GetString(), m_dMinimum, m_dMaximum);
        break;
    case PARAMETER_TYPE_INTEGER:
        if (GetMinimumInt() <= k && k <= GetMaximumInt())
            return TRUE;
        failure.Format(kTextIntegerRangeMessage, m_strName.GetString(), GetMinimumInt(), GetMaximumInt());
        break;
    }
    // The message is handed back even when silent suppresses the box.
    if (message)
        *message = failure;
    if (!silent)
        AfxMessageBox(failure, MB_OK);
    return FALSE;
}

BOOL CDS_Parameter::Validate(int iteration, BOOL silent)
{
    if (!m_bValidationEnabled)
        return TRUE;
    if (!IsKnownType())
        return FALSE;
    // Only sweep mode checks a stored entry; every other mode, optimize included, checks the bound
    // variable.
    const bool checksEntry = m_nMode == PARAMETER_MODE_SWEEP;
    // -1 means the current iteration.
    const int index = iteration == -1 ? m_nCurrentIteration : iteration;

    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
    case PARAMETER_TYPE_CHOICE:
    case PARAMETER_TYPE_STRING:
        return TRUE;
    case PARAMETER_TYPE_FLOAT: {
        const double* value = checksEntry ? (HoldsIndex(m_arrFloatValues, index) ? &m_arrFloatValues[index] : nullptr)
                                          : BoundFloat();
        // Nothing stored, nothing to refuse.
        if (!value || (m_dMinimum <= *value && *value <= m_dMaximum))
            return TRUE;
        break;
    }
    case PARAMETER_TYPE_INTEGER: {
        const LONG* value = checksEntry
                                ? (HoldsIndex(m_arrIntegerValues, index) ? &m_arrIntegerValues[index] : nullptr)
                                : BoundInteger();
        if (!value || (GetMinimumInt() <= *value && *value <= GetMaximumInt()))
            return TRUE;
        break;
    }
    }
    // The message shows the range as doubles, for integer parameters too.
    if (!silent)
        ShowRangeMessage(kRangeMessage, m_dMinimum, m_dMaximum);
    return FALSE;
}

void CDS_Parameter::SetUnit(CString unit)
{
    m_strUnit = unit;
}

CString CDS_Parameter::GetUnit()
{
    return m_strUnit;
}

void CDS_Parameter::SyncCurrentIteration(BOOL store)
{
    // Outside the per-iteration modes there is no entry to sync.
    if (!IsPerIteration())
        return;
    // With store FALSE, the current entry is copied into the bound variable.
    if (!store) {
        LoadIteration(m_nCurrentIteration);
        return;
    }
    // With store TRUE, the bound variable is copied into the current entry, but only when the
    // variable is bound as the current type and the entry exists.
    const int i = m_nCurrentIteration;
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        if (BoundBoolean() && HoldsIndex(m_arrBooleanValues, i))
            m_arrBooleanValues[i] = *BoundBoolean();
        return;
    case PARAMETER_TYPE_CHOICE:
        if (BoundSelection() && HoldsIndex(m_arrChoiceValues, i))
            m_arrChoiceValues[i] = *BoundSelection();
        return;
    case PARAMETER_TYPE_FLOAT:
        if (BoundFloat() && HoldsIndex(m_arrFloatValues, i))
            m_arrFloatValues[i] = *BoundFloat();
        return;
    case PARAMETER_TYPE_INTEGER:
        if (BoundInteger() && HoldsIndex(m_arrIntegerValues, i))
            m_arrIntegerValues[i] = *BoundInteger();
        return;
    case PARAMETER_TYPE_STRING:
        if (BoundString() && HoldsIndex(m_arrStringValues, i))
            m_arrStringValues[i] = *BoundString();
        return;
    }
}

void CDS_Parameter::StoreInAllIterations()
{
    const auto fill = [this](auto& entries, const auto* value) {
        if (!value)
            return;
        // Stops at the iteration count or the array's end, whichever comes first; nothing is
        // written when no variable is bound.
        const int count = std::min(m_nIterationCount, static_cast<int>(entries.GetSize()));
        for (int i = 0; i < count; ++i)
            entries[i] = *value;
    };
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        fill(m_arrBooleanValues, BoundBoolean());
        return;
    case PARAMETER_TYPE_CHOICE:
        fill(m_arrChoiceValues, BoundSelection());
        return;
    case PARAMETER_TYPE_FLOAT:
        fill(m_arrFloatValues, BoundFloat());
        return;
    case PARAMETER_TYPE_INTEGER:
        fill(m_arrIntegerValues, BoundInteger());
        return;
    case PARAMETER_TYPE_STRING:
        fill(m_arrStringValues, BoundString());
        return;
    }
}

double* CDS_Parameter::GetFloatValues(int* count)
{
    return StorageOf(m_arrFloatValues, count);
}

void* CDS_Parameter::GetValuePtr()
{
    // Loading or a copy may have changed the type since the owner bound its variable; that variable
    // is not of the new type, and whoever reads it casts by the type.
    return m_nBoundType == m_nType ? m_pValue : nullptr;
}

CString CDS_Parameter::ChoiceText(LONG index) const
{
    const CDS_StringList* list = BoundList();
    // A selection outside the list gives an empty text.
    if (!list || index < 0 || index >= list->GetArray().GetSize())
        return CString();
    return list->GetArray()[index];
}

CString CDS_Parameter::GetValueText(int iteration)
{
    CString text;
    const auto format = [&text](const char* form, auto value) { text.Format(form, value); };
    const auto yesNo = [](LONG value) { return CString(value != 0 ? "YES" : "NO"); };

    // Per-iteration modes read the entry at `iteration` as given. Booleans show YES or NO, floats
    // use %g (0.5 shows as 0.5), and a missing entry gives an empty text.
    if (IsPerIteration()) {
        const int i = iteration;
        switch (static_cast<EParameterType>(m_nType)) {
        case PARAMETER_TYPE_BOOLEAN:
            return HoldsIndex(m_arrBooleanValues, i) ? yesNo(m_arrBooleanValues[i]) : CString();
        case PARAMETER_TYPE_CHOICE:
            return HoldsIndex(m_arrChoiceValues, i) ? ChoiceText(m_arrChoiceValues[i]) : CString();
        case PARAMETER_TYPE_FLOAT:
            if (HoldsIndex(m_arrFloatValues, i))
                format("%g", m_arrFloatValues[i]);
            return text;
        case PARAMETER_TYPE_INTEGER:
            if (HoldsIndex(m_arrIntegerValues, i))
                format("%d", m_arrIntegerValues[i]);
            return text;
        case PARAMETER_TYPE_STRING:
            return HoldsIndex(m_arrStringValues, i) ? m_arrStringValues[i] : CString();
        }
        return text;
    }
    // Any mode that is neither normal nor per-iteration has no text.
    if (m_nMode != PARAMETER_MODE_NORMAL)
        return text;
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        return BoundBoolean() ? yesNo(*BoundBoolean()) : CString();
    case PARAMETER_TYPE_CHOICE:
        return BoundSelection() ? ChoiceText(*BoundSelection()) : CString();
    case PARAMETER_TYPE_FLOAT:
        if (BoundFloat())
            format("%g", *BoundFloat());
        return text;
    case PARAMETER_TYPE_INTEGER:
        if (BoundInteger())
            format("%d", *BoundInteger());
        return text;
    case PARAMETER_TYPE_STRING:
        return BoundString() ? *BoundString() : CString();
    }
    return text;
}

void CDS_Parameter::LoadIteration(int iteration)
{
    const int i = iteration;
    // Copies one stored entry into the bound variable, only when both exist.
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        if (BoundBoolean() && HoldsIndex(m_arrBooleanValues, i))
            *BoundBoolean() = m_arrBooleanValues[i];
        return;
    case PARAMETER_TYPE_CHOICE:
        if (BoundSelection() && HoldsIndex(m_arrChoiceValues, i))
            *BoundSelection() = m_arrChoiceValues[i];
        return;
    case PARAMETER_TYPE_FLOAT:
        if (BoundFloat() && HoldsIndex(m_arrFloatValues, i))
            *BoundFloat() = m_arrFloatValues[i];
        return;
    case PARAMETER_TYPE_INTEGER:
        if (BoundInteger() && HoldsIndex(m_arrIntegerValues, i))
            *BoundInteger() = m_arrIntegerValues[i];
        return;
    case PARAMETER_TYPE_STRING:
        if (BoundString() && HoldsIndex(m_arrStringValues, i))
            *BoundString() = m_arrStringValues[i];
        return;
    }
}

int CDS_Parameter::GetMode()
{
    return m_nMode;
}

int CDS_Parameter::GetType()
{
    return m_nType;
}

void CDS_Parameter::SetType(int type)
{
    m_nType = type;
    // A known type resets the control type to match it. An unknown type leaves the control type as
    // it was.
    switch (static_cast<EParameterType>(type)) {
    case PARAMETER_TYPE_CHOICE:
        m_nControlType = PARAMETER_CONTROL_CHOICE;
        return;
    case PARAMETER_TYPE_BOOLEAN:
    case PARAMETER_TYPE_FLOAT:
    case PARAMETER_TYPE_INTEGER:
    case PARAMETER_TYPE_STRING:
        m_nControlType = PARAMETER_CONTROL_VALUE;
        return;
    }
}

void CDS_Parameter::SetMode(int mode)
{
    // Only a switch into sweep from another mode fills every entry with the bound value; entering
    // optimize keeps whatever the entries held.
    if (m_nMode != PARAMETER_MODE_SWEEP && mode == PARAMETER_MODE_SWEEP) {
        ResizeStorage(m_nIterationCount);
        // Entering Sweep starts every iteration at the present value.
        if (m_pValue)
            StoreInAllIterations();
    }
    m_nMode = mode;
    // Leaving a per-iteration mode keeps the arrays as they are; they are only resized while in
    // one.
    if (IsPerIteration())
        ResizeStorage(m_nIterationCount);
}

LONG* CDS_Parameter::GetIntegerValues(int* count)
{
    return StorageOf(m_arrIntegerValues, count);
}

LONG* CDS_Parameter::GetChoiceValues(int* count)
{
    return StorageOf(m_arrChoiceValues, count);
}

LONG* CDS_Parameter::GetBooleanValues(int* count)
{
    return StorageOf(m_arrBooleanValues, count);
}

CString* CDS_Parameter::GetStringValues(int* count)
{
    if (count)
        *count = static_cast<int>(m_arrStringValues.GetSize());
    return m_arrStringValues.GetData();
}

void CDS_Parameter::Bind(int type, void* value)
{
    // The type is set first, so the Bound accessors see it match the bound type once m_pValue is
    // set.
    SetType(type);
    // A list bound before is this parameter's own; any other binding replaces it.
    if (m_pChoiceList && m_pChoiceList.get() != value)
        m_pChoiceList.reset();
    m_pValue = value;
    m_nBoundType = type;
    // In per-iteration modes, binding overwrites the current iteration's entry with the variable's
    // value.
    SyncCurrentIteration(TRUE);
}

IParameter* CDS_Parameter::BindString(CString* value)
{
    Bind(PARAMETER_TYPE_STRING, value);
    return this;
}

IParameter* CDS_Parameter::BindInteger(int* value)
{
    Bind(PARAMETER_TYPE_INTEGER, value);
    return this;
}

IParameter* CDS_Parameter::BindFloat(double* value)
{
    Bind(PARAMETER_TYPE_FLOAT, value);
    return this;
}

IParameter* CDS_Parameter::BindChoice(CDS_StringList* list)
{
    // The parameter takes ownership of a new list and deletes the previous one. Rebinding the list
    // it already holds keeps it.
    if (list != m_pChoiceList.get()) {
        m_pChoiceList.reset(list);
    }
    Bind(PARAMETER_TYPE_CHOICE, list);
    return this;
}

IParameter* CDS_Parameter::BindBoolean(BOOL* value)
{
    Bind(PARAMETER_TYPE_BOOLEAN, value);
    return this;
}

void CDS_Parameter::SetFromRecord(PARAMETER record)
{
    IExtObject* object = this;
    object->SetName(record.m_strName);
    object->SetCategory(record.m_nCategory);
    // The record's value is written by the parameter's current type, not the record's.
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        if (BoundBoolean())
            *BoundBoolean() = record.m_bValue;
        break;
    case PARAMETER_TYPE_CHOICE:
        if (BoundSelection())
            *BoundSelection() = record.m_nChoice;
        break;
    case PARAMETER_TYPE_FLOAT:
        if (BoundFloat())
            *BoundFloat() = record.m_dValue;
        break;
    case PARAMETER_TYPE_INTEGER:
        if (BoundInteger())
            *BoundInteger() = record.m_nValue;
        break;
    case PARAMETER_TYPE_STRING:
        if (BoundString())
            *BoundString() = record.m_strValue;
        break;
    }
    SetDisplayed(record.m_bShowOnLayout);
    SetUnit(record.m_strUnit);
    // The value is written before SetMode, so a switch into sweep spreads the record's value to
    // every entry.
    SetMode(record.m_nMode);
    SetMinimum(record.m_dMin);
    SetMaximum(record.m_dMax);
    SetScript(record.m_strScript);
    SetEditState(record.m_nState);
    SetVisible(record.m_bVisible);
    // Finally the bound value, the record's unless refused by the type, is stored in the current
    // entry.
    SyncCurrentIteration(TRUE);
}

IParameter* CDS_Parameter::SetStringValue(CString value)
{
    // String, choice and boolean setters write without validation.
    if (CString* bound = BoundString())
        *bound = value;
    if (IsPerIteration() && HoldsIndex(m_arrStringValues, m_nCurrentIteration))
        m_arrStringValues[m_nCurrentIteration] = value;
    return this;
}

template <typename T>
IParameter* CDS_Parameter::SetCheckedValue(T* bound, CArray<T, T>& entries, T value)
{
    const int current = m_nCurrentIteration;
    // The entry is written only in per-iteration modes and when the current iteration has a slot.
    const bool storesEntry = IsPerIteration() && HoldsIndex(entries, current);
    const T oldBound = bound ? *bound : T{};
    const T oldEntry = storesEntry ? entries[current] : T{};
    if (bound)
        *bound = value;
    if (storesEntry)
        entries[current] = value;
    // Validate checks the current entry in sweep mode and the bound variable otherwise, showing
    // its message on failure.
    if (Validate(-1, FALSE))
        return this;
    // Refused: the range message has been shown; the value stays what it was.
    if (bound)
        *bound = oldBound;
    if (storesEntry)
        entries[current] = bound ? oldBound : oldEntry;
    return this;
}

IParameter* CDS_Parameter::SetIntegerValue(int value)
{
    return SetCheckedValue<LONG>(BoundInteger(), m_arrIntegerValues, value);
}

IParameter* CDS_Parameter::SetValue(double value)
{
    return SetCheckedValue<double>(BoundFloat(), m_arrFloatValues, value);
}

IParameter* CDS_Parameter::SetChoiceValue(CDS_StringList list)
{
    // Only the selection is kept; the list's texts are not.
    const LONG selection = list.GetSelection();
    if (LONG* bound = BoundSelection())
        *bound = selection;
    if (IsPerIteration() && HoldsIndex(m_arrChoiceValues, m_nCurrentIteration))
        m_arrChoiceValues[m_nCurrentIteration] = selection;
    return this;
}

IParameter* CDS_Parameter::SetBooleanValue(BOOL value)
{
    if (BOOL* bound = BoundBoolean())
        *bound = value;
    if (IsPerIteration() && HoldsIndex(m_arrBooleanValues, m_nCurrentIteration))
        m_arrBooleanValues[m_nCurrentIteration] = value;
    return this;
}

void CDS_Parameter::SetIterationFromRecord(int iteration, PARAMETER record)
{
    // The record's value is taken by the parameter's current type.
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        SetIterationBoolean(iteration, record.m_bValue);
        return;
    case PARAMETER_TYPE_CHOICE:
        SetIterationChoice(iteration, record.m_nChoice);
        return;
    case PARAMETER_TYPE_FLOAT:
        SetIterationValue(iteration, record.m_dValue);
        return;
    case PARAMETER_TYPE_INTEGER:
        SetIterationInteger(iteration, record.m_nValue);
        return;
    case PARAMETER_TYPE_STRING:
        SetIterationString(iteration, record.m_strValue);
        return;
    }
}

void CDS_Parameter::LoadIterationIfCurrent(int iteration)
{
    // The bound variable holds the current iteration's value; loading another iteration's would hand
    // the next calculation a value that is not its own.
    if (iteration == m_nCurrentIteration)
        LoadIteration(iteration);
}

template <typename T>
void CDS_Parameter::SetCheckedIteration(CArray<T, T>& entries, int iteration, T value)
{
    // An iteration without a slot is ignored.
    if (!HoldsIndex(entries, iteration))
        return;
    const T old = entries[iteration];
    entries[iteration] = value;
    // Validation runs on that iteration's entry in sweep mode; in other modes it checks the bound
    // variable, which this call has not changed.
    if (!Validate(iteration, FALSE)) {
        entries[iteration] = old;
        return;
    }
    LoadIterationIfCurrent(iteration);
}

void CDS_Parameter::SetIterationString(int iteration, CString value)
{
    if (!HoldsIndex(m_arrStringValues, iteration))
        return;
    m_arrStringValues[iteration] = value;
    LoadIterationIfCurrent(iteration);
}

void CDS_Parameter::SetIterationInteger(int iteration, int value)
{
    SetCheckedIteration<LONG>(m_arrIntegerValues, iteration, value);
}

void CDS_Parameter::SetIterationValue(int iteration, double value)
{
    SetCheckedIteration<double>(m_arrFloatValues, iteration, value);
}

void CDS_Parameter::SetIterationBoolean(int iteration, BOOL value)
{
    if (!HoldsIndex(m_arrBooleanValues, iteration))
        return;
    m_arrBooleanValues[iteration] = value;
    LoadIterationIfCurrent(iteration);
}

void CDS_Parameter::SetIterationChoice(int iteration, int index)
{
    if (!HoldsIndex(m_arrChoiceValues, iteration))
        return;
    m_arrChoiceValues[iteration] = index;
    LoadIterationIfCurrent(iteration);
}

void CDS_Parameter::Reset()
{
    IExtObject* object = this;
    // Setting the count and current iteration through the overrides resizes and loads storage
    // while still in the old mode. The mode is then set directly, skipping SetMode, so the entries
    // stay as they were.
    object->SetIterationCount(1);
    object->SetCurrentIteration(0);
    m_nMode = PARAMETER_MODE_NORMAL;
}

void CDS_Parameter::SetControlType(int type)
{
    m_nControlType = type;
}

int CDS_Parameter::GetControlType()
{
    return m_nControlType;
}

void CDS_Parameter::SetDisplayed(BOOL displayed)
{
    m_bDisplayed = displayed != 0;
}

BOOL CDS_Parameter::IsDisplayed()
{
    return m_bDisplayed;
}

void CDS_Parameter::SetUnitChoices(const char* choices)
{
    m_strUnitChoices = choices;
}

CString CDS_Parameter::GetUnitChoices()
{
    return m_strUnitChoices;
}

void CDS_Parameter::EnableValidation(BOOL enable)
{
    m_bValidationEnabled = enable != 0;
}

BOOL CDS_Parameter::IsValidationEnabled()
{
    return m_bValidationEnabled;
}

void CDS_Parameter::SetScript(CString script)
{
    m_strScript = script;
}

CString CDS_Parameter::GetScript()
{
    return m_strScript;
}

BOOL CDS_Parameter::IsFileName()
{
    return m_bFileName;
}

void CDS_Parameter::SetFileName(BOOL fileName)
{
    m_bFileName = fileName != 0;
}

void CDS_Parameter::SetEditState(int state)
{
    m_nEditState = state;
}

int CDS_Parameter::GetEditState()
{
    return m_nEditState;
}

int CDS_Parameter::IsVisible()
{
    return m_nVisible;
}

void CDS_Parameter::SetVisible(int visible)
{
    m_nVisible = visible;
}

int CDS_Parameter::IsMultiLine()
{
    return m_nMultiLine;
}

void CDS_Parameter::SetMultiLine(int multiLine)
{
    m_nMultiLine = multiLine;
}

CDS_ParameterAuto* CDS_Parameter::GetAutomationObject()
{
    return &m_automation;
}

CString CDS_Parameter::GetGroupName()
{
    return m_strGroupName;
}

void CDS_Parameter::SetGroupName(CString name)
{
    m_strGroupName = name;
}

CString CDS_Parameter::GetScriptName()
{
    CString name = m_strName;
    // "Gain [dB]" becomes "GaindB", followed by the identifier in unsigned decimal.
    for (const char removed : {' ', '[', ']', '.'})
        name.Remove(removed);
    CString scriptName;
    // Unsigned: identifiers of design versions 8 to 15 have bit 31 set, and a minus sign would make
    // the name unusable in a script.
    scriptName.Format("%s%u", name.GetString(), static_cast<unsigned>(GetID()));
    return scriptName;
}

bool CDS_Parameter::IsKnownType() const
{
    return m_nType >= PARAMETER_TYPE_BOOLEAN && m_nType <= PARAMETER_TYPE_STRING;
}

bool CDS_Parameter::IsPerIteration() const
{
    return m_nMode == PARAMETER_MODE_OPTIMIZE || m_nMode == PARAMETER_MODE_SWEEP;
}

BOOL* CDS_Parameter::BoundBoolean() const
{
    // Each accessor gives the pointer only when the current type is its own and equals the type
    // bound.
    return m_nType == PARAMETER_TYPE_BOOLEAN && m_nBoundType == m_nType ? static_cast<BOOL*>(m_pValue) : nullptr;
}

CDS_StringList* CDS_Parameter::BoundList() const
{
    return m_nType == PARAMETER_TYPE_CHOICE && m_nBoundType == m_nType ? static_cast<CDS_StringList*>(m_pValue)
                                                                       : nullptr;
}

LONG* CDS_Parameter::BoundSelection() const
{
    // The selection lives inside the bound list.
    const CDS_StringList* list = BoundList();
    return list ? list->GetSelectionPtr() : nullptr;
}

double* CDS_Parameter::BoundFloat() const
{
    return m_nType == PARAMETER_TYPE_FLOAT && m_nBoundType == m_nType ? static_cast<double*>(m_pValue) : nullptr;
}

int* CDS_Parameter::BoundInteger() const
{
    return m_nType == PARAMETER_TYPE_INTEGER && m_nBoundType == m_nType ? static_cast<int*>(m_pValue) : nullptr;
}

CString* CDS_Parameter::BoundString() const
{
    return m_nType == PARAMETER_TYPE_STRING && m_nBoundType == m_nType ? static_cast<CString*>(m_pValue) : nullptr;
}

void CDS_Parameter::ResizeStorage(int n)
{
    // The present iteration count decides which old entry fills the new slots. Only the current
    // type's array is touched, and a negative size becomes 0.
    const int count = m_nIterationCount;
    n = std::max(n, 0);
    switch (static_cast<EParameterType>(m_nType)) {
    case PARAMETER_TYPE_BOOLEAN:
        ResizeEntries<CArray<LONG, LONG>, LONG>(m_arrBooleanValues, n, count);
        return;
    case PARAMETER_TYPE_CHOICE:
        ResizeEntries<CArray<LONG, LONG>, LONG>(m_arrChoiceValues, n, count);
        return;
    case PARAMETER_TYPE_FLOAT:
        ResizeEntries<CArray<double, double>, double>(m_arrFloatValues, n, count);
        return;
    case PARAMETER_TYPE_INTEGER:
        ResizeEntries<CArray<LONG, LONG>, LONG>(m_arrIntegerValues, n, count);
        return;
    case PARAMETER_TYPE_STRING:
        ResizeEntries<CStringArray, CString>(m_arrStringValues, n, count);
        return;
    }
}

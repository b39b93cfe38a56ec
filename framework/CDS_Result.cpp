/*
 * Stores a result's per-iteration values in m_arrValues, sized to the inherited iteration count
 * only while the storage flag is 0. SetIterationCount, assignment and loading resize the array,
 * GetValue reads the current iteration's slot, and GetValues exposes the whole array. Serialize
 * adds version, listed flag, storage flag and the values to the base design object record.
 */
#include "framework/CDS_Result.h"

#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <algorithm>
#include <limits>

IMPLEMENT_DYNAMIC(CDS_Result, CExtObject)

CDS_Result::CDS_Result(LONG storageFlag)
    : m_nStorageFlag(storageFlag)
{
    if (m_nStorageFlag == 0)
        m_arrValues.SetSize(m_nIterationCount);
}

CDS_Result& CDS_Result::operator=(const CDS_Result& other)
{
    if (&other == this)
        return *this;
    CExtObject::operator=(other);
    // Values follow this result's m_nIterationCount as it stands after the base assignment: with a
    // count of 4 and 6 values in the other, 4 are copied; with 6 and the other holding 4, the last
    // 2 are not overwritten.
    SetStorageFlag(other.m_nStorageFlag);
    SetListed(other.m_nListed);
    // A negative count gives an empty array.
    m_arrValues.SetSize(std::max(m_nIterationCount, 0));
    const INT_PTR count = std::min(m_arrValues.GetSize(), other.m_arrValues.GetSize());
    for (INT_PTR i = 0; i < count; ++i)
        m_arrValues[i] = other.m_arrValues[i];
    return *this;
}

void CDS_Result::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << GetVersion() << m_nListed << m_nStorageFlag;
        if (m_nStorageFlag != 0)
            return;
        for (int i = 0; i < m_nIterationCount; ++i)
            ar << (i < m_arrValues.GetSize() ? m_arrValues[i] : 0.0);
        return;
    }

    CString version;
    LONG storageFlag = 0;
    ar >> version >> m_nListed >> storageFlag;
    SetLoadedVersion(version);
    SetStorageFlag(storageFlag);
    // Any nonzero stored flag means no values follow.
    if (m_nStorageFlag != 0)
        return;
    const int count = std::max(m_nIterationCount, 0);
    // Room for count values of sizeof(double) each is checked before the array is resized.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), sizeof(double));
    // A result that kept no values before loading has not followed the iteration count.
    m_arrValues.SetSize(count);
    for (int i = 0; i < count; ++i)
        ar >> m_arrValues[i];
}

HRESULT CDS_Result::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IResult>(this, riid, ppvObject, IID_IResult, true))
        return *answer;
    return CExtObject::QueryInterface(riid, ppvObject);
}

void CDS_Result::SetIterationCount(int count)
{
    if (m_nStorageFlag == 0)
        m_arrValues.SetSize(std::max(count, 0));
    CExtObject::SetIterationCount(count);
}

IExtObject* CDS_Result::Clone()
{
    // The clone starts with storage flag 0 and then takes everything else through operator=.
    auto* clone = new CDS_Result(0);
    *clone = *this;
    return clone;
}

DWORD CDS_Result::GetID()
{
    g_dwObjectID = m_dwParentID;
    SetObjectIDKind(OBJECT_KIND_RESULT);
    // Keeps the parent's other fields, sets kind result and puts the result's number in the index
    // field; number 7 gives index 7, and bits beyond the mask are cut off.
    g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | (static_cast<DWORD>(m_nNumber) & OBJECT_ID_INDEX_MASK);
    return g_dwObjectID;
}

CString CDS_Result::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

double CDS_Result::GetValue()
{
    const int current = m_nCurrentIteration;
    // When there is no stored value for the current iteration, including every iteration of a
    // result that keeps no values, NaN is returned instead of a number.
    if (current < 0 || current >= m_arrValues.GetSize())
        return std::numeric_limits<double>::quiet_NaN();
    return m_arrValues[current];
}

LONG CDS_Result::GetStorageFlag()
{
    return m_nStorageFlag;
}

void CDS_Result::SetStorageFlag(LONG flag)
{
    m_nStorageFlag = flag;
}

void CDS_Result::SetListed(LONG listed)
{
    m_nListed = listed;
}

LONG CDS_Result::IsListed()
{
    return m_nListed;
}

double* CDS_Result::GetValues(int* count)
{
    if (count)
        *count = static_cast<int>(m_arrValues.GetSize());
    // The pointer stays valid only until the array is next resized.
    return m_arrValues.GetData();
}

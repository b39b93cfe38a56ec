/*
 * Gives the base optimization its do-nothing class operations, its enabled flag and scheduler
 * pointer, its file record and its object ID. Prepare succeeds and Run fails, so only a derived
 * class that overrides Run can let an enabled optimization succeed.
 */
#include "model/CDS_Optimization.h"

#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"

IMPLEMENT_DYNCREATE(CDS_Optimization, CExtObject)

CDS_Optimization::CDS_Optimization() = default;

CDS_Optimization::~CDS_Optimization() = default;

BOOL CDS_Optimization::Prepare()
{
    return TRUE;
}

void CDS_Optimization::Reset()
{
}

BOOL CDS_Optimization::Run()
{
    return FALSE;
}

BOOL CDS_Optimization::ReferencesComponent(IExtObject*)
{
    return FALSE;
}

void CDS_Optimization::SetEnabled(BOOL enabled)
{
    m_bEnabled = enabled;
}

BOOL CDS_Optimization::IsEnabled() const
{
    return m_bEnabled;
}

void CDS_Optimization::SetScheduler(CDS_CalculationScheduler* scheduler)
{
    m_pScheduler = scheduler;
}

CDS_CalculationScheduler* CDS_Optimization::GetScheduler() const
{
    return m_pScheduler;
}

void CDS_Optimization::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    SerializeVersion(ar);
    if (ar.IsStoring()) {
        // The flag is written as a LONG and read back into a LONG below, so the record has the
        // same size on both sides whatever BOOL is.
        ar << LONG{m_bEnabled};
        return;
    }
    LONG enabled = 0;
    ar >> enabled;
    m_bEnabled = enabled;
}

DWORD CDS_Optimization::GetID()
{
    // The ID is built in the shared g_dwObjectID: the parent's ID, then the optimization kind set
    // by SetObjectIDKind, then the index bits replaced by the number. Number 5 puts 5 in the index
    // field, and bits of the number above the mask are cut off.
    g_dwObjectID = m_dwParentID;
    SetObjectIDKind(OBJECT_KIND_OPTIMIZATION);
    g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | (static_cast<DWORD>(m_nNumber) & OBJECT_ID_INDEX_MASK);
    return g_dwObjectID;
}

CString CDS_Optimization::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

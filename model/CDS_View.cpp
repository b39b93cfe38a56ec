/*
 * Keeps a view's graph identifiers in a map from each identifier to itself, passing adds,
 * removals, iteration and lookups straight through to it. Serialize writes the base record, the
 * version and then the map; GetID builds the view's identifier from its kind and number.
 */
#include "model/CDS_View.h"

#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"

IMPLEMENT_DYNCREATE(CDS_View, CExtObject)

CDS_View::CDS_View() = default;

CDS_View::~CDS_View() = default;

int CDS_View::AddId(DWORD id)
{
    // SetAt overwrites an existing key, so adding an identifier twice does not raise the count.
    m_Ids.SetAt(id, id);
    return static_cast<int>(m_Ids.GetCount());
}

BOOL CDS_View::RemoveId(DWORD id)
{
    return m_Ids.RemoveKey(id);
}

POSITION CDS_View::GetStartPosition() const
{
    return m_Ids.GetStartPosition();
}

DWORD CDS_View::GetNextId(POSITION& position) const
{
    DWORD key = 0;
    DWORD value = 0;
    // The value is ignored because it always equals the key.
    m_Ids.GetNextAssoc(position, key, value);
    return key;
}

BOOL CDS_View::IsEmpty() const
{
    return m_Ids.IsEmpty();
}

void CDS_View::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    SerializeVersion(ar);
    m_Ids.Serialize(ar);
}

IExtObject* CDS_View::Clone()
{
    auto* copy = new CDS_View;
    for (POSITION position = GetStartPosition(); position != nullptr;)
        copy->AddId(GetNextId(position));
    return copy;
}

BOOL CDS_View::DependsOn(DWORD id)
{
    DWORD value = 0;
    return m_Ids.Lookup(id, value);
}

DWORD CDS_View::GetID()
{
    // The identifier is built in the global g_dwObjectID: cleared, given the view kind, then given
    // the number's low bits as its index. The global keeps the result afterwards.
    g_dwObjectID = 0;
    SetObjectIDKind(OBJECT_KIND_VIEW);
    g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | (static_cast<DWORD>(m_nNumber) & OBJECT_ID_INDEX_MASK);
    return g_dwObjectID;
}

CString CDS_View::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

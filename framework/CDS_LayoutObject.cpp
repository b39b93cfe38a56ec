/*
 * Implements the layout object's rectangle, mirroring, tracker style, record and identifier.
 * Mirroring lives in the rectangle alone: a right edge left of the left edge means flipped, and
 * Flip swaps the two edges through SetRect. The rectangle and style are the only fields this class
 * adds to the record.
 */
#include "framework/CDS_LayoutObject.h"

#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <utility>

IMPLEMENT_DYNAMIC(CDS_LayoutObject, CExtObject)

CDS_LayoutObject::CDS_LayoutObject()
{
    SetTrackerStyle(LAYOUT_TRACKER_STYLE_DEFAULT);
}

CDS_LayoutObject& CDS_LayoutObject::operator=(const CDS_LayoutObject& other)
{
    // Self-assignment changes nothing; the type and library names are never copied.
    if (&other == this)
        return *this;
    CExtObject::operator=(other);
    SetTrackerStyle(other.m_nTrackerStyle);
    m_rect = other.m_rect;
    return *this;
}

void CDS_LayoutObject::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The rectangle is written through its RECT base as four plain values, then the style;
        // loading reads the same two in the same order.
        ar << static_cast<const RECT&>(m_rect) << m_nTrackerStyle;
        return;
    }
    ar >> static_cast<RECT&>(m_rect) >> m_nTrackerStyle;
}

HRESULT CDS_LayoutObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<ILayoutObject>(this, riid, ppvObject, IID_ILayoutObject, true))
        return *answer;
    return CExtObject::QueryInterface(riid, ppvObject);
}

DWORD CDS_LayoutObject::GetID()
{
    g_dwObjectID = 0;
    // The design version is taken from the top bits of the parent identifier: masked, then shifted
    // down by 28. If the mask keeps bits 28 and up, a parent ID of 0x30000000 gives version 3. It
    // is combined with the object's number and the component kind.
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    return MakeObjectID(designVersion, static_cast<DWORD>(m_nNumber), OBJECT_KIND_COMPONENT, 0);
}

CString CDS_LayoutObject::GetTypeName()
{
    return m_strTypeName;
}

GUID CDS_LayoutObject::GetTypeGUID()
{
    return IID_ILayoutObject;
}

CString CDS_LayoutObject::GetLibraryName()
{
    return m_strLibraryName;
}

BOOL CDS_LayoutObject::IsFlipped()
{
    // An equal pair of edges, a zero width, counts as not flipped.
    return m_rect.right < m_rect.left;
}

void CDS_LayoutObject::Flip()
{
    CRect flipped = m_rect;
    std::swap(flipped.left, flipped.right);
    SetRect(flipped, TRUE);
}

CRect CDS_LayoutObject::GetBoundingRect()
{
    return m_rect;
}

void CDS_LayoutObject::SetRect(CRect rect, BOOL keepFlip)
{
    const bool wasFlipped = IsFlipped();
    m_rect = rect;
    if (keepFlip && wasFlipped)
        Flip();
}

CRect CDS_LayoutObject::GetRect()
{
    return m_rect;
}

void CDS_LayoutObject::SetTrackerStyle(LONG style)
{
    m_nTrackerStyle = style;
}

LONG CDS_LayoutObject::GetTrackerStyle()
{
    return m_nTrackerStyle;
}

// The base draws nothing; CDS_Link overrides this.
void CDS_LayoutObject::Draw(CDC*)
{
}

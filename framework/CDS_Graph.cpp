/*
 * Implements the base graph: plain accessors over the axis titles, enabled flag, four attributes
 * and four texts, and curve queries that answer empty, with null arrays and zero counts. Update
 * always succeeds in the base. Derived graphs override the curve queries and the count setters,
 * while the base keeps the fields that Serialize writes and reads.
 */
#include "framework/CDS_Graph.h"

#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_Graph, CExtObject)

void CDS_Graph::SetXCount(int)
{
}

void CDS_Graph::SetYCount(int)
{
}

void CDS_Graph::Serialize(CArchive& ar)
{
    // The field order is the record layout: storing and loading must name the same fields in the
    // same order, after the design object record and the version, or later fields are read into
    // the wrong members. A new field belongs in both lists.
    CExtObject::Serialize(ar);
    SerializeVersion(ar);
    if (ar.IsStoring()) {
        ar << m_strXAxisTitle << m_strYAxisTitle << m_nEnabled << m_nAttribute1 << m_nAttribute2
           << m_nAttribute3 << m_nAttribute4 << m_strText1 << m_strText2 << m_strText3 << m_strText4;
        return;
    }
    ar >> m_strXAxisTitle >> m_strYAxisTitle >> m_nEnabled >> m_nAttribute1 >> m_nAttribute2 >> m_nAttribute3
        >> m_nAttribute4 >> m_strText1 >> m_strText2 >> m_strText3 >> m_strText4;
}

HRESULT CDS_Graph::QueryInterface(REFIID riid, void** ppvObject)
{
    // Answers IGraph here; other requests go to CExtObject.
    if (const auto answer = vell::AnswerOwnInterface<IGraph>(this, riid, ppvObject, IID_IGraph, true))
        return *answer;
    return CExtObject::QueryInterface(riid, ppvObject);
}

CString CDS_Graph::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

// No curve in the base: the arrays are null and their counts 0, so callers must check before
// reading.
LONG* CDS_Graph::GetSizeArray()
{
    return nullptr;
}

int CDS_Graph::GetSizeArrayCount()
{
    return 0;
}

double* CDS_Graph::GetXData()
{
    return nullptr;
}

double* CDS_Graph::GetYData()
{
    return nullptr;
}

BOOL CDS_Graph::Update()
{
    // With nothing to refresh the base reports success, which CDS_GraphMgr::UpdateGraphs counts as
    // such.
    return TRUE;
}

void CDS_Graph::SetEnabled(LONG enabled)
{
    // Stored as given, with no range check.
    m_nEnabled = enabled;
}

LONG CDS_Graph::IsEnabled()
{
    return m_nEnabled;
}

CString CDS_Graph::GetYAxisTitle()
{
    return m_strYAxisTitle;
}

// Zero points, matching the null X and Y arrays.
int CDS_Graph::GetPointCount()
{
    return 0;
}

void CDS_Graph::SetYAxisTitle(CString title)
{
    m_strYAxisTitle = title;
}

CString CDS_Graph::GetXAxisTitle()
{
    return m_strXAxisTitle;
}

void CDS_Graph::SetXAxisTitle(CString title)
{
    m_strXAxisTitle = title;
}

LONG CDS_Graph::GetAttribute1()
{
    return m_nAttribute1;
}

void CDS_Graph::SetAttribute1(LONG value)
{
    m_nAttribute1 = value;
}

LONG CDS_Graph::GetAttribute2()
{
    return m_nAttribute2;
}

void CDS_Graph::SetAttribute2(LONG value)
{
    m_nAttribute2 = value;
}

LONG CDS_Graph::GetAttribute3()
{
    return m_nAttribute3;
}

void CDS_Graph::SetAttribute3(LONG value)
{
    m_nAttribute3 = value;
}

LONG CDS_Graph::GetAttribute4()
{
    return m_nAttribute4;
}

void CDS_Graph::SetAttribute4(LONG value)
{
    m_nAttribute4 = value;
}

CString CDS_Graph::GetText1()
{
    return m_strText1;
}

void CDS_Graph::SetText1(CString text)
{
    m_strText1 = text;
}

CString CDS_Graph::GetText2()
{
    return m_strText2;
}

void CDS_Graph::SetText2(CString text)
{
    m_strText2 = text;
}

CString CDS_Graph::GetText3()
{
    return m_strText3;
}

void CDS_Graph::SetText3(CString text)
{
    m_strText3 = text;
}

CString CDS_Graph::GetText4()
{
    return m_strText4;
}

void CDS_Graph::SetText4(CString text)
{
    m_strText4 = text;
}

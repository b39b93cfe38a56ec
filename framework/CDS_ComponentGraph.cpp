/*
 * Keeps one SGraphData curve per iteration in m_arrCurves; the current iteration picks the curve
 * that every point, size, style and label accessor reads or writes. CurrentCurve guards the index,
 * so with no such curve the getters answer null or 0 and the setters write nothing but still
 * answer TRUE. SetIterationCount grows the array before the base records the new count and fills
 * new slots from the first curve. Update asks the owner's ICIDF to end the iteration.
 */
#include "framework/CDS_ComponentGraph.h"

#include "framework/ICIDF.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDS_ComponentGraph, CDS_Graph)

namespace {

void CopyValues(CArray<double, double>& target, const double* values, int n)
{
    for (int i = 0; i < n; ++i)
        target[i] = values[i];
}

} // namespace

CDS_ComponentGraph::CDS_ComponentGraph()
{
    SetEnabled(1);
    SetIterationCount(1);
    m_arrCurves.SetSize(1);
}

SGraphData* CDS_ComponentGraph::CurrentCurve()
{
    // With three curves (indexes 0 to 2) and a current iteration of 3, this answers null.
    const int current = m_nCurrentIteration;
    if (current < 0 || current >= m_arrCurves.GetSize())
        return nullptr;
    return &m_arrCurves[current];
}

void CDS_ComponentGraph::SetXCount(int n)
{
    if (SGraphData* curve = CurrentCurve())
        curve->m_arrX.SetSize(std::max(n, 0));
}

void CDS_ComponentGraph::SetYCount(int n)
{
    if (SGraphData* curve = CurrentCurve())
        curve->m_arrY.SetSize(std::max(n, 0));
}

void CDS_ComponentGraph::SetSizeArrayFrom(const CArray<LONG, LONG>& sizes)
{
    SetSizeArray(sizes.GetData(), static_cast<int>(sizes.GetSize()));
}

void CDS_ComponentGraph::SetSizeArray(const LONG* sizes, int n)
{
    SGraphData* curve = CurrentCurve();
    if (!curve)
        return;
    // A null array counts as zero sizes, and a negative count is clamped to 0.
    n = sizes ? std::max(n, 0) : 0;
    curve->m_arrSize.SetSize(n);
    for (int i = 0; i < n; ++i)
        curve->m_arrSize[i] = sizes[i];
    // The stored count stays equal to the number of entries just copied.
    curve->m_nSizeCount = n;
}

void CDS_ComponentGraph::Serialize(CArchive& ar)
{
    // The index is taken before the base serializes and set again afterwards, so the graph points
    // at the same iteration's curve as before.
    const int current = m_nCurrentIteration;
    CDS_Graph::Serialize(ar);
    SetCurrentIteration(current);
}

HRESULT CDS_ComponentGraph::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IComponentGraph>(this, riid, ppvObject, IID_IComponentGraph, true))
        return *answer;
    return CDS_Graph::QueryInterface(riid, ppvObject);
}

void CDS_ComponentGraph::SetIterationCount(int count)
{
    // The old count is read before the base changes it; it bounds which slots are new.
    const int held = m_nIterationCount;
    const int oldSize = static_cast<int>(m_arrCurves.GetSize());
    const int n = std::max(count, 0);
    m_arrCurves.SetSize(n);
    // New iterations start with the first iteration's points.
    if (n > held && oldSize > 0) {
        // With one iteration held, one curve and a count of 3, curves 1 and 2 become copies of
        // curve 0. Slots below the old count keep their own points, and shrinking drops the
        // trailing curves.
        for (int i = std::max(oldSize, held); i < n; ++i)
            m_arrCurves[i] = m_arrCurves[0];
    }
    CDS_Graph::SetIterationCount(count);
}

void CDS_ComponentGraph::SetCurrentIteration(int iteration)
{
    CDS_Graph::SetCurrentIteration(iteration);
}

IExtObject* CDS_ComponentGraph::Clone()
{
    // Only the curves and the enabled flag are copied; everything else, the iteration count of 1
    // included, is left as the constructor sets it.
    auto* clone = new CDS_ComponentGraph;
    clone->m_arrCurves.SetSize(m_arrCurves.GetSize());
    for (INT_PTR i = 0; i < m_arrCurves.GetSize(); ++i)
        clone->m_arrCurves[i] = m_arrCurves[i];
    clone->SetEnabled(m_nEnabled);
    return static_cast<IExtObject*>(clone);
}

DWORD CDS_ComponentGraph::GetID()
{
    // The ID keeps the parent's design-version bits (shifted down 28) and component bits (shifted
    // down 16), adds the graph kind and appends this graph's own number.
    g_dwObjectID = 0;
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    const DWORD component = (m_dwParentID & OBJECT_ID_COMPONENT_MASK) >> 16;
    return MakeObjectID(designVersion, component, OBJECT_KIND_GRAPH, static_cast<DWORD>(m_nNumber));
}

LONG* CDS_ComponentGraph::GetSizeArray()
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->m_arrSize.GetData() : nullptr;
}

int CDS_ComponentGraph::GetSizeArrayCount()
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->m_nSizeCount : 0;
}

double* CDS_ComponentGraph::GetXData()
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->m_arrX.GetData() : nullptr;
}

double* CDS_ComponentGraph::GetYData()
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->m_arrY.GetData() : nullptr;
}

BOOL CDS_ComponentGraph::Update()
{
    if (!m_nEnabled)
        return FALSE;
    // Reached without QueryInterface: its Release would delete an owner that no one counts yet.
    auto* calculation = dynamic_cast<ICIDF*>(m_pOwner);
    // An owner without ICIDF counts as updated.
    if (!calculation)
        return TRUE;
    // The update succeeds only when the owner's EndIterationA answers 0.
    return calculation->EndIterationA() == 0 ? TRUE : FALSE;
}

int CDS_ComponentGraph::GetPointCount()
{
    SGraphData* curve = CurrentCurve();
    if (!curve)
        return 0;
    // Readers take x and y values pairwise.
    return static_cast<int>(std::min(curve->m_arrX.GetSize(), curve->m_arrY.GetSize()));
}

// A pointer to member picks one of the five style fields, so every GetStyleN/SetStyleN pair shares
// one range check.
LONG CDS_ComponentGraph::GetStyle(LONG SGraphData::*style)
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->*style : 0;
}

BOOL CDS_ComponentGraph::SetStyle(LONG SGraphData::*style, LONG value)
{
    if (SGraphData* curve = CurrentCurve())
        curve->*style = value;
    return TRUE;
}

LONG CDS_ComponentGraph::GetStyle5()
{
    return GetStyle(&SGraphData::m_nStyle5);
}

BOOL CDS_ComponentGraph::SetStyle5(LONG style)
{
    return SetStyle(&SGraphData::m_nStyle5, style);
}

LONG CDS_ComponentGraph::GetStyle4()
{
    return GetStyle(&SGraphData::m_nStyle4);
}

BOOL CDS_ComponentGraph::SetStyle4(LONG style)
{
    return SetStyle(&SGraphData::m_nStyle4, style);
}

LONG CDS_ComponentGraph::GetStyle3()
{
    return GetStyle(&SGraphData::m_nStyle3);
}

BOOL CDS_ComponentGraph::SetStyle3(LONG style)
{
    return SetStyle(&SGraphData::m_nStyle3, style);
}

LONG CDS_ComponentGraph::GetStyle2()
{
    return GetStyle(&SGraphData::m_nStyle2);
}

BOOL CDS_ComponentGraph::SetStyle2(LONG style)
{
    return SetStyle(&SGraphData::m_nStyle2, style);
}

LONG CDS_ComponentGraph::GetStyle1()
{
    return GetStyle(&SGraphData::m_nStyle1);
}

BOOL CDS_ComponentGraph::SetStyle1(LONG style)
{
    return SetStyle(&SGraphData::m_nStyle1, style);
}

CString CDS_ComponentGraph::GetLabel()
{
    SGraphData* curve = CurrentCurve();
    return curve ? curve->m_strLabel : CString();
}

BOOL CDS_ComponentGraph::SetLabel(CString label)
{
    if (SGraphData* curve = CurrentCurve())
        curve->m_strLabel = label;
    return TRUE;
}

BOOL CDS_ComponentGraph::SetXDataArray(CArray<double, double>& values)
{
    return SetXData(values.GetData(), static_cast<int>(values.GetSize()));
}

BOOL CDS_ComponentGraph::SetXData(double* values, int n)
{
    // A null array gives an empty X series. For n = 4, m_arrX is resized to 4 and the four values
    // are copied. The Y series is left alone, and GetPointCount uses the shorter of the two.
    n = values ? std::max(n, 0) : 0;
    SetXCount(n);
    if (SGraphData* curve = CurrentCurve())
        CopyValues(curve->m_arrX, values, n);
    return TRUE;
}

BOOL CDS_ComponentGraph::SetYDataArray(CArray<double, double>& values)
{
    return SetYData(values.GetData(), static_cast<int>(values.GetSize()));
}

BOOL CDS_ComponentGraph::SetYData(double* values, int n)
{
    n = values ? std::max(n, 0) : 0;
    SetYCount(n);
    if (SGraphData* curve = CurrentCurve())
        CopyValues(curve->m_arrY, values, n);
    return TRUE;
}

void CDS_ComponentGraph::SetPointCount(int n)
{
    // Sizes both series alike, so GetPointCount answers n.
    SetXCount(n);
    SetYCount(n);
}

void CDS_ComponentGraph::SetOwner(IUnknown* owner)
{
    // A plain pointer assignment that takes no reference on the owner.
    m_pOwner = owner;
}

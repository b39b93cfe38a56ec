// The state buffer: the control's settings as an archive in memory, handed to a client and loaded
// back. A block from a client is proven whole on scratch objects before any of it is applied.
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemStdioFile.h"

#include <cstring>
#include <memory>

namespace graph2d {

namespace {

constexpr double kStateFormatVersion = 1.0;
constexpr UINT kMemFileGrowBytes = 1024;
constexpr int kArchiveBufferBytes = 4096;

// The view's record, for a control without a view window (and for the scratch pass): its title.
void SerializeViewTitle(CArchive& ar, CCustomGraphView* view)
{
    if (view) {
        view->Serialize(ar);
        return;
    }
    CString title;
    if (ar.IsStoring())
        ar << title;
    else
        ar >> title;
}

} // namespace

void CVELL2dGraphControlCtrl::FreeStateBuffer()
{
    delete[] m_pStateBuffer;
    m_pStateBuffer = nullptr;
    m_nStateBufferSize = 0;
}

void CVELL2dGraphControlCtrl::Serialize(CArchive& ar)
{
    if (!m_bStateBufferMode)
        return;
    if (ar.IsStoring())
        StoreState(ar);
    else
        LoadState(ar, TRUE);
    m_Plot.SetOwner(this);
    RepaintView(FALSE);
}

void CVELL2dGraphControlCtrl::StoreState(CArchive& ar)
{
    ar << kStateFormatVersion;
    ar << m_strTitle << m_strAxisXTopTitle << m_strAxisXBottomTitle << m_strAxisYLeftTitle << m_strAxisYRightTitle;
    ar << m_dwStateFlag << static_cast<DWORD>(m_clrAxisColor) << static_cast<DWORD>(m_clrBackgroundColor);
    m_Plot.Serialize(ar);
    SerializeViewTitle(ar, m_pView);
    m_pMarkerMgr->Serialize(ar);
    m_pLabelMgr->Serialize(ar);
    m_pRegionMgr->Serialize(ar);
    m_pCurveMgr->Serialize(ar);
}

void CVELL2dGraphControlCtrl::LoadState(CArchive& ar, BOOL apply)
{
    double version = 0.0;
    CString titles[5];
    DWORD stateFlag = 0;
    DWORD axisColour = 0;
    DWORD backgroundColour = 0;
    ar >> version;
    for (CString& title : titles)
        ar >> title;
    ar >> stateFlag >> axisColour >> backgroundColour;

    // The scratch pass reads every record into objects of its own; curves it does not hold, so
    // their records are read and dropped.
    CGD_2DGraph scratchPlot;
    CDS_MarkerMgr scratchMarkers;
    CDS_LabelMgr scratchLabels;
    CDS_RegionMgr scratchRegions;
    CDS_CurveMgr scratchCurves;
    (apply ? m_Plot : scratchPlot).Serialize(ar);
    SerializeViewTitle(ar, apply ? m_pView : nullptr);
    (apply ? *m_pMarkerMgr : scratchMarkers).Serialize(ar);
    (apply ? *m_pLabelMgr : scratchLabels).Serialize(ar);
    (apply ? *m_pRegionMgr : scratchRegions).Serialize(ar);
    (apply ? *m_pCurveMgr : scratchCurves).Serialize(ar);
    if (!apply)
        return;
    m_strTitle = titles[0];
    m_strAxisXTopTitle = titles[1];
    m_strAxisXBottomTitle = titles[2];
    m_strAxisYLeftTitle = titles[3];
    m_strAxisYRightTitle = titles[4];
    m_dwStateFlag = stateFlag;
    m_clrAxisColor = axisColour;
    m_clrBackgroundColor = backgroundColour;
    ClearStaleDefaultDisplays();
}

LONG CVELL2dGraphControlCtrl::PrepareMemBuffer()
{
    FreeStateBuffer();
    CMemStdioFile file(kMemFileGrowBytes);
    file.SeekToBegin();
    m_bStateBufferMode = TRUE;
    try {
        CArchive ar(&file, CArchive::store, kArchiveBufferBytes);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // A state cut short would load as a different graph: hand out nothing.
        e->Delete();
        return 0;
    }
    const auto length = static_cast<UINT>(file.GetLength());
    m_pStateBuffer = new BYTE[length];
    file.SeekToBegin();
    file.Read(m_pStateBuffer, length);
    m_nStateBufferSize = static_cast<LONG>(length);
    return m_nStateBufferSize;
}

BOOL CVELL2dGraphControlCtrl::SerializeToBSTR(BSTR* sBuffer, LONG nSize)
{
    // sBuffer carries the address of the caller's byte block, not a string.
    if (!m_pStateBuffer || !sBuffer || nSize < 0 || nSize > m_nStateBufferSize)
        return FALSE;
    std::memcpy(reinterpret_cast<BYTE*>(sBuffer), m_pStateBuffer, static_cast<size_t>(nSize));
    FreeStateBuffer();
    return TRUE;
}

void CVELL2dGraphControlCtrl::LoadStateBlock(const BYTE* bytes, UINT size)
{
    CMemStdioFile file(kMemFileGrowBytes);
    file.SeekToBegin();
    file.Write(bytes, size);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, kArchiveBufferBytes);
    m_bStateBufferMode = TRUE;
    Serialize(ar);
    ar.Close();
}

BOOL CVELL2dGraphControlCtrl::SerializeFromBSTR(BSTR* sBuffer, LONG nSize)
{
    if (!sBuffer || nSize < 0)
        return FALSE;
    const auto* bytes = reinterpret_cast<const BYTE*>(sBuffer);
    const auto size = static_cast<UINT>(nSize);
    // First the whole block on scratch objects, so that a corrupt one changes nothing.
    try {
        CMemStdioFile file(kMemFileGrowBytes);
        file.Write(bytes, size);
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, kArchiveBufferBytes);
        LoadState(ar, FALSE);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    try {
        LoadStateBlock(bytes, size);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    FreeStateBuffer();
    return TRUE;
}

} // namespace graph2d

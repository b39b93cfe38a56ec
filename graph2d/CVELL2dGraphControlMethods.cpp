// The methods of the control's dispatch interface: curves in and out, displays and axes, tools,
// annotations and the view's commands. The state buffer is in CVELL2dGraphControlState.cpp.
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CGD_Axis.h"
#include "graph2d/GraphDialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace graph2d {

namespace {

// Tool indexes of the tool manager that the methods switch between.
constexpr int kSelectTool = 0;
constexpr int kZoomTool = 1;
constexpr int kTracerTool = 4;
constexpr int kDiffTracerTool = 5;

// The sibling of a default display shares its X axis edge: 0 with 1, 2 with 3.
constexpr int SiblingOf(int index)
{
    // Each default display differs from its sibling only in the Y-axis bit. For example, 2 ^ 1
    // gives 3: the two top-X displays, with left and right Y axes, pair up.
    return index ^ 1;
}

// A block of `total` points cut into `count` pieces: every size not negative and the pieces
// within the block, so that no piece reads past the caller's arrays.
bool AreSegmentSizesValid(const LONG* sizes, LONG count, LONG total)
{
    // A zero count is valid even with a null size array. The callers read that case as "no split"
    // and add the block as a single curve.
    if (count < 0 || (count > 0 && !sizes))
        return false;
    // The running total is 64-bit because several LONG sizes near the LONG limit would overflow a
    // LONG sum. For example, two sizes of 2147483647 add up to 4294967294, which LONGLONG holds.
    LONGLONG sum = 0;
    for (LONG i = 0; i < count; ++i) {
        if (sizes[i] < 0)
            return false;
        sum += sizes[i];
    }
    // The pieces may cover less than the whole block. With sizes {3, 2} and total 6 the check
    // passes, and the sixth point is never read by the splitting loops.
    return sum <= total;
}

bool HasData(const double* x, const double* y)
{
    return x && y;
}

// FALSE when the display named no axis; otherwise the change and TRUE.
template <class Change>
BOOL ChangeAxis(CGD_Axis* axis, Change change)
{
    // A null axis comes from FindAxis when the display id is unknown. The change is then never
    // run.
    if (!axis)
        return FALSE;
    change(*axis);
    return TRUE;
}

// Out-parameters from the dispatch callers are optional: a null pointer is skipped and the value
// is dropped.
template <class T>
void WriteIfGiven(T* out, T value)
{
    if (out)
        *out = value;
}

} // namespace

// ---- helpers --------------------------------------------------------------------------------

int CVELL2dGraphControlCtrl::DefaultDisplayIndex(BOOL axisYLeft, BOOL axisXBottom)
{
    // Maps the two axis choices to the slot in m_nDefaultDisplays. Bottom X gives 0 or 1 and top X
    // gives 2 or 3, with +1 for a right Y axis. For example, right Y with bottom X gives 1. Any
    // nonzero BOOL counts as true here.
    return (axisXBottom ? 0 : 2) + (axisYLeft ? 0 : 1);
}

// Makes the display for a slot on first use and returns its id afterwards. A slot holding -1 means
// no display has been made yet, or its display was removed.
LONG CVELL2dGraphControlCtrl::EnsureDefaultDisplay(int index)
{
    if (m_nDefaultDisplays[index] != -1)
        return m_nDefaultDisplays[index];
    const int id = m_Plot.AddNewDisplay();
    CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(id);
    // The slot number alone fixes the axis edges. Slots 0 and 1 get a bottom X axis, and the even
    // slots 0 and 2 get a left Y axis. Slot 3 therefore gets a top X axis and a right Y axis.
    display->GetXAxis()->SetPosition(index < 2 ? CGD_Axis::Bottom : CGD_Axis::Top);
    display->GetYAxis()->SetPosition(index % 2 == 0 ? CGD_Axis::Left : CGD_Axis::Right);
    m_nDefaultDisplays[index] = id;
    // Only the newly made display is locked. It follows the sibling that already exists, so the
    // first display made for an edge is never locked to the second.
    const LONG sibling = m_nDefaultDisplays[SiblingOf(index)];
    if (sibling != -1)
        display->SetXLock(sibling);
    return id;
}

CGD_Axis* CVELL2dGraphControlCtrl::FindAxis(LONG displayId, BOOL axisXorY)
{
    CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(displayId);
    if (!display)
        return nullptr;
    // Only TRUE (1) chooses the X axis; any other value the Y axis.
    return axisXorY == TRUE ? display->GetXAxis() : display->GetYAxis();
}

// Does nothing until the view exists and has a window, so curve and annotation calls made before
// the view is created change data only.
void CVELL2dGraphControlCtrl::RepaintView(BOOL erase)
{
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->Invalidate(erase);
}

// ---- adding curves --------------------------------------------------------------------------

void CVELL2dGraphControlCtrl::MarkNewCurves()
{
    // Records the id the next added curve will receive. SetCurveDWORD then tags only the curves
    // from m_nFirstNewCurveId onward, which are those made since the latest add call.
    m_nFirstNewCurveId = m_pCurveMgr->GetNextCurveId();
}

// Adds one whole curve to the default display chosen by its two axis flags, creating that display
// if needed. Returns FALSE without touching the curve list on an empty size or a null array.
BOOL CVELL2dGraphControlCtrl::AddCurveData(CString strCurveSignature, double* pDataX, double* pDataY,
                                           LONG nCurveSize, BOOL bHide, BOOL bWithAxisYLeft, BOOL bWithAxisXBottom,
                                           short nLineStyle, LONG nLineColor)
{
    if (nCurveSize < 1 || !HasData(pDataX, pDataY))
        return FALSE;
    // The mark is set here, not in AppendCurveData, so that the pieces of a split curve all count
    // as one add call.
    MarkNewCurves();
    return AppendCurveData(strCurveSignature, pDataX, pDataY, nCurveSize, bHide, bWithAxisYLeft, bWithAxisXBottom,
                           nLineStyle, nLineColor);
}

// Shared worker of the default-display add paths. It does not move the new-curve mark, so
// AddMultiCurveData can call it once per piece. It returns FALSE for an empty piece, and that
// piece is then dropped.
BOOL CVELL2dGraphControlCtrl::AppendCurveData(const CString& signature, double* x, double* y, LONG size, BOOL hide,
                                              BOOL axisYLeft, BOOL axisXBottom, short lineStyle, LONG colour)
{
    if (size < 1 || !HasData(x, y))
        return FALSE;
    // The default display is found or made before the curve is built, because the curve is tied to
    // its display id.
    const LONG displayId = EnsureDefaultDisplay(DefaultDisplayIndex(axisYLeft, axisXBottom));
    m_pCurveMgr->AddCurve(new CDS_CurveObject(signature, x, y, size, hide != FALSE, displayId, lineStyle,
                                              static_cast<COLORREF>(colour)));
    // Both the control window and the view are invalidated. Each is skipped while it has no
    // window.
    if (GetSafeHwnd())
        InvalidateControl();
    RepaintView(TRUE);
    return TRUE;
}

// Adds a curve to a display the caller names, bypassing the default-display table. An unknown id
// is refused instead of creating a display.
BOOL CVELL2dGraphControlCtrl::AddCurveToDisplay(LONG nDisplayID, CString strCurveSignature, double* pDataX,
                                                double* pDataY, LONG nCurveSize, BOOL bHide, short nLineStyle,
                                                LONG nLineColor)
{
    if (nCurveSize < 1 || !HasData(pDataX, pDataY) || !m_Plot.FindDisplayById(nDisplayID))
        return FALSE;
    MarkNewCurves();
    m_pCurveMgr->AddCurve(new CDS_CurveObject(strCurveSignature, pDataX, pDataY, nCurveSize, bHide != FALSE,
                                              nDisplayID, nLineStyle, static_cast<COLORREF>(nLineColor)));
    RepaintView(FALSE);
    return TRUE;
}

// Splits one block of points into pieces, each added as its own curve under the same signature.
// For example, sizes {3, 2} make curves from points 0 to 2 and 3 to 4.
BOOL CVELL2dGraphControlCtrl::AddMultiCurveData(CString strCurveSignature, double* pDataX, double* pDataY,
                                                LONG nCurveSize, BOOL bHide, BOOL bWithAxisYLeft,
                                                BOOL bWithAxisXBottom, short nLineStyle, LONG nLineColor,
                                                LONG* pSizeArray, LONG nSizeArraySize, LONG nGroupNumber)
{
    // Every size and the total are checked before any curve is added, so a bad size array adds
    // nothing.
    if (nCurveSize < 1 || !HasData(pDataX, pDataY) || !AreSegmentSizesValid(pSizeArray, nSizeArraySize, nCurveSize))
        return FALSE;
    MarkNewCurves();
    // With no size array the whole block becomes one curve. AddCurveData marks again at the same
    // next id, so the mark does not change.
    if (nSizeArraySize == 0)
        return AddCurveData(strCurveSignature, pDataX, pDataY, nCurveSize, bHide, bWithAxisYLeft, bWithAxisXBottom,
                            nLineStyle, nLineColor);
    LONG offset = 0;
    for (LONG i = 0; i < nSizeArraySize; ++i) {
        const LONG size = pSizeArray[i];
        // Each piece is taken from the running offset into both arrays. The earlier size check
        // keeps offset plus size within nCurveSize.
        std::vector<double> x(pDataX + offset, pDataX + offset + size);
        std::vector<double> y(pDataY + offset, pDataY + offset + size);
        // The per-piece result is ignored. A zero-sized piece is skipped by AppendCurveData while
        // the others are still added, and the method still answers TRUE.
        AppendCurveData(strCurveSignature, x.data(), y.data(), size, bHide, bWithAxisYLeft, bWithAxisXBottom,
                        nLineStyle, nLineColor);
        offset += size;
    }
    // The group is applied after the loop, through the signature, rather than to each piece as it
    // is made.
    m_pCurveMgr->SetGroupBySignature(strCurveSignature, nGroupNumber);
    return TRUE;
}

// The split-block counterpart of AddCurveToDisplay. The display must already exist, and the same
// size-array rules as AddMultiCurveData apply.
BOOL CVELL2dGraphControlCtrl::AddMultiCurveDataToDisplay(LONG nDisplayID, CString strCurveSignature,
                                                         double* pDataX, double* pDataY, LONG nCurveSize,
                                                         BOOL bHide, short nLineStyle, LONG nLineColor,
                                                         LONG* pSizeArray, LONG nSizeArraySize, LONG nGroupNumber)
{
    if (nCurveSize < 1 || !HasData(pDataX, pDataY) || !m_Plot.FindDisplayById(nDisplayID)
        || !AreSegmentSizesValid(pSizeArray, nSizeArraySize, nCurveSize))
        return FALSE;
    MarkNewCurves();
    // An empty size array falls back to a single curve on the named display.
    if (nSizeArraySize == 0)
        return AddCurveToDisplay(nDisplayID, strCurveSignature, pDataX, pDataY, nCurveSize, bHide, nLineStyle,
                                 nLineColor);
    LONG offset = 0;
    for (LONG i = 0; i < nSizeArraySize; ++i) {
        const LONG size = pSizeArray[i];
        // Empty pieces still become curves here, unlike through AddCurveData.
        auto* curve = new CDS_CurveObject(strCurveSignature, pDataX + offset, pDataY + offset, size, bHide != FALSE,
                                          nDisplayID, nLineStyle, static_cast<COLORREF>(nLineColor));
        // Unlike the default-display path, each piece gets its group here before it is handed to
        // the curve manager, and again through the signature after the loop.
        curve->SetGroup(nGroupNumber);
        m_pCurveMgr->AddCurve(curve);
        offset += size;
    }
    // A single repaint, without erase, follows all the pieces instead of one per curve.
    m_pCurveMgr->SetGroupBySignature(strCurveSignature, nGroupNumber);
    RepaintView(FALSE);
    return TRUE;
}

// ---- changing curve data --------------------------------------------------------------------

BOOL CVELL2dGraphControlCtrl::SetCurveData(CString strCurveSignature, double* pDataX, double* pDataY,
                                           LONG /*nCurveSize*/, BOOL bHide, BOOL bWithLeftAxisY,
                                           BOOL bWithBottomAxisX, short nLineStyle, LONG nLineColor)
{
    // The size argument is not used. The replacement data goes to ReplaceCurveData with no count,
    // and the repaint is done without erase.
    return ReplaceCurveData(strCurveSignature, pDataX, pDataY, bHide, bWithLeftAxisY, bWithBottomAxisX, nLineStyle,
                            nLineColor, FALSE);
}

BOOL CVELL2dGraphControlCtrl::UpdateCurveData(CString strCurveSignature, double* pDataX, double* pDataY, BOOL bHide,
                                              BOOL bWithLeftAxisY, BOOL bWithBottomAxisX, short nLineStyle,
                                              LONG nLineColor)
{
    // Same replacement as SetCurveData, but the repaint erases the background first.
    return ReplaceCurveData(strCurveSignature, pDataX, pDataY, bHide, bWithLeftAxisY, bWithBottomAxisX, nLineStyle,
                            nLineColor, TRUE);
}

BOOL CVELL2dGraphControlCtrl::ReplaceCurveData(const CString& signature, const double* x, const double* y, BOOL hide,
                                               BOOL axisYLeft, BOOL axisXBottom, short lineStyle, LONG colour,
                                               BOOL erase)
{
    if (!HasData(x, y))
        return FALSE;
    // The table entry as it stands: no display is made for changed data.
    const LONG displayId = m_nDefaultDisplays[DefaultDisplayIndex(axisYLeft, axisXBottom)];
    // The id may be -1 when no default display was made for that pair of axis flags. It is passed
    // on as it stands, and the curve manager's result decides the answer.
    if (!m_pCurveMgr->SetDataBySignature(signature, x, y, hide != FALSE, displayId, lineStyle,
                                         static_cast<COLORREF>(colour)))
        return FALSE;
    RepaintView(erase);
    return TRUE;
}

// ---- curve lookups --------------------------------------------------------------------------

LONG CVELL2dGraphControlCtrl::GetCurveCount()
{
    return m_pCurveMgr->GetCount();
}

// Despite "Order", the number is resolved as a curve id. The answer is -1 when no curve has that
// id.
LONG CVELL2dGraphControlCtrl::GetCurveDataSizeFromOrder(LONG nCurveNo)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindById(nCurveNo);
    return curve ? curve->GetCount() : -1;
}

LONG CVELL2dGraphControlCtrl::GetCurveDataSizeFromSign(CString strCurveSignature)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(strCurveSignature);
    return curve ? curve->GetCount() : -1;
}

// Answers the curve's point style as a double, or -1.0 when the signature is unknown.
double CVELL2dGraphControlCtrl::GetCurvePolygons(CString strCurveSignature)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(strCurveSignature);
    return curve ? curve->GetPointStyle() : -1.0;
}

BOOL CVELL2dGraphControlCtrl::GetCurvePropertyFromOrder(LONG nCurveNo, VARIANT_BOOL* pbHide, short* pnLineStyle,
                                                        LONG* pnLineColor)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindById(nCurveNo);
    if (!curve)
        return FALSE;
    WriteIfGiven(pbHide, curve->IsHidden() ? VARIANT_TRUE : VARIANT_FALSE);
    WriteIfGiven(pnLineStyle, static_cast<short>(curve->GetLineStyle()));
    WriteIfGiven(pnLineColor, static_cast<LONG>(curve->GetColour()));
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::GetCurvePropertyFromSign(CString strSignature, VARIANT_BOOL* pbHide,
                                                       short* pnLineStyle, LONG* pnLineColor)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(strSignature);
    if (!curve)
        return FALSE;
    // The signature is resolved to the curve's id and the lookup by id fills the out-parameters,
    // so both paths share one set of output rules.
    return GetCurvePropertyFromOrder(curve->GetCurveId(), pbHide, pnLineStyle, pnLineColor);
}

CString CVELL2dGraphControlCtrl::GetCurveSignFromDWORD(LONG nCurveDWORD)
{
    // The tag is reinterpreted as an unsigned DWORD. Negative LONG values from the caller
    // therefore match tags above 0x7FFFFFFF.
    const CDS_CurveObject* curve = m_pCurveMgr->FindByDWORD(static_cast<DWORD>(nCurveDWORD));
    return curve ? curve->GetSignature() : CString();
}

CString CVELL2dGraphControlCtrl::GetCurveTitleFromOrder(LONG nCurveNo)
{
    // Unlike the other "Order" lookups, this one goes by position in the curve list through GetAt,
    // not by curve id. The curve's signature is returned as its title.
    const CDS_CurveObject* curve = m_pCurveMgr->GetAt(nCurveNo);
    return curve ? curve->GetSignature() : CString();
}

CString CVELL2dGraphControlCtrl::GetCurveTitleFromSign(CString strCurveSignature)
{
    const CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(strCurveSignature);
    return curve ? curve->GetSignature() : CString();
}

BOOL CVELL2dGraphControlCtrl::GetGraphRange(double*, double*, double*, double*, double*, double*, double*, double*)
{
    return FALSE;
}

CString CVELL2dGraphControlCtrl::GetCurveTitleByID(LONG)
{
    return CString();
}

void CVELL2dGraphControlCtrl::SetCurveTitleByID(LONG, CString) {}

// ---- curve setters --------------------------------------------------------------------------

BOOL CVELL2dGraphControlCtrl::SetCurveDWORD(CString strCurveSignature, LONG nCurveDWORD)
{
    // The curves of the signature that the latest add call made, every piece of a split curve
    // among them: two graphs may give curves of one name, and each curve keeps its own graph's
    // tag. A signature the latest call did not add tags its first curve.
    const DWORD tag = static_cast<DWORD>(nCurveDWORD);
    // The ranged setter reports how many curves it tagged. Zero means the signature has no curve
    // among those added since the mark, and the plain setter then tags by signature alone.
    if (m_pCurveMgr->SetDWORDBySignatureFrom(strCurveSignature, m_nFirstNewCurveId, tag) > 0)
        return TRUE;
    return m_pCurveMgr->SetDWORDBySignature(strCurveSignature, tag);
}

BOOL CVELL2dGraphControlCtrl::SetCurvePolygons(CString strCurveSignature, double dPolygon)
{
    CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(strCurveSignature);
    // Truncation of a value outside int would be undefined.
    const bool representable = std::isfinite(dPolygon) && dPolygon > std::numeric_limits<int>::min() - 1.0
                               && dPolygon < std::numeric_limits<int>::max() + 1.0;
    // The bounds are open and one beyond int on each side, so every value accepted truncates into
    // int. For example, 2147483647.9 truncates to 2147483647 and is accepted, while 2147483648.0
    // is refused. NaN and infinities fail isfinite.
    if (!curve || !representable)
        return FALSE;
    curve->SetPointStyle(static_cast<int>(dPolygon));
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::SetCurvePropertyFromOrder(LONG nCurveNo, BOOL bHide, short nLineStyle,
                                                        LONG nLineColor)
{
    return m_pCurveMgr->SetPropertyById(nCurveNo, bHide != FALSE, nLineStyle, static_cast<COLORREF>(nLineColor));
}

BOOL CVELL2dGraphControlCtrl::SetCurvePropertyFromSign(CString strCurveSignature, BOOL bHide, short nLineStyle,
                                                       LONG nLineColor)
{
    return m_pCurveMgr->SetPropertyBySignature(strCurveSignature, bHide != FALSE, nLineStyle,
                                               static_cast<COLORREF>(nLineColor));
}

void CVELL2dGraphControlCtrl::SetCurvePropertyByGroup(LONG nGroup, BOOL bHide, short nLineStyle, LONG nLineColor)
{
    m_pCurveMgr->SetPropertyByGroup(nGroup, bHide != FALSE, nLineStyle, static_cast<COLORREF>(nLineColor));
}

BOOL CVELL2dGraphControlCtrl::ModifyCurvePropertiesBySign(CString sCurveSignature, LONG nLineStyle,
                                                          LONG nLineThickness, LONG nPlotStyle, LONG nPointStyle,
                                                          LONG nColorRGB)
{
    // The style change is made by signature, and the method answers TRUE whether or not any curve
    // carries that signature.
    m_pCurveMgr->SetStyleBySignature(sCurveSignature, static_cast<short>(nLineStyle), nLineThickness, nPlotStyle,
                                     nPointStyle, static_cast<COLORREF>(nColorRGB));
    return TRUE;
}

void CVELL2dGraphControlCtrl::SetCurveGroupBySign(CString sSignature, LONG nGroupID)
{
    // An unknown signature or id is silently ignored, since these setters return nothing.
    if (CDS_CurveObject* curve = m_pCurveMgr->FindBySignature(sSignature))
        curve->SetGroup(nGroupID);
}

void CVELL2dGraphControlCtrl::SetCurveGroupByID(LONG nCurveID, LONG nGroupID)
{
    if (CDS_CurveObject* curve = m_pCurveMgr->FindById(nCurveID))
        curve->SetGroup(nGroupID);
}

void CVELL2dGraphControlCtrl::SetGroupMode(BOOL bGroupMode)
{
    m_Plot.SetGroupMode(bGroupMode != FALSE);
}

BOOL CVELL2dGraphControlCtrl::GetGroupMode()
{
    return m_Plot.GetGroupMode();
}

// ---- curve removal --------------------------------------------------------------------------

BOOL CVELL2dGraphControlCtrl::RemoveAllCurves()
{
    // Clears every curve but leaves the displays, the default-display table and any labels and
    // polygons in place.
    m_pCurveMgr->RemoveAll();
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::RemoveCurveFromDWORD(LONG nCurveDWORD)
{
    // Success is judged by the count dropping, so TRUE means at least one curve carried the tag.
    const int before = m_pCurveMgr->GetCount();
    m_pCurveMgr->RemoveByDWORD(static_cast<DWORD>(nCurveDWORD));
    return m_pCurveMgr->GetCount() < before;
}

BOOL CVELL2dGraphControlCtrl::RemoveCurveFromOrder(LONG nCurveNo)
{
    return m_pCurveMgr->RemoveById(nCurveNo);
}

BOOL CVELL2dGraphControlCtrl::RemoveCurveFromSign(CString strCurveSignature)
{
    return m_pCurveMgr->RemoveBySignature(strCurveSignature);
}

LONG CVELL2dGraphControlCtrl::RemoveCurvesByGroup(LONG nGroup)
{
    return m_pCurveMgr->RemoveByGroup(nGroup);
}

// ---- displays and axes ----------------------------------------------------------------------

LONG CVELL2dGraphControlCtrl::AddDisplay(BOOL bWithAxisYLeft, BOOL bWithAxisXBottom)
{
    const int id = m_Plot.AddNewDisplay();
    CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(id);
    display->GetXAxis()->SetPosition(bWithAxisXBottom ? CGD_Axis::Bottom : CGD_Axis::Top);
    display->GetYAxis()->SetPosition(bWithAxisYLeft ? CGD_Axis::Left : CGD_Axis::Right);
    return id;
}

BOOL CVELL2dGraphControlCtrl::RemoveDisplayById(LONG nDisplayID)
{
    // Asking to remove a display that does not exist counts as success.
    if (!m_Plot.FindDisplayById(nDisplayID))
        return TRUE;
    // The plot and the view need a display to stand on.
    if (m_Plot.GetDisplayCount() == 1)
        return FALSE;
    // The active display is remembered by id because removal can shift the indexes of the displays
    // after it.
    const int activeId = m_Plot.GetActiveDisplay()->GetId();
    m_Plot.RemoveDisplayById(nDisplayID);
    // If the removed display was the active one, no id matches and index 0 becomes active.
    int active = 0;
    for (int index = 0; index < m_Plot.GetDisplayCount(); ++index)
        if (m_Plot.GetDisplayAt(index)->GetId() == activeId)
            active = index;
    m_Plot.SetActiveDisplay(active);
    // A removed default display must leave the table, so that the next curve for those axes makes
    // a new display instead of naming a missing one.
    ClearStaleDefaultDisplays();
    return TRUE;
}

void CVELL2dGraphControlCtrl::ClearStaleDefaultDisplays()
{
    // Only entries whose display can no longer be found are reset to -1. Entries still valid keep
    // their ids.
    for (LONG& entry : m_nDefaultDisplays)
        if (entry != -1 && !m_Plot.FindDisplayById(entry))
            entry = -1;
}

BOOL CVELL2dGraphControlCtrl::SetAxisRange(LONG nDisplayID, BOOL bAxisXorY, double dMin, double dMax)
{
    // An explicit range turns auto-ranging off for that axis. Otherwise the next automatic fit
    // could replace the range just set.
    return ChangeAxis(FindAxis(nDisplayID, bAxisXorY), [&](CGD_Axis& axis) {
        axis.SetRange(dMin, dMax);
        axis.SetAutoRangeFlag(FALSE);
    });
}

BOOL CVELL2dGraphControlCtrl::GetAxisRange(LONG nDisplayID, BOOL bAxisXorY, double* pdMin, double* pdMax)
{
    // Outputs are written only when the axis exists. A null out-pointer skips just that bound.
    const CGD_Axis* axis = FindAxis(nDisplayID, bAxisXorY);
    if (!axis)
        return FALSE;
    WriteIfGiven(pdMin, axis->GetMinimum());
    WriteIfGiven(pdMax, axis->GetMaximum());
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::SetAxisScaleType(LONG nDisplay, BOOL bAxisXorY, LONG nScaleType)
{
    return ChangeAxis(FindAxis(nDisplay, bAxisXorY), [&](CGD_Axis& axis) { axis.SetScaleType(nScaleType); });
}

LONG CVELL2dGraphControlCtrl::GetAxisScaleType(LONG nDisplayID, BOOL bAxisXorY)
{
    // -1 stands for an unknown display. A real scale type is read from the axis.
    const CGD_Axis* axis = FindAxis(nDisplayID, bAxisXorY);
    return axis ? axis->GetScaleType() : -1;
}

BOOL CVELL2dGraphControlCtrl::SetAxisScaleFormat(LONG nDisplay, BOOL bAxisXorY, LONG nScaleFormat)
{
    return ChangeAxis(FindAxis(nDisplay, bAxisXorY), [&](CGD_Axis& axis) { axis.SetScaleFormat(nScaleFormat); });
}

LONG CVELL2dGraphControlCtrl::GetAxisScaleFormat(LONG nDisplay, BOOL bAxisXorY)
{
    const CGD_Axis* axis = FindAxis(nDisplay, bAxisXorY);
    return axis ? axis->GetScaleFormat() : -1;
}

BOOL CVELL2dGraphControlCtrl::SetAxisAutoRange(LONG nDisplayID, BOOL bAxisXorY, BOOL bAutoRange)
{
    return ChangeAxis(FindAxis(nDisplayID, bAxisXorY),
                      [&](CGD_Axis& axis) { axis.SetAutoRangeFlag(bAutoRange != FALSE); });
}

BOOL CVELL2dGraphControlCtrl::ModifyAxisProperties(LONG nDisplayID, BOOL bAxisXorY, LONG nScaleType,
                                                   LONG nScaleFormat, CString sScalePrefix, CString sScaleSuffix)
{
    return ChangeAxis(FindAxis(nDisplayID, bAxisXorY), [&](CGD_Axis& axis) {
        axis.SetScaleFormat(nScaleFormat);
        axis.SetScaleType(nScaleType);
        axis.SetPrefix(sScalePrefix);
        axis.SetSuffix(sScaleSuffix);
    });
}

BOOL CVELL2dGraphControlCtrl::SetCrossHairPosition(LONG nDisplayID, double dPosX, double dPosY)
{
    CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(nDisplayID);
    if (!display)
        return FALSE;
    display->SetCrossPosition(dPosX, dPosY);
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::GetCrossHairPosition(LONG nDisplayID, double* dPosX, double* dPosY)
{
    const CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(nDisplayID);
    if (!display)
        return FALSE;
    WriteIfGiven(dPosX, display->GetCrossX());
    WriteIfGiven(dPosY, display->GetCrossY());
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::LockDisplayXAxis(LONG nMasterDisplayID, LONG nSlaveDisplayID)
{
    return LockDisplay(nMasterDisplayID, nSlaveDisplayID, &CGD_2DGraphDisplay::SetXLock);
}

BOOL CVELL2dGraphControlCtrl::LockDisplayYAxis(LONG nMasterDisplayID, LONG nSlaveDisplayID)
{
    return LockDisplay(nMasterDisplayID, nSlaveDisplayID, &CGD_2DGraphDisplay::SetYLock);
}

BOOL CVELL2dGraphControlCtrl::LockDisplay(LONG masterId, LONG slaveId, void (CGD_2DGraphDisplay::*setLock)(int))
{
    CGD_2DGraphDisplay* slave = m_Plot.FindDisplayById(slaveId);
    // Both displays must exist. The slave then records the master's id through the chosen X or Y
    // lock setter.
    if (!slave || !m_Plot.FindDisplayById(masterId))
        return FALSE;
    (slave->*setLock)(masterId);
    return TRUE;
}

void CVELL2dGraphControlCtrl::UnlockAllDisplays()
{
    m_Plot.UnlockAll();
}

// ---- grid -----------------------------------------------------------------------------------

BOOL CVELL2dGraphControlCtrl::SetGridProperty(LONG, BOOL bGridVisible, LONG, LONG, LONG)
{
    // Only the visibility argument is used. The display, style, colour and thickness arguments are
    // ignored.
    return m_Plot.ShowGrid(bGridVisible != FALSE);
}

BOOL CVELL2dGraphControlCtrl::GetGridProperty(LONG, VARIANT_BOOL* pbGridVisible, LONG* pnLineStyle, LONG* pnColor,
                                              LONG*)
{
    // Locals receive the grid state so that each out-parameter can be skipped when null. The
    // thickness out-parameter is never written.
    BOOL visible = FALSE;
    int lineStyle = 0;
    int colour = 0;
    if (!m_Plot.GetGridState(&visible, &lineStyle, &colour))
        return FALSE;
    WriteIfGiven(pbGridVisible, visible ? VARIANT_TRUE : VARIANT_FALSE);
    WriteIfGiven(pnLineStyle, static_cast<LONG>(lineStyle));
    WriteIfGiven(pnColor, static_cast<LONG>(colour));
    return TRUE;
}

// ---- annotations ----------------------------------------------------------------------------

BOOL CVELL2dGraphControlCtrl::AddPolygon(CString sPolySign, double* dXVals, double* dYVals, LONG nNumberOfPoints,
                                         BOOL bWithLeftAxis)
{
    if (nNumberOfPoints < 1 || !HasData(dXVals, dYVals))
        return FALSE;
    // Polygons always use a bottom X axis, and only the Y side is chosen. The default display is
    // made if needed, even when the polygon is then refused.
    const LONG displayId = EnsureDefaultDisplay(DefaultDisplayIndex(bWithLeftAxis, TRUE));
    // The unique_ptr owns the polygon until the manager accepts it, so a refused polygon is
    // deleted when the method returns.
    auto polygon = std::make_unique<CDS_Polygon>(sPolySign, dXVals, dYVals, nNumberOfPoints, displayId);
    polygon->SetControl(this);
    // A signature already held is refused, and the caller hears so.
    if (!m_pPolygonMgr->AddPolygon(polygon.get()))
        return FALSE;
    // Ownership passes to the polygon manager only after it has taken the pointer, so the object
    // is not deleted here.
    polygon.release();
    RepaintView(TRUE);
    return TRUE;
}

void CVELL2dGraphControlCtrl::AddLabel()
{
    // The label goes on the active display. Without one, nothing is shown and no dialog appears.
    CGD_2DGraphDisplay* display = m_Plot.GetActiveDisplay();
    if (!display)
        return;
    CUID_LabelDlg dialog;
    // A cancelled dialog leaves the label list unchanged.
    if (m_pDialogs->DoLabel(this, dialog) != IDOK)
        return;
    const CGD_Axis& xAxis = *display->GetXAxis();
    const CGD_Axis& yAxis = *display->GetYAxis();
    // Halves first: the span of a range near the largest double would overflow.
    const double x = xAxis.GetMinimum() / 2 + xAxis.GetMaximum() / 2;
    const double y = yAxis.GetMinimum() / 2 + yAxis.GetMaximum() / 2;
    CDS_Label* label = m_pLabelMgr->CreateLabel();
    label->SetDisplayId(display->GetId());
    // The dialog text can have the centre coordinates appended, depending on the dialog's
    // checkbox.
    label->SetText(CDS_Label::ComposeText(dialog.m_strText, dialog.m_bAppendCoordinates, x, y));
    label->SetPosition(x, y);
    m_pLabelMgr->AddLabel(label);
    RepaintView(TRUE);
}

BOOL CVELL2dGraphControlCtrl::AddLabelAtPosition(CString sLabelText, double dPosX, double dPosY, LONG nDisplayID)
{
    // An unknown display id falls back to the active display instead of failing. The position is
    // used as given, in that display's axis units.
    CGD_2DGraphDisplay* display = m_Plot.FindDisplayById(nDisplayID);
    if (!display)
        display = m_Plot.GetActiveDisplay();
    if (!display)
        return FALSE;
    CDS_Label* label = m_pLabelMgr->CreateLabel();
    label->SetDisplayId(display->GetId());
    label->SetText(sLabelText);
    label->SetPosition(dPosX, dPosY);
    m_pLabelMgr->AddLabel(label);
    RepaintView(TRUE);
    return TRUE;
}

void CVELL2dGraphControlCtrl::RemoveLabel()
{
    // Every label is removed, not a single one, and no repaint is requested.
    m_pLabelMgr->RemoveAll();
}

// ---- tools ----------------------------------------------------------------------------------

void CVELL2dGraphControlCtrl::ZoomIn()
{
    m_pToolMgr->SelectTool(kZoomTool);
}

void CVELL2dGraphControlCtrl::ZoomOut()
{
    // Zooming out also leaves any zoom or tracer tool for the select tool, then resets the plot's
    // scale and repaints.
    m_pToolMgr->SelectTool(kSelectTool);
    m_Plot.ResetScale();
    RepaintView(FALSE);
}

void CVELL2dGraphControlCtrl::EnableTracing()
{
    m_pToolMgr->SelectTool(kTracerTool);
}

void CVELL2dGraphControlCtrl::EnableDiffTracing()
{
    m_pToolMgr->SelectTool(kDiffTracerTool);
}

void CVELL2dGraphControlCtrl::DisableTracing()
{
    // Switching to the select tool ends whichever tool was active, zoom included, not only
    // tracing.
    m_pToolMgr->SelectTool(kSelectTool);
}

BOOL CVELL2dGraphControlCtrl::GetZoomStatus()
{
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::GetZoomingInStatus()
{
    // The status answers compare the active tool index, so at most one of the zoom, trace and
    // difference-trace statuses is TRUE at a time.
    return m_pToolMgr->GetActiveToolIndex() == kZoomTool;
}

BOOL CVELL2dGraphControlCtrl::GetTraceStatus()
{
    return m_pToolMgr->GetActiveToolIndex() == kTracerTool;
}

BOOL CVELL2dGraphControlCtrl::GetDiffTraceStatus()
{
    return m_pToolMgr->GetActiveToolIndex() == kDiffTracerTool;
}

// ---- view commands --------------------------------------------------------------------------

void CVELL2dGraphControlCtrl::DisplayProperties()
{
    if (m_pView)
        m_pView->ShowPropertiesSheet();
}

void CVELL2dGraphControlCtrl::CopyBitmap()
{
    if (m_pView)
        m_pView->CopyImageToClipboard();
}

void CVELL2dGraphControlCtrl::PrintToFileBMP(CString szFileName)
{
    if (m_pView)
        m_pView->PrintToFileBMP(szFileName);
}

void CVELL2dGraphControlCtrl::PrintToFileEMF(CString szFileName)
{
    if (m_pView)
        m_pView->PrintToFileEMF(szFileName);
}

void CVELL2dGraphControlCtrl::Print()
{
    if (m_pView)
        m_pView->Print();
}

// The handle travels as its 32-bit table value; the caller owns the bitmap.
LONG CVELL2dGraphControlCtrl::RetreiveBitmap()
{
    // 0 is answered when there is no view to render.
    if (!m_pView)
        return 0;
    return static_cast<LONG>(vell::HandleTable<vell::BitmapData>::ValueOf(m_pView->RenderBitmap()));
}

// Answers TRUE whether or not the desktop could show the page.
BOOL CVELL2dGraphControlCtrl::LaunchHelp()
{
    if (m_pView)
        m_pView->OpenHelp();
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::SetVisibleInfoWnd(BOOL bVisible)
{
    if (m_pView)
        m_pView->ShowInfoWindow(bVisible != FALSE);
    // The repaint is requested even with no view, where RepaintView then does nothing.
    RepaintView(TRUE);
    return TRUE;
}

void CVELL2dGraphControlCtrl::RefreshDisplay()
{
    RepaintView(FALSE);
}

// ---- control and window ---------------------------------------------------------------------

void CVELL2dGraphControlCtrl::GetCtrlSizeInPixel(short* pCx, short* pCy)
{
    // Without a window the rectangle stays empty and both sizes come out as 0. The absolute values
    // are narrowed to short.
    CRect rect(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(rect);
    WriteIfGiven(pCx, static_cast<short>(std::abs(rect.Width())));
    WriteIfGiven(pCy, static_cast<short>(std::abs(rect.Height())));
}

BOOL CVELL2dGraphControlCtrl::SetCtrlSizeInPixel(short nCx, short nCy)
{
    SetControlSize(nCx, nCy);
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::GetRectInContainer(LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom)
{
    CRect rect(0, 0, 0, 0);
    // The out-parameters are left untouched when the container cannot supply the rectangle.
    if (!COleControl::GetRectInContainer(rect))
        return FALSE;
    WriteIfGiven(pnLeft, static_cast<LONG>(rect.left));
    WriteIfGiven(pnTop, static_cast<LONG>(rect.top));
    WriteIfGiven(pnRight, static_cast<LONG>(rect.right));
    WriteIfGiven(pnBottom, static_cast<LONG>(rect.bottom));
    return TRUE;
}

BOOL CVELL2dGraphControlCtrl::SetRectInContainer(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom)
{
    // The edges are passed through unchecked, so the container's own handling decides what an
    // inverted rectangle does.
    const CRect rect(nLeft, nTop, nRight, nBottom);
    return COleControl::SetRectInContainer(rect);
}

} // namespace graph2d

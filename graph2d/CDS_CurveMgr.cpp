/*
 * Keeps the graph's curves in a list in the order they were added, links each one to the control,
 * plot and view, and finds, restyles, tags, removes, draws and stores them by id, signature, tag,
 * group or position. AddCurve takes ownership of each curve, and removal or the destructor deletes
 * it. Ids come from a counter and curves are appended at the tail, so ids rise along the list.
 * While AddCurve ranges the plot, GetDisplayExtent may answer from per-display extents it kept
 * earlier, which each added curve widens, so a run of adds need not rescan every curve. Many other
 * calls run ForgetExtents first.
 */
#include "graph2d/CDS_CurveMgr.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CurveTextFormat.h"
#include "graph2d/CurveViewLink.h"
#include "graph2d/KeptLink.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace graph2d {

IMPLEMENT_DYNCREATE(CDS_CurveMgr, CObject)

CDS_CurveMgr::CDS_CurveMgr() = default;

CDS_CurveMgr::~CDS_CurveMgr()
{
    // Every curve still in the list is deleted here, because AddCurve took ownership of each.
    RemoveWhere([](const CDS_CurveObject&) { return true; }, false);
}

BOOL CDS_CurveMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    // ForgetExtents runs before the link changes, as it does in most calls that can change what a
    // display's extent would be.
    ForgetExtents();
    return KeepLink(m_control, control);
}

BOOL CDS_CurveMgr::SetPlot(CGD_2DGraph* plot)
{
    ForgetExtents();
    return KeepLink(m_plot, plot);
}

void CDS_CurveMgr::SetView(CurveViewLink* view)
{
    // The manager keeps the view for curves added later, and each curve already listed gets it
    // too.
    m_view = view;
    ForgetExtents();
    POSITION position = m_curves.GetHeadPosition();
    while (position)
        m_curves.GetNext(position)->SetView(view);
}

void CDS_CurveMgr::SetRedrawFlag()
{
    if (m_view)
        m_view->SetRedrawFlag(TRUE);
}

void CDS_CurveMgr::AutoRange()
{
    if (m_plot)
        m_plot->AutoRange();
}

BOOL CDS_CurveMgr::AddCurve(CDS_CurveObject* curve)
{
    // The view is marked for redrawing even when a null curve is refused.
    SetRedrawFlag();
    if (!curve)
        return FALSE;
    // From here the manager owns the curve: it shares the control, plot and view of the others,
    // and RemoveWhere or the destructor deletes it.
    curve->SetControl(m_control);
    curve->SetPlot(m_plot);
    curve->SetView(m_view);
    // Each add takes the next counter value and appends at the tail, so ids rise along the list;
    // SetDWORDBySignatureFrom depends on that order.
    curve->SetCurveId(m_nextCurveId++);
    // Shown in its axes' scales from the start, whatever they were set to before it came.
    curve->ApplyAxisScales();
    m_curves.AddTail(curve);
    ++m_count;
    // The curve's extent is merged into any extent already kept for its display, so during ranging
    // that entry can answer without a rescan.
    WidenKnownExtent(*curve);
    // The flag is raised only around this AutoRange; only then may GetDisplayExtent answer from
    // the kept extents and add to them.
    m_rangingAdded = true;
    AutoRange();
    m_rangingAdded = false;
    return TRUE;
}

void CDS_CurveMgr::WidenKnownExtent(const CDS_CurveObject& added)
{
    // Hidden curves and curves without an extent do not count toward a display's extent, just as
    // in GetDisplayExtent's scan.
    if (added.IsHidden() || !added.HasExtent())
        return;
    const auto known = std::find_if(m_knownExtents.begin(), m_knownExtents.end(),
                                    [&added](const KnownExtent& entry) { return entry.displayId == added.GetDisplayId(); });
    // With no kept entry for this display, the next scan during ranging includes the curve anyway.
    if (known == m_knownExtents.end())
        return;
    const CDS_CurveObject::Extent& own = added.GetExtent();
    // An entry kept as not found holds no valid extent, so the curve's extent replaces it.
    // Otherwise the two are merged: kept x 0..10 with own x -2..5 gives x -2..10.
    if (!known->found) {
        known->extent = own;
        known->found = TRUE;
        return;
    }
    known->extent.maxX = std::max(known->extent.maxX, own.maxX);
    known->extent.maxY = std::max(known->extent.maxY, own.maxY);
    known->extent.minX = std::min(known->extent.minX, own.minX);
    known->extent.minY = std::min(known->extent.minY, own.minY);
}

bool CDS_CurveMgr::HasVisibleCurve() const
{
    POSITION position = m_curves.GetHeadPosition();
    while (position) {
        if (!m_curves.GetNext(position)->IsHidden())
            return true;
    }
    return false;
}

namespace {

// Walks from the head and answers the first match, so with duplicate keys the earliest added curve
// wins; nullptr on no match or an empty list.
template <class List, class Predicate>
CDS_CurveObject* findFirst(const List& curves, Predicate matches)
{
    POSITION position = curves.GetHeadPosition();
    while (position) {
        CDS_CurveObject* curve = curves.GetNext(position);
        if (matches(*curve))
            return curve;
    }
    return nullptr;
}

} // namespace

CDS_CurveObject* CDS_CurveMgr::FindById(int id) const
{
    ForgetExtents();
    return findFirst(m_curves, [id](const CDS_CurveObject& curve) { return curve.GetCurveId() == id; });
}

CDS_CurveObject* CDS_CurveMgr::FindBySignature(const CString& signature) const
{
    ForgetExtents();
    return findFirst(m_curves,
                     [&signature](const CDS_CurveObject& curve) { return curve.GetSignature() == signature; });
}

CDS_CurveObject* CDS_CurveMgr::FindByDWORD(DWORD tag) const
{
    ForgetExtents();
    return findFirst(m_curves, [tag](const CDS_CurveObject& curve) { return curve.GetDWORD() == tag; });
}

CDS_CurveObject* CDS_CurveMgr::GetAt(int position) const
{
    ForgetExtents();
    // Positions are zero-based; a negative position or one at or past m_count answers nullptr.
    if (position < 0 || position >= m_count)
        return nullptr;
    POSITION at = m_curves.FindIndex(position);
    return at ? m_curves.GetAt(at) : nullptr;
}

BOOL CDS_CurveMgr::SetDataBySignature(const CString& signature, const double* x, const double* y, BOOL hidden,
                                      int displayId, short lineStyle, COLORREF colour)
{
    CDS_CurveObject* curve = FindBySignature(signature);
    if (!curve)
        return FALSE;
    // The new points can move the display's extent, so the plot is ranged again.
    curve->SetData(x, y, hidden, displayId, lineStyle, colour);
    AutoRange();
    return TRUE;
}

BOOL CDS_CurveMgr::GetPropertyById(int id, BOOL* hidden, short* lineStyle, COLORREF* colour) const
{
    const CDS_CurveObject* curve = FindById(id);
    if (!curve)
        return FALSE;
    curve->GetProperty(hidden, lineStyle, colour);
    return TRUE;
}

BOOL CDS_CurveMgr::GetPropertyBySignature(const CString& signature, BOOL* hidden, short* lineStyle,
                                          COLORREF* colour) const
{
    const CDS_CurveObject* curve = FindBySignature(signature);
    if (!curve)
        return FALSE;
    curve->GetProperty(hidden, lineStyle, colour);
    return TRUE;
}

BOOL CDS_CurveMgr::SetDWORDBySignature(const CString& signature, DWORD tag)
{
    CDS_CurveObject* curve = FindBySignature(signature);
    if (!curve)
        return FALSE;
    curve->SetDWORD(tag);
    return TRUE;
}

BOOL CDS_CurveMgr::SetPropertyById(int id, BOOL hidden, short lineStyle, COLORREF colour)
{
    CDS_CurveObject* curve = FindById(id);
    if (!curve)
        return FALSE;
    curve->SetProperty(hidden, lineStyle, colour);
    return TRUE;
}

BOOL CDS_CurveMgr::SetPropertyBySignature(const CString& signature, BOOL hidden, short lineStyle, COLORREF colour)
{
    CDS_CurveObject* curve = FindBySignature(signature);
    if (!curve)
        return FALSE;
    curve->SetProperty(hidden, lineStyle, colour);
    return TRUE;
}

// Removes and deletes matching curves, keeps m_count equal to the list length, and answers how
// many were removed; firstOnly stops after the first match.
template <class Predicate>
int CDS_CurveMgr::RemoveWhere(Predicate matches, bool firstOnly)
{
    ForgetExtents();
    int removed = 0;
    POSITION position = m_curves.GetHeadPosition();
    while (position) {
        // GetNext moves position forward, so the matched curve's own position is saved first;
        // removing it leaves position on the next curve and the walk stays valid.
        const POSITION at = position;
        CDS_CurveObject* curve = m_curves.GetNext(position);
        if (!matches(*curve))
            continue;
        m_curves.RemoveAt(at);
        delete curve;
        --m_count;
        ++removed;
        if (firstOnly)
            break;
    }
    return removed;
}

BOOL CDS_CurveMgr::RemoveById(int id)
{
    return RemoveWhere([id](const CDS_CurveObject& curve) { return curve.GetCurveId() == id; }, true) > 0;
}

BOOL CDS_CurveMgr::RemoveBySignature(const CString& signature)
{
    SetRedrawFlag();
    return RemoveWhere([&signature](const CDS_CurveObject& curve) { return curve.GetSignature() == signature; },
                       true) > 0;
}

BOOL CDS_CurveMgr::RemoveByDWORD(DWORD tag)
{
    SetRedrawFlag();
    // Every curve carrying the tag is removed, not only the first.
    RemoveWhere([tag](const CDS_CurveObject& curve) { return curve.GetDWORD() == tag; }, false);
    return FALSE;
}

int CDS_CurveMgr::RemoveByGroup(int group)
{
    SetRedrawFlag();
    return RemoveWhere([group](const CDS_CurveObject& curve) { return curve.GetGroup() == group; }, false);
}

BOOL CDS_CurveMgr::RemoveAll()
{
    SetRedrawFlag();
    RemoveWhere([](const CDS_CurveObject&) { return true; }, false);
    return TRUE;
}

// Runs action on each matching curve in list order and answers how many it ran on; nothing is
// removed, so the plain GetNext walk is enough.
template <class Predicate, class Action>
int CDS_CurveMgr::ForEachWhere(Predicate matches, Action action)
{
    ForgetExtents();
    int changed = 0;
    POSITION position = m_curves.GetHeadPosition();
    while (position) {
        CDS_CurveObject* curve = m_curves.GetNext(position);
        if (!matches(*curve))
            continue;
        action(*curve);
        ++changed;
    }
    return changed;
}

BOOL CDS_CurveMgr::SetPropertyByGroup(int group, BOOL hidden, short lineStyle, COLORREF colour)
{
    // The answer is TRUE whether or not any curve belongs to the group.
    ForEachWhere([group](const CDS_CurveObject& curve) { return curve.GetGroup() == group; },
                 [&](CDS_CurveObject& curve) { curve.SetProperty(hidden, lineStyle, colour); });
    return TRUE;
}

int CDS_CurveMgr::SetAllPropertiesByGroup(int group, BOOL hidden, short lineStyle, COLORREF colour,
                                          int pointStyle, int plotStyle, int thickness)
{
    return ForEachWhere([group](const CDS_CurveObject& curve) { return curve.GetGroup() == group; },
                        [&](CDS_CurveObject& curve) {
                            curve.SetAllProperties(hidden, lineStyle, colour, pointStyle, plotStyle, thickness);
                        });
}

int CDS_CurveMgr::SetStyleBySignature(const CString& signature, short lineStyle, int thickness, int plotStyle,
                                      int pointStyle, COLORREF colour)
{
    // An empty list answers 0 without marking the view for redrawing.
    if (m_count == 0)
        return 0;
    const int changed = ForEachWhere(
        [&signature](const CDS_CurveObject& curve) { return curve.GetSignature() == signature; },
        [&](CDS_CurveObject& curve) {
            // Restyled curves are also made visible, because hidden is passed as FALSE.
            curve.SetAllProperties(FALSE, lineStyle, colour, pointStyle, plotStyle, thickness);
        });
    SetRedrawFlag();
    return changed;
}

int CDS_CurveMgr::SetDWORDBySignatureFrom(const CString& signature, int firstId, DWORD tag)
{
    // Ids grow along the list, so the curves from `firstId` on are its tail: walked back from the
    // end, the search costs the new curves, not every curve. A tag changes no extent.
    int tagged = 0;
    POSITION position = m_curves.GetTailPosition();
    while (position) {
        CDS_CurveObject* curve = m_curves.GetPrev(position);
        // The first curve older than firstId ends the walk, since every curve before it is older
        // still.
        if (curve->GetCurveId() < firstId)
            break;
        if (curve->GetSignature() != signature)
            continue;
        curve->SetDWORD(tag);
        ++tagged;
    }
    return tagged;
}

int CDS_CurveMgr::SetGroupBySignature(const CString& signature, int group)
{
    return ForEachWhere([&signature](const CDS_CurveObject& curve) { return curve.GetSignature() == signature; },
                        [group](CDS_CurveObject& curve) { curve.SetGroup(group); });
}

void CDS_CurveMgr::ReapplyAxisScales()
{
    ForgetExtents();
    POSITION position = m_curves.GetHeadPosition();
    while (position)
        m_curves.GetNext(position)->ApplyAxisScales();
}

WORD CDS_CurveMgr::NextColourIndex()
{
    // Answers the current index, then advances; past 6 the counter wraps to 2, so at 6 a call
    // answers 6 and the next call answers 2.
    const WORD index = m_nextColourIndex++;
    if (m_nextColourIndex > 6)
        m_nextColourIndex = 2;
    return index;
}

void CDS_CurveMgr::AssignColourIndexes()
{
    // Indexes are handed out in list order starting from wherever the counter stands, so a second
    // call can give curves other colours.
    POSITION position = m_curves.GetHeadPosition();
    while (position)
        m_curves.GetNext(position)->SetColourIndex(NextColourIndex());
}

void CDS_CurveMgr::DrawAll(CDC* dc, BOOL fast)
{
    // The progress is drawn onto the window at once: for many short curves, drawing it after each
    // would cost more than the curves. It shows after the first curve, at most once an interval,
    // and after the last, which is what stays on screen.
    using Clock = std::chrono::steady_clock;
    constexpr auto kProgressInterval = std::chrono::milliseconds(40);
    Clock::time_point shown;
    ForgetExtents();
    POSITION position = m_curves.GetHeadPosition();
    for (int index = 0; index < m_count && position; ++index) {
        m_curves.GetNext(position)->Draw(dc, fast);
        // Fast drawing, or having no view, skips progress entirely.
        if (fast || !m_view)
            continue;
        const bool first = index == 0;
        // A curve is last when it is the m_count-th curve or when the list ends after it.
        const bool last = index + 1 == m_count || !position;
        const Clock::time_point now = Clock::now();
        if (!first && !last && now - shown < kProgressInterval)
            continue;
        shown = now;
        CString text;
        text.Format("Calculating %d Curves...", m_count);
        // The percent counts the curves drawn before this one: with 4 curves the first report
        // reads 0 and the last reads 75.
        m_view->ShowProgress(text, static_cast<int>(static_cast<double>(index) / m_count * 100.0));
    }
}

BOOL CDS_CurveMgr::GetDisplayExtent(int displayId, CDS_CurveObject::Extent* extent) const
{
    const auto known = std::find_if(m_knownExtents.begin(), m_knownExtents.end(),
                                    [displayId](const KnownExtent& entry) { return entry.displayId == displayId; });
    // A kept entry answers only while AddCurve ranges. Its found flag also caches a display that
    // has no visible extent, and then *extent is left untouched.
    if (m_rangingAdded && known != m_knownExtents.end()) {
        if (known->found)
            *extent = known->extent;
        return known->found;
    }
    BOOL found = FALSE;
    POSITION position = m_curves.GetHeadPosition();
    while (position) {
        const CDS_CurveObject* curve = m_curves.GetNext(position);
        // Hidden curves, curves on other displays and curves without an extent are skipped; the
        // first remaining extent seeds the result and later ones widen it.
        if (curve->IsHidden() || curve->GetDisplayId() != displayId || !curve->HasExtent())
            continue;
        const CDS_CurveObject::Extent& own = curve->GetExtent();
        if (!found) {
            *extent = own;
            found = TRUE;
            continue;
        }
        extent->maxX = std::max(extent->maxX, own.maxX);
        extent->maxY = std::max(extent->maxY, own.maxY);
        extent->minX = std::min(extent->minX, own.minX);
        extent->minY = std::min(extent->minY, own.minY);
    }
    // During ranging, a display seen for the first time is kept whether or not anything was found,
    // so later adds only widen it through WidenKnownExtent.
    if (m_rangingAdded && known == m_knownExtents.end())
        m_knownExtents.push_back({displayId, found, found ? *extent : CDS_CurveObject::Extent{}});
    return found;
}

void CDS_CurveMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count goes first as a LONG, then the curves in list order; the loading branch reads
        // them back in that order.
        ar << static_cast<LONG>(m_count);
        POSITION position = m_curves.GetHeadPosition();
        while (position)
            m_curves.GetNext(position)->Serialize(ar);
        return;
    }
    ForgetExtents();
    LONG count = 0;
    ar >> count;
    for (LONG i = 0; i < count; ++i) {
        // Each record is read into a throwaway curve linked to the control and plot but not the
        // view. Records whose signature matches no current curve are dropped, so loading never
        // adds or removes curves.
        CDS_CurveObject loaded;
        loaded.SetControl(m_control);
        loaded.SetPlot(m_plot);
        loaded.Serialize(ar);
        // A record only restyles the curve of its signature. It carries no tag, so the container's
        // tag stays and the container can still remove the curve by it. The record may name another
        // display, so the curve's own points are derived again for it.
        if (CDS_CurveObject* existing = FindBySignature(loaded.GetSignature())) {
            existing->TakeRecordFrom(loaded);
            existing->RefreshDisplayedPoints();
        }
    }
    // The plot loaded before the curves may have brought other scale types: curves without a
    // record are shown in them too.
    ReapplyAxisScales();
    // Restyled and rescaled curves may change the extents, so the plot is ranged once after all
    // records.
    AutoRange();
}

BOOL CDS_CurveMgr::ImportCurve(const CString& fileName, CString* why)
{
    graph2d::CurvePairs pairs;
    // A file that cannot be read leaves its cause in why and adds nothing.
    if (!graph2d::ReadCurvePairsFile(fileName, pairs, why))
        return FALSE;
    // With no plot, or an active index outside the displays, the curve goes to display id 0; the
    // short-circuit keeps a null m_plot from being read.
    const int active = m_plot ? m_plot->GetActiveDisplayIndex() : -1;
    const bool hasDisplay = active >= 0 && active < m_plot->GetDisplayCount();
    const CGD_2DGraphDisplay* display = hasDisplay ? m_plot->GetActiveDisplay() : nullptr;
    CString signature;
    // The signature uses the counter value AddCurve is about to assign as the id: with the counter
    // at 7, the curve is ImportedCurve7 with id 7.
    signature.Format("ImportedCurve%d", m_nextCurveId);
    auto* curve = new CDS_CurveObject(signature, pairs.x.data(), pairs.y.data(), static_cast<int>(pairs.x.size()),
                                      FALSE, display ? display->GetId() : 0, 0, 1);
    curve->SetPlotStyle(CDS_CurveObject::PlotLine);
    curve->SetPointStyle(CDS_CurveObject::MarkerNone);
    curve->SetThickness(1);
    curve->SetGroup(-1);
    // AddCurve takes ownership and, since the curve is not null, answers TRUE.
    return AddCurve(curve);
}

} // namespace graph2d

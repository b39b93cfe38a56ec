// Temporary definitions so the tree links while the tracker and drag-and-drop are built; removed when
// they are.
#include "platform/qt/OleDragDrop.h"
#include "platform/qt/RectTracker.h"

CRectTracker::CRectTracker() = default;
// rect must be non-null, since it is dereferenced and copied into m_rect.
CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_nStyle(style), m_rect(*rect) {}
CRectTracker::~CRectTracker() = default;
void CRectTracker::Draw(CDC*) const {}
// Answers the stored rectangle as it is, with no margin added for handles.
void CRectTracker::GetTrueRect(LPRECT trueRect) const { *trueRect = m_rect; }
BOOL CRectTracker::SetCursor(CWnd*, UINT) const { return FALSE; }
BOOL CRectTracker::Track(CWnd*, CPoint, BOOL, CWnd*) { return FALSE; }
BOOL CRectTracker::TrackRubberBand(CWnd*, CPoint, BOOL) { return FALSE; }
// Every point reports hitNothing, and the tracking calls above answer FALSE, so no tracking
// happens.
int CRectTracker::HitTest(CPoint) const { return hitNothing; }
int CRectTracker::NormalizeHit(int nHandle) const { return nHandle; }
void CRectTracker::OnChangedRect(const CRect&) {}
void CRectTracker::AdjustRect(int, LPRECT) {}
UINT CRectTracker::GetHandleMask() const { return 0xFF; }
void CRectTracker::DrawTrackerRect(LPCRECT, CWnd*, CDC*, CWnd*) {}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT) const { return FALSE; }
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT) const { return nullptr; }
COleDataSource::~COleDataSource() = default;
void COleDataSource::CacheGlobalData(CLIPFORMAT, HGLOBAL) {}
void COleDataSource::Empty() {}
// Returns DROPEFFECT_NONE without starting a drag, and the data object reports no format
// available.
DROPEFFECT COleDataSource::DoDragDrop(DWORD, LPCRECT) { return DROPEFFECT_NONE; }
HGLOBAL COleDataSource::PeekGlobalData(CLIPFORMAT) const { return nullptr; }
COleDropTarget::~COleDropTarget() = default;
// Register only remembers the view and reports success; Revoke forgets it.
BOOL COleDropTarget::Register(CView* pView) { m_view = pView; return TRUE; }
void COleDropTarget::Revoke() { m_view = nullptr; }
namespace vell {
// No window has a drop target here, and setting a runner answers an empty previous one.
COleDropTarget* FindDropTarget(CWnd*) { return nullptr; }
DragDropRunner SetDragDropRunner(DragDropRunner) { return {}; }
} // namespace vell

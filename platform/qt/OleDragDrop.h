// Drag and drop between the program's own windows, in the class library's calls: a data source offers
// blocks of global memory under clipboard formats and runs the drag (DoDragDrop), a view registered
// through a drop target gets OnDragEnter, OnDragOver, OnDragLeave and OnDrop with a data object that
// reads the offered blocks. The drag is a modal loop on the mouse with the mouse captured; it ends at
// the left button's release (a drop when the target answered an effect) or at Escape or the right
// button (cancelled). Nothing crosses to other processes.
#pragma once

#include "platform/base/GlobalMemory.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <map>

class CView;
class CWnd;

using CLIPFORMAT = unsigned short;
using DROPEFFECT = DWORD;

constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

class COleDataSource;

// The receiving side's view of the dragged data.
class COleDataObject {
public:
    COleDataObject() = default;
    explicit COleDataObject(const COleDataSource* source) : m_source(source) {}

    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A copy of the block offered under the format, which the caller frees (GlobalFree); null when the
    // format is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;

private:
    const COleDataSource* m_source = nullptr;
};

class COleDataSource {
public:
    COleDataSource() = default;
    // Frees the blocks it still holds.
    virtual ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes ownership of the block; a block already offered under that format is freed.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block);
    // Frees every block.
    void Empty();
    // Runs the drag (see vell::SetDragDropRunner) and answers the effect the drop target chose on
    // drop, DROPEFFECT_NONE when cancelled or dropped where nothing accepts it. The drag begins when
    // the mouse leaves lpRectStartDrag (screen coordinates; by default a few pixels around the
    // cursor), so a click without a drag calls no target.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr);

    // The block held for a format, still owned by the source; null when none.
    HGLOBAL PeekGlobalData(CLIPFORMAT format) const;

private:
    std::map<CLIPFORMAT, HGLOBAL> m_blocks;
};

// Registers a window as a place to drop: while the mouse drags over it, the loop calls this target's
// handlers with the window and the dragged data. By default they hand over to a view's own drag
// handlers (CView::OnDragEnter and the others) and refuse for any other window; a target class of a
// window that is no view answers in its own handlers.
class COleDropTarget {
public:
    COleDropTarget() = default;
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* pWnd);
    void Revoke();
    CWnd* GetWindow() const { return m_window; }
    // The registered window when it is a view, else null.
    CView* GetView() const;

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

private:
    CWnd* m_window = nullptr;
};

namespace vell {

// The drop target registered for a window, or null.
COleDropTarget* FindDropTarget(CWnd* window);

// What runs a drag: the default is the modal mouse loop above; tests put their own (for example one
// that drops at a chosen point of a view). Null restores the default. Answers the previous runner.
using DragDropRunner = std::function<DROPEFFECT(COleDataSource& source, DWORD allowedEffects)>;
DragDropRunner SetDragDropRunner(DragDropRunner runner);

// What the drag loop does when the mouse comes over `view` at a client point with the source's data
// and the left button is released there: OnDragEnter, OnDragOver, then OnDrop when that answered an
// effect among allowedEffects, else OnDragLeave. Answers the effect dropped, DROPEFFECT_NONE when the
// view refused. The view needs no drop target; a test's runner calls it to drop on a view.
DROPEFFECT DropOnView(CView* view, COleDataSource& source, DWORD allowedEffects, CPoint point, DWORD keyState);


} // namespace vell

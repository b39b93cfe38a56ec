// The base of every object drawn on the 2D graph. The virtual operations keep this slot order; the
// floating windows and the axes append their own after them.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CArchive;
class CDC;
class CRgn;
class CWnd;

namespace graph2d {

class CVELL2dGraphControlCtrl;

class CDS_GraphObject : public CObject {
public:
    CDS_GraphObject() = default;
    ~CDS_GraphObject() override = default;
    CDS_GraphObject(const CDS_GraphObject&) = delete;
    CDS_GraphObject& operator=(const CDS_GraphObject&) = delete;

    void Serialize(CArchive& ar) override {}
    // The select tool's tool tip.
    virtual CString GetInfoText() const { return CString(); }
    // The screen region to invalidate.
    virtual BOOL GetRegion(CRgn* region) { return FALSE; }
    virtual BOOL IsInRegion(CRgn* region, int x, int y) { return FALSE; }
    virtual int GetCursorId() const { return 0; }
    virtual void OnLButtonDown(CWnd* view, UINT keyFlags, int x, int y) {}
    // Inverting feedback while dragging.
    virtual BOOL DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY) { return TRUE; }
    virtual BOOL Draw(CDC* dc) = 0;
    virtual BOOL Highlight(CDC* dc, BOOL highlight) { return FALSE; }
    // Moves the object by the difference of the two pixel positions.
    virtual BOOL OnEndDrag(int startX, int startY, int endX, int endY) { return FALSE; }
    virtual void ShowProperties() {}
    virtual BOOL HitTest(int x, int y) { return FALSE; }

    // A null control is ignored.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }
    BOOL GetDeleteRequest() const { return m_deleteRequest; }
    void SetDeleteRequest(BOOL request) { m_deleteRequest = request; }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    BOOL m_deleteRequest = FALSE;
};

} // namespace graph2d

// The layout tools: every mouse gesture on a layout view goes through the current tool of the view's
// tool manager. The base offers the services every tool needs: the layout view behind a window, its
// document, the current design version, the active layout (an entered subsystem's or the design
// version's own), the main frame's status text, and the hit test of a point.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CDS_DesignVersion;
class CDS_Layout;
class CMainFrame;
class CVellich_DesignDoc;
class CVellich_DesignLayoutView;
class CWnd;

// Hit-test bits (CGM_UserTool::HitTest).
constexpr int HitComponent = 0x01;
constexpr int HitEmpty = 0x02;
constexpr int HitPort = 0x04;
constexpr int HitLink = 0x08;
constexpr int HitRelayPort = 0x10;
constexpr int HitSubsystem = 0x20;
constexpr int HitInsideSubsystem = 0x40;

class CGM_UserTool : public CObject {
    DECLARE_DYNAMIC(CGM_UserTool)
public:
    CGM_UserTool() = default;

    virtual void OnDeactivate(CWnd* pView);
    virtual void OnActivate();
    // (x, y): the cursor in the view's client pixels; nFlags: the mouse-key state (MK_*).
    virtual void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnRButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) = 0;
    // (x, y) in screen coordinates.
    virtual void OnContextMenu(CWnd* pWnd, CWnd* pView, int x, int y) = 0;
    virtual BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) = 0;
    // By default SetToolCursor with the same arguments.
    virtual void UpdateCursor(CWnd* pView, UINT nFlags, int x, int y);
    // By default the standard arrow.
    virtual void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y);

    // The hit-test bits of a point (client pixels); 0 when the window is no layout view or no design
    // version is current.
    int HitTest(CWnd* pView, int x, int y);
    // The same for a point in layout units on a design version's layout.
    static int HitTestLayout(CDS_Layout* pLayout, CPoint point);

    // Services for the tools; each is null when the thing does not exist.
    static CVellich_DesignLayoutView* GetLayoutView(CWnd* pView);
    static CVellich_DesignDoc* GetDocument(CWnd* pView);
    static CDS_DesignVersion* GetDesignVersion(CWnd* pView);
    static CDS_Layout* GetActiveLayout(CWnd* pView);
    static BOOL IsSubsystemEntered(CWnd* pView);
    static CMainFrame* GetMainFrame();
    // The main frame's status text; nothing without a main frame.
    static void SetStatusText(const char* text);
    // Every view of the document repaints the layout area grown by `margin` on each side (layout
    // units); nothing without a document.
    static void RepaintArea(CVellich_DesignDoc* document, CRect area, int margin = 0);
};

// The base of the tools that leave most gestures alone: a right press makes the Layout tool current,
// the client area takes the cursor, and every other gesture does nothing. A tool overrides only what
// it does itself; one whose gestures are not built yet is this alone.
class CGM_PlainTool : public CGM_UserTool {
public:
    void OnLButtonDown(CWnd*, UINT, int, int) override {}
    void OnLButtonUp(CWnd*, UINT, int, int) override {}
    void OnLButtonDblClk(CWnd*, UINT, int, int) override {}
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonUp(CWnd*, UINT, int, int) override {}
    void OnRButtonDblClk(CWnd*, UINT, int, int) override {}
    void OnMouseMove(CWnd*, UINT, int, int) override {}
    void OnContextMenu(CWnd*, CWnd*, int, int) override {}
    // TRUE exactly for HTCLIENT.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;
};

// The thirteen mouse tools of the graph view and the manager that switches between them. Every call
// the view makes on a tool is also written to the manager's call log, so that the view's routing can
// be checked without a tool having to act. The floating-window tool answers FALSE to every event
// while no visible info window or legend lies under the mouse, so the view then passes the event on.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <vector>

class CDC;
class CWnd;

namespace graph2d {

class CCustomGraphView;
class CGD_DockingWnd;
class CDS_UserToolMgr;
class CVELL2dGraphControlCtrl;

class CGM_UserTool : public CObject {
public:
    // A one-shot tool with the hint "User Tool", for a derived tool to replace.
    CGM_UserTool(CDS_UserToolMgr& manager, int index);
    CGM_UserTool(CDS_UserToolMgr& manager, int index, const char* hint, BOOL modeTool);
    ~CGM_UserTool() override = default;

    virtual BOOL IsModeTool() const { return m_modeTool; }
    // The palette icon; null for the floating-window tool, which the palette does not show.
    virtual HICON GetIcon() const;
    virtual BOOL IsToolbarTool() const;
    virtual void OnDeactivate();
    virtual BOOL OnActivate();
    virtual BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnRButtonDown(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y);
    virtual BOOL ShowProperties();
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual BOOL OnKeyDown(UINT key, UINT repeat, UINT flags);

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CString GetHint() const { return m_hint; }
    int GetIndex() const { return m_index; }

protected:
    // Writes the call to the manager's log; always FALSE.
    BOOL Record(const char* what, int x = 0, int y = 0);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }
    CDS_UserToolMgr& GetManager() const { return m_manager; }
    // Null until the control has its view.
    CCustomGraphView* GetView() const;
    // Invalidates the whole view with background erase.
    void Repaint() const;
    // A one-shot tool's end: the tool before it again, then the view repainted; the manager's answer.
    BOOL HandBack();
    static void ToggleVisible(CGD_DockingWnd& window);
    // Sets the cursor over the client area and answers TRUE; FALSE elsewhere.
    BOOL ShowClientCursor(UINT hitTest, HCURSOR cursor) const;

private:

    CDS_UserToolMgr& m_manager;
    int m_index;
    CString m_hint;
    BOOL m_modeTool;
    CVELL2dGraphControlCtrl* m_control = nullptr;
};

class CDS_GraphObject;

class CGM_SelectTool : public CGM_UserTool {
public:
    explicit CGM_SelectTool(CDS_UserToolMgr& manager);
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    // Drops the grabbed and the hovered object; called whenever annotations are deleted, so that
    // no later mouse message reaches a deleted object.
    void ForgetObjects();
    CDS_GraphObject* GetGrabbed() const { return m_grabbed; }
    CDS_GraphObject* GetHovered() const { return m_hovered; }

private:
    // The marker on top, else the label on top, else the region.
    CDS_GraphObject* HitTest(int x, int y) const;

    BOOL m_dragMoved = FALSE;
    CPoint m_press{0, 0};
    CPoint m_lastDrag{0, 0};
    CDS_GraphObject* m_grabbed = nullptr;
    CDS_GraphObject* m_hovered = nullptr;
};

class CGM_ZoomTool : public CGM_UserTool {
public:
    explicit CGM_ZoomTool(CDS_UserToolMgr& manager);
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    // Inverts the rubber band from the press point to the current corner on the view's back buffer.
    void InvertBand(CWnd* view) const;

    CPoint m_corner{0, 0};
    BOOL m_dragging = FALSE;
    CPoint m_press{0, 0};
};

class CGM_DefaultTool : public CGM_UserTool {
public:
    explicit CGM_DefaultTool(CDS_UserToolMgr& manager);
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The open hand, closed while dragging.
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    CPoint m_press{0, 0};
    CPoint m_last{0, 0};
    BOOL m_dragging = FALSE;
};

// The one-shot tools do their whole work when selected and then give the mouse back.
class CGM_GridTool : public CGM_UserTool {
public:
    explicit CGM_GridTool(CDS_UserToolMgr& manager);
    BOOL OnActivate() override;
};

class CGM_LegendTool : public CGM_UserTool {
public:
    explicit CGM_LegendTool(CDS_UserToolMgr& manager);
    BOOL OnActivate() override;
};

class CGM_InfoWindowTool : public CGM_UserTool {
public:
    explicit CGM_InfoWindowTool(CDS_UserToolMgr& manager);
    BOOL OnActivate() override;
};

class CGM_LayoutTool : public CGM_UserTool {
public:
    explicit CGM_LayoutTool(CDS_UserToolMgr& manager);
    BOOL OnActivate() override;
    BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) override;
};

class CDS_CurveObject;

// What the two curve tracers share: following one curve with a cross-hair drawn so that drawing
// it twice removes it, the Shift stepping, and the Control+click that drops a marker on the
// traced point.
class CurveTracingTool : public CGM_UserTool {
public:
    // Without curves the select tool takes over; the first activation traces the first curve.
    BOOL OnActivate() override;
    // With Control held: a marker at the traced point, while fewer than three exist.
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    // Moves the figure to the curve point nearest to the mouse, or one point on with Shift held;
    // with Control held it stays where it is.
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    double GetTraceX() const { return m_traceX; }
    double GetTraceY() const { return m_traceY; }
    int GetDataIndex() const { return m_dataIndex; }
    // The curve followed (the current curve of the difference tracer).
    int GetTracedCurveId() const { return m_curveId; }
    void SetTracedCurveId(int id) { m_curveId = id; }
    BOOL IsFigureDrawn() const { return m_drawn; }
    // The view has painted over the figure: the next move draws without erasing.
    void ForgetFigure() { m_drawn = FALSE; }

protected:
    CurveTracingTool(CDS_UserToolMgr& manager, int index, const char* hint);
    CDS_CurveObject* FindCurve(int id) const;
    // The curve point nearest in x to a pixel position, converted on the curve's display; -1 when
    // the curve's display does not exist.
    int NearestIndex(const CDS_CurveObject& curve, int x, int y) const;
    CPoint GetLastPosition() const { return m_lastPosition; }
    // Lets the difference tracer place its fixed point before the figure is drawn.
    virtual void PrepareFigure() {}
    virtual void DrawFigure(CDC& dc, CPoint at) = 0;
    virtual BOOL MoveAnswer() const = 0;
    void DrawCrossHair(CDC& dc, CPoint at) const;

private:
    BOOL m_firstActivation = TRUE;
    CPoint m_lastPosition{0, 0};
    int m_lastShiftX = 0;
    BOOL m_drawn = FALSE;
    int m_curveId = -1;
    int m_dataIndex = 0;
    double m_traceY = 0.0;
    double m_traceX = 0.0;
};

class CGM_TracerTool : public CurveTracingTool {
public:
    explicit CGM_TracerTool(CDS_UserToolMgr& manager);
    // Chooses the traced curve; Cancel or no choice leaves the tracer for the select tool.
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;

protected:
    void DrawFigure(CDC& dc, CPoint at) override;
    BOOL MoveAnswer() const override { return FALSE; }
};

class CGM_TraceDiffTool : public CurveTracingTool {
public:
    explicit CGM_TraceDiffTool(CDS_UserToolMgr& manager);
    // Fixes the point under the mouse on the current curve, then chooses the next current curve.
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;

    double GetFixedX() const { return m_fixedX; }
    double GetFixedY() const { return m_fixedY; }
    int GetFixedCurveId() const { return m_fixedCurveId; }

protected:
    void PrepareFigure() override;
    // The cross-hair and, once a fixed curve exists, the line from the fixed point and a circle
    // around it.
    void DrawFigure(CDC& dc, CPoint at) override;
    BOOL MoveAnswer() const override { return TRUE; }

private:
    int m_fixedCurveId = -1;
    CPoint m_fixedPosition{0, 0};
    double m_fixedY = 0.0;
    double m_fixedX = 0.0;
};

class CGM_MarkerTool : public CGM_UserTool {
public:
    explicit CGM_MarkerTool(CDS_UserToolMgr& manager);
    // Places at most one marker per click and ends the tool, also when three markers exist.
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
};

class CGM_RegionSelectTool : public CGM_UserTool {
public:
    explicit CGM_RegionSelectTool(CDS_UserToolMgr& manager);
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    // "Tool setup...": the region mode from its dialog; TRUE on OK.
    BOOL ShowProperties() override;
    // The picture of the current mode.
    HICON GetIcon() const override;
    // 0 rectangle, 1 x band, 2 y band.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

private:
    void InvertBand(CWnd* view) const;

    int m_mode = 1;
    CPoint m_corner{0, 0};
    BOOL m_dragging = FALSE;
    CPoint m_press{0, 0};
};

class CGM_LabelTool : public CGM_UserTool {
public:
    explicit CGM_LabelTool(CDS_UserToolMgr& manager);
    // Asks for the text and places one label at the point; Cancel places nothing.
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
};

// Moves, resizes, docks and closes the info window and the legend; it sees every mouse event first.
class CGM_WndTool : public CGM_UserTool {
public:
    explicit CGM_WndTool(CDS_UserToolMgr& manager);
    BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    CGD_DockingWnd* GetGrabbed() const { return m_grabbed; }
    CGD_DockingWnd* GetHovered() const { return m_hovered; }

private:
    // The visible info window under the point, else the visible legend, else null.
    CGD_DockingWnd* HitTest(int x, int y) const;
    void InvalidateRegion(CWnd* view, CRgn& region) const;

    BOOL m_dragMoved = FALSE;
    CRgn m_grabbedRegion;
    CPoint m_release{0, 0};
    CPoint m_press{0, 0};
    CPoint m_lastDrag{0, 0};
    CGD_DockingWnd* m_grabbed = nullptr;
    CGD_DockingWnd* m_hovered = nullptr;
};

class CDS_UserToolMgr : public CObject {
public:
    static constexpr int kToolCount = 13;
    static constexpr int kSelectTool = 0;
    static constexpr int kZoomTool = 1;
    static constexpr int kPanTool = 2;
    static constexpr int kGridTool = 3;
    static constexpr int kTracerTool = 4;
    static constexpr int kDiffTracerTool = 5;
    static constexpr int kLegendTool = 9;
    static constexpr int kInfoWindowTool = 10;
    static constexpr int kLayoutTool = 11;
    static constexpr int kWindowTool = 12;

    // One call the view made on a tool.
    struct ToolCall {
        int tool;
        CString what;
        int x;
        int y;
        bool operator==(const ToolCall&) const = default;
    };

    CDS_UserToolMgr();
    ~CDS_UserToolMgr() override;
    CDS_UserToolMgr(const CDS_UserToolMgr&) = delete;
    CDS_UserToolMgr& operator=(const CDS_UserToolMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // The index must lie within 0 to 12.
    CGM_UserTool* GetTool(int index) const { return m_tools[static_cast<size_t>(index)].get(); }
    int GetToolCount() const { return kToolCount; }
    CGM_UserTool* GetActiveTool() const { return GetTool(m_activeTool); }
    int GetActiveToolIndex() const { return m_activeTool; }
    int GetPreviousToolIndex() const { return m_previousTool; }
    BOOL SelectTool(int index);
    BOOL RestorePreviousTool() { return SelectTool(m_previousTool); }
    int GetToolbarToolCount() const;
    // Annotations were deleted: no tool may keep pointing at one.
    void ForgetAnnotations();
    // The view painted the whole graph: the tracers' figures are gone from the screen.
    void ForgetTracerFigures();

    const std::vector<ToolCall>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void RecordCall(ToolCall call) { m_calls.push_back(std::move(call)); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    int m_activeTool = kSelectTool;
    int m_previousTool = kSelectTool;
    // Indexed by tool; created in the order 0, 2, 4, 6, 3, 1, 7, 8, 9, 5, 10, 11, 12 and deleted in it.
    std::vector<std::unique_ptr<CGM_UserTool>> m_tools;
    std::vector<ToolCall> m_calls;
};

} // namespace graph2d

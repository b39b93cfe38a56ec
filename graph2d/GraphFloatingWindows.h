// STAND-IN until the floating windows are built: the legend, the info window, the status bar, the
// message window, the select tool's tool tip and the tool palette, each with what the view calls on
// it. They stay hidden and draw nothing; the status bar and the palette remember what they were told.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <utility>
#include <vector>

class CDC;
class CDS_UserToolMgr;
class CVELL2dGraphControlCtrl;
class CWnd;

// What every floating window shares: the control, a rectangle in view pixels, visibility and docking.
class GraphFloatingWindowStandIn {
public:
    void SetControl(CVELL2dGraphControlCtrl* control) { m_control = control; }
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }
    BOOL IsVisible() const { return m_visible; }
    void SetVisible(BOOL visible) { m_visible = visible; }
    BOOL IsDocked() const { return m_docked; }
    void MoveTo(int x, int y) { m_rect.OffsetRect(x - m_rect.left, y - m_rect.top); }
    CRect GetRect() const { return m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    void SetRedrawNeeded() {}
    void Draw(CDC* /*dc*/) {}

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    BOOL m_visible = FALSE;
    BOOL m_docked = TRUE;
    CRect m_rect{0, 0, 0, 0};
};

class CGD_Legend : public GraphFloatingWindowStandIn {};

class CGD_InfoWindow : public GraphFloatingWindowStandIn {
public:
    void ComputeSize(CDC* /*dc*/) {}
    void UpdateReadouts(double /*x*/, double /*y*/) {}
    void DrawReadouts(CDC* /*dc*/) {}
};

class CGD_StatusBarWnd : public GraphFloatingWindowStandIn {
public:
    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }
    void SetPercent(int percent) { m_percent = percent; }
    int GetPercent() const { return m_percent; }

private:
    CString m_text;
    int m_percent = 0;
};

class CGD_MessageWnd : public GraphFloatingWindowStandIn {};

class CGD_DCBasedToolTip : public GraphFloatingWindowStandIn {
public:
    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }

private:
    CString m_text;
};

class CIconToolbar {
public:
    void SetControl(CVELL2dGraphControlCtrl* control) { m_control = control; }
    BOOL Create(CWnd* /*parent*/) { return TRUE; }
    void SetToolMgr(CDS_UserToolMgr* tools) { m_tools = tools; }
    // Where the palette was asked to pop up, in screen coordinates.
    void Popup(CPoint at) { m_popups.push_back(at); }
    const std::vector<CPoint>& GetPopups() const { return m_popups; }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    CDS_UserToolMgr* m_tools = nullptr;
    std::vector<CPoint> m_popups;
};

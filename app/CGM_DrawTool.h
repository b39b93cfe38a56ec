// The placement tools. The draw tool drops the component the view holds for placing where the left
// button is released, showing a ghost while the button is held. The port tools add relay input and
// relay output ports to the entered subsystem where the user clicks near the border of its sheet.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CVellich_DesignLayoutView;

class CGM_DrawTool : public CGM_PlainTool {
public:
    static constexpr const char* StatusPrompt = "Click and drag to draw components.";
    // The ghost's extent in layout units. The placement point lies half of it above and left of the
    // release point; kept small, the component lands close to the ghost and the repaint after the
    // placement covers the ghost.
    static constexpr int GhostWidth = 32;
    static constexpr int GhostHeight = 32;
    // How far inside the sheet's edges a release must be to place anything.
    static constexpr int SheetMargin = 5;

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // The cross and TRUE over the client area; FALSE elsewhere.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;

    // The right button was held at the last left press: that gesture places nothing, and the view
    // stops scrolling for it.
    BOOL IsRightButtonPress() const { return m_bRButtonPress; }
    // A release now would place the component.
    BOOL IsArmed() const { return m_bArmed; }
    // The ghost as last drawn, in client pixels; null when none shows.
    const CRect* GetLastGhost() const { return m_pLastGhost; }

    // A layout point at least SheetMargin inside every edge of a sheet of that size.
    static BOOL IsInsideSheet(CPoint point, CSize sheet);

private:
    // Phases of a placement drag.
    void TrackAutoScroll(CVellich_DesignLayoutView* view, CPoint device, CPoint point);
    void UpdateArmed(CVellich_DesignLayoutView* view, CPoint point);
    void Place(CVellich_DesignLayoutView* view, CPoint device);
    void Cancel(CVellich_DesignLayoutView* view);

    // Draws the ghost centred on the layout point, erasing the last one in the same stroke.
    void DrawGhost(CVellich_DesignLayoutView* view, CPoint point);
    // Draws the last ghost once more, which takes it off the picture, and forgets it.
    void EraseGhost(CVellich_DesignLayoutView* view);

    BOOL m_bInside = TRUE;
    BOOL m_bRButtonPress = FALSE;
    BOOL m_bCursorOutside = TRUE;
    BOOL m_bArmed = TRUE;
    CRect m_rcGhost;
    CRect* m_pLastGhost = nullptr;
    CRect m_rcLastGhost;
};

// The tools that add relay ports to the entered subsystem: a click within a few units of a border
// of its sheet adds a port on that side, where the click is along it.
class CGM_DrawPortTool : public CGM_PlainTool {
public:
    // The border side under the cursor.
    enum BorderSide : int {
        SideNone = 0,
        SideLeft = 2,
        SideRight = 3,
        SideTop = 4,
        SideBottom = 5,
        SideRelayPort = 6, // over a relay port of the open subsystem
    };
    static constexpr const char* StatusPromptOnBorder = "To create port: ...left click.";
    static constexpr const char* StatusPromptAway = "To create port: Position cursor near document border...";
    // How near a border the cursor must be.
    static constexpr int BorderReach = 5;
    // What the repaint of a new port adds around its box.
    static constexpr int PortRepaintMargin = 3;

    void OnLButtonDown(CWnd*, UINT, int, int) override {}
    // Adds the port on the side found at the last move.
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // SetToolCursor, but only when the side has changed.
    void UpdateCursor(CWnd* pView, UINT nFlags, int x, int y) override;
    virtual void UpdateStatusText();

    // The side finder: the side under the cursor (client pixels), stored, with the side stored
    // before it kept as the previous side when it changes.
    int FindSide(CWnd* pView, int x, int y);
    int GetSide() const { return m_nSide; }
    int GetPreviousSide() const { return m_nPrevSide; }

    // The border side of a layout point on a sheet of that size, relay ports aside.
    static int BorderSideAt(CPoint point, CSize sheet);
    // Where a port made for that side at a layout point goes on the subsystem: the port's side code
    // and its position along that side, mirrored for a flipped subsystem. FALSE for a side that
    // makes no port.
    static BOOL PortPlacement(int side, CPoint point, CSize sheet, BOOL flipped, LONG& portSide, double& position);

protected:
    CGM_DrawPortTool(int kind, const char* name) : m_nKind(kind), m_strName(name) {}

    // The cursor of the side; ids[] holds the tool's cursors for left, right, top, bottom and none.
    void SetSideCursor(const UINT (&ids)[5]) const;

    int m_nSide = SideNone;
    int m_nPrevSide = 1;
    int m_nKind;
    CString m_strName;
};

class CGM_DrawInputPortTool : public CGM_DrawPortTool {
public:
    // The cursors by side.
    static constexpr UINT IDC_INPUT_PORT_LEFT = 288;
    static constexpr UINT IDC_INPUT_PORT_RIGHT = 289;
    static constexpr UINT IDC_INPUT_PORT_TOP = 290;
    static constexpr UINT IDC_INPUT_PORT_BOTTOM = 291;
    static constexpr UINT IDC_INPUT_PORT_NONE = 1428;

    CGM_DrawInputPortTool();
    void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y) override;
};

class CGM_DrawOutputPortTool : public CGM_DrawPortTool {
public:
    // The cursors by side.
    static constexpr UINT IDC_OUTPUT_PORT_LEFT = 296;
    static constexpr UINT IDC_OUTPUT_PORT_RIGHT = 297;
    static constexpr UINT IDC_OUTPUT_PORT_TOP = 1427;
    static constexpr UINT IDC_OUTPUT_PORT_BOTTOM = 295;
    static constexpr UINT IDC_OUTPUT_PORT_NONE = 1429;

    CGM_DrawOutputPortTool();
    void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y) override;
};

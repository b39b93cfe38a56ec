// The link sub-tool of the Layout tool: connects ports. A press on a port drags a rubber line to
// another port; Ctrl and a press on empty space draws a rubber band around two ports. Hovering shows
// the port's name and signal type in the view's tip, and the cursor and status bar tell whether the
// ports may be joined. A connection made is recorded for undo and marks the document modified.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/CString.h"

struct IPort;

class CGM_LinkTool : public CGM_PlainTool {
public:
    // The program's cursors of the tool.
    static constexpr UINT IDC_LINK_ALLOWED = 258; // the connection may end here
    static constexpr UINT IDC_LINK_START = 259;   // a connection may start here
    static constexpr UINT IDC_LINK_BAND = 260;    // no port: a rubber band around two

    // Port flags (GetPortFlags).
    static constexpr int PortInput = 0x01;
    static constexpr int PortOutput = 0x02;
    static constexpr int PortConnected = 0x04;
    static constexpr int PortFree = 0x08;
    static constexpr int PortInside = 0x10;    // a relay port of an entered subsystem
    static constexpr int PortPartnered = 0x20; // a relay port joined on its inner side
    static constexpr int PortVisualizer = 0x40;
    static constexpr int PortRelay = 0x80;

    // Press states.
    static constexpr int PressNone = 0;
    static constexpr int PressBand = 1;
    static constexpr int PressDrag = 2;
    static constexpr int PressUnavailable = 3;
    // Hover states.
    static constexpr int HoverUnavailable = 2;
    static constexpr int HoverAvailable = 3;
    static constexpr int HoverNoPort = 4;

    static constexpr const char* ReadyToRelease = "To connect: ...release the left mouse button.";

    void OnDeactivate(CWnd* pView) override;
    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void UpdateCursor(CWnd* pView, UINT nFlags, int x, int y) override;
    void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y) override;

    // Stores and answers the press state of a press at the point.
    int ClassifyPress(CWnd* pView, UINT nFlags, int x, int y);
    int GetPressState() const { return m_nPressState; }
    // Stores and answers the hover state at the point; shows or hides the port tip.
    int ClassifyHover(CWnd* pView, UINT nFlags, int x, int y);
    int GetHoverState() const { return m_nHoverState; }
    // The port under the client point on the current design version's layout, or null.
    IPort* PortAt(CWnd* pView, UINT nFlags, int x, int y);
    // The end of a link drag: TRUE when the ports were connected.
    BOOL FinishDrag(CWnd* pView, UINT nFlags, int x, int y);
    // A rubber band from the point: TRUE when it joined two ports.
    BOOL RubberBandConnect(CWnd* pView, UINT nFlags, int x, int y);
    // Checks, connects and records the start and end ports.
    BOOL Connect(CWnd* pView);
    static BOOL DoConnect(IPort* a, IPort* b, CString& message);
    // FALSE with the refusal as message, TRUE with the prompt to release.
    static BOOL CanConnect(IPort* a, IPort* b, CString& message);
    static int GetPortFlags(IPort* port);
    // Whether the port may start or end a new link.
    static BOOL IsAvailable(int flags);

    IPort* GetStartPort() const { return m_pStartPort; }
    IPort* GetEndPort() const { return m_pEndPort; }
    // The status text the tool showed last (also without a main frame to show it).
    const CString& GetStatusText() const { return m_strStatus; }
    // Whether the rubber line is drawn on the view now.
    BOOL IsRubberLineShown() const;

private:
    void UpdateStatusText();
    void ShowStatus(const char* text);
    // The rubber line from the start port to the stored end, in inverting mode: a second drawing
    // takes it away again.
    void DrawRubberLine(CWnd* pView);
    void EraseRubberLine(CWnd* pView);
    void ShowPortTip(CWnd* pView, IPort* port, int x, int y);
    void HidePortTip(CWnd* pView);
    void RepaintAroundStartPort(CWnd* pView);
    // The end of every gesture: the ports forgotten, the states and feedback as when idle.
    void EndGesture(CWnd* pView, UINT nFlags, int x, int y);

    IPort* m_pStartPort = nullptr;
    IPort* m_pEndPort = nullptr;
    int m_nPressState = PressNone;
    int m_nHoverState = 1;
    int m_nLastHoverState = 0;
    int m_nLineX = 0;
    int m_nLineY = 0;
    // 0 shown (or no line), 1 hidden and to be shown again without erasing, 3 hidden because the
    // cursor is outside the view.
    int m_nLineHidden = 0;
    CString m_strStatus;
};

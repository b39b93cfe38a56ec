// The monitor tool: one click on an output port switches its monitor (the port's fan-out, which keeps
// the port's signals for visualizers) on or off. The cursor and the status text tell what a click
// would do where the mouse is.
#pragma once

#include "app/CGM_UserTool.h"

struct IOutputPort;
struct IPort;

class CGM_MonitorTool : public CGM_PlainTool {
public:
    // The program's cursors of the three states.
    static constexpr UINT IDC_MONITOR_CREATE = 1426;
    static constexpr UINT IDC_MONITOR_DESTROY = 274;
    static constexpr UINT IDC_MONITOR_NONE = 273;

    // Where the cursor was at the last classification; StateStart until the first.
    static constexpr int StateStart = 1;
    static constexpr int StateOutputPort = 2;    // an output port without monitor
    static constexpr int StateMonitoredPort = 3; // an output port with a monitor
    static constexpr int StateElsewhere = 4;

    static constexpr const char* PromptCreate = "To create the monitor: Left click on the port.";
    static constexpr const char* PromptDestroy = "To destroy the monitor: Left click on the port";
    static constexpr const char* PromptElsewhere =
        "To create or destroy a monitor: Position cursor over an Output port...";
    static constexpr const char* DeleteQuestion = "This will disconnect all links to visualizers.\nDelete this monitor?";

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // The state's cursor, only when the state changed since the previous one.
    void UpdateCursor(CWnd* pView, UINT nFlags, int x, int y) override;
    void SetToolCursor(CWnd* pView, UINT nFlags, int x, int y) override;

    int GetState() const { return m_nState; }
    int GetPreviousState() const { return m_nPrevState; }

private:
    // Stores the state of the point (client pixels); the state it replaces becomes the previous one.
    void Classify(CWnd* pView, int x, int y);
    // Switches the port's monitor on, or off when the user agrees; FALSE when nothing changed.
    // `repaint` collects the layout area that changed.
    static BOOL ToggleMonitor(IPort* port, IOutputPort* output, CRect& repaint);

    int m_nState = StateStart;
    int m_nPrevState = 0;
};

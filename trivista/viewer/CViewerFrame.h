// The viewer's main window: the 3D graph control, made by its class id, fills the client area; the
// menus open data files and call the control through its dispatch interface. Everything else the
// user does in the control itself.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Menu.h"

class CCmdUI;

namespace trivista {

// The viewer's commands.
enum : UINT {
    ID_VIEWER_OPEN = 0x8101,
    ID_VIEWER_EXIT,
    ID_VIEWER_ENGINE_OPENGL,
    ID_VIEWER_ENGINE_DIRECTX,
    ID_VIEWER_VIEW_2D,
    ID_VIEWER_VIEW_3D,
    ID_VIEWER_ADD_MARKER,
    ID_VIEWER_ADD_LABEL,
    ID_VIEWER_CONTROL_PROPERTIES,
};

class CViewerFrame : public CFrameWnd {
public:
    CViewerFrame() = default;

    // The window, its menu and the control; FALSE when the control could not be made (its server is
    // not registered), after saying so.
    BOOL CreateViewer();
    // Loads a ".tvx" file into a new data object and shows it in place of the one shown; FALSE after
    // a message when the file cannot be read, the shown one staying.
    BOOL OpenDataFile(const CString& path);

    IDispatch* Control() const { return m_control.GetDispatch(); }

protected:
    void PostNcDestroy() override;

    void OnFileOpen();
    void OnExit();
    void OnEngine(UINT id);
    void OnUpdateEngine(CCmdUI* pCmdUI);
    void OnView(UINT id);
    void OnUpdateView(CCmdUI* pCmdUI);
    void OnAddMarker();
    void OnAddLabel();
    // The control's Properties verb: its property frame over the viewer.
    void OnControlProperties();

    DECLARE_MESSAGE_MAP()

private:
    void BuildMenu();
    // The control in the client area, in place of the one there; FALSE after a message when the
    // control's server is not registered.
    BOOL MakeControl();
    // Runs one call into the control; an automation error shows as a message box.
    template <class Call>
    void CallControl(Call call);
    // The control's data range along each axis (GetXRange, GetYRange, GetZRange): low, then high.
    struct DataRanges {
        double x[2];
        double y[2];
        double z[2];
    };
    DataRanges Ranges() const;

    vell::DispatchDriver m_control;
    CMenu m_menu;
    int m_nextLabel = 1;
    BOOL m_bShowsFile = FALSE;
};

} // namespace trivista

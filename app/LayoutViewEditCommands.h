// The layout view's editing commands: delete, flip, the stacking order, the properties dialogs, the
// layout size and the docking bars of component windows.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CCmdUI;
class CUID_DockerDlg;
class CVellich_DesignLayoutView;
struct IComponentWindow;
struct IExtObject;
struct IExtObjectMgr;
struct IPort;

class LayoutViewEditCommands {
public:
    explicit LayoutViewEditCommands(CVellich_DesignLayoutView& view) : m_view(view) {}
    LayoutViewEditCommands(const LayoutViewEditCommands&) = delete;
    LayoutViewEditCommands& operator=(const LayoutViewEditCommands&) = delete;

    // Delete: a link through the last clicked point is cut (the link change alone is recorded);
    // otherwise the selected objects leave the sheet with their links as one delete record.
    void DeleteSelection();
    BOOL DeleteLinkAtLastPoint();
    BOOL DeleteRelayPortAtLastPoint();
    BOOL DeleteSelectedObjects();
    // Enabled without a system manager or a current design version; otherwise when there is
    // something to delete: a selection, a selected link or a subsystem border port at the last
    // clicked point.
    void UpdateDelete(CCmdUI* pCmdUI);
    // The subsystem border port the current design version finds at the last clicked point.
    IPort* RelayPortAtLastPoint();
    // Mirrors every selected object inside the selection's bounding rectangle.
    void FlipSelection();
    // The single selected object one place or all the way toward the back or the front.
    void MoveSelectionBackOne();
    void MoveSelectionForwardOne();
    void MoveSelectionToBack();
    void MoveSelectionToFront();
    // Properties of the object, or of the design version for null.
    void ShowObjectProperties(IExtObject* pObject);
    void ShowSelectionProperties();
    void ShowDesignVersionProperties();
    // The port properties dialog for the port at the last clicked point.
    void ShowPortProperties();
    // The port properties dialog for the port, modal; nothing for null.
    void EditPortProperties(IPort* pPort);
    IPort* PortAtLastPoint();
    // Asks for a new layout size, then ApplyLayoutSize.
    void ChangeLayoutSize();
    // The new size when every object lies strictly inside it; otherwise says why and keeps the old.
    BOOL ApplyLayoutSize(int width, int height);
    // A docking bar on the main frame's right side hosting the component's own window; null without
    // a main frame.
    CUID_DockerDlg* OpenComponentWindow(IComponentWindow* pWindow, const CString& caption);

private:
    BOOL MoveSelectionInStack(BOOL (IExtObjectMgr::*move)(IExtObject*));

    CVellich_DesignLayoutView& m_view;
};

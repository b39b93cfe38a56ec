// The keyboard's way between the parts of a frame, as the desktop's pane keys go. The panes are the
// frame's pane window (an MDI frame's active child frame), each shown control bar that holds a
// control to type into, and each shown modeless dialog the frame owns. F6 and Shift+F6 go to the
// next and the previous pane; Tab and Shift+Tab go round the controls of the pane with the focus
// (a project window's view and its tab rows, a bar's combo boxes); Ctrl+F6 and Ctrl+Shift+F6 go to
// the next and the previous child of an MDI frame. A key one of the frame's key tables holds stays
// the table's. From the first pane key until the mouse is pressed a mark round the pane with the
// focus shows where the keys go.
#pragma once

class CWnd;
class QWidget;

namespace vell {

// Gives `pane` (a control bar, a dialog, a child frame) the focus where it last had it, else on its
// view or first control, and marks it. False when nothing in it takes the focus.
bool FocusPane(CWnd& pane);

// The control Tab (or Shift+Tab) goes to from `from` among those inside `area`, round the end, in
// the order Qt's own controls pass the focus on: each control that takes the focus by Tab once.
// Null when there is none.
QWidget* NextTabStop(QWidget* area, QWidget* from, bool previous);

// Makes the keys above work in every frame of the program; frames call it as they are made.
void InstallPaneKeys();

} // namespace vell

// What dialogs, property sheets and dialog bars do alike: making a template's controls, placing
// and running a modal window over its owner, and telling which key messages are theirs.
#pragma once

#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Wnd.h"

#include <functional>

class QEventLoop;
class QWidget;

namespace vell {

// Makes a template's control in `parent`, its rectangle moved by `offset`; a class nobody
// registered makes an empty window that keeps the id, text and place, so the window still opens
// and finds it. The control deletes itself with its window.
void MakeTemplateItem(CWnd& parent, const DialogItem& item, CSize baseUnits, CPoint offset = CPoint(0, 0));

// The template's font on a dialog's widget, where the template names one.
void ApplyTemplateFont(QWidget& widget, const DialogTemplate& dialogTemplate);

// The top-level window a window belongs to.
CWnd* TopLevelOf(CWnd* window);

// Puts a top-level widget of `size` in the middle of its owner's top-level window, else of the
// screen.
void CenterOnOwner(QWidget& widget, CWnd* parent, CSize size);

// Runs `dialog` modal over the top-level window of `parent` (without one, the main window): the
// owner is disabled while the dialog's own event loop runs and enabled again before the dialog is
// destroyed, so that it takes the activation back. `make` makes the window (false when it could
// not); `ended` says whether it ended while being made, then no loop runs. `modalLoop` points at the
// running loop for EndDialog; the answer is `modalResult` as EndDialog left it, -1 when the window
// was not made. With `leaveOwnerEnabled` the owner stays usable (a sheet that takes drops on it).
INT_PTR RunModal(CWnd& dialog, CWnd* parent, const std::function<bool(CWnd* owner)>& make, const bool& ended,
                 QEventLoop*& modalLoop, const int& modalResult, bool leaveOwnerEnabled = false);

// Whether a key message is for `dialog` itself or for one of its own controls (not one of a nested
// dialog nor of another window): then `target` is the window it was sent to and `code` what that
// control asks for (WM_GETDLGCODE; 0 for the dialog itself).
bool IsOwnKey(CWnd& dialog, const MSG& msg, CWnd*& target, UINT& code);

// The page keys of every sheet, in a property sheet or a tab window in a dialog: Ctrl+Tab and Ctrl+PgDn
// go `1` page on, Ctrl+Shift+Tab and Ctrl+PgUp `-1`; 0 for any other key, and for a control (`code`
// from WM_GETDLGCODE) that asks for every key.
int PageKeyStep(WPARAM key, UINT code);

// From now on the page keys typed in a toolkit control reach the windows' filters before the
// control, as every key does in a window of ours.
void PassPageKeysFirst();

// Gives the focus to a page's first control, as a click on its tab leaves it; to the page itself when
// it has none.
void FocusFirstControl(CWnd& page);

} // namespace vell

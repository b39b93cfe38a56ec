// What every modal loop of this layer does at its start and at its end (dialog, property sheet,
// message box, common dialog, print preview, popup menu).
#pragma once

#include <QPointer>
#include <QWidget>

namespace vell {

// The window holding the capture loses it and hears so (WM_CAPTURECHANGED), and a grab of the
// toolkit's own ends too, so that a dialog opened from a press takes the mouse.
void EndMouseCaptureForModalLoop();

// Made where a modal loop starts, ended where it returns. At the start it ends the mouse capture and
// notes the window and the widget the user typed into; at the end it gives both back, unless the
// user works in another window of the program by then. Without a window manager nobody else does:
// the keyboard would be left with no window at all once the loop's window hides.
class ModalLoopScope {
public:
    // `waiting` is a window the loop leaves enabled (a sheet that edits its owner's bars) whose keys
    // must not become commands while the loop runs, as a disabled window's do not.
    explicit ModalLoopScope(QWidget* waiting = nullptr);
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

    // The activation goes back to `window` rather than to the window active at the start (a
    // dialog's owner, which the system would pick).
    void ReturnTo(QWidget* window) { m_returnTo = window; }
    // Gives the activation and the focus back now; the destructor does it otherwise.
    void End();

private:
    QPointer<QWidget> m_activeBefore;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_returnTo;
    QPointer<QWidget> m_waiting;
    bool m_ended = false;
};

// True while a modal loop runs that disabled `window`'s top-level window or keeps it waiting: its
// keys are not its commands then.
bool WaitsForModalLoop(const QWidget* window);

} // namespace vell

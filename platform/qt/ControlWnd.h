// The common controls' base: a window whose client area one Qt widget fills. A control answers its
// class's messages (CB_GETCURSEL, BM_SETCHECK, WM_SETTEXT, ...) in WindowProc, so SendMessage and
// the data-exchange functions work on it as on the desktop, and tells its parent what the user did
// with WM_COMMAND notifications (BN_CLICKED, EN_CHANGE, ...) or WM_NOTIFY headers.
//
// Dialog templates name controls by window class ("EDIT", "BUTTON", "SysTreeView32", ...); each
// control class registers a factory under its names so that a template can make it.
#pragma once

#include "platform/qt/Wnd.h"

#include <QObject>

#include <memory>

class QWidget;

namespace vell {

class ControlWnd : public CWnd {
public:
    // `windowClass` is the window class the control's own Create makes: the name dialog templates
    // know it by. Controls created only through a template or a Create of their own need none.
    explicit ControlWnd(LPCTSTR windowClass = nullptr) : m_windowClass(windowClass) {}

    // The Qt widget that fills the client area; null until created.
    QWidget* ControlWidget() const { return m_control; }
    // The context of every connection, watcher and queued call by which the control's widgets reach
    // this object: the widgets may outlive it (their deletion waits for the handlers on the stack),
    // this does not. A new window gets a new one, which cuts the old widgets off.
    QObject* Lifetime() const { return m_lifetime.get(); }

    // Creates the window (WS_CHILD is added) and the widget MakeControl gives, which then fills the
    // client area, takes the focus for it and follows its enabled state.
    BOOL CreateControl(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID);

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    // Creates the control as a window of its own class, without a text.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Sends WM_COMMAND (control id, code) with this control's handle to the parent.
    void NotifyParent(UINT code);
    // Fills in the header (this control, its id, code) and sends WM_NOTIFY to the parent; the answer.
    // The control's own ON_NOTIFY_REFLECT entry, when it has one, answers instead of the parent.
    LRESULT NotifyParent(NMHDR& header, UINT code);

    // Keeps the widget the client area's size also while the window is hidden (Qt tells a hidden
    // widget of its size only when it shows).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH go through ControlText/SetControlText.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The control's widget, made as a child of `parent` (the window's own widget).
    virtual QWidget* MakeControl(QWidget* parent) = 0;
    // SendMessage to this control for its const members: what a control answers, it answers to its
    // own messages.
    LRESULT SendToSelf(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The text the control shows; by default a text kept for controls that show none.
    virtual CString ControlText() const;
    virtual void SetControlText(const CString& text);
    // True while the layer itself changes the widget, so that its signals send no notification
    // (the desktop's controls notify only what the user does, except where a Part relies on it).
    bool Quiet() const { return m_quiet > 0; }
    struct QuietScope {
        explicit QuietScope(ControlWnd& control) : m_control(control) { ++m_control.m_quiet; }
        ~QuietScope() { --m_control.m_quiet; }
        ControlWnd& m_control;
    };

private:
    struct TextMessages;

    LPCTSTR m_windowClass;
    std::unique_ptr<QObject> m_lifetime;
    QWidget* m_control = nullptr;
    CString m_text;
    int m_quiet = 0;
};

// Makes a control object of a window class for a dialog template: a new object that deletes itself
// once its window is destroyed. Null for a class nobody registered.
using ControlFactory = CWnd* (*)();
void RegisterControlClass(const char* className, ControlFactory factory);
CWnd* MakeControlOfClass(const char* className);

} // namespace vell

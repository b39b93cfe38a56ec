// The commands of one frame: one QAction per command id, shared by the frame's menus, tool bars and
// accelerators, so the state an update handler sets shows wherever the command does, and choosing
// the command anywhere sends one WM_COMMAND to the frame's window.
#pragma once

#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"
#include "platform/qt/CmdUI.h"

#include <QPointer>

#include <map>

class CMenu;
class QAction;
class QWidget;

namespace vell {

// The update state of a command shown by a QAction (a menu item or a tool-bar button).
class ActionCmdUI : public CCmdUI {
public:
    explicit ActionCmdUI(QAction* action);

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR lpszText) override;

private:
    QAction* m_action;
};

class CommandActions {
public:
    // The actions are children of `frame`; a chosen command goes to `commandWindow` as WM_COMMAND.
    CommandActions(QWidget* frame, HWND commandWindow);
    CommandActions(const CommandActions&) = delete;
    CommandActions& operator=(const CommandActions&) = delete;

    // The frame's action of the command, made on first use (its text is that of the first menu
    // that shows it).
    QAction* Action(UINT id);
    QAction* Find(UINT id) const;
    // The action of command `id` of the frame whose action `action` is; null when `action` is no
    // frame's (an item of a menu loaded on its own).
    static QAction* SiblingAction(const QAction* action, UINT id);

    // Loads the menu table into an empty CMenu, its commands being this frame's actions.
    BOOL LoadMenu(CMenu& menu, UINT nIDResource);

    // Runs every action's update along `target`'s route (the idle-time update of bars).
    void UpdateAll(CCmdTarget* target, BOOL disableIfNoHandler = TRUE);

private:
    QWidget* m_frame;
    HWND m_window;
    std::map<UINT, QPointer<QAction>> m_actions;
};

} // namespace vell

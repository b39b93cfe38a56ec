/*
 * Gives each command id of a frame one QAction, made on first request and kept in a map of guarded
 * pointers, whose trigger sends WM_COMMAND to the frame's window. LoadMenu builds menus from a
 * resource table out of these same actions, and UpdateAll runs the update handlers through
 * ActionCmdUI, which writes enable, check, radio and text straight onto the action, so every menu
 * or bar showing it changes together.
 */
#include "platform/qt/CommandActions.h"

#include "platform/qt/Menu.h"
#include "platform/qt/Menu_p.h"
#include "platform/qt/QtText.h"

#include <QAction>
#include <QMenu>

namespace vell {
namespace {

// The CommandActions that made an action.
constexpr char kOwner[] = "vellCommandActions";

} // namespace

ActionCmdUI::ActionCmdUI(QAction* action) : m_action(action)
{
    // The id comes from the action's data, which Action stores when it makes the action.
    m_nID = action->data().toUInt();
}

void ActionCmdUI::Enable(BOOL bOn)
{
    // Disabling sets both the disabled and the grayed bits.
    menu_detail::SetDisabledBits(m_action, bOn ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
    m_bEnableChanged = TRUE;
}

void ActionCmdUI::SetCheck(int nCheck)
{
    menu_detail::SetChecked(m_action, nCheck != 0);
}

void ActionCmdUI::SetRadio(BOOL bOn)
{
    menu_detail::SetRadio(m_action, bOn != FALSE);
}

void ActionCmdUI::SetText(LPCTSTR lpszText)
{
    m_action->setText(ToQString(lpszText));
}

CommandActions::CommandActions(QWidget* frame, HWND commandWindow) : m_frame(frame), m_window(commandWindow) {}

QAction* CommandActions::Action(UINT id)
{
    if (QAction* existing = Find(id))
        return existing;
    auto* action = new QAction(m_frame);
    action->setData(id);
    action->setProperty(menu_detail::kDeliversItsCommand, true);
    // The owner pointer lets SiblingAction reach this object from any of its actions.
    action->setProperty(kOwner, QVariant::fromValue(static_cast<void*>(this)));
    const HWND window = m_window;
    // The slot holds copies of the handle and the id rather than this, and the action is its
    // context, so the connection ends when the action is deleted.
    QObject::connect(action, &QAction::triggered, action, [window, id] {
        SendMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    });
    m_actions[id] = action;
    return action;
}

QAction* CommandActions::SiblingAction(const QAction* action, UINT id)
{
    auto* owner = action ? static_cast<CommandActions*>(action->property(kOwner).value<void*>()) : nullptr;
    return owner ? owner->Action(id) : nullptr;
}

QAction* CommandActions::Find(UINT id) const
{
    const auto entry = m_actions.find(id);
    // An action already deleted reads as null here, so Action makes a fresh one for that id.
    return entry == m_actions.end() ? nullptr : entry->second.data();
}

BOOL CommandActions::LoadMenu(CMenu& menu, UINT nIDResource)
{
    const MenuResource* table = MenuResource::Find(nIDResource);
    // Fails when the table is unknown or the CMenu already holds a menu.
    if (!table || menu.GetSafeHmenu())
        return FALSE;
    auto* built = new QMenu;
    menu_detail::BuildMenu(built, table->Items(), [this](QMenu*, const MenuItemTemplate& item) {
        const bool isNew = Find(item.id) == nullptr;
        QAction* action = Action(item.id);
        // A tool-bar button may have made the action before any menu named it.
        if (!isNew && action->text().isEmpty())
            action->setText(ToQString(item.text));
        if (isNew) {
            action->setText(ToQString(item.text));
            menu_detail::ApplyFlags(action, item.flags);
        }
        return action;
    });
    built->setProperty(menu_detail::kLoadedMenuId, nIDResource);
    return menu.Attach(reinterpret_cast<HMENU>(built));
}

void CommandActions::UpdateAll(CCmdTarget* target, BOOL disableIfNoHandler)
{
    for (const auto& [id, action] : m_actions) {
        if (!action)
            continue;
        ActionCmdUI state(action);
        // Ids from 0xF000 up are never disabled merely for lacking a handler.
        state.DoUpdate(target, disableIfNoHandler && id < 0xF000);
    }
}

} // namespace vell

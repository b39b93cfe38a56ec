/*
 * Looks up message-map entries: FindEntry walks a class's table and then each base table through
 * its base function, returning the first entry that matches. OnCmdMsg matches commands and update
 * requests, and OnWndMsgTable matches window messages and notifications; both run the entry's
 * thunk. CCmdUI applies its results to a menu item by position. DoUpdate asks for an update
 * handler and, when that handler leaves the enabling alone, probes with AFX_CMDHANDLERINFO for any
 * command handler.
 */
#include "platform/qt/CmdTarget.h"

#include "platform/qt/CmdUI.h"
#include "platform/qt/Menu.h"

namespace vell {
namespace {

bool InRange(const MsgMapEntry& entry, UINT_PTR id)
{
    return id >= entry.firstId && id <= entry.lastId;
}

// An update request matches any update entry in range, whatever its code. Other requests need a
// Command entry with the same code. BN_CLICKED and CN_COMMAND are both 0, so an ON_BN_CLICKED
// entry also answers a plain command with its id.
bool MatchesCommand(const MsgMapEntry& entry, UINT nID, int nCode)
{
    if (!InRange(entry, nID))
        return false;
    if (nCode == CN_UPDATE_COMMAND_UI)
        return entry.kind == MsgEntryKind::UpdateCommandUi;
    return entry.kind == MsgEntryKind::Command && entry.code == nCode;
}

bool MatchesMessage(const MsgMapEntry& entry, UINT message, LPARAM lParam)
{
    switch (entry.kind) {
    case MsgEntryKind::Message:
        return entry.message == message;
    case MsgEntryKind::RegisteredMessage:
        // A registered number that is still 0 never matches, so an entry whose message has not
        // been registered catches nothing.
        return *entry.registeredMessage != 0 && *entry.registeredMessage == message;
    case MsgEntryKind::Notify: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The id range is checked against the sender's idFrom, and a null header matches nothing.
        return message == WM_NOTIFY && header && static_cast<int>(header->code) == entry.code
            && InRange(entry, header->idFrom);
    }
    case MsgEntryKind::NotifyReflect: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // There is no id check, because the reflected notification arrives at the sender itself.
        return message == entry.message && header && static_cast<int>(header->code) == entry.code;
    }
    case MsgEntryKind::End:
    case MsgEntryKind::Command:
    case MsgEntryKind::UpdateCommandUi:
        return false;
    }
    return false;
}

// The first entry of the class's table, then of its bases' tables, that `matches`.
template <class Predicate>
const MsgMapEntry* FindEntry(const MessageMap* map, Predicate matches)
{
    // Derived tables are searched before base ones, so a class's entry hides a base entry for the
    // same message. Each table must end with an End entry, or the inner loop runs past it.
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MsgMapEntry* entry = map->entries; entry->kind != MsgEntryKind::End; ++entry) {
            if (matches(*entry))
                return entry;
        }
    }
    return nullptr;
}

} // namespace

void BeginUpdate(CCmdUI* pCmdUI)
{
    // Cleared before each update handler, so a flag left from an earlier target cannot pass this
    // request on. A handler that sets it makes FinishUpdate answer FALSE, and routing moves to the
    // next target.
    pCmdUI->m_bContinueRouting = FALSE;
}

BOOL FinishUpdate(CCmdUI* pCmdUI)
{
    return !pCmdUI->m_bContinueRouting;
}

} // namespace vell

const vell::MessageMap* CCmdTarget::GetThisMessageMap()
{
    // The root table is empty, and its null base ends every chain.
    static const vell::MsgMapEntry entries[] = {{vell::MsgEntryKind::End, 0, nullptr, 0, 0, 0, nullptr}};
    static const vell::MessageMap map{nullptr, entries};
    return &map;
}

const vell::MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    const vell::MsgMapEntry* entry = vell::FindEntry(
        GetMessageMap(), [&](const vell::MsgMapEntry& e) { return vell::MatchesCommand(e, nID, nCode); });
    if (!entry)
        return FALSE;
    // With handler information, only the target that would answer is named and the handler does
    // not run, which lets DoUpdate probe without side effects.
    if (pHandlerInfo) {
        static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
        return TRUE;
    }
    return entry->invoke(*this, {nID, pExtra, 0, 0, nullptr});
}

BOOL CCmdTarget::OnWndMsgTable(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const vell::MsgMapEntry* entry = vell::FindEntry(
        GetMessageMap(), [&](const vell::MsgMapEntry& e) { return vell::MatchesMessage(e, message, lParam); });
    if (!entry)
        return FALSE;
    LRESULT result = 0;
    // Only Notify entries pass an id, the sender's idFrom, which range handlers receive. result
    // starts at 0 for handlers that do not write it.
    const UINT id = entry->kind == vell::MsgEntryKind::Notify
                        ? static_cast<UINT>(reinterpret_cast<const NMHDR*>(lParam)->idFrom)
                        : 0;
    const BOOL handled = entry->invoke(*this, {id, nullptr, wParam, lParam, &result});
    if (pResult)
        *pResult = result;
    return handled;
}

BOOL RouteCmdMsg(std::initializer_list<CCmdTarget*> targets, UINT nID, int nCode, void* pExtra,
                 void* pHandlerInfo)
{
    // The list's order is the route; the first TRUE stops it.
    for (CCmdTarget* target : targets) {
        if (target && target->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
    // Set even without a menu, so DoUpdate sees that the handler decided the enabling.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu)
        m_pMenu->SetRadioMark(m_nIndex, bOn);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu)
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION),
                            m_nID, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Separators and items without a command have nothing to update.
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Reset before asking, so only this request's handler can set it.
    m_bEnableChanged = FALSE;
    const BOOL answered = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An update handler that only sets a check mark still leaves the enabling to the handlers.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        // The probe's answer becomes the enable state, so a command that no target handles is
        // greyed.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return answered;
}

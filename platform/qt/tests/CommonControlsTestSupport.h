// A parent window that records the notices its common controls send, answers them as a test asks,
// and synthetic mouse input for a control's widget.
#pragma once

#include "platform/qt/ListCtrl.h"
#include "platform/qt/TreeCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vell::test {

// Keeps notices in parallel vectors. For each notice other than a focus change, OnNotify appends
// exactly one entry to codes, records, trees, keys, lists and activations, so index i of each
// describes the same notice. Where a notice is not of a vector's kind, that vector gets a zeroed
// structure.
class NotifyRecorder : public CWnd {
public:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Focus changes go only to focusCodes and return at once. They get no entry in the other
        // vectors, no onNotify call and no answer, and *pResult is left as it was.
        if (header->code == NM_SETFOCUS || header->code == NM_KILLFOCUS) {
            focusCodes.push_back(header->code);
            return TRUE;
        }
        codes.push_back(header->code);
        records.push_back(lParam);
        // The structures are copied by value, so they outlive the notice, unlike the pointers in
        // records.
        trees.push_back(IsTreeRecord(header->code) ? *reinterpret_cast<const NMTREEVIEW*>(lParam) : NMTREEVIEW{});
        keys.push_back(header->code == TVN_KEYDOWN ? *reinterpret_cast<const NMTVKEYDOWN*>(lParam) : NMTVKEYDOWN{});
        lists.push_back(IsListRecord(header->code) ? *reinterpret_cast<const NMLISTVIEW*>(lParam) : NMLISTVIEW{});
        // An activation is read only from a CListCtrl sender; clicks from any other control get an
        // empty entry.
        const bool fromList = dynamic_cast<CListCtrl*>(CWnd::FromHandle(header->hwndFrom)) != nullptr;
        const bool activation = header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK;
        activations.push_back(fromList && activation ? *reinterpret_cast<const NMITEMACTIVATE*>(lParam)
                                                     : NMITEMACTIVATE{});
        if (header->code == LVN_ENDLABELEDIT) {
            const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
            endEditRow = info->item.iItem;
            // A null pszText is stored as no value, distinct from an empty string. List and tree
            // end-edits share endEditText, so it holds whichever came last.
            endEditText = info->item.pszText ? std::optional<CString>(info->item.pszText) : std::nullopt;
        }
        if (header->code == TVN_ENDLABELEDIT) {
            const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
            endEditItem = info->item.hItem;
            endEditText = info->item.pszText ? std::optional<CString>(info->item.pszText) : std::nullopt;
        }
        // onNotify runs while the notice is still live, before the answer is looked up.
        if (onNotify)
            onNotify(lParam);
        // Codes missing from answers get 0.
        const auto answer = answers.find(header->code);
        *pResult = answer == answers.end() ? 0 : answer->second;
        return TRUE;
    }

    static bool IsTreeRecord(UINT code)
    {
        return code == TVN_SELCHANGING || code == TVN_SELCHANGED || code == TVN_ITEMEXPANDING
            || code == TVN_ITEMEXPANDED || code == TVN_BEGINDRAG || code == TVN_DELETEITEM;
    }

    static bool IsListRecord(UINT code)
    {
        return code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED || code == LVN_INSERTITEM || code == LVN_DELETEITEM
            || code == LVN_DELETEALLITEMS || code == LVN_COLUMNCLICK || code == LVN_BEGINDRAG;
    }

    // The list records of one code, as (item, old state, new state) triples.
    std::vector<std::tuple<int, UINT, UINT>> StateChanges(UINT code) const
    {
        // Relies on codes and lists being index-aligned; a code outside IsListRecord yields zeroed
        // triples.
        std::vector<std::tuple<int, UINT, UINT>> changes;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code)
                changes.emplace_back(lists[i].iItem, lists[i].uOldState, lists[i].uNewState);
        return changes;
    }

    std::vector<LPARAM> OldItemData(UINT code) const
    {
        // The same walk over trees, taking the old item's lParam of each matching notice; codes
        // outside IsTreeRecord give 0.
        std::vector<LPARAM> data;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code)
                data.push_back(trees[i].itemOld.lParam);
        return data;
    }

    // Empties the records but keeps answers and onNotify, so a test's setup survives from one
    // phase to the next.
    void Clear()
    {
        codes.clear();
        records.clear();
        trees.clear();
        keys.clear();
        lists.clear();
        activations.clear();
        endEditRow = -1;
        focusCodes.clear();
        endEditText.reset();
        endEditItem = nullptr;
    }

    std::vector<UINT> codes;
    std::vector<LPARAM> records; // valid during the notice only
    std::vector<NMTREEVIEW> trees;
    std::vector<NMTVKEYDOWN> keys;
    std::vector<NMLISTVIEW> lists;
    std::vector<NMITEMACTIVATE> activations;
    int endEditRow = -1;
    std::vector<UINT> focusCodes;
    std::optional<CString> endEditText;
    HTREEITEM endEditItem = nullptr;
    // The result written to *pResult for each notice code.
    std::map<UINT, LRESULT> answers;
    std::function<void(LPARAM)> onNotify;
};

// Sends a mouse event to `target` (a child of the control's widget, such as a view's viewport) at a
// point of the control's client area.
inline void SendMouse(QWidget* control, QWidget* target, QEvent::Type type, CPoint client,
                      Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Maps the client point to the target by treating the control widget's origin as the client
    // origin.
    const QPoint local = target->mapFrom(control, QPoint(client.x, client.y));
    // As in Qt's own move events, a move names no changed button; held carries the buttons still
    // down.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), changed, held, modifiers);
    // sendEvent delivers at once, so the control has reacted by the time this returns.
    QApplication::sendEvent(target, &event);
}

} // namespace vell::test

// Details the list, choice and range controls share: how their items keep the program's text and
// data, the desktop's string search over them, focus notices for a control made of several widgets,
// and the objects dialog templates make.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/ControlWnd.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractItemModel;
class QAbstractSlider;

namespace vell {

// An item shows its text as a QString and keeps the program's bytes beside it, so that what the
// program reads back is what it stored, also where the bytes are no valid UTF-8.
constexpr int kItemBytesRole = Qt::UserRole + 1;
// The program's item data (SetItemData).
constexpr int kItemDataRole = Qt::UserRole + 2;

CString ItemBytes(const QAbstractItemModel& model, int row);

// The desktop's search of a list: from the item after `startAfter` to the end, then from the top back
// to `startAfter` itself; -1 (or an index outside the list) searches the whole list from the top.
// Matches ignore case; a prefix match unless `exact`. -1 when nothing matches.
int FindItem(const QAbstractItemModel& model, int startAfter, const CString& text, bool exact);

// Where a sorted list takes a new item: after every item that sorts before it or equal to it,
// ignoring case.
int SortedRow(const QAbstractItemModel& model, const CString& text);

// The items of a list box or a combo box: the program's bytes and data value per item, the text
// shown made from the bytes when a view asks. A list that grows by a line per calculation step (the
// calculation output, a sweep's iterations) holds tens of bytes per item beyond its text, where an
// item object of Qt's standard model holds about a kilobyte.
class StringListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The shown text (display and edit roles), kItemBytesRole and kItemDataRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // At `row` (0 to the count), with no item data yet.
    void InsertItem(int row, const CString& text);
    const CString& Bytes(int row) const { return m_items[static_cast<std::size_t>(row)].bytes; }
    DWORD_PTR ItemData(int row) const { return m_items[static_cast<std::size_t>(row)].data; }
    void SetItemData(int row, DWORD_PTR data) { m_items[static_cast<std::size_t>(row)].data = data; }

private:
    struct Item {
        CString bytes;
        DWORD_PTR data = 0;
    };
    std::vector<Item> m_items;
};

// The numbers under which a list box or a combo box takes the item messages they answer alike.
struct ItemListMessages {
    UINT getText;
    UINT getTextLength;
    UINT findString;
    UINT findStringExact;
    UINT getItemData;
    UINT setItemData;
};

// Answers an item message of `messages` over `model` into `result` (-1 for an index outside the
// list or nothing found, as both controls do); false when `message` is none of them.
bool AnswerItemListMessage(StringListModel& model, const ItemListMessages& messages, UINT message,
                           WPARAM wParam, LPARAM lParam, LRESULT& result);

// An item's text as a CString, through the control's own length and copy messages (`length` is
// negative for an index outside the list: then the text is empty).
CString ReadItemText(int length, const std::function<void(LPTSTR)>& copy);

// Tells when the keyboard focus enters or leaves a group of widgets (a control's parts), as one
// control: moving between its parts, or into and out of a pop-up list of its own, is no change.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::initializer_list<QWidget*> widgets, std::function<void(bool)> changed);

private:
    void FocusMoved(QWidget* now);
    bool Holds(const QObject* focus) const;

    // Guarded: the watched widgets may go before the watcher while their window is torn down, and
    // the focus moves meanwhile.
    std::vector<QPointer<QWidget>> m_widgets;
    std::function<void(bool)> m_changed;
    bool m_inside = false;
};

// Calls back when a watched object gets an event of one type before the object's own handling,
// which it leaves alone.
class EventWatcher : public QObject {
public:
    EventWatcher(QObject* parent, QObject* watched, QEvent::Type type, std::function<void()> seen)
        : QObject(parent), m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// Scroll codes, the same numbers for scroll bars (SB_) and sliders (TB_).
enum class ScrollCode : UINT {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    End = 8,
};

// Sends WM_HSCROLL or WM_VSCROLL with the code, the position (thumb codes) and the control's handle
// to the control's parent; false when the handler destroyed the control (touch nothing then).
bool SendScroll(ControlWnd& control, bool vertical, ScrollCode code, int pos);

// Turns what the user does to a slider widget into the desktop's scroll codes: a step, a page or an
// end by key, click or wheel (then the end code once the key or the button is released), or a drag
// of the thumb (track codes while it moves, its final position, then the end code). The keys act as
// the desktop's: left and up step towards the minimum, right and down towards the maximum.
//
// A control that `movesItself` (a slider) takes the new position before the code goes out, so the
// parent reads it; a scroll bar stays where it is but for its dragged thumb, and moves when the
// program sets its position, as the desktop's does.
class ScrollActions : public QObject {
public:
    using Send = std::function<bool(ScrollCode code, int pos)>;
    ScrollActions(QObject* parent, QAbstractSlider* slider, bool movesItself, Send send);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActionTriggered(int action);
    void ThumbMoved(int pos);
    void ThumbReleased();

    QAbstractSlider* m_slider;
    bool m_movesItself;
    Send m_send;
    bool m_endPending = false;
};

// The object a dialog template makes for a control class: it deletes itself with its window.
template <class Control>
class TemplateControl final : public Control {
protected:
    void PostNcDestroy() override { delete this; }
};

template <class Control>
CWnd* MakeTemplateControl()
{
    return new TemplateControl<Control>;
}

} // namespace vell

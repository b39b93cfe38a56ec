/*
 * Shared machinery of the list-based and scroll controls. StringListModel stores each item's text
 * as program bytes plus a data value and exposes them through display, byte and data roles;
 * FindItem, SortedRow and AnswerItemListMessage work on such a model to answer the text, length,
 * find and item-data messages of a control's own message set. FocusWatcher reports when focus
 * enters or leaves a group of widgets, and ScrollActions turns a slider's keys, clicks, wheel
 * steps and drags into scroll codes sent through a callback whose false answer means the control
 * is gone.
 */
#include "platform/qt/CommonControls_p.h"

#include "platform/qt/QtText.h"

#include <QAbstractItemModel>
#include <QAbstractSlider>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vell {
namespace {

QString DisplayText(const QAbstractItemModel& model, int row)
{
    // Reads column 0 in the display role, the text the user sees.
    return model.data(model.index(row, 0), Qt::DisplayRole).toString();
}

} // namespace

CString ItemBytes(const QAbstractItemModel& model, int row)
{
    // The raw bytes come back with their exact length, bypassing the QString conversion of the
    // display role.
    const QByteArray bytes = model.data(model.index(row, 0), kItemBytesRole).toByteArray();
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}

int FindItem(const QAbstractItemModel& model, int startAfter, const CString& text, bool exact)
{
    const int count = model.rowCount();
    // Any start outside -1 to count - 1 is treated as -1, a search from the top.
    if (startAfter < -1 || startAfter >= count)
        startAfter = -1;
    const QString wanted = ToQString(text);
    // With -1 the search begins at the top and ends at the bottom; otherwise it wraps around and
    // ends with startAfter itself.
    for (int step = 1; step <= count; ++step) {
        // For example with 5 rows and startAfter 3 the rows tried are 4, 0, 1, 2, 3; with no rows
        // the loop never runs, so there is no modulo by zero and the answer is -1.
        const int row = (startAfter + step) % count;
        const QString item = DisplayText(model, row);
        const bool match = exact ? item.compare(wanted, Qt::CaseInsensitive) == 0
                                 : item.startsWith(wanted, Qt::CaseInsensitive);
        if (match)
            return row;
    }
    return -1;
}

int StringListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end answers an empty variant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item& item = m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQString(item.bytes);
    case kItemBytesRole:
        // The bytes keep their exact length, without going through QString.
        return QByteArray(item.bytes.GetString(), item.bytes.GetLength());
    case kItemDataRole:
        return QVariant::fromValue<qulonglong>(item.data);
    default:
        return {};
    }
}

Qt::ItemFlags StringListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool StringListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Rejects a range that is empty or reaches past the end, and any parent other than the root.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
    endRemoveRows();
    return true;
}

void StringListModel::InsertItem(int row, const CString& text)
{
    // The row must be from 0 to the count; a new item's data value is 0.
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(m_items.begin() + row, Item{text, 0});
    endInsertRows();
}

bool AnswerItemListMessage(StringListModel& model, const ItemListMessages& messages, UINT message,
                           WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    constexpr LRESULT kError = -1;
    constexpr LRESULT kOkay = 0;
    // wParam is read as a signed index, so a start of -1 reaches the find messages intact.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool validIndex = index >= 0 && index < model.rowCount();
    if (message == messages.getText) {
        if (!validIndex || !lParam) {
            result = kError;
            return true;
        }
        const CString& item = model.Bytes(index);
        // Copies the terminator too, so the caller's buffer must hold the length plus one.
        std::memcpy(reinterpret_cast<LPTSTR>(lParam), item.GetString(), static_cast<size_t>(item.GetLength()) + 1);
        result = item.GetLength();
    } else if (message == messages.getTextLength) {
        result = validIndex ? model.Bytes(index).GetLength() : kError;
    } else if (message == messages.findString || message == messages.findStringExact) {
        // The index is the start-after row; FindItem turns an out-of-range start into a search
        // from the top.
        const int found = FindItem(model, index, CString(reinterpret_cast<LPCTSTR>(lParam)),
                                   message == messages.findStringExact);
        result = found >= 0 ? found : kError;
    } else if (message == messages.getItemData) {
        result = validIndex ? static_cast<LRESULT>(model.ItemData(index)) : kError;
    } else if (message == messages.setItemData) {
        if (!validIndex) {
            result = kError;
            return true;
        }
        model.SetItemData(index, static_cast<DWORD_PTR>(lParam));
        result = kOkay;
    } else {
        // Other messages are left for the caller to handle.
        return false;
    }
    return true;
}

CString ReadItemText(int length, const std::function<void(LPTSTR)>& copy)
{
    if (length < 0)
        return CString();
    // The zero-filled buffer has room for the terminator that copy writes; a negative length, an
    // error answer, gives an empty text above.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    copy(buffer.data());
    return CString(buffer.data(), length);
}

int SortedRow(const QAbstractItemModel& model, const CString& text)
{
    const QString wanted = ToQString(text);
    int low = 0;
    int high = model.rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // An upper bound: texts equal but for case go after the existing ones. With items "a",
        // "b", "c" and text "B", the middle "b" compares equal so low moves to 2, then "c" is
        // greater, and row 2 is answered.
        if (DisplayText(model, middle).compare(wanted, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

FocusWatcher::FocusWatcher(QObject* parent, std::initializer_list<QWidget*> widgets, std::function<void(bool)> changed)
    : QObject(parent), m_widgets(widgets.begin(), widgets.end()), m_changed(std::move(changed))
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

void FocusWatcher::FocusMoved(QWidget* now)
{
    // The control's own pop-up list borrows the focus without taking it from the control (nor
    // giving it to a control that did not have it), as on the desktop.
    if (m_widgets.empty() || !m_widgets.front())
        return;
    // The first widget's window stands for the control; focus in any other window counts as a
    // pop-up.
    const bool inPopup = now && now->window() != m_widgets.front()->window();
    if (inPopup && Holds(now))
        return;
    const bool inside = Holds(now);
    // The callback runs only when focus crosses between inside and outside.
    if (inside == m_inside)
        return;
    m_inside = inside;
    m_changed(inside);
}

// Pop-ups are windows of their own, so the object tree decides, not the widget tree.
bool FocusWatcher::Holds(const QObject* focus) const
{
    for (; focus; focus = focus->parent()) {
        for (const QPointer<QWidget>& widget : m_widgets) {
            if (widget && widget.data() == focus)
                return true;
        }
    }
    return false;
}

bool SendScroll(ControlWnd& control, bool vertical, ScrollCode code, int pos)
{
    const HWND self = control.GetSafeHwnd();
    CWnd* parent = control.GetParent();
    // Without a window there is nothing to send and the answer is false; without a parent the
    // control still exists, so true.
    if (!self || !parent)
        return self != nullptr;
    parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL,
                        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(self));
    // The handler may destroy the control; a handle that no longer maps to it means it is gone.
    return CWnd::FromHandle(self) == &control;
}

ScrollActions::ScrollActions(QObject* parent, QAbstractSlider* slider, bool movesItself, Send send)
    : QObject(parent), m_slider(slider), m_movesItself(movesItself), m_send(std::move(send))
{
    // A scroll bar's value follows the program only; its thumb alone follows a drag.
    slider->setTracking(movesItself);
    // The filter catches the keys so they send scroll codes, and the releases that end them.
    slider->installEventFilter(this);
    connect(slider, &QAbstractSlider::actionTriggered, this, [this](int action) { ActionTriggered(action); });
    connect(slider, &QAbstractSlider::sliderMoved, this, [this](int pos) { ThumbMoved(pos); });
    connect(slider, &QAbstractSlider::sliderReleased, this, [this] { ThumbReleased(); });
}

bool ScrollActions::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            return false;
        }
        // Key presses are consumed here and replayed as slider actions, so they come through
        // ActionTriggered.
        m_slider->triggerAction(action);
        return true;
    }
    case QEvent::KeyRelease:
        // Auto-repeat releases of a held key do not end the scroll.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return false;
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
        // A released thumb ends with its own codes (ThumbReleased).
        if (m_endPending && !m_slider->isSliderDown()) {
            m_endPending = false;
            m_send(ScrollCode::End, 0);
        }
        return false;
    default:
        return false;
    }
}

void ScrollActions::ActionTriggered(int action)
{
    ScrollCode code = ScrollCode::End;
    switch (static_cast<QAbstractSlider::SliderAction>(action)) {
    case QAbstractSlider::SliderNoAction:
        return;
    case QAbstractSlider::SliderSingleStepAdd:
        code = ScrollCode::LineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = ScrollCode::LineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = ScrollCode::PageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = ScrollCode::PageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = ScrollCode::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = ScrollCode::Bottom;
        break;
    case QAbstractSlider::SliderMove:
        // A drag speaks through ThumbMoved; a move with no thumb held is the wheel's step.
        if (m_slider->isSliderDown())
            return;
        // A wheel step shows up as a move; its direction comes from whether the slider's position
        // went past its value.
        code = m_slider->sliderPosition() > m_slider->value() ? ScrollCode::LineDown : ScrollCode::LineUp;
        break;
    }
    const bool wheel = static_cast<QAbstractSlider::SliderAction>(action) == QAbstractSlider::SliderMove;
    // A control that moves itself takes the new position; otherwise the slider returns to its
    // value until the program sets one.
    if (m_movesItself)
        m_slider->setValue(m_slider->sliderPosition());
    else
        m_slider->setSliderPosition(m_slider->value());
    // Keys and clicks send End at their release; the wheel sends it at once below.
    m_endPending = !wheel;
    // A false answer means the control was destroyed, so nothing else is touched.
    if (!m_send(code, 0))
        return;
    if (wheel)
        m_send(ScrollCode::End, 0);
}

void ScrollActions::ThumbMoved(int pos)
{
    if (m_movesItself)
        m_slider->setValue(pos);
    // ThumbTrack carries the dragged position.
    m_send(ScrollCode::ThumbTrack, pos);
}

void ScrollActions::ThumbReleased()
{
    const int pos = m_slider->sliderPosition();
    m_endPending = false;
    // ThumbPosition comes first, then End; a false answer from either stops here.
    if (!m_send(ScrollCode::ThumbPosition, pos) || !m_send(ScrollCode::End, 0))
        return;
    // Unless the program took the position, the thumb goes back to where the scroll bar is.
    if (!m_movesItself && m_slider->sliderPosition() != m_slider->value())
        m_slider->setSliderPosition(m_slider->value());
}

} // namespace vell

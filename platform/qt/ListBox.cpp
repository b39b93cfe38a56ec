/*
 * Implements the list box on a Qt list view. MakeControl builds the view, a string model and a
 * width-setting delegate, and wires the user's selection changes, double clicks and focus moves to
 * the parent's notifications. The accessor functions send their LB_ message to the control itself,
 * and DefWindowProc answers it: the item messages shared with the combo box go to
 * AnswerItemListMessage, the rest to one handler each in Messages, found through a constant table.
 * AppendingListView holds back layout work after rows are added, and the handlers that ask where
 * rows lie settle it first.
 */
#include "platform/qt/ListBox.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/QtText.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace vell {
namespace {

// Gives every row the width the program set as the horizontal extent, so the list scrolls over
// that width as the desktop's does; without one, over the widest text.
class ExtentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 0 means no extent: rows keep the width Qt computes from their text. SetHorizontalExtent
    // stores the value here, never below 0.
    int extent = 0;

    // Only the width is replaced; the row height stays as Qt computes it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (extent > 0)
            size.setWidth(extent);
        return size;
    }
};

// Qt lays the whole list out again when a selection or a scroll follows an added row, so a list that
// grows by one selected line at a time (a calculation's output) would cost time in proportion to its
// length for every line. Here the scroll to a row waits for the one layout Qt runs once the program
// is back in the event loop (or for the next question about where the rows are), and the selection
// repaints the rows shown without asking where the new row lies.
class AppendingListView : public QListView {
public:
    using QListView::QListView;

    // Connected to the model's rowsInserted signal in MakeControl; from here until the next
    // doItemsLayout, EnsureVisible scrolls and selection updates are held back.
    void RowsAdded() { m_layoutPending = true; }
    // Lays the rows out and scrolls as asked, now.
    void Settle()
    {
        // Runs the pending layout, which also performs a held scroll; with nothing pending it does
        // nothing, so the messages can call it freely.
        if (m_layoutPending)
            doItemsLayout();
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        // Only EnsureVisible scrolls wait, so a scroll with another hint, such as SetTopIndex's
        // PositionAtTop, runs at once. A newer held index replaces an older one, so only the last
        // row asked for is scrolled to.
        if (m_layoutPending && hint == EnsureVisible) {
            m_pendingScroll = index;
            return;
        }
        QListView::scrollTo(index, hint);
    }

    void doItemsLayout() override
    {
        // Cleared before the base layout, so anything the layout triggers, and every later scroll
        // or selection change, takes the normal path again.
        m_layoutPending = false;
        QListView::doItemsLayout();
        // The persistent index follows its row as rows are inserted or removed before it, and
        // turns invalid if the row itself was removed, in which case no scroll happens.
        if (!m_pendingScroll.isValid())
            return;
        const QModelIndex index = m_pendingScroll;
        // Emptied before scrolling, so the held scroll runs once even if the scroll lays out
        // again.
        m_pendingScroll = QPersistentModelIndex();
        QListView::scrollTo(index);
    }

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        // While a layout is pending the base handler would ask where the changed rows lie and
        // force a layout for each added row; repainting the visible rows shows the new selection
        // without that.
        if (m_layoutPending) {
            viewport()->update();
            return;
        }
        QListView::selectionChanged(selected, deselected);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The current item is likewise repainted, not located, until the layout has run.
        if (m_layoutPending) {
            viewport()->update();
            return;
        }
        QListView::currentChanged(current, previous);
    }

private:
    bool m_layoutPending = false;
    QPersistentModelIndex m_pendingScroll;
};

// Without the bar's style bit (WS_VSCROLL or WS_HSCROLL) the bar never shows; with it,
// LBS_DISABLENOSCROLL keeps it always shown and otherwise it appears only when the rows overflow.
// For example WS_VSCROLL | LBS_DISABLENOSCROLL gives ScrollBarAlwaysOn for the vertical bar.
Qt::ScrollBarPolicy ScrollBarPolicy(DWORD style, DWORD scrollStyle)
{
    if (!(style & scrollStyle))
        return Qt::ScrollBarAlwaysOff;
    return (style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
}

// The item messages the list box shares with the combo box.
constexpr ItemListMessages kItemMessages{LB_GETTEXT, LB_GETTEXTLEN, LB_FINDSTRING,
                                         LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA};

} // namespace

// The Qt objects behind one created list box; the QPointer fields turn null once Qt deletes the
// objects, which DefWindowProc checks before handling a message.
struct ListParts {
    // Owns the connections and watchers that call back into the control object.
    QObject context;
    QPointer<QListView> view;
    QPointer<StringListModel> model;
    QPointer<ExtentDelegate> delegate;
};

} // namespace vell

using namespace vell;

CListBox::CListBox() : ControlWnd("LISTBOX") {}

CListBox::~CListBox()
{
    // A list box never created, or whose window is already gone, has no handle and skips this.
    if (m_hWnd)
        DestroyWindow();
}

QWidget* CListBox::MakeControl(QWidget* parent)
{
    // A fresh ListParts on each creation; replacing an earlier one destroys its context object and
    // with it the connections that used it as their context.
    m_parts = std::make_unique<ListParts>();
    ListParts& parts = *m_parts;
    QObject* context = &parts.context;
    const DWORD style = GetStyle();
    // The model and delegate are children of the view, so they are deleted with it; the view
    // itself is a child of the given parent widget.
    auto* view = new AppendingListView(parent);
    parts.view = view;
    parts.model = new StringListModel(view);
    // Each inserted row marks the view's layout pending; the view is the connection's context, so
    // it ends with the view.
    QObject::connect(parts.model, &QAbstractItemModel::rowsInserted, view, [view] { view->RowsAdded(); });
    parts.delegate = new ExtentDelegate(view);
    view->setModel(parts.model);
    view->setItemDelegate(parts.delegate);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    // Scrolling by whole items keeps an item's top at the top of the viewport, where GetTopIndex
    // reads the first item at point (1, 1).
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setVerticalScrollBarPolicy(ScrollBarPolicy(style, WS_VSCROLL));
    view->setHorizontalScrollBarPolicy(ScrollBarPolicy(style, WS_HSCROLL));
    if (!(style & WS_BORDER))
        view->setFrameShape(QFrame::NoFrame);
    // LBS_NOSEL wins over the multiple-selection styles, and LBS_EXTENDEDSEL over LBS_MULTIPLESEL;
    // with none of them the list selects one item.
    if (style & LBS_NOSEL)
        view->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        view->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        view->setSelectionMode(QAbstractItemView::SingleSelection);

    // Made after setModel, since the view's selection model exists only once a model is set. The
    // style is read at each change, so a later LBS_NOTIFY change takes effect; changes made while
    // Quiet() is true send nothing.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, context, [this] {
        if (!Quiet() && (GetStyle() & LBS_NOTIFY))
            Notify(LBN_SELCHANGE);
    });
    QObject::connect(view, &QListView::doubleClicked, context, [this] {
        if (!Quiet() && (GetStyle() & LBS_NOTIFY))
            Notify(LBN_DBLCLK);
    });
    // Focus notices go out whatever the style or quiet state, as the header promises.
    new FocusWatcher(context, {view}, [this](bool in) { Notify(in ? LBN_SETFOCUS : LBN_KILLFOCUS); });
    return view;
}

// The handle is saved first because the parent may destroy the window while handling the notice;
// the answer tells the caller whether the handle still exists and still maps to this object.
bool CListBox::Notify(UINT code)
{
    const HWND self = m_hWnd;
    NotifyParent(code);
    return self && FromHandle(self) == this;
}

// Either multiple-selection style counts, matching the selection modes MakeControl sets for them.
bool CListBox::MultipleSelection() const
{
    return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

int CListBox::Count() const
{
    // 0 before MakeControl and once the model is gone, so the messages see an empty list then.
    return m_parts && m_parts->model ? m_parts->model->rowCount() : 0;
}

void CListBox::SelectSingle(int row)
{
    // Dereferences the parts without a check; its callers are handlers that run only after
    // DefWindowProc found the view.
    QuietScope quiet(*this);
    QListView& view = *m_parts->view;
    const QModelIndex index = m_parts->model->index(row, 0);
    // An invalid row, such as -1 or one past the end, clears the selection instead; the current
    // index is left as it is.
    if (!index.isValid()) {
        view.selectionModel()->clearSelection();
        return;
    }
    // ClearAndSelect makes the row current and the only selected one in one step; the scroll then
    // waits for a pending layout if rows were just added.
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(index);
}

void CListBox::SelectRange(int first, int last, bool select)
{
    QuietScope quiet(*this);
    // Inclusive at both ends; callers pass rows already clamped to the list.
    const QItemSelection range(m_parts->model->index(first, 0), m_parts->model->index(last, 0));
    m_parts->view->selectionModel()->select(range, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// The LB_ messages a list box answers besides the item messages it shares with a combo box, one
// handler each.
struct CListBox::Messages {
    using Message = ControlMessage<CListBox, ListParts>;

    // Answers the handler for an LB_ message from the constant table below.
    static Message::Handler Find(UINT message);

    static QItemSelectionModel& Selection(const Message& m) { return *m.parts.view->selectionModel(); }
    // True for 0 up to Count() - 1; negative or larger indexes fail.
    static bool ValidIndex(const Message& m) { return m.Index() >= 0 && m.Index() < m.control.Count(); }
    // The view laid out, for the messages that ask where items stand.
    static QListView& SettledView(const Message& m)
    {
        // Runs a pending layout first, so positions read from the view belong to the current rows.
        static_cast<AppendingListView&>(*m.parts.view).Settle();
        return *m.parts.view;
    }

    static LRESULT GetCount(const Message& m) { return m.control.Count(); }
    static LRESULT GetCurSel(const Message& m)
    {
        const QItemSelectionModel& selection = Selection(m);
        // A multiple-selection list answers its caret (current) item, selected or not; a
        // single-selection list answers its selected row, LB_ERR when none.
        if (m.control.MultipleSelection())
            return selection.currentIndex().isValid() ? selection.currentIndex().row() : LB_ERR;
        const QModelIndexList selected = selection.selectedRows();
        return selected.isEmpty() ? LB_ERR : selected.front().row();
    }
    static LRESULT SetCurSel(const Message& m)
    {
        // Refused in multiple-selection lists. An index outside the list still clears the
        // selection before answering LB_ERR, which is how SetCurSel(-1) deselects.
        if (m.control.MultipleSelection())
            return LB_ERR;
        const bool valid = ValidIndex(m);
        m.control.SelectSingle(valid ? m.Index() : -1);
        return valid ? m.Index() : LB_ERR;
    }
    static LRESULT AddString(const Message& m)
    {
        const CString item(m.Text());
        // With LBS_SORT the row comes from SortedRow over the current items; otherwise the string
        // goes to the end. The answer is the row it took.
        const int row = (m.control.GetStyle() & LBS_SORT) ? SortedRow(*m.parts.model, item) : m.control.Count();
        return InsertAt(m, row, item);
    }
    static LRESULT InsertString(const Message& m)
    {
        const int count = m.control.Count();
        // -1 means the end, and the index may equal the count, which also appends: with 3 items,
        // index 3 appends and index 4 answers LB_ERR.
        if (m.Index() < -1 || m.Index() > count)
            return LB_ERR;
        return InsertAt(m, m.Index() == -1 ? count : m.Index(), CString(m.Text()));
    }
    static LRESULT InsertAt(const Message& m, int row, const CString& item)
    {
        // Quiet, so a selection shift the insertion causes sends no notice.
        QuietScope quiet(m.control);
        m.parts.model->InsertItem(row, item);
        return row;
    }
    static LRESULT DeleteString(const Message& m)
    {
        if (!ValidIndex(m))
            return LB_ERR;
        QuietScope quiet(m.control);
        m.parts.model->removeRow(m.Index());
        // Answers the number of items left, e.g. 4 after deleting one of 5.
        return m.control.Count();
    }
    static LRESULT ResetContent(const Message& m)
    {
        QuietScope quiet(m.control);
        // Removes every row in one call; an empty list removes nothing and still answers LB_OKAY.
        m.parts.model->removeRows(0, m.control.Count());
        return LB_OKAY;
    }
    static LRESULT SelectString(const Message& m)
    {
        if (m.control.MultipleSelection())
            return LB_ERR;
        // Searches from the message's index as FindString does; a miss leaves the selection
        // unchanged.
        const int found = FindItem(*m.parts.model, m.Index(), CString(m.Text()), false);
        if (found < 0)
            return LB_ERR;
        m.control.SelectSingle(found);
        return found;
    }
    static LRESULT GetSel(const Message& m)
    {
        if (!ValidIndex(m))
            return LB_ERR;
        // Rows are checked under the model's root, the only parent a flat list has.
        return Selection(m).isRowSelected(m.Index(), QModelIndex()) ? 1 : 0;
    }
    static LRESULT SetSel(const Message& m)
    {
        const int count = m.control.Count();
        const int row = static_cast<int>(m.lParam);
        // The item index comes from lParam and the select flag from wParam; -1 means every item.
        // An index beyond the list, or a single-selection list, answers LB_ERR.
        if (!m.control.MultipleSelection() || row < -1 || row >= count)
            return LB_ERR;
        // An empty list given -1 has nothing to change but still answers LB_OKAY.
        if (count > 0)
            m.control.SelectRange(row == -1 ? 0 : row, row == -1 ? count - 1 : row, m.wParam != 0);
        return LB_OKAY;
    }
    static LRESULT GetSelCount(const Message& m)
    {
        // Counts the selected rows; single-selection lists answer LB_ERR.
        return m.control.MultipleSelection() ? static_cast<LRESULT>(Selection(m).selectedRows().size()) : LB_ERR;
    }
    static LRESULT GetSelItems(const Message& m)
    {
        if (!m.control.MultipleSelection())
            return LB_ERR;
        std::vector<int> rows;
        for (const QModelIndex& selected : Selection(m).selectedRows())
            rows.push_back(selected.row());
        // The selection model lists rows in the order they were selected, so they are sorted into
        // list order before copying.
        std::sort(rows.begin(), rows.end());
        // Copies at most the message's index, never a negative count: with 5 selected rows and a
        // limit of 3, the first three in list order are stored and 3 is answered; a limit of -2
        // stores none.
        const int stored = std::min(static_cast<int>(rows.size()), std::max(m.Index(), 0));
        auto* out = reinterpret_cast<int*>(m.lParam);
        if (out)
            std::copy_n(rows.begin(), stored, out);
        // A null buffer copies nothing and answers LB_ERR.
        return out ? stored : LB_ERR;
    }
    static LRESULT SelectItemRange(const Message& m)
    {
        if (!m.control.MultipleSelection())
            return LB_ERR;
        int first = 0;
        int last = 0;
        bool select = true;
        // LB_SELITEMRANGE packs first and last into the low and high words of lParam with the
        // select flag in wParam; LB_SELITEMRANGEEX gives first and last separately.
        if (m.message == LB_SELITEMRANGE) {
            first = LOWORD(static_cast<DWORD_PTR>(m.lParam));
            last = HIWORD(static_cast<DWORD_PTR>(m.lParam));
            select = m.wParam != 0;
        } else {
            // A range given backwards is deselected.
            first = m.Index();
            last = static_cast<int>(m.lParam);
            select = first <= last;
        }
        // Backward ranges are swapped, then clamped to the list: with 5 items, an
        // LB_SELITEMRANGEEX from 7 to 3 deselects rows 3 and 4. A range wholly outside the list
        // changes nothing yet answers LB_OKAY.
        if (first > last)
            std::swap(first, last);
        first = std::max(first, 0);
        last = std::min(last, m.control.Count() - 1);
        if (first <= last)
            m.control.SelectRange(first, last, select);
        return LB_OKAY;
    }
    static LRESULT GetCaretIndex(const Message& m)
    {
        const QModelIndex caret = Selection(m).currentIndex();
        // With no current item the answer is 0 while the list has items, and LB_ERR only when it
        // is empty.
        return caret.isValid() ? caret.row() : (m.control.Count() > 0 ? 0 : LB_ERR);
    }
    static LRESULT SetCaretIndex(const Message& m)
    {
        if (!ValidIndex(m))
            return LB_ERR;
        QuietScope quiet(m.control);
        const QModelIndex caret = m.parts.model->index(m.Index(), 0);
        // A single-selection list selects what has the caret.
        Selection(m).setCurrentIndex(caret, m.control.MultipleSelection() ? QItemSelectionModel::NoUpdate
                                                                          : QItemSelectionModel::ClearAndSelect);
        // Scrolls the caret into view in every case.
        m.parts.view->scrollTo(caret);
        return LB_OKAY;
    }
    static LRESULT GetTopIndex(const Message& m)
    {
        // The item under the viewport's top-left corner once laid out; an empty view answers 0,
        // not LB_ERR.
        const QModelIndex top = SettledView(m).indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    static LRESULT SetTopIndex(const Message& m)
    {
        // PositionAtTop is not held back by the view, so the layout is settled first to scroll
        // against the current rows.
        QListView& view = SettledView(m);
        if (!ValidIndex(m))
            return LB_ERR;
        view.scrollTo(m.parts.model->index(m.Index(), 0), QAbstractItemView::PositionAtTop);
        return LB_OKAY;
    }
    static LRESULT GetItemRect(const Message& m)
    {
        const QListView& view = SettledView(m);
        if (!ValidIndex(m) || !m.lParam)
            return LB_ERR;
        // visualRect is in viewport coordinates; mapTo moves its corner into the view's own
        // coordinates, used as the client area, and the rectangle spans the viewport's full width.
        const QRect item = view.visualRect(m.parts.model->index(m.Index(), 0));
        const QPoint origin = view.viewport()->mapTo(&view, item.topLeft());
        *reinterpret_cast<LPRECT>(m.lParam) =
            CRect(origin.x(), origin.y(), origin.x() + view.viewport()->width(), origin.y() + item.height());
        return LB_OKAY;
    }
    static LRESULT ItemFromPoint(const Message& m)
    {
        const QListView& view = SettledView(m);
        const int count = m.control.Count();
        const QPoint client(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
        // The outside flag compares the point with the whole view, frame included; it becomes the
        // answer's high word.
        const WORD outside = view.rect().contains(client) ? 0 : 1;
        // An empty list answers item 0 with the outside flag set, wherever the point lies.
        if (count == 0)
            return MAKELONG(0, 1);
        const QPoint point = view.viewport()->mapFrom(&view, client);
        QModelIndex found = view.indexAt(point);
        if (!found.isValid()) {
            // The nearest item: the last when the point lies below the items, else the first shown.
            const QRect last = view.visualRect(m.parts.model->index(count - 1, 0));
            // If rows are 18 pixels high and unscrolled, 3 items end at y 53, so a point at y 80
            // answers row 2; a point above y 1 is clamped to 1 and finds the first row shown.
            found = point.y() >= last.bottom() ? m.parts.model->index(count - 1, 0)
                                                : view.indexAt(QPoint(1, std::clamp(point.y(), 1, last.bottom())));
            if (!found.isValid())
                found = view.indexAt(QPoint(1, 1));
        }
        // The low word carries the row and the high word the outside flag.
        return MAKELONG(static_cast<WORD>(found.isValid() ? found.row() : 0), outside);
    }
    static LRESULT SetHorizontalExtent(const Message& m)
    {
        // A negative extent becomes 0, giving back the text widths; the relayout applies the new
        // row width at once, and the message answers 0.
        m.parts.delegate->extent = std::max(m.Index(), 0);
        m.parts.view->doItemsLayout();
        return 0;
    }
    static LRESULT GetHorizontalExtent(const Message& m) { return m.parts.delegate->extent; }
};

CListBox::Messages::Message::Handler CListBox::Messages::Find(UINT message)
{
    // Built at compile time; both range messages share one handler, which tells them apart by the
    // message.
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {LB_GETCOUNT, &GetCount},
        {LB_GETCURSEL, &GetCurSel},
        {LB_SETCURSEL, &SetCurSel},
        {LB_ADDSTRING, &AddString},
        {LB_INSERTSTRING, &InsertString},
        {LB_DELETESTRING, &DeleteString},
        {LB_RESETCONTENT, &ResetContent},
        {LB_SELECTSTRING, &SelectString},
        {LB_GETSEL, &GetSel},
        {LB_SETSEL, &SetSel},
        {LB_GETSELCOUNT, &GetSelCount},
        {LB_GETSELITEMS, &GetSelItems},
        {LB_SELITEMRANGE, &SelectItemRange},
        {LB_SELITEMRANGEEX, &SelectItemRange},
        {LB_GETCARETINDEX, &GetCaretIndex},
        {LB_SETCARETINDEX, &SetCaretIndex},
        {LB_GETTOPINDEX, &GetTopIndex},
        {LB_SETTOPINDEX, &SetTopIndex},
        {LB_GETITEMRECT, &GetItemRect},
        {LB_ITEMFROMPOINT, &ItemFromPoint},
        {LB_SETHORIZONTALEXTENT, &SetHorizontalExtent},
        {LB_GETHORIZONTALEXTENT, &GetHorizontalExtent},
    });
    return table.Find(message);
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before MakeControl, or once the view is deleted, messages go to the base window procedure.
    if (!m_parts || !m_parts->view)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    // Text, search and item-data messages are answered first by the code shared with the combo
    // box; only what it leaves reaches the table.
    if (LRESULT answer = 0; AnswerItemListMessage(*m_parts->model, kItemMessages, message, wParam, lParam, answer))
        return answer;
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

int CListBox::GetCount() const
{
    // Like the other wrappers below, sends the message to the control itself, so the call takes
    // the same path through DefWindowProc as a message sent from elsewhere.
    return static_cast<int>(SendToSelf(LB_GETCOUNT));
}

int CListBox::GetCurSel() const
{
    return static_cast<int>(SendToSelf(LB_GETCURSEL));
}

int CListBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendToSelf(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendToSelf(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // Reads the length first, then lets ReadItemText supply a buffer of that length for the text.
    rString = ReadItemText(GetTextLen(nIndex), [&](LPTSTR buffer) { GetText(nIndex, buffer); });
}

int CListBox::GetTextLen(int nIndex) const
{
    return static_cast<int>(SendToSelf(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    return static_cast<int>(SendToSelf(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return static_cast<int>(SendToSelf(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendToSelf(LB_DELETESTRING, nIndex));
}

void CListBox::ResetContent()
{
    SendToSelf(LB_RESETCONTENT);
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return static_cast<int>(SendToSelf(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(
        SendToSelf(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return static_cast<int>(
        SendToSelf(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendToSelf(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendToSelf(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

void* CListBox::GetItemDataPtr(int nIndex) const
{
    return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CListBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

int CListBox::GetSel(int nIndex) const
{
    return static_cast<int>(SendToSelf(LB_GETSEL, static_cast<WPARAM>(nIndex)));
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // The index travels in lParam and the flag in wParam, the order the LB_SETSEL handler reads
    // them.
    return static_cast<int>(SendToSelf(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}

int CListBox::GetSelCount() const
{
    return static_cast<int>(SendToSelf(LB_GETSELCOUNT));
}

int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    return static_cast<int>(SendToSelf(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    // Both indexes are cut to 16-bit words to fit into lParam.
    return static_cast<int>(SendToSelf(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                                       MAKELPARAM(static_cast<WORD>(nFirstItem), static_cast<WORD>(nLastItem))));
}

int CListBox::GetCaretIndex() const
{
    return static_cast<int>(SendToSelf(LB_GETCARETINDEX));
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendToSelf(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
}

int CListBox::GetTopIndex() const
{
    return static_cast<int>(SendToSelf(LB_GETTOPINDEX));
}

int CListBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(SendToSelf(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendToSelf(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The coordinates travel as 16-bit words and the handler sign-extends them back, so small
    // negative points survive; the answer's high word is the outside flag, its low word the item.
    const auto answer = static_cast<DWORD>(
        SendToSelf(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    bOutside = HIWORD(answer);
    return LOWORD(answer);
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    SendToSelf(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent));
}

int CListBox::GetHorizontalExtent() const
{
    return static_cast<int>(SendToSelf(LB_GETHORIZONTALEXTENT));
}

namespace {

// Registers MakeTemplateControl<CListBox> for the class name LISTBOX during static initialisation;
// the comma expression yields true to initialise the flag.
[[maybe_unused]] const bool s_registered = (RegisterControlClass("LISTBOX", &MakeTemplateControl<CListBox>), true);

} // namespace

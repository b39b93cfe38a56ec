/*
 * Gives the desktop combo box on Qt widgets. The two drop-down kinds use a ListTellingComboBox,
 * and the simple kind uses a QLineEdit above a QListView; each sits inside a ComboHost and shows
 * one StringListModel. MakeControl builds the widgets and keeps them with the state flags in
 * ComboParts; the public methods send CB_ messages, and DefWindowProc answers them first through
 * the item messages shared with the list box, then through the Messages table. User actions become
 * CBN_ notifications to the parent through Notify, while changes made under a QuietScope are not
 * taken for the user's. The dropped, closing and userChanged flags order the drop-down's
 * notifications: CBN_DROPDOWN, then CBN_SELCHANGE, then CBN_SELENDOK or CBN_SELENDCANCEL, then
 * CBN_CLOSEUP.
 */
#include "platform/qt/ComboBox.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/QtText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace vell {
namespace {

// A combo box that tells when its list opens (before it shows; the answer false stops it) and when
// it has closed.
class ListTellingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Asked before the list opens; a false answer keeps it shut, and when it is unset the list
    // always opens.
    std::function<bool()> listShowing;
    // Called after every hidePopup, whether or not the list was open.
    std::function<void()> listHidden;

    void showPopup() override
    {
        if (listShowing && !listShowing())
            return;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (listHidden)
            listHidden();
    }
};

// The client area of the combo box. A drop-down combo keeps its field's own height at the top, as
// the desktop's does whatever height the window was given (that height bounds the open list); the
// simple combo puts its list below the field.
class ComboHost : public QWidget {
public:
    explicit ComboHost(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

    // Only one layout is set: combo for the drop-down kinds, or edit and list for the simple kind.
    // Arrange does nothing until one of them is set.
    QComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
    QListView* list = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The field's height follows its font.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            Arrange();
    }

private:
    // Example for a drop-down: a host 150 high, a field hint of 24 and a font 16 high give rows of
    // 20 and (150 - 24) / 20 = 6 visible items. The row height is kept at least 1 so the division
    // is safe, and the item count is kept at least 1.
    void Arrange()
    {
        if (combo) {
            // The field never gets taller than the host, however large its own hint.
            const int fieldHeight = std::min(combo->sizeHint().height(), height());
            combo->setGeometry(0, 0, width(), fieldHeight);
            // The room below the field belongs to the open list only, which shows in a window of its
            // own: what the dialog draws there (a frame's line, a label) shows, and a click there
            // reaches it. The mask goes on the combo's window, whose widget paints the window's
            // background over the whole room.
            parentWidget()->setMask(QRegion(QRect(pos(), QSize(width(), fieldHeight))));
            const int rowHeight = std::max(combo->fontMetrics().height() + 4, 1);
            combo->setMaxVisibleItems(std::max(1, (height() - fieldHeight) / rowHeight));
            return;
        }
        if (!edit)
            return;
        // The simple kind's field takes its hinted height at the top, and the list takes all the
        // rest.
        const int fieldHeight = std::min(edit->sizeHint().height(), height());
        edit->setGeometry(0, 0, width(), fieldHeight);
        list->setGeometry(0, fieldHeight, width(), height() - fieldHeight);
    }
};

// Without CBS_AUTOHSCROLL the user types no further than the field shows; the program may set any
// text.
class FitsTheField : public QValidator {
public:
    // Parented to the edit, so it is deleted with it.
    explicit FitsTheField(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        // Room is the contents width less the frame on both sides; a typed string wider than that
        // is Invalid, so the keystroke is refused.
        const int room = m_edit->contentsRect().width() - 2 * m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        return m_edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    QLineEdit* m_edit;
};

// A 16-bit half of a message parameter as the signed number the desktop packs into it.
int SignedWord(WORD word)
{
    // Example: 0xFFFF becomes -1, which CB_SETEDITSEL takes as no selection for the start and as
    // the end of the text for the end.
    return static_cast<short>(word);
}

// The item messages the combo box shares with the list box.
constexpr ItemListMessages kItemMessages{CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_FINDSTRING,
                                         CB_FINDSTRINGEXACT, CB_GETITEMDATA, CB_SETITEMDATA};

} // namespace

// Widgets and flags of one control, made by MakeControl. simpleCurrent is the simple kind's
// current row, kept here rather than read from the list view. dropped is true from CBN_DROPDOWN
// until the list hides, closing spans the turn after hiding in which a pick may still arrive, and
// userChanged marks a current-index change not yet reported.
struct ComboParts {
    // The drop-down callbacks capture the control, and the combo widget may outlive this object,
    // so they are cleared; the QPointer skips a widget that is already deleted.
    ~ComboParts()
    {
        if (combo) {
            combo->listShowing = nullptr;
            combo->listHidden = nullptr;
        }
    }

    // Owns the connections and watchers that call back into the control object, so that none
    // outlives it while its widgets may still be deleted later.
    QObject context;
    QPointer<ComboHost> host;
    QPointer<ListTellingComboBox> combo;
    QPointer<QLineEdit> edit;
    QPointer<QListView> list;
    QPointer<StringListModel> model;
    int simpleCurrent = -1;
    bool dropped = false;
    bool closing = false;
    bool userChanged = false;
};

} // namespace vell

using namespace vell;

CComboBox::CComboBox() : ControlWnd("COMBOBOX") {}

CComboBox::~CComboBox()
{
    // The window goes while this object can still answer what its widgets say on their way out.
    if (m_hWnd)
        DestroyWindow();
}

// Each call makes fresh ComboParts, and any earlier parts go with their context and connections.
QWidget* CComboBox::MakeControl(QWidget* parent)
{
    m_parts = std::make_unique<ComboParts>();
    ComboParts& parts = *m_parts;
    QObject* context = &parts.context;
    const DWORD style = GetStyle();
    // Masking with CBS_DROPDOWNLIST keeps the kind bits; any kind other than the two drop-down
    // ones, CBS_SIMPLE included, gets the simple layout.
    const DWORD kind = style & CBS_DROPDOWNLIST;
    auto* host = new ComboHost(parent);
    parts.host = host;
    parts.model = new StringListModel(host);

    if (kind == CBS_DROPDOWN || kind == CBS_DROPDOWNLIST) {
        auto* combo = new ListTellingComboBox(host);
        combo->setModel(parts.model);
        // The desktop's combo box selects nothing when its first item arrives; Qt's selects it
        // unless it has a placeholder to show.
        combo->setPlaceholderText(QStringLiteral(" "));
        if (kind == CBS_DROPDOWN) {
            combo->setEditable(true);
            // Typed text is not added to the items on Enter, and no completion is offered from
            // them.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            parts.edit = combo->lineEdit();
        }
        combo->listShowing = [this] { return ListShown(); };
        combo->listHidden = [this] { ListHidden(); };
        // The list may also close without hidePopup, when its window loses the screen.
        new EventWatcher(context, combo->view()->window(), QEvent::Hide, [this] { ListHidden(); });
        // Only records the change; the CBN_SELCHANGE goes out later with the pick, in UserPicked.
        QObject::connect(combo, &QComboBox::currentIndexChanged, context, [this] {
            if (!Quiet())
                m_parts->userChanged = true;
        });
        // Qt emits activated for every pick, even of the item already current, so CBN_SELENDOK
        // follows even when nothing changed.
        QObject::connect(combo, &QComboBox::activated, context, [this] {
            if (!Quiet())
                UserPicked();
        });
        new FocusWatcher(context, {combo}, [this](bool in) { Notify(in ? CBN_SETFOCUS : CBN_KILLFOCUS); });
        host->combo = combo;
        host->setFocusProxy(combo);
        parts.combo = combo;
    } else {
        auto* edit = new QLineEdit(host);
        auto* list = new QListView(host);
        list->setModel(parts.model);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // In the simple kind a new current row is reported at once: SelectRow copies its text into
        // the field quietly, then CBN_SELCHANGE goes out.
        QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, context,
                         [this](const QModelIndex& current) {
                             if (Quiet())
                                 return;
                             SelectRow(current.row());
                             Notify(CBN_SELCHANGE);
                         });
        QObject::connect(list, &QListView::doubleClicked, context, [this] {
            if (!Quiet())
                Notify(CBN_DBLCLK);
        });
        new FocusWatcher(context, {edit, list}, [this](bool in) { Notify(in ? CBN_SETFOCUS : CBN_KILLFOCUS); });
        host->edit = edit;
        host->list = list;
        host->setFocusProxy(edit);
        parts.edit = edit;
        parts.list = list;
    }
    // Applies to every kind that has a field.
    if (parts.edit && !(style & CBS_AUTOHSCROLL))
        parts.edit->setValidator(new FitsTheField(parts.edit));
    if (parts.edit) {
        // textEdited comes only from the user's typing, not from setText. CBN_EDITCHANGE follows
        // CBN_EDITUPDATE only if the control survived the first notification.
        QObject::connect(parts.edit, &QLineEdit::textEdited, context, [this] {
            if (!Quiet() && Notify(CBN_EDITUPDATE))
                Notify(CBN_EDITCHANGE);
        });
    }
    return host;
}

// The handle is saved first because the parent's handler may destroy this control. The answer is
// true only if that handle still maps to this object, and callers send no further notification
// after false.
bool CComboBox::Notify(UINT code)
{
    const HWND self = m_hWnd;
    NotifyParent(code);
    return FromHandle(self) == this && self;
}

// 0 before MakeControl has run.
int CComboBox::Count() const
{
    return m_parts && m_parts->model ? m_parts->model->rowCount() : 0;
}

// -1 means no current row, and is also the answer before MakeControl.
int CComboBox::CurrentRow() const
{
    if (!m_parts)
        return -1;
    if (m_parts->combo)
        return m_parts->combo->currentIndex();
    return m_parts->simpleCurrent;
}

// Row -1 clears the selection and empties the field. Runs quietly, so the signals these calls
// raise send no notifications.
void CComboBox::SelectRow(int row)
{
    QuietScope quiet(*this);
    ComboParts& parts = *m_parts;
    const QString text = row >= 0 ? ToQString(parts.model->Bytes(row)) : QString();
    if (parts.combo) {
        parts.combo->setCurrentIndex(row);
    } else if (parts.list) {
        parts.simpleCurrent = row;
        const QModelIndex index = parts.model->index(row, 0);
        parts.list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (index.isValid())
            parts.list->scrollTo(index);
    }
    // Choosing an item, even the one already chosen, puts its text into the field.
    if (parts.edit)
        parts.edit->setText(text);
}

// Only the simple kind needs its row shifted, because QComboBox follows inserts through the model.
// Example: with current row 2, an insert at 1 or 2 makes it 3, and an insert at 3 leaves it.
int CComboBox::InsertItem(int row, const CString& text)
{
    QuietScope quiet(*this);
    const int current = CurrentRow();
    m_parts->model->InsertItem(row, text);
    if (m_parts->list && current >= row)
        m_parts->simpleCurrent = current + 1;
    return row;
}

// Answers the number of items left.
int CComboBox::RemoveItem(int row)
{
    QuietScope quiet(*this);
    ComboParts& parts = *m_parts;
    const int current = CurrentRow();
    // The field is read first because SelectRow(-1) empties it.
    const QString field = parts.edit ? parts.edit->text() : QString();
    parts.model->removeRow(row);
    if (row == current) {
        // The selection goes with its item; the field keeps what it shows.
        SelectRow(-1);
        if (parts.edit)
            parts.edit->setText(field);
    } else if (parts.list && current > row) {
        parts.simpleCurrent = current - 1;
    }
    return Count();
}

// The simple kind's list is always shown, so there is nothing to do.
void CComboBox::ShowList(bool show)
{
    if (!m_parts->combo)
        return;
    if (show)
        m_parts->combo->showPopup();
    else
        m_parts->combo->hidePopup();
}

// Sends CBN_DROPDOWN once per opening. If the parent's handler destroyed the control, the false
// answer keeps the list from opening.
bool CComboBox::ListShown()
{
    if (m_parts->dropped)
        return true;
    m_parts->dropped = true;
    return Notify(CBN_DROPDOWN);
}

// Does nothing unless the list was counted open, so each opening ends once.
void CComboBox::ListHidden()
{
    if (!std::exchange(m_parts->dropped, false))
        return;
    // Qt closes the list before it takes the pick: a pick that follows at once ends the closing
    // (UserPicked); otherwise the list was closed without one.
    m_parts->closing = true;
    // Runs on a later turn of the event loop, after Qt has delivered any pick that goes with this
    // closing.
    QTimer::singleShot(0, &m_parts->context, [this] { FinishClosing(); });
}

// Runs only if no pick has cleared closing: the list closed without a choice, so CBN_SELENDCANCEL
// goes out and then CBN_CLOSEUP.
void CComboBox::FinishClosing()
{
    if (!std::exchange(m_parts->closing, false))
        return;
    if (Notify(CBN_SELENDCANCEL))
        Notify(CBN_CLOSEUP);
}

// Sends CBN_SELCHANGE when the current item changed, then CBN_SELENDOK, then CBN_CLOSEUP when the
// pick ends a pending closing, stopping at any step after which the control is gone. A pick made
// with the keys while the list is shut has no closing pending, so it gets no CBN_CLOSEUP.
void CComboBox::UserPicked()
{
    if (std::exchange(m_parts->userChanged, false) && !Notify(CBN_SELCHANGE))
        return;
    if (!Notify(CBN_SELENDOK))
        return;
    if (std::exchange(m_parts->closing, false))
        Notify(CBN_CLOSEUP);
}

// With a field, the control's text is the field's text; the drop-down list kind answers with the
// current item's text, or empty when none is current.
CString CComboBox::ControlText() const
{
    if (!m_parts)
        return ControlWnd::ControlText();
    if (m_parts->edit)
        return FromQString(m_parts->edit->text());
    const int row = CurrentRow();
    return row >= 0 ? ItemBytes(*m_parts->model, row) : CString();
}

// Ignored for the drop-down list kind, which has no field.
void CComboBox::SetControlText(const CString& text)
{
    if (!m_parts || !m_parts->edit)
        return;
    m_parts->edit->setText(ToQString(text));
}

// The CB_ messages and the few window messages a combo box answers itself, one handler each.
struct CComboBox::Messages {
    using Message = ControlMessage<CComboBox, ComboParts>;

    static Message::Handler Find(UINT message);

    static bool ValidIndex(const Message& m) { return m.Index() >= 0 && m.Index() < m.control.Count(); }

    // WM_SETTEXT goes on to the default handling only for kinds with a field; the drop-down list
    // kind refuses it.
    static LRESULT SetText(const Message& m) { return m.parts.edit ? m.PassOn() : CB_ERR; }
    static LRESULT GetCount(const Message& m) { return m.control.Count(); }
    static LRESULT GetCurSel(const Message& m)
    {
        return m.control.CurrentRow() >= 0 ? m.control.CurrentRow() : CB_ERR;
    }
    // Any index out of range, -1 included, clears the selection and answers CB_ERR.
    static LRESULT SetCurSel(const Message& m)
    {
        const bool valid = ValidIndex(m);
        m.control.SelectRow(valid ? m.Index() : -1);
        return valid ? m.Index() : CB_ERR;
    }
    static LRESULT AddString(const Message& m)
    {
        const CString item(m.Text());
        // CBS_SORT places the item by SortedRow; otherwise it goes last. The answer is the row it
        // took.
        const int row = (m.control.GetStyle() & CBS_SORT) ? SortedRow(*m.parts.model, item) : m.control.Count();
        return m.control.InsertItem(row, item);
    }
    static LRESULT InsertString(const Message& m)
    {
        const int count = m.control.Count();
        // Index -1 appends, and anything below -1 or past the end is refused; unlike CB_ADDSTRING
        // this never sorts.
        if (m.Index() < -1 || m.Index() > count)
            return CB_ERR;
        return m.control.InsertItem(m.Index() == -1 ? count : m.Index(), CString(m.Text()));
    }
    static LRESULT DeleteString(const Message& m) { return ValidIndex(m) ? m.control.RemoveItem(m.Index()) : CB_ERR; }
    static LRESULT ResetContent(const Message& m)
    {
        // Removing all rows and then the selection, quietly, also empties the field.
        QuietScope quiet(m.control);
        m.parts.model->removeRows(0, m.control.Count());
        m.control.SelectRow(-1);
        return CB_OKAY;
    }
    static LRESULT SelectString(const Message& m)
    {
        const int found = FindItem(*m.parts.model, m.Index(), CString(m.Text()), false);
        if (found < 0)
            return CB_ERR;
        // Selecting the found item also puts its text in the field; the answer is its row.
        m.control.SelectRow(found);
        return found;
    }
    static LRESULT ShowDropDown(const Message& m)
    {
        m.control.ShowList(m.wParam != 0);
        // Answers TRUE even for the simple kind, where nothing happens.
        return TRUE;
    }
    // The simple kind counts as always dropped.
    static LRESULT GetDroppedState(const Message& m) { return m.parts.list || m.parts.dropped ? TRUE : FALSE; }
    static LRESULT SetDroppedWidth(const Message& m)
    {
        if (!m.parts.combo || m.Index() < 0)
            return CB_ERR;
        // Sets the list's minimum width; the answer is the width it will have, which is never less
        // than the combo's own.
        m.parts.combo->view()->setMinimumWidth(m.Index());
        return std::max(m.Index(), m.parts.combo->width());
    }
    static LRESULT GetDroppedWidth(const Message& m)
    {
        if (!m.parts.combo)
            return CB_ERR;
        return std::max(m.parts.combo->view()->minimumWidth(), m.parts.combo->width());
    }
    static LRESULT LimitText(const Message& m)
    {
        if (!m.parts.edit)
            return CB_ERR;
        // Zero or a negative count means the largest limit, 32767 characters.
        m.parts.edit->setMaxLength(m.Index() > 0 ? m.Index() : 32767);
        return TRUE;
    }
    static LRESULT SetEditSel(const Message& m)
    {
        QLineEdit* edit = m.parts.edit;
        if (!edit)
            return CB_ERR;
        // Example: SetEditSel(2, -1) packs 2 and 0xFFFF, which give start 2 and end -1 here, so on
        // a field of five characters the end becomes 5 and characters 2 to 4 are selected. A
        // negative start removes the selection instead.
        const int start = SignedWord(LOWORD(static_cast<DWORD_PTR>(m.lParam)));
        int end = SignedWord(HIWORD(static_cast<DWORD_PTR>(m.lParam)));
        const int length = static_cast<int>(edit->text().size());
        if (start < 0) {
            edit->deselect();
            return TRUE;
        }
        if (end < 0 || end > length)
            end = length;
        // A start past the text is moved to its end; an end before the start gives a negative
        // length, which QLineEdit takes as a selection made backwards.
        edit->setSelection(std::min(start, length), end - std::min(start, length));
        return TRUE;
    }
    static LRESULT GetEditSel(const Message& m)
    {
        const QLineEdit* edit = m.parts.edit;
        if (!edit)
            return CB_ERR;
        // With no selection, both ends are the cursor position.
        int start = edit->cursorPosition();
        int end = start;
        if (edit->hasSelectedText()) {
            start = edit->selectionStart();
            end = start + static_cast<int>(edit->selectedText().size());
        }
        // Either out-pointer may be null; the packed answer carries only the low 16 bits of each
        // end.
        if (auto* startOut = reinterpret_cast<DWORD*>(m.wParam))
            *startOut = static_cast<DWORD>(start);
        if (auto* endOut = reinterpret_cast<DWORD*>(m.lParam))
            *endOut = static_cast<DWORD>(end);
        return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
};

CComboBox::Messages::Message::Handler CComboBox::Messages::Find(UINT message)
{
    // Built once, at compile time, from the pairs below.
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {WM_SETTEXT, &SetText},
        {CB_GETCOUNT, &GetCount},
        {CB_GETCURSEL, &GetCurSel},
        {CB_SETCURSEL, &SetCurSel},
        {CB_ADDSTRING, &AddString},
        {CB_INSERTSTRING, &InsertString},
        {CB_DELETESTRING, &DeleteString},
        {CB_RESETCONTENT, &ResetContent},
        {CB_SELECTSTRING, &SelectString},
        {CB_SHOWDROPDOWN, &ShowDropDown},
        {CB_GETDROPPEDSTATE, &GetDroppedState},
        {CB_SETDROPPEDWIDTH, &SetDroppedWidth},
        {CB_GETDROPPEDWIDTH, &GetDroppedWidth},
        {CB_LIMITTEXT, &LimitText},
        {CB_SETEDITSEL, &SetEditSel},
        {CB_GETEDITSEL, &GetEditSel},
    });
    return table.Find(message);
}

// Before MakeControl there are no parts, so the base window handling answers. The item messages
// shared with the list box are tried before this class's own table.
LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_parts || !m_parts->model)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    if (LRESULT answer = 0; AnswerItemListMessage(*m_parts->model, kItemMessages, message, wParam, lParam, answer))
        return answer;
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

// This wrapper and the ones after it only pack their arguments into the message and cast the
// answer back.
int CComboBox::GetCount() const
{
    return static_cast<int>(SendToSelf(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendToSelf(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendToSelf(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return static_cast<int>(SendToSelf(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Asks for the length first so ReadItemText can size the buffer, then fills it.
    rString = ReadItemText(GetLBTextLen(nIndex), [&](LPTSTR buffer) { GetLBText(nIndex, buffer); });
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendToSelf(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    return static_cast<int>(SendToSelf(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return static_cast<int>(
        SendToSelf(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendToSelf(CB_DELETESTRING, nIndex));
}

void CComboBox::ResetContent()
{
    SendToSelf(CB_RESETCONTENT);
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return static_cast<int>(
        SendToSelf(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(
        SendToSelf(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return static_cast<int>(
        SendToSelf(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendToSelf(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendToSelf(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

void* CComboBox::GetItemDataPtr(int nIndex) const
{
    // The pointer is kept as the item's DWORD_PTR data and cast back unchanged.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CComboBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    SendToSelf(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}

BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(SendToSelf(CB_GETDROPPEDSTATE));
}

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    return static_cast<int>(SendToSelf(CB_SETDROPPEDWIDTH, nWidth));
}

int CComboBox::GetDroppedWidth() const
{
    return static_cast<int>(SendToSelf(CB_GETDROPPEDWIDTH));
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    return static_cast<BOOL>(SendToSelf(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Each end goes in as a WORD, so -1 arrives as 0xFFFF and SignedWord turns it back into -1.
    return static_cast<BOOL>(
        SendToSelf(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}

DWORD CComboBox::GetEditSel() const
{
    return static_cast<DWORD>(SendToSelf(CB_GETEDITSEL));
}

namespace {

// Registers the factory under the same class name that the constructor passes to ControlWnd, when
// this file's statics are initialized; the bool exists only to run the call.
[[maybe_unused]] const bool s_registered = (RegisterControlClass("COMBOBOX", &MakeTemplateControl<CComboBox>), true);

} // namespace

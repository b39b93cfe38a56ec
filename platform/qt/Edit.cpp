/*
 * Builds the edit control on a Qt widget. MakeControl picks a QLineEdit, or a QPlainTextEdit with
 * ES_MULTILINE, from the window style, and sets m_line or m_multi to match. User typing reaches
 * UserChanged, which applies the case styles and sends EN_UPDATE then EN_CHANGE, while EditEvents
 * turns focus changes into EN_SETFOCUS and EN_KILLFOCUS. DefWindowProc dispatches the EM_ and
 * clipboard messages through CEdit::Messages' table, and the CEdit member functions send those
 * messages, so they pass through the window procedure like messages sent by any other code.
 * Changes made by the program run inside QuietScope, which keeps them from notifying; multi-line
 * text is held with LF and exchanged with CR LF.
 */
#include "platform/qt/Edit.h"

#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <mutex>

namespace {

// This is the object the "EDIT" class factory makes. It deletes itself once its window is gone, so
// nothing else has to own it.
class TemplateEdit : public CEdit {
protected:
    void PostNcDestroy() override { delete this; }
};

// The desktop's limit of a fresh edit.
constexpr UINT kDefaultLimit = 30000;

// Focus changes become EN_SETFOCUS / EN_KILLFOCUS; Enter in a multi-line edit without
// ES_WANTRETURN goes to the dialog, as the desktop's dialogs take it for the default button.
class EditEvents : public QObject {
public:
    // The filter is parented to the control's Lifetime object, so it goes away with that object.
    EditEvents(QObject* parent, std::function<void(UINT)> notify, bool returnToDialog)
        : QObject(parent), m_notify(std::move(notify)), m_returnToDialog(returnToDialog)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_notify(EN_SETFOCUS);
            return false;
        case QEvent::FocusOut:
            m_notify(EN_KILLFOCUS);
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Ctrl+Enter, and Enter in an edit that wants it, still reach the edit.
            if (!m_returnToDialog || !enter || (key->modifiers() & Qt::ControlModifier))
                return false;
            // The host window turns it into WM_KEYDOWN, which the dialog sees first.
            if (QWidget* host = static_cast<QWidget*>(watched)->parentWidget())
                QCoreApplication::sendEvent(host, key);
            // Answering true keeps the edit from inserting a line break of its own.
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(UINT)> m_notify;
    bool m_returnToDialog;
};

} // namespace

namespace vell {

void RegisterEditClass()
{
    static std::once_flag once;
    // call_once registers the class a single time, however many times or threads call this.
    std::call_once(once, [] { RegisterControlClass("EDIT", [] { return static_cast<CWnd*>(new TemplateEdit); }); });
}

} // namespace vell

CEdit::CEdit() = default;

CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl("EDIT", "", dwStyle, rect, pParentWnd, nID);
}

QWidget* CEdit::MakeControl(QWidget* parent)
{
    const DWORD style = GetStyle();
    // State is reset so that a window created again starts from the style and the default limit.
    m_line = nullptr;
    m_multi = nullptr;
    m_limit = kDefaultLimit;
    const auto notify = [this](UINT code) {
        if (!Quiet())
            NotifyParent(code);
    };
    if (style & ES_MULTILINE) {
        m_multi = new QPlainTextEdit(parent);
        // Tab moves the focus rather than inserting a tab character.
        m_multi->setTabChangesFocus(true);
        m_multi->setReadOnly((style & ES_READONLY) != 0);
        // ES_AUTOHSCROLL turns wrapping off; without it, lines wrap at the widget's width.
        m_multi->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        // textChanged also fires for the program's own changes, which is why Quiet() is checked;
        // the one-line edit uses textEdited, which fires only for the user's edits.
        QObject::connect(m_multi, &QPlainTextEdit::textChanged, Lifetime(), [this] {
            if (!Quiet())
                UserChanged();
        });
        m_multi->installEventFilter(new EditEvents(Lifetime(), notify, !(style & ES_WANTRETURN)));
        return m_multi;
    }
    m_line = new QLineEdit(parent);
    // Only the one-line edit enforces the limit.
    m_line->setMaxLength(static_cast<int>(m_limit));
    m_line->setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD)
        m_line->setEchoMode(QLineEdit::Password);
    if (style & ES_NUMBER)
        m_line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_line));
    if (style & ES_CENTER)
        m_line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        m_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without WS_BORDER, the edit has no frame.
    if (!(style & WS_BORDER))
        m_line->setFrame(false);
    QObject::connect(m_line, &QLineEdit::textEdited, Lifetime(), [this] {
        if (!Quiet())
            UserChanged();
    });
    m_line->installEventFilter(new EditEvents(Lifetime(), notify, false));
    return m_line;
}

void CEdit::UserChanged()
{
    const DWORD style = GetStyle();
    if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
        const QString text = m_line ? m_line->text() : m_multi->toPlainText();
        const QString cased = (style & ES_UPPERCASE) ? text.toUpper() : text.toLower();
        if (cased != text) {
            // Re-casing runs quietly so that it does not re-enter UserChanged. The cursor is put
            // back because setting the text moves it.
            QuietScope quiet(*this);
            if (m_line) {
                const int cursor = m_line->cursorPosition();
                m_line->setText(cased);
                m_line->setCursorPosition(cursor);
            } else {
                const int cursor = m_multi->textCursor().position();
                m_multi->setPlainText(cased);
                QTextCursor moved = m_multi->textCursor();
                moved.setPosition(cursor);
                m_multi->setTextCursor(moved);
            }
        }
    }
    m_modified = true;
    // The parent's EN_UPDATE handler may destroy the window. The handle is kept and looked up
    // again, so EN_CHANGE goes out only while it still maps to this object.
    const HWND self = m_hWnd;
    NotifyParent(EN_UPDATE);
    if (CWnd::FromHandle(self) == this)
        NotifyParent(EN_CHANGE);
}

CString CEdit::ControlText() const
{
    if (m_line)
        return vell::FromQString(m_line->text());
    if (m_multi) {
        // The desktop's multi-line edits keep CR LF line ends.
        QString text = m_multi->toPlainText();
        // For example, "a\nb" becomes "a\r\nb".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return vell::FromQString(text);
    }
    // Before a widget exists, the base class's text is used.
    return vell::ControlWnd::ControlText();
}

void CEdit::SetControlText(const CString& text)
{
    if (m_line) {
        m_line->setText(vell::ToQString(text));
        // Text set by the program puts the cursor at the start and does not count as a user
        // modification.
        m_line->setCursorPosition(0);
    } else if (m_multi) {
        QString plain = vell::ToQString(text);
        // Only CR LF pairs become LF; a lone CR is kept.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_multi->setPlainText(plain);
    } else {
        vell::ControlWnd::SetControlText(text);
    }
    m_modified = false;
}

void CEdit::Select(int start, int end)
{
    // characterCount includes the document's final paragraph separator, hence the -1.
    const int length = m_line ? static_cast<int>(m_line->text().size()) : m_multi->document()->characterCount() - 1;
    if (start < 0) {
        // No selection; the caret stays where it is.
        if (m_line)
            m_line->deselect();
        else {
            QTextCursor cursor = m_multi->textCursor();
            cursor.clearSelection();
            m_multi->setTextCursor(cursor);
        }
        return;
    }
    // For example, with "hello", Select(2,-1) selects "llo", and Select(9,9) clamps both ends to
    // 5, an empty selection at the end.
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    if (m_line) {
        m_line->setSelection(start, end - start);
        return;
    }
    QTextCursor cursor = m_multi->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_multi->setTextCursor(cursor);
}

LRESULT CEdit::SelectionAnswer() const
{
    int start = 0;
    int end = 0;
    if (m_line) {
        // Without a selection, both halves are the cursor position.
        start = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        end = m_line->hasSelectedText() ? m_line->selectionEnd() : start;
    } else {
        const QTextCursor cursor = m_multi->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    // Start goes in the low word and end in the high word; each is cut to 16 bits.
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end))));
}

// The EM_ messages and the clipboard and undo window messages, one handler each, for a one-line
// and a multi-line edit alike.
struct CEdit::Messages {
    using Message = vell::ControlMessage<CEdit>;

    static Message::Handler Find(UINT message);

    static LRESULT GetDlgCode(const Message&) { return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; }
    // Start comes from m.Index() and end from lParam, and a negative start clears the selection.
    // The quiet scope keeps the move from notifying.
    static LRESULT SetSel(const Message& m)
    {
        QuietScope quiet(m.control);
        m.control.Select(m.Index(), static_cast<int>(m.lParam));
        return 0;
    }
    static LRESULT GetSel(const Message& m)
    {
        const LRESULT answer = m.control.SelectionAnswer();
        // Either pointer may be null; each one given receives its half of the answer.
        if (auto* start = reinterpret_cast<DWORD*>(m.wParam))
            *start = LOWORD(static_cast<DWORD>(answer));
        if (auto* end = reinterpret_cast<DWORD*>(m.lParam))
            *end = HIWORD(static_cast<DWORD>(answer));
        return answer;
    }
    static LRESULT ReplaceSel(const Message& m)
    {
        CEdit& edit = m.control;
        const LPCTSTR text = m.Text();
        QuietScope quiet(edit);
        // Both widgets replace the current selection. A null text inserts nothing but still sets
        // the modified flag.
        if (edit.m_line)
            edit.m_line->insert(vell::ToQString(text ? text : ""));
        else {
            QString plain = vell::ToQString(text ? text : "");
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            edit.m_multi->textCursor().insertText(plain);
        }
        edit.m_modified = true;
        return 0;
    }
    static LRESULT LimitText(const Message& m)
    {
        CEdit& edit = m.control;
        // wParam 0 sets the largest limit the code allows. A multi-line edit only records the
        // limit.
        edit.m_limit = m.wParam == 0 ? 0x7FFFFFFEu : static_cast<UINT>(m.wParam);
        if (edit.m_line)
            edit.m_line->setMaxLength(static_cast<int>(std::min<UINT>(edit.m_limit, 0x7FFFFFFEu)));
        return 0;
    }
    static LRESULT GetLimitText(const Message& m) { return m.control.m_limit; }
    static LRESULT SetReadOnly(const Message& m)
    {
        CEdit& edit = m.control;
        if (edit.m_line)
            edit.m_line->setReadOnly(m.wParam != 0);
        else
            edit.m_multi->setReadOnly(m.wParam != 0);
        // ES_READONLY in the window style is kept in step with the widget, so GetStyle reflects
        // it.
        edit.ModifyStyle(m.wParam ? 0 : ES_READONLY, m.wParam ? ES_READONLY : 0);
        return TRUE;
    }
    static LRESULT GetLineCount(const Message& m)
    {
        // A multi-line edit counts paragraphs, not wrapped rows; for example, "a\r\nb" has 2.
        return m.control.m_line ? 1 : m.control.m_multi->document()->blockCount();
    }
    static LRESULT LineIndex(const Message& m)
    {
        const CEdit& edit = m.control;
        if (edit.m_line)
            return 0;
        const int line = m.Index();
        // A negative line means the caret's line, and a line past the end answers -1.
        const QTextBlock block =
            line < 0 ? edit.m_multi->textCursor().block() : edit.m_multi->document()->findBlockByNumber(line);
        return block.isValid() ? block.position() : -1;
    }
    static LRESULT LineLength(const Message& m)
    {
        const CEdit& edit = m.control;
        if (edit.m_line)
            return edit.m_line->text().size();
        // wParam is a character position; the answer is the length of its paragraph without the
        // separator. A one-line edit answers its whole length.
        const QTextBlock block = edit.m_multi->document()->findBlock(static_cast<int>(m.wParam));
        return block.isValid() ? block.length() - 1 : 0;
    }
    static LRESULT LineFromChar(const Message& m)
    {
        if (m.control.m_line)
            return 0;
        return m.control.m_multi->document()->findBlock(m.Index()).blockNumber();
    }
    static LRESULT LineScroll(const Message& m)
    {
        if (QPlainTextEdit* multi = m.control.m_multi) {
            if (QScrollBar* bar = multi->verticalScrollBar())
                bar->setValue(bar->value() + static_cast<int>(m.lParam));
            if (QScrollBar* bar = multi->horizontalScrollBar())
                bar->setValue(bar->value() + m.Index() * 8);
        }
        return TRUE;
    }
    static LRESULT ScrollCaret(const Message& m)
    {
        // A line edit keeps its cursor in view by itself; setting the cursor again would drop the
        // selection, which callers select just before they scroll to it.
        if (m.control.m_multi)
            m.control.m_multi->ensureCursorVisible();
        return TRUE;
    }
    static LRESULT GetModify(const Message& m) { return m.control.m_modified ? TRUE : FALSE; }
    static LRESULT SetModify(const Message& m)
    {
        // UserChanged and ReplaceSel set this flag and SetControlText clears it; EM_SETMODIFY
        // overrides it.
        m.control.m_modified = m.wParam != 0;
        return 0;
    }
    static LRESULT CanUndo(const Message& m)
    {
        return m.control.m_line ? m.control.m_line->isUndoAvailable()
                                : m.control.m_multi->document()->isUndoAvailable();
    }
    static LRESULT Undo(const Message& m)
    {
        if (m.control.m_line)
            m.control.m_line->undo();
        else
            m.control.m_multi->undo();
        return TRUE;
    }
    static LRESULT EmptyUndoBuffer(const Message& m)
    {
        if (m.control.m_multi)
            m.control.m_multi->document()->clearUndoRedoStacks();
        return 0;
    }
    static LRESULT SetPasswordChar(const Message& m)
    {
        if (m.control.m_line)
            m.control.m_line->setEchoMode(m.wParam ? QLineEdit::Password : QLineEdit::Normal);
        return 0;
    }
    static LRESULT Cut(const Message& m)
    {
        m.control.m_line ? m.control.m_line->cut() : m.control.m_multi->cut();
        return 0;
    }
    static LRESULT Copy(const Message& m)
    {
        m.control.m_line ? m.control.m_line->copy() : m.control.m_multi->copy();
        return 0;
    }
    static LRESULT Paste(const Message& m)
    {
        m.control.m_line ? m.control.m_line->paste() : m.control.m_multi->paste();
        return 0;
    }
    static LRESULT Clear(const Message& m)
    {
        if (m.control.m_line)
            m.control.m_line->del();
        else
            m.control.m_multi->textCursor().removeSelectedText();
        return 0;
    }
};

CEdit::Messages::Message::Handler CEdit::Messages::Find(UINT message)
{
    // EM_UNDO and WM_UNDO share one handler.
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_GETDLGCODE, &GetDlgCode},
        {EM_SETSEL, &SetSel},
        {EM_GETSEL, &GetSel},
        {EM_REPLACESEL, &ReplaceSel},
        {EM_LIMITTEXT, &LimitText},
        {EM_GETLIMITTEXT, &GetLimitText},
        {EM_SETREADONLY, &SetReadOnly},
        {EM_GETLINECOUNT, &GetLineCount},
        {EM_LINEINDEX, &LineIndex},
        {EM_LINELENGTH, &LineLength},
        {EM_LINEFROMCHAR, &LineFromChar},
        {EM_LINESCROLL, &LineScroll},
        {EM_SCROLLCARET, &ScrollCaret},
        {EM_GETMODIFY, &GetModify},
        {EM_SETMODIFY, &SetModify},
        {EM_CANUNDO, &CanUndo},
        {EM_UNDO, &Undo},
        {WM_UNDO, &Undo},
        {EM_EMPTYUNDOBUFFER, &EmptyUndoBuffer},
        {EM_SETPASSWORDCHAR, &SetPasswordChar},
        {WM_CUT, &Cut},
        {WM_COPY, &Copy},
        {WM_PASTE, &Paste},
        {WM_CLEAR, &Clear},
    });
    return table.Find(message);
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before MakeControl has made a widget go to the base control.
    if (!m_line && !m_multi)
        return vell::ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *this, message, wParam, lParam}.Run(Messages::Find(message));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The casts to short turn a low word of 0xFFFF into -1, which clears the selection.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

DWORD CEdit::GetSel() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    // The text pointer travels in lParam, and the widget handlers do not read bCanUndo.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CEdit::LimitText(int nChars)
{
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

int CEdit::GetLineCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

void CEdit::LineScroll(int nLines, int nChars)
{
    // EM_LINESCROLL takes characters in wParam and lines in lParam, the reverse of this function's
    // parameter order.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), static_cast<LPARAM>(nLines));
}

BOOL CEdit::GetModify() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified)
{
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

void CEdit::Clear()
{
    SendMessage(WM_CLEAR, 0, 0);
}

void CEdit::Copy()
{
    SendMessage(WM_COPY, 0, 0);
}

void CEdit::Cut()
{
    SendMessage(WM_CUT, 0, 0);
}

void CEdit::Paste()
{
    SendMessage(WM_PASTE, 0, 0);
}

BOOL CEdit::Undo()
{
    return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0));
}

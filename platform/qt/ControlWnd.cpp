/*
 * Creates a control's window and the Qt widget that fills it, keeps that widget sized to the
 * client area, answers the text messages from a kept text, and sends the parent WM_COMMAND and
 * WM_NOTIFY notifications. CreateControl makes the window first, then a new lifetime object, then
 * the widget through MakeControl, all inside a QuietScope so that setup sends no notification.
 * WindowProc forgets the widget at WM_NCDESTROY, and DefWindowProc answers text messages only
 * while a widget exists. A process-wide table guarded by a mutex maps upper-cased class names to
 * the factories dialog templates use.
 */
#include "platform/qt/ControlWnd.h"

#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/QtText.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace vell {
namespace {

// Keeps the control's widget the size of the window's client area.
class FillParent : public QObject {
public:
    // Parented to the host, so the filter goes when the host widget does; the control widget is
    // held as a plain pointer.
    FillParent(QWidget* host, QWidget* control) : QObject(host), m_control(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resizes act on the control; returning false lets the host go on handling every
        // event, resizes included.
        if (event->type() == QEvent::Resize)
            m_control->setGeometry(0, 0, static_cast<QWidget*>(watched)->width(),
                                   static_cast<QWidget*>(watched)->height());
        return false;
    }

private:
    QWidget* m_control;
};

struct ControlClasses {
    std::mutex mutex;
    std::map<std::string, ControlFactory> factories;
};

// Allocated once and never deleted, so registration and lookup stay usable however late in the
// process they come.
ControlClasses& Classes()
{
    static ControlClasses* classes = new ControlClasses;
    return *classes;
}

// ASCII-only upper-casing makes class names match whatever their case: "SysTreeView32" and
// "systreeview32" both become "SYSTREEVIEW32"; a null name becomes the empty key.
std::string Upper(const char* name)
{
    std::string upper(name ? name : "");
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

} // namespace

BOOL ControlWnd::CreateControl(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                               CWnd* pParentWnd, UINT nID)
{
    // When the window cannot be made, no lifetime object and no widget are created.
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    QWidget* host = GetWidget();
    // One lifetime object per window; assigning a new one deletes the previous one, which cuts off
    // widgets of an earlier window that still hold it.
    m_lifetime = std::make_unique<QObject>();
    {
        // Everything through the initial text runs quiet, so the widget's signals during setup
        // notify no parent.
        QuietScope quiet(*this);
        m_control = MakeControl(host);
        if (!m_control)
            return FALSE;
        m_control->setGeometry(0, 0, host->width(), host->height());
        // The filter follows later resizes of the host; the setGeometry above covers the size the
        // host already has.
        host->installEventFilter(new FillParent(host, m_control));
        // Focus given to the host window passes on to the control widget.
        host->setFocusProxy(m_control);
        // Only WS_TABSTOP controls take the focus by both Tab and click.
        if (dwStyle & WS_TABSTOP)
            m_control->setFocusPolicy(Qt::StrongFocus);
        m_control->show();
        if (lpszWindowName)
            SetControlText(lpszWindowName);
    }
    return TRUE;
}

LRESULT ControlWnd::SendToSelf(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL ControlWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void*)
{
    return CreateControl(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL ControlWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return Create(m_windowClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

void ControlWnd::NotifyParent(UINT code)
{
    // Without a parent nothing is sent; the high word carries the code and the low word the id cut
    // to 16 bits.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT ControlWnd::NotifyParent(NMHDR& header, UINT code)
{
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    header.code = code;
    // A control class that handles the notification itself (ON_NOTIFY_REFLECT) gets it first and
    // the parent does not see it, as the class library reflects it.
    LRESULT reflected = 0;
    // Looked up in this object's own message table as the reflected WM_NOTIFY; when an entry
    // handles it, its result is the answer.
    if (OnWndMsgTable(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                      reinterpret_cast<LPARAM>(&header), &reflected))
        return reflected;
    CWnd* parent = GetParent();
    // With no parent the answer is 0.
    return parent ? parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                                        reinterpret_cast<LPARAM>(&header))
                  : 0;
}

LRESULT ControlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The widget goes with the window; the object may be given a new window later (a dialog's
    // member control each time the dialog opens).
    if (message == WM_NCDESTROY)
        m_control = nullptr;
    // WM_SIZE packs the width in the low word and the height in the high word: a 200 by 30 client
    // area gives lParam 0x001E00C8.
    if (message == WM_SIZE && m_control)
        m_control->setGeometry(0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
    return CWnd::WindowProc(message, wParam, lParam);
}

// The window text is the control's text; one handler each.
struct ControlWnd::TextMessages {
    using Handler = LRESULT (*)(ControlWnd&, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // Quiet, so a text set through WM_SETTEXT does not look like the user's change; a null text
    // sets the empty text.
    static LRESULT SetText(ControlWnd& control, WPARAM, LPARAM lParam)
    {
        QuietScope quiet(control);
        const auto* text = reinterpret_cast<LPCTSTR>(lParam);
        control.SetControlText(text ? text : "");
        return TRUE;
    }
    static LRESULT GetText(ControlWnd& control, WPARAM wParam, LPARAM lParam)
    {
        return AnswerGetText(control.ControlText(), wParam, lParam);
    }
    static LRESULT GetTextLength(ControlWnd& control, WPARAM, LPARAM) { return control.ControlText().GetLength(); }
};

ControlWnd::TextMessages::Handler ControlWnd::TextMessages::Find(UINT message)
{
    // Built at compile time; any message other than these three finds no handler.
    static constexpr auto table = MakeHandlerTable<UINT, Handler>({
        {WM_SETTEXT, &SetText},
        {WM_GETTEXT, &GetText},
        {WM_GETTEXTLENGTH, &GetTextLength},
    });
    return table.Find(message);
}

LRESULT ControlWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before the widget exists, or once WM_NCDESTROY has cleared it, text messages get the base
    // window's handling.
    const TextMessages::Handler handler = m_control ? TextMessages::Find(message) : nullptr;
    return handler ? handler(*this, wParam, lParam) : CWnd::DefWindowProc(message, wParam, lParam);
}

CString ControlWnd::ControlText() const
{
    // The base class only stores the text; a control that shows a text overrides both this and
    // SetControlText to use its widget.
    return m_text;
}

void ControlWnd::SetControlText(const CString& text)
{
    m_text = text;
}

void RegisterControlClass(const char* className, ControlFactory factory)
{
    std::lock_guard lock(Classes().mutex);
    // Registering a name again replaces its factory.
    Classes().factories[Upper(className)] = factory;
}

CWnd* MakeControlOfClass(const char* className)
{
    std::lock_guard lock(Classes().mutex);
    const auto found = Classes().factories.find(Upper(className));
    // The factory runs with the lock held; an unregistered name gives null.
    return found == Classes().factories.end() ? nullptr : found->second();
}

} // namespace vell

#include "app/CHLinkCtrl.h"

#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

namespace {

// The edit widget takes the mouse itself; a link hands it to its window, so the click opens the
// target and never places a caret or starts a selection.
class LinkMouse : public QObject {
public:
    LinkMouse(QObject* parent, CHLinkCtrl& link) : QObject(parent), m_link(link) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            m_link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_link.GetSafeHwnd()),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            return event->type() == QEvent::MouseMove;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return true;
            const QPoint at = mouse->position().toPoint();
            m_link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                               MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }

private:
    CHLinkCtrl& m_link;
};

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

CHLinkCtrl::CHLinkCtrl() = default;

CHLinkCtrl::~CHLinkCtrl() = default;

QWidget* CHLinkCtrl::MakeControl(QWidget* parent)
{
    QWidget* widget = CEdit::MakeControl(parent);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(new LinkMouse(Lifetime(), *this));
    return widget;
}

void CHLinkCtrl::SetLink(const CString& target, const CString& text, BOOL fitWidth)
{
    m_bFitWidth = fitWidth;
    m_strTarget = target;
    SetText(text);
}

void CHLinkCtrl::SetText(const CString& text)
{
    m_strText = text;
    SetWindowText(m_strText);
    ApplyColours();
    if (m_bFitWidth)
        FitWidth();
    m_hCursor = LoadCursor(AfxGetResourceHandle(), IDC_HAND_CURSOR);
}

void CHLinkCtrl::FitWidth()
{
    QWidget* widget = ControlWidget();
    if (GetSafeHwnd() == nullptr || widget == nullptr)
        return;
    // Measured in the control's own font, which a client DC of ours does not carry; the edit keeps
    // a few pixels of margin round its text.
    constexpr int kEditMargins = 8;
    const int width = QFontMetrics(widget->font()).horizontalAdvance(vell::ToQString(m_strText)) + kEditMargins;
    CRect bounds;
    GetWindowRect(&bounds);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&bounds);
    if (bounds.Width() == width)
        return;
    MoveWindow(bounds.left, bounds.top, width, bounds.Height(), TRUE);
}

void CHLinkCtrl::ApplyColours()
{
    QWidget* widget = ControlWidget();
    if (widget == nullptr)
        return;
    // The dialog's own colour behind the text, as the hollow brush leaves it on the desktop.
    const QColor dialog = widget->window()->palette().color(QPalette::Window);
    widget->setStyleSheet(QString("border: none; background: %1;").arg(dialog.name()));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ToQColor(GetLinkTextColour()));
    widget->setPalette(palette);
    widget->update();
}

BOOL CHLinkCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return TRUE;
}

void CHLinkCtrl::OnLButtonDown(UINT, CPoint)
{
    m_bVisited = TRUE;
    ApplyColours();
    CWnd* mainWindow = AfxGetMainWnd();
    ShellExecute(mainWindow != nullptr ? mainWindow->GetSafeHwnd() : nullptr, "open", m_strTarget, nullptr, nullptr,
                 SW_SHOWNORMAL);
}

#include "platform/qt/PaneFocus.h"

#include "platform/qt/Accelerators.h"
#include "platform/qt/ControlBar.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/WindowObjects_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vell {
namespace {

struct FramePane {
    QWidget* widget = nullptr;
    // Where the keyboard goes in first: the view, which takes the focus by a click only.
    QWidget* home = nullptr;
    // A window of its own (a modeless dialog): it is activated, and its own focus shows.
    bool ownWindow = false;
};

bool TakesFocusByTab(const QWidget* widget, const QWidget* area)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr
        && widget->isVisibleTo(area->window()) && widget->isVisible() && widget->isEnabled();
}

bool Usable(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

bool Holds(const QWidget* area, const QWidget* widget)
{
    return widget != nullptr && (widget == area || area->isAncestorOf(widget));
}

// The controls inside `area` in the order Tab visits them: `home` first, then the focus chain's.
std::vector<QWidget*> StopsIn(QWidget* area, QWidget* home)
{
    std::vector<QWidget*> stops;
    if (Usable(home))
        stops.push_back(home);
    // The chain is a ring through the area's window; the count only guards against a broken one.
    int left = 100000;
    for (QWidget* widget = area->nextInFocusChain(); widget != nullptr && widget != area && left > 0;
         widget = widget->nextInFocusChain(), --left) {
        if (widget != home && widget->window() == area->window() && area->isAncestorOf(widget)
            && TakesFocusByTab(widget, area))
            stops.push_back(widget);
    }
    return stops;
}

// The stop after (or before) the one holding `from`, round the end.
QWidget* Neighbour(const std::vector<QWidget*>& stops, const QWidget* from, bool previous)
{
    if (stops.empty())
        return nullptr;
    const auto at = std::find_if(stops.begin(), stops.end(), [from](QWidget* stop) { return Holds(stop, from); });
    const int count = static_cast<int>(stops.size());
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    const int index = static_cast<int>(at - stops.begin());
    return stops[static_cast<size_t>((index + (previous ? count - 1 : 1)) % count)];
}

// Where the keyboard enters a pane: its first stop that is not a tool bar's button.
QWidget* FirstControl(const std::vector<QWidget*>& stops)
{
    const auto found = std::find_if(stops.begin(), stops.end(), [](QWidget* stop) { return !stop->inherits("QToolButton"); });
    return found != stops.end() ? *found : nullptr;
}

// A modeless dialog of the program made without an owner: it belongs to the main window's panes.
bool IsUnownedDialog(QWidget* window)
{
    CWnd* dialog = window->parentWidget() == nullptr ? WindowOfWidget(window) : nullptr;
    return dynamic_cast<CDialog*>(dialog) != nullptr && dialog->GetWidget() == window;
}

CFrameWnd* MainFrame()
{
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

// The top-level frame a widget belongs to: the frame's own window, a window the frame owns (a
// floating bar, a modeless dialog) or a child of one; the main window for a dialog without an owner.
CFrameWnd* FrameOf(QWidget* widget)
{
    for (QWidget* window = widget != nullptr ? widget->window() : nullptr; window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        auto* frame = dynamic_cast<CFrameWnd*>(WindowOfWidget(window));
        if (frame != nullptr && frame->GetWidget() == window)
            return frame;
        if (IsUnownedDialog(window))
            return MainFrame();
    }
    return nullptr;
}

bool OwnedBy(QWidget* window, QWidget* frameWindow)
{
    for (QWidget* owner = window->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        if (owner->window() == frameWindow)
            return true;
    }
    return false;
}

std::vector<FramePane> PanesOf(CFrameWnd& frame)
{
    std::vector<FramePane> panes;
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(&frame)) {
        if (CMDIChildWnd* child = mdi->MDIGetActive(); child != nullptr && child->GetWidget() != nullptr) {
            CView* view = child->GetActiveView();
            panes.push_back({child->GetWidget(), view != nullptr ? view->GetWidget() : nullptr, false});
        }
    } else if (CView* view = frame.GetActiveView(); view != nullptr && view->GetWidget() != nullptr) {
        panes.push_back({view->GetWidget(), view->GetWidget(), false});
    }
    // A bar of buttons alone is left out: its commands have their menu items and keys.
    for (CControlBar* bar : frame.ControlBars()) {
        QWidget* widget = bar->GetWidget();
        if (Usable(widget) && FirstControl(StopsIn(widget, nullptr)) != nullptr)
            panes.push_back({widget, nullptr, false});
    }
    QWidget* frameWindow = frame.GetWidget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!Usable(window) || window->isModal())
            continue;
        const bool ownDialog = OwnedBy(window, frameWindow) && dynamic_cast<CDialog*>(WindowOfWidget(window)) != nullptr
                            && window == WindowOfWidget(window)->GetWidget();
        if (ownDialog || (IsUnownedDialog(window) && &frame == MainFrame()))
            panes.push_back({window, nullptr, true});
    }
    return panes;
}

int PaneHolding(const std::vector<FramePane>& panes, const QWidget* widget)
{
    for (size_t index = 0; index < panes.size(); ++index) {
        if (Holds(panes[index].widget, widget))
            return static_cast<int>(index);
    }
    return -1;
}

// The widget that had the focus in a pane when the keys left it, for when they come back.
std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& LastFocus()
{
    static std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> last;
    return last;
}

void RememberFocus(QWidget* pane, QWidget* focus)
{
    auto& last = LastFocus();
    std::erase_if(last, [pane](const auto& entry) { return entry.first.isNull() || entry.first == pane; });
    last.emplace_back(pane, focus);
}

QWidget* RememberedFocus(QWidget* pane)
{
    for (const auto& [holder, focus] : LastFocus()) {
        if (holder == pane && Usable(focus) && Holds(pane, focus))
            return focus;
    }
    return nullptr;
}

// The frame drawn round the pane with the focus, above its controls; clicks go through it.
class PaneMark : public QWidget {
public:
    explicit PaneMark(QWidget* pane) : QWidget(pane)
    {
        setObjectName(QStringLiteral("PaneFocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        pane->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            Fit();
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor colour = palette().color(QPalette::Highlight);
        const QRect area = rect();
        constexpr int kWidth = 2;
        painter.fillRect(QRect(area.left(), area.top(), area.width(), kWidth), colour);
        painter.fillRect(QRect(area.left(), area.bottom() - kWidth + 1, area.width(), kWidth), colour);
        painter.fillRect(QRect(area.left(), area.top(), kWidth, area.height()), colour);
        painter.fillRect(QRect(area.right() - kWidth + 1, area.top(), kWidth, area.height()), colour);
    }

private:
    void Fit()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

class PaneKeys : public QObject {
public:
    explicit PaneKeys(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now != nullptr)
                m_lastActive = now->window();
            FollowFocus(now);
        });
    }

    void Arm() { m_armed = true; }
    void FollowFocus(QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PaneKey(QWidget* focus, const QKeyEvent& key);
    void ShowMark(QWidget* pane);
    void HandBack(QWidget* window);

    QPointer<PaneMark> m_mark;
    // The window that had the keyboard last; it stays when the keyboard goes nowhere.
    QPointer<QWidget> m_lastActive;
    bool m_armed = false;
};

PaneKeys* Keys()
{
    static QPointer<PaneKeys> keys;
    if (keys.isNull() && qApp != nullptr) {
        keys = new PaneKeys(qApp); // the application owns it
        qApp->installEventFilter(keys);
    }
    return keys;
}

void PaneKeys::ShowMark(QWidget* pane)
{
    if (m_mark != nullptr && m_mark->parentWidget() == pane) {
        m_mark->show();
        m_mark->raise();
        return;
    }
    delete m_mark.data();
    m_mark = pane != nullptr ? new PaneMark(pane) : nullptr;
    if (m_mark != nullptr)
        m_mark->show();
}

void PaneKeys::FollowFocus(QWidget* focus)
{
    CFrameWnd* frame = m_armed ? FrameOf(focus) : nullptr;
    if (frame == nullptr) {
        if (m_mark != nullptr)
            m_mark->hide();
        return;
    }
    const std::vector<FramePane> panes = PanesOf(*frame);
    const int index = PaneHolding(panes, focus);
    if (index < 0 || panes[static_cast<size_t>(index)].ownWindow) {
        if (m_mark != nullptr)
            m_mark->hide();
        return;
    }
    ShowMark(panes[static_cast<size_t>(index)].widget);
}

bool EnterPane(const FramePane& pane)
{
    QWidget* target = RememberedFocus(pane.widget);
    if (target == nullptr && pane.ownWindow && Usable(pane.widget->focusWidget()))
        target = pane.widget->focusWidget();
    if (target == nullptr)
        target = FirstControl(StopsIn(pane.widget, pane.home));
    if (target == nullptr)
        return false;
    Keys()->Arm();
    target->setFocus(Qt::ShortcutFocusReason);
    if (QApplication::activeWindow() != pane.widget->window())
        pane.widget->window()->activateWindow();
    Keys()->FollowFocus(target);
    return true;
}

// The next pane (or the previous) from `current` that takes the focus.
void MovePane(const std::vector<FramePane>& panes, int current, int step)
{
    const int count = static_cast<int>(panes.size());
    int index = current;
    for (int tried = 0; tried < count; ++tried) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (index == current)
            return;
        if (EnterPane(panes[static_cast<size_t>(index)]))
            return;
    }
}

bool TableHolds(CFrameWnd& frame, UINT virtualKey, BYTE modifiers)
{
    for (CFrameWnd* each : {&frame, frame.GetActiveFrame()}) {
        if (each != nullptr && AcceleratorCommand(each->m_hAccelTable, virtualKey, modifiers) != 0)
            return true;
    }
    return false;
}

bool WantsKeyItself(QWidget* focus, const QKeyEvent& key)
{
    // A text of several lines takes Tab as a character, whatever it answers before a shortcut; a
    // window that asks for Tab (a graph control's own Tab key) keeps it.
    if (focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit"))
        return true;
    if (CWnd* window = WindowOfWidget(focus);
        window != nullptr && (window->SendMessage(WM_GETDLGCODE, 0, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0)
        return true;
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text());
    probe.ignore();
    QCoreApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

bool PaneKeys::PaneKey(QWidget* focus, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if ((key.key() != Qt::Key_F6 && !tab) || (modifiers & Qt::AltModifier) != 0 || (tab && control))
        return false;
    CFrameWnd* frame = FrameOf(focus);
    if (frame == nullptr || WaitsForModalLoop(frame->GetWidget()))
        return false;
    const UINT virtualKey = VirtualKeyFromQtKey(key.key());
    const BYTE tableModifiers = static_cast<BYTE>((shift || key.key() == Qt::Key_Backtab ? FSHIFT : 0) | (control ? FCONTROL : 0));
    if (TableHolds(*frame, virtualKey, tableModifiers))
        return false;
    const std::vector<FramePane> panes = PanesOf(*frame);
    const int current = PaneHolding(panes, focus);
    const int step = shift || key.key() == Qt::Key_Backtab ? -1 : 1;

    if (key.key() == Qt::Key_F6 && control) {
        auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame);
        if (mdi == nullptr || mdi->MDIChildren().size() < 2)
            return mdi != nullptr;
        if (step > 0)
            mdi->MDINext();
        else
            mdi->MDIPrev();
        if (CMDIChildWnd* child = mdi->MDIGetActive())
            FocusPane(*child);
        return true;
    }
    if (key.key() == Qt::Key_F6) {
        if (current >= 0)
            RememberFocus(panes[static_cast<size_t>(current)].widget, focus);
        MovePane(panes, current, step);
        return true;
    }
    // Tab goes round a pane of the frame's own window; a dialog's Tab is the dialog's.
    if (current < 0 || panes[static_cast<size_t>(current)].ownWindow || focus->window() != frame->GetWidget()
        || WantsKeyItself(focus, key))
        return false;
    const FramePane& pane = panes[static_cast<size_t>(current)];
    const std::vector<QWidget*> stops = StopsIn(pane.widget, pane.home);
    if (stops.size() < 2)
        return false;
    m_armed = true;
    Neighbour(stops, focus, step < 0)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// A modeless window (a dialog, a floating bar) that goes while it has the keyboard, as the
// calculation dialog goes by itself when its run ends: without a window manager nothing would take the
// keyboard, so the window it belongs to takes it back, its owner's or, for a dialog made without an
// owner, the main window's, with the focus where it was there. It may be on its way to deletion and
// known to no CWnd any more, and Qt has let go of it as the active window before it says it is hidden.
// A modal loop gives the keyboard back itself; menus and tips never had it.
void PaneKeys::HandBack(QWidget* window)
{
    if (!window->isWindow() || window->isModal() || m_lastActive != window)
        return;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != window)
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return;
    QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    if (owner == nullptr && AfxGetMainWnd() != nullptr && AfxGetMainWnd()->GetWidget() != nullptr)
        owner = AfxGetMainWnd()->GetWidget()->window();
    if (owner == nullptr || owner == window)
        return;
    QPointer<QWidget> target = owner;
    QMetaObject::invokeMethod(owner, [target] {
        QWidget* active = QApplication::activeWindow();
        if (target != nullptr && target->isVisible() && (active == nullptr || !active->isVisible()))
            target->activateWindow();
    }, Qt::QueuedConnection);
}

bool PaneKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_armed) {
            m_armed = false;
            if (m_mark != nullptr)
                m_mark->hide();
        }
        return false;
    case QEvent::Hide:
        if (watched->isWidgetType())
            HandBack(static_cast<QWidget*>(watched));
        return false;
    case QEvent::KeyPress: {
        // A key travels up the parents when a widget leaves it; it is looked at once, where it starts.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || watched != focus)
            return false;
        return PaneKey(focus, *static_cast<QKeyEvent*>(event));
    }
    default:
        return false;
    }
}

} // namespace

bool FocusPane(CWnd& pane)
{
    QWidget* widget = pane.GetWidget();
    CFrameWnd* frame = FrameOf(widget);
    if (widget == nullptr || frame == nullptr || !Usable(widget))
        return false;
    for (const FramePane& each : PanesOf(*frame)) {
        if (each.widget == widget)
            return EnterPane(each);
    }
    return false;
}

QWidget* NextTabStop(QWidget* area, QWidget* from, bool previous)
{
    return area != nullptr ? Neighbour(StopsIn(area, nullptr), from, previous) : nullptr;
}

void InstallPaneKeys()
{
    Keys();
}

} // namespace vell

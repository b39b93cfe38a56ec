#include "app/EventLoopHooks_p.h"

#include "app/CVellich_DesignApp.h"
#include "model/CDS_CalculationScheduler.h"
#include "platform/qt/Wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool IsWithin(const QWidget* widget, const QWidget* window)
{
    // Across windows: a list a modal window opens is a window of its own, parented to its control.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget == window)
            return true;
    }
    return false;
}

bool IsWithinModalWindow(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && IsWithin(widget, modal);
}

// The input of widgets that never turns into a window message of ours: the menu bar, menus,
// shortcuts, message boxes. While a calculation runs, only its dialog's own widgets and the modal
// window in front get it; within the dialog, the windows' filter (PreTranslateMessage) decides.
class CalculationInputFilter : public QObject {
public:
    explicit CalculationInputFilter(CVellich_DesignApp& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInputEvent(event->type()))
            return false;
        const std::vector<QWidget*> dialogs = RunningCalculationDialogs();
        if (dialogs.empty())
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The windows of the toolkit hand their input on to their widgets, which are asked then;
        // shortcuts go to actions, which belong to no dialog button.
        if (widget == nullptr)
            return IsShortcut(event->type());
        if (IsWithinModalWindow(widget))
            return false;
        return std::none_of(dialogs.begin(), dialogs.end(),
                            [widget](QWidget* dialog) { return widget == dialog || dialog->isAncestorOf(widget); });
    }

private:
    static bool IsInputEvent(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    static bool IsShortcut(QEvent::Type type) { return type == QEvent::Shortcut || type == QEvent::ShortcutOverride; }

    std::vector<QWidget*> RunningCalculationDialogs() const
    {
        std::vector<QWidget*> widgets;
        for (CDS_CalculationScheduler* scheduler : m_app.GetRunningSchedulers()) {
            ICalculationDialog* dialog = scheduler->GetCalculationDialog();
            CWnd* window = dialog != nullptr ? CWnd::FromHandle(dialog->GetSafeHwnd()) : nullptr;
            if (QWidget* widget = window != nullptr ? window->GetWidget() : nullptr)
                widgets.push_back(widget);
        }
        return widgets;
    }

    CVellich_DesignApp& m_app;
};

} // namespace

namespace vell {

bool IsInModalWindow(HWND window)
{
    CWnd* target = CWnd::FromHandle(window);
    return target != nullptr && IsWithinModalWindow(target->GetWidget());
}

QObject* InstallCalculationInputFilter(CVellich_DesignApp& app)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return nullptr;
    auto* filter = new CalculationInputFilter(app);
    application->installEventFilter(filter);
    return filter;
}

void DeleteCalculationInputFilter(QObject* filter)
{
    delete filter;
}

void CallFromEventLoop(QObject* owner, std::function<void()> call)
{
    if (owner != nullptr)
        QMetaObject::invokeMethod(owner, std::move(call), Qt::QueuedConnection);
}

} // namespace vell

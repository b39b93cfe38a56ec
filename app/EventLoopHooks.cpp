#include "app/EventLoopHooks_p.h"

#include "app/CVellich_DesignApp.h"
#include "model/CDS_CalculationScheduler.h"
#include "platform/qt/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace {

// The input of widgets that never turns into a window message of ours: the menu bar, menus and
// shortcuts. While a calculation runs, only the calculation dialog's own widgets get it; within the
// dialog, the windows' filter (PreTranslateMessage) decides.
class CalculationInputFilter : public QObject {
public:
    explicit CalculationInputFilter(CVellich_DesignApp& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInputEvent(event->type()))
            return false;
        QWidget* dialog = RunningCalculationDialog();
        if (dialog == nullptr)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The windows of the toolkit hand their input on to their widgets, which are asked then;
        // shortcuts go to actions, which belong to no dialog button.
        if (widget == nullptr)
            return IsShortcut(event->type());
        return widget != dialog && !dialog->isAncestorOf(widget);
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

    QWidget* RunningCalculationDialog() const
    {
        CDS_CalculationScheduler* scheduler = m_app.GetActiveScheduler();
        if (scheduler == nullptr || !scheduler->IsRunning())
            return nullptr;
        ICalculationDialog* dialog = scheduler->GetCalculationDialog();
        CWnd* window = dialog != nullptr ? CWnd::FromHandle(dialog->GetSafeHwnd()) : nullptr;
        return window != nullptr ? window->GetWidget() : nullptr;
    }

    CVellich_DesignApp& m_app;
};

} // namespace

namespace vell {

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

// Drives a modal dialog a test opens: once a dialog of the given type is the active modal widget,
// the action runs on it (and should close it). A guard closes any dialog still open much later, so a
// dialog that is never answered fails the test instead of hanging it.
#pragma once

#include "platform/base/tests/Deadline.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

template <typename Dialog>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog&)> action) : m_action(std::move(action))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(0);
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            m_timedOut = true;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        m_guard.start(vell::test::DeadlineMs(20000));
    }

    bool Acted() const { return m_acted && !m_timedOut; }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        m_poll.stop();
        m_acted = true;
        m_action(*dialog);
    }

    std::function<void(Dialog&)> m_action;
    QTimer m_poll;
    QTimer m_guard;
    bool m_acted = false;
    bool m_timedOut = false;
};

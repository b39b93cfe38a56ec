/*
 * Turns a static into a colour swatch through an event filter on its widget: paint events fill it
 * with m_colour, a button release calls OnClicked, and OnClicked runs the colour dialog and on OK
 * stores the colour, repaints and tells the parent.
 */
#include "trivista/CColorStatic.h"

#include "platform/gdi/CommonDialogs.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <utility>

namespace trivista {

namespace {

// Paints the field in its colour and turns a click into the swatch's own handling.
class SwatchEvents : public QObject {
public:
    SwatchEvents(QObject* parent, std::function<COLORREF()> colour, std::function<void()> clicked)
        : QObject(parent), m_colour(std::move(colour)), m_clicked(std::move(clicked))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the static's own painting from drawing over the fill.
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            const COLORREF colour = m_colour();
            QPainter painter(widget);
            painter.fillRect(widget->rect(), QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            return true;
        }
        // Consumed here, so the static's own click handling never sees the release.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_clicked();
            return true;
        }
        return false;
    }

private:
    std::function<COLORREF()> m_colour;
    std::function<void()> m_clicked;
};

} // namespace

BOOL CColorStatic::CreateSwatch(const RECT& rect, CWnd* parent, UINT id)
{
    return Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_NOTIFY, rect, parent, id);
}

QWidget* CColorStatic::MakeControl(QWidget* parent)
{
    QWidget* widget = CStatic::MakeControl(parent);
    // Installed last, so it sees the events before the static's own click notification.
    const bool notify = (GetStyle() & SS_NOTIFY) != 0;
    widget->installEventFilter(new SwatchEvents(
        Lifetime(), [this] { return m_colour; },
        [this, notify] {
            if (notify)
                OnClicked();
        }));
    return widget;
}

void CColorStatic::OnClicked()
{
    CColorDialog dialog(m_colour, 0, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_colour = dialog.GetColor();
    if (QWidget* widget = GetWidget())
        widget->repaint();
    if (CWnd* parent = GetParent())
        parent->SendMessage(kColorStaticNotify, m_nNotifyId, 0);
}

} // namespace trivista

/*
 * Answers a pop-up's screen and keyboard needs through Qt: the work area comes from the screen
 * under the point, and the keyboard is grabbed and let go through the pop-up's widget.
 */
#include "platform/qt/PopupInput.h"

#include "platform/qt/Wnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vell {

CRect WorkAreaAt(CPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return CRect(0, 0, 0, 0);
    const QRect area = screen->availableGeometry();
    return CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

void TakeKeyboard(CWnd& popup)
{
    if (QWidget* widget = popup.GetWidget())
        widget->grabKeyboard();
}

void ReleaseKeyboard(CWnd& popup)
{
    // Lets go only of a grab this widget holds, so another widget's grab stays.
    if (QWidget* widget = popup.GetWidget(); widget && QWidget::keyboardGrabber() == widget)
        widget->releaseKeyboard();
}

} // namespace vell

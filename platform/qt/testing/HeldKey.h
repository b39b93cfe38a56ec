// Holding a modifier key in widget tests as the keyboard does: the toolkit's modifier state, and so
// GetKeyState, report it held until the guard goes. Test programs that use it link Qt6::Test.
#pragma once

#include "platform/base/Messages.h"
#include "platform/qt/Wnd.h"

#include <QTest>

namespace vell::test {

class HeldKey {
public:
    // VK_SHIFT, VK_CONTROL or VK_MENU, pressed on the window.
    HeldKey(CWnd& window, UINT virtualKey) : m_widget(window.GetWidget()), m_key(QtKey(virtualKey))
    {
        QTest::keyPress(m_widget, m_key, Modifier(virtualKey));
    }
    ~HeldKey() { QTest::keyRelease(m_widget, m_key); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    static Qt::Key QtKey(UINT virtualKey)
    {
        return virtualKey == VK_SHIFT ? Qt::Key_Shift : virtualKey == VK_CONTROL ? Qt::Key_Control : Qt::Key_Alt;
    }
    static Qt::KeyboardModifier Modifier(UINT virtualKey)
    {
        return virtualKey == VK_SHIFT     ? Qt::ShiftModifier
               : virtualKey == VK_CONTROL ? Qt::ControlModifier
                                          : Qt::AltModifier;
    }

    QWidget* m_widget;
    Qt::Key m_key;
};

} // namespace vell::test

// The colour field of the control's pages and dialogs: a static painted wholly in its colour. A click
// opens the colour dialog; a confirmed colour shows at once and is reported to the parent with
// kColorStaticNotify (first parameter the notification id), also when it did not change.
#pragma once

#include "platform/qt/Static.h"

namespace trivista {

inline constexpr UINT kColorStaticNotify = WM_USER + 0x50;

class CColorStatic : public CStatic {
public:
    CColorStatic() = default;

    // Stores the colour; the field shows it at its next paint.
    void SetColor(COLORREF colour) { m_colour = colour; }
    COLORREF GetColor() const { return m_colour; }

    // Made at run time: visible, bordered, with the notify style that lets clicks reach it.
    BOOL CreateSwatch(const RECT& rect, CWnd* parent, UINT id);

    // The number sent with the change notification; the owner sets it, as a rule to the control id.
    UINT m_nNotifyId = 0;

protected:
    QWidget* MakeControl(QWidget* parent) override;
    void OnClicked();

private:
    COLORREF m_colour = RGB(255, 255, 255);
};

} // namespace trivista

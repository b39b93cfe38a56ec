/*
 * Maps each known colour index to a role of the current application palette and packs that
 * colour's red, green and blue into a COLORREF, dropping alpha. Any unknown index gives black.
 */
#include "platform/qt/SysColors.h"

#include <QApplication>
#include <QPalette>

COLORREF GetSysColor(int nIndex)
{
    // The palette is read on each call, so a palette change shows up at the next call.
    const QPalette palette = QApplication::palette();
    QColor color;
    switch (nIndex) {
    case COLOR_MENU:
        color = palette.color(QPalette::Window);
        break;
    case COLOR_WINDOW:
        color = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        color = palette.color(QPalette::Text);
        break;
    case COLOR_HIGHLIGHT:
        color = palette.color(QPalette::Highlight);
        break;
    case COLOR_HIGHLIGHTTEXT:
        color = palette.color(QPalette::HighlightedText);
        break;
    case COLOR_BTNFACE:
        color = palette.color(QPalette::Button);
        break;
    case COLOR_BTNSHADOW:
        color = palette.color(QPalette::Dark);
        break;
    case COLOR_GRAYTEXT:
        // Grey text is the disabled group's text colour; the other roles use the palette's current
        // group.
        color = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_BTNTEXT:
        color = palette.color(QPalette::ButtonText);
        break;
    // COLOR_3DHILIGHT has the same value and lands here too.
    case COLOR_BTNHIGHLIGHT:
        color = palette.color(QPalette::Light);
        break;
    case COLOR_3DDKSHADOW:
        color = palette.color(QPalette::Shadow);
        break;
    default:
        return RGB(0, 0, 0);
    }
    return RGB(color.red(), color.green(), color.blue());
}

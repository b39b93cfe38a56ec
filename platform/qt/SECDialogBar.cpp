#include "platform/qt/SECDialogBar.h"

#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Static.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace {

// A template's control of a class nobody registered: an empty window that keeps the id and place.
class PlaceholderControl : public CWnd {
protected:
    void PostNcDestroy() override { delete this; }
};

void MakeBarItem(CWnd& bar, const vell::DialogItem& item, CSize baseUnits, CPoint offset)
{
    CRect rect(item.x, item.y, item.x + item.cx, item.y + item.cy);
    vell::MapDialogUnits(baseUnits, &rect);
    rect.OffsetRect(offset);
    DWORD style = item.style | WS_CHILD;
    if (!item.hidden)
        style |= WS_VISIBLE;
    CWnd* control = vell::MakeControlOfClass(item.className);
    if (!control)
        control = new PlaceholderControl;
    // The controls delete themselves with their windows.
    if (control->Create(item.className, item.text, style, rect, &bar, item.id)) {
        control->ModifyStyleEx(0, item.exStyle);
        return;
    }
    if (!control->GetSafeHwnd())
        delete control;
}

} // namespace

IMPLEMENT_DYNAMIC(SECDialogBar, SECControlBar)

SECDialogBar::SECDialogBar() = default;

SECDialogBar::~SECDialogBar() = default;

BOOL SECDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, DWORD dwExStyle, UINT nID)
{
    const vell::DialogResource* resource = vell::DialogResource::Find(nIDTemplate);
    if (!resource)
        return FALSE;
    vell::RegisterButtonClass();
    vell::RegisterEditClass();
    vell::RegisterStaticClass();
    const vell::DialogTemplate& dialogTemplate = resource->Template();
    m_nIDTemplate = nIDTemplate;
    const CSize baseUnits = vell::DialogBaseUnits(dialogTemplate);
    CRect size(0, 0, dialogTemplate.cx, dialogTemplate.cy);
    vell::MapDialogUnits(baseUnits, &size);
    m_sizeDefault = size.Size();
    // Made hidden; it shows once its controls are there.
    if (!SECControlBar::Create(pParentWnd, dialogTemplate.caption, nStyle & ~WS_VISIBLE, dwExStyle, nID))
        return FALSE;
    vell::DockPlace place = DockPlacement();
    const bool horizontal = place.side == AFX_IDW_DOCKBAR_TOP || place.side == AFX_IDW_DOCKBAR_BOTTOM;
    place.size = horizontal ? m_sizeDefault.cy + CaptionHeight() : m_sizeDefault.cx;
    DockAt(place);
    if (dialogTemplate.style & DS_SETFONT) {
        QFont font = QApplication::font();
        font.setFamily(vell::ToQString(dialogTemplate.fontFace));
        font.setStyleHint(QFont::SansSerif);
        if (dialogTemplate.fontPointSize > 0)
            font.setPointSize(dialogTemplate.fontPointSize);
        GetWidget()->setFont(font);
    }
    const HWND self = m_hWnd;
    for (const vell::DialogItem& item : dialogTemplate.items)
        MakeBarItem(*this, item, baseUnits, InsideOrigin());
    SendMessage(WM_INITDIALOG, 0, 0);
    if (CWnd::FromHandle(self) != this)
        return FALSE;
    // Dialog bars show once made, whatever the style says, as the class library's do.
    ShowWindow(SW_SHOWNA);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return TRUE;
}

/*
 * Builds a dialog bar from a dialog template. It finds the template, sizes the bar from the
 * template's dialog units, creates the bar hidden and docks it, then makes each template item as a
 * child placed from the inside origin. WM_INITDIALOG goes out only after every control exists. The
 * bar is shown and the docking frame laid out last.
 */
#include "platform/qt/SECDialogBar.h"

#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Dialog_p.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Static.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(SECDialogBar, SECControlBar)

SECDialogBar::SECDialogBar() = default;

SECDialogBar::~SECDialogBar() = default;

BOOL SECDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, DWORD dwExStyle, UINT nID)
{
    const vell::DialogResource* resource = vell::DialogResource::Find(nIDTemplate);
    // A missing template fails before any window or state is made.
    if (!resource)
        return FALSE;
    // The button, edit and static window classes are registered before any template item is made
    // from them.
    vell::RegisterButtonClass();
    vell::RegisterEditClass();
    vell::RegisterStaticClass();
    const vell::DialogTemplate& dialogTemplate = resource->Template();
    m_nIDTemplate = nIDTemplate;
    const CSize baseUnits = vell::DialogBaseUnits(dialogTemplate);
    CRect size(0, 0, dialogTemplate.cx, dialogTemplate.cy);
    // The template's size in dialog units becomes pixels through the template font's base units.
    vell::MapDialogUnits(baseUnits, &size);
    m_sizeDefault = size.Size();
    // Made hidden; it shows once its controls are there.
    if (!SECControlBar::Create(pParentWnd, dialogTemplate.caption, nStyle & ~WS_VISIBLE, dwExStyle, nID))
        return FALSE;
    vell::DockPlace place = DockPlacement();
    const bool horizontal = place.side == AFX_IDW_DOCKBAR_TOP || place.side == AFX_IDW_DOCKBAR_BOTTOM;
    // Docked at the top or bottom, the size across the side is a height, so the caption strip is
    // added to the template's height. At the left or right it is a width, which the caption strip
    // does not take.
    place.size = horizontal ? m_sizeDefault.cy + CaptionHeight() : m_sizeDefault.cx;
    DockAt(place);
    vell::ApplyTemplateFont(*GetWidget(), dialogTemplate);
    // The handle is kept so that, after WM_INITDIALOG, Create can tell whether the handler
    // destroyed the window or left its handle mapped to another object; either way Create fails.
    const HWND self = m_hWnd;
    for (const vell::DialogItem& item : dialogTemplate.items)
        vell::MakeTemplateItem(*this, item, baseUnits, InsideOrigin());
    SendMessage(WM_INITDIALOG, 0, 0);
    if (CWnd::FromHandle(self) != this)
        return FALSE;
    // Dialog bars show once made, whatever the style says, as the class library's do.
    ShowWindow(SW_SHOWNA);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return TRUE;
}

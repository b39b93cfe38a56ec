/*
 * Edits a colour and an on/off flag of an edited object in a modal dialog. OnInitDialog reads both
 * through ReadObject. The "..." button opens the standard colour picker and repaints the framed
 * swatch. OnOK writes both back through WriteObject. The swatch is filled with the current colour
 * in OnPaint and again right after each change, each time over the frame's rectangle in client
 * coordinates.
 */
#include "app/ColorSwatchDialog.h"

#include "dialogs/ModalDialogResource.h"
#include "dialogs/ServedProject.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/PaintDC.h"

namespace vell {

DialogTemplate ColorSwatchDialog::MakeTemplate(const char* caption, ControlIds controls, const char* flagText)
{
    // The swatch is a frame: the dialog paints the colour inside it.
    return ModalDialogTemplate(caption, 160, 62, {
        {"STATIC", "", controls.swatch, SS_BLACKFRAME, 7, 7, 120, 14},
        {"BUTTON", "...", controls.colorButton, BS_PUSHBUTTON | WS_TABSTOP, 133, 7, 20, 14},
        {"BUTTON", flagText, controls.flagCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 146, 10},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 49, 41, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 103, 41, 50, 14},
    });
}

ColorSwatchDialog::ColorSwatchDialog(UINT nIDTemplate, CWnd* pParent, ControlIds controls)
    : CDialog(nIDTemplate, pParent)
    , m_controls(controls)
{
}

void ColorSwatchDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(m_controls.swatch), m_swatch);
    DDX_Check(pDX, static_cast<int>(m_controls.flagCheck), m_bFlag);
}

BOOL ColorSwatchDialog::OnInitDialog()
{
    // ReadObject runs before CDialog::OnInitDialog so that the data exchange done there puts the
    // read flag into the checkbox.
    ReadObject(m_color, m_bFlag);
    CDialog::OnInitDialog();
    FillSwatch();
    return TRUE;
}

void ColorSwatchDialog::OnOK()
{
    // A failed data exchange keeps the dialog open with nothing written.
    if (!UpdateData(TRUE))
        return;
    // The owner project is marked modified only when WriteObject answers TRUE; the dialog closes
    // with IDOK either way.
    if (WriteObject(m_color, m_bFlag))
        MarkOwnerProjectModified(*EditedObject());
    EndDialog(IDOK);
}

void ColorSwatchDialog::OnPaint()
{
    CPaintDC dc(this);
    const CRect swatch = SwatchRect();
    dc.FillSolidRect(&swatch, m_color);
}

void ColorSwatchDialog::OnColorButton()
{
    CColorDialog dialog(RGB(0, 0, 0), 0, nullptr);
    // A cancelled choice keeps the colour the swatch shows.
    if (dialog.DoModal() != IDOK)
        return;
    m_color = dialog.GetColor();
    FillSwatch();
}

BOOL ColorSwatchDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam means the notification came from a control rather than a menu or
    // accelerator; only a click on the colour button is handled here.
    if (lParam != 0 && LOWORD(wParam) == m_controls.colorButton && HIWORD(wParam) == BN_CLICKED) {
        OnColorButton();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CRect ColorSwatchDialog::SwatchRect() const
{
    CRect rect;
    // Before the swatch control is bound the rectangle stays empty, so filling it paints nothing.
    if (m_swatch.GetSafeHwnd() == nullptr)
        return rect;
    m_swatch.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void ColorSwatchDialog::FillSwatch()
{
    CClientDC dc(this);
    const CRect swatch = SwatchRect();
    dc.FillSolidRect(&swatch, m_color);
}

} // namespace vell

/*
 * Builds the rectangle dialog's template from the shared colour-swatch layout, with a flag control
 * captioned "Filled Rectangle". The generic dialog reads and writes that flag through
 * CDS_Rectangle's IsFilled and SetFilled.
 */
#include "app/CUID_PropertiesRect.h"

#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_PropertiesRect;

// The same ids feed both the template and the constructor, so the two always agree.
constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Rectangle Properties", kControls,
                                                                           "Filled Rectangle"));

} // namespace

CUID_PropertiesRect::CUID_PropertiesRect(CWnd* pParent)
    : ColorSwatchDialogOf(IDD, pParent, kControls)
{
}

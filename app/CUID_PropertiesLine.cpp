/*
 * Builds the line dialog's template from the shared colour-swatch layout, with a flag control
 * captioned "Draw Arrow Head". The generic dialog reads and writes that flag through CDS_Line's
 * HasArrowHead and SetArrowHead.
 */
#include "app/CUID_PropertiesLine.h"

#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_PropertiesLine;

// The same ids feed both the template and the constructor, so the two always agree.
constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Line Properties", kControls,
                                                                           "Draw Arrow Head"));

} // namespace

CUID_PropertiesLine::CUID_PropertiesLine(CWnd* pParent)
    : ColorSwatchDialogOf(IDD, pParent, kControls)
{
}

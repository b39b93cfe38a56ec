/*
 * Builds the circle dialog's template from the shared colour-swatch layout, with a flag control
 * captioned "Filled Circle". The generic dialog reads and writes that flag through CDS_Circle's
 * IsFilled and SetFilled.
 */
#include "app/CUID_ProprtiesCircle.h"

#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_ProprtiesCircle;

// The class's own ids (1222 and 1223 for the swatch and button) feed both the template and the
// constructor, so the two agree.
constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Circle Properties", kControls,
                                                                           "Filled Circle"));

} // namespace

CUID_ProprtiesCircle::CUID_ProprtiesCircle(CWnd* pParent)
    : ColorSwatchDialogOf(IDD, pParent, kControls)
{
}

#include "app/CUID_ProprtiesCircle.h"

#include "model/CDS_Circle.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_ProprtiesCircle;

constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Circle Properties", kControls, "Filled Circle"));

} // namespace

CUID_ProprtiesCircle::CUID_ProprtiesCircle(CWnd* pParent)
    : vell::ColorSwatchDialog(IDD, pParent, kControls)
{
}

BOOL CUID_ProprtiesCircle::ReadObject(COLORREF& color, BOOL& flag) const
{
    if (m_pObject == nullptr)
        return FALSE;
    color = m_pObject->GetColor();
    flag = m_pObject->IsFilled();
    return TRUE;
}

void CUID_ProprtiesCircle::WriteObject(COLORREF color, BOOL flag)
{
    if (m_pObject == nullptr)
        return;
    m_pObject->SetFilled(flag);
    m_pObject->SetColor(color);
}

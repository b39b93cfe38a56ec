#include "app/CUID_PropertiesRect.h"

#include "model/CDS_Rectangle.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_PropertiesRect;

constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Rectangle Properties", kControls, "Filled Rectangle"));

} // namespace

CUID_PropertiesRect::CUID_PropertiesRect(CWnd* pParent)
    : vell::ColorSwatchDialog(IDD, pParent, kControls)
{
}

BOOL CUID_PropertiesRect::ReadObject(COLORREF& color, BOOL& flag) const
{
    if (m_pObject == nullptr)
        return FALSE;
    color = m_pObject->GetColor();
    flag = m_pObject->IsFilled();
    return TRUE;
}

void CUID_PropertiesRect::WriteObject(COLORREF color, BOOL flag)
{
    if (m_pObject == nullptr)
        return;
    m_pObject->SetFilled(flag);
    m_pObject->SetColor(color);
}

#include "app/CUID_PropertiesLine.h"

#include "model/CDS_Line.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_PropertiesLine;

constexpr vell::ColorSwatchDialog::ControlIds kControls{Dlg::IDC_COLOR_SWATCH, Dlg::IDC_COLOR_BUTTON, Dlg::IDC_FLAG};

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD,
                                     vell::ColorSwatchDialog::MakeTemplate("Line Properties", kControls, "Draw Arrow Head"));

} // namespace

CUID_PropertiesLine::CUID_PropertiesLine(CWnd* pParent)
    : vell::ColorSwatchDialog(IDD, pParent, kControls)
{
}

BOOL CUID_PropertiesLine::ReadObject(COLORREF& color, BOOL& flag) const
{
    if (m_pObject == nullptr)
        return FALSE;
    color = m_pObject->GetColor();
    flag = m_pObject->HasArrowHead();
    return TRUE;
}

void CUID_PropertiesLine::WriteObject(COLORREF color, BOOL flag)
{
    if (m_pObject == nullptr)
        return;
    m_pObject->SetArrowHead(flag);
    m_pObject->SetColor(color);
}

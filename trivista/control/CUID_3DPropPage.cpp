/*
 * The 3D view page and its factory: each exchange ties the quality radio group and six camera
 * steps to their control properties and holds each step to -1..1 when the page saves.
 */
#include "trivista/control/CUID_3DPropPage.h"

#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/PropPageResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/qt/DataExchange.h"

namespace trivista {

CUI_PropPageFactory CUID_3DPropPage::factory(CLSID_Trivista3DViewPage, "Trivista Control.CUID_3DPropPage",
                                             IDS_3DVIEW_PPG, [] { return new CUID_3DPropPage; });

CUID_3DPropPage::CUID_3DPropPage() : COlePropertyPage(IDD_PROPPAGE_3DVIEW, IDS_3DVIEW_PPG_CAPTION)
{
    SetHelpInfo(kPropPageHelpDoc, kPropPageHelpFile, 0);
}

void CUID_3DPropPage::DoDataExchange(CDataExchange* pDX)
{
    // Each control gets DDP_ before DDX_ so that its property link is set before the value moves;
    // the radio index counts from IDC_SOLID, 0 for solid and 1 for wireframe.
    DDP_Radio(pDX, IDC_SOLID, m_nQuality3D, setting::Quality3D.property);
    DDX_Radio(pDX, IDC_SOLID, m_nQuality3D);
    struct Step {
        UINT control;
        // References, so each row binds its control straight to the member.
        double& member;
        const CUI_SettingRow& row;
    };
    const Step steps[] = {
        {IDC_XTRANSLATION, m_XCamTranslation, setting::XCamTranslation},
        {IDC_YTRANSLATION, m_YCamTranslation, setting::YCamTranslation},
        {IDC_ZTRANSLATION, m_ZCamTranslation, setting::ZCamTranslation},
        {IDC_XROTATION, m_XCamRotation, setting::XCamRotation},
        {IDC_YROTATION, m_YCamRotation, setting::YCamRotation},
        {IDC_ZROTATION, m_ZCamRotation, setting::ZCamRotation},
    };
    for (const Step& step : steps) {
        DDP_Text(pDX, static_cast<int>(step.control), step.member, step.row.property);
        DDX_Text(pDX, static_cast<int>(step.control), step.member);
        DDV_MinMaxDouble(pDX, step.member, -1.0, 1.0);
    }
    // Must follow every DDP_ call of the exchange.
    DDP_PostProcessing(pDX);
}

} // namespace trivista

#include "trivista/control/PropPageResources.h"

#include "trivista/control/CUID_3DPropPage.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace trivista {

namespace {

vell::DialogTemplate ThreeDViewPage()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    using P = CUID_3DPropPage;
    return {"3DView", 226, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"BUTTON", "Quality", IDC_STATIC, BS_GROUPBOX, 7, 7, 212, 28},
        {"BUTTON", "Solid", P::IDC_SOLID, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 17, 19, 60, 10},
        {"BUTTON", "WireFrame", P::IDC_WIREFRAME, BS_AUTORADIOBUTTON, 97, 19, 60, 10},
        {"BUTTON", "Translation", IDC_STATIC, BS_GROUPBOX | WS_GROUP, 7, 42, 104, 70},
        {"STATIC", "X-axis:", IDC_STATIC, SS_LEFT, 15, 58, 30, 8},
        {"EDIT", "", P::IDC_XTRANSLATION, kEdit, 50, 56, 52, 13},
        {"STATIC", "Y-axis:", IDC_STATIC, SS_LEFT, 15, 76, 30, 8},
        {"EDIT", "", P::IDC_YTRANSLATION, kEdit, 50, 74, 52, 13},
        {"STATIC", "Z-axis:", IDC_STATIC, SS_LEFT, 15, 94, 30, 8},
        {"EDIT", "", P::IDC_ZTRANSLATION, kEdit, 50, 92, 52, 13},
        {"BUTTON", "Rotation", IDC_STATIC, BS_GROUPBOX, 115, 42, 104, 70},
        {"STATIC", "X-axis:", IDC_STATIC, SS_LEFT, 123, 58, 30, 8},
        {"EDIT", "", P::IDC_XROTATION, kEdit, 158, 56, 52, 13},
        {"STATIC", "Y-axis:", IDC_STATIC, SS_LEFT, 123, 76, 30, 8},
        {"EDIT", "", P::IDC_YROTATION, kEdit, 158, 74, 52, 13},
        {"STATIC", "Z-axis:", IDC_STATIC, SS_LEFT, 123, 94, 30, 8},
        {"EDIT", "", P::IDC_ZROTATION, kEdit, 158, 92, 52, 13},
    }};
}

} // namespace

void AddPropPageResources(vell::ResourceModule& module)
{
    static const vell::DialogResource threeDView(module, IDD_PROPPAGE_3DVIEW, ThreeDViewPage());
    module.AddStrings({
        {IDS_TRIVISTA_PPG, "CtrlTrivista Property Page"},
        {IDS_XAXIS_PPG, "CtrlTrivista X-Axis Property Page"},
        {IDS_YAXIS_PPG, "CtrlTrivista Y-Axis Property Page"},
        {IDS_ZAXIS_PPG, "CtrlTrivista Z-Axis Property Page"},
        {IDS_INFO_PPG, "CtrlTrivista Info Window Property Page"},
        {IDS_3DVIEW_PPG, "CtrlTrivista 3DView Property Page"},
        {IDS_TRIVISTA_PPG_CAPTION, "General"},
        {IDS_XAXIS_PPG_CAPTION, "X-Axis"},
        {IDS_YAXIS_PPG_CAPTION, "Y-Axis"},
        {IDS_ZAXIS_PPG_CAPTION, "Z-Axis"},
        {IDS_INFO_PPG_CAPTION, "Info-Window"},
        {IDS_3DVIEW_PPG_CAPTION, "3DView"},
    });
}

} // namespace trivista

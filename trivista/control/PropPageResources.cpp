/*
 * Registers the 3DView property page's dialog template and the six pages' registration names and
 * captions. ThreeDViewPage lists the quality group and its two radio buttons, then adds the
 * translation and rotation groups. Each of those groups gets X, Y and Z rows built by
 * AppendAxisRows.
 */
#include "trivista/control/PropPageResources.h"

#include "trivista/control/CUID_3DPropPage.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

#include <array>
#include <cstddef>
#include <vector>

namespace trivista {

namespace {

// A group's X, Y and Z rows, 18 dialog units apart: the axis label and its edit.
void AppendAxisRows(std::vector<vell::DialogItem>& items, int labelX, const std::array<UINT, 3>& ids)
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr std::array<const char*, 3> kLabels = {"X-axis:", "Y-axis:", "Z-axis:"};
    for (std::size_t row = 0; row < ids.size(); ++row) {
        // Rows start at 56, 74 and 92. Each label sits 2 units lower to centre its 8-unit height
        // on the 13-unit edit, and the edit starts 35 units right of the label.
        const int top = 56 + 18 * static_cast<int>(row);
        items.push_back({"STATIC", kLabels[row], IDC_STATIC, SS_LEFT, labelX, top + 2, 30, 8});
        items.push_back({"EDIT", "", ids[row], kEdit, labelX + 35, top, 52, 13});
    }
}

vell::DialogTemplate ThreeDViewPage()
{
    using P = CUID_3DPropPage;
    vell::DialogTemplate page{"3DView", 226, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"BUTTON", "Quality", IDC_STATIC, BS_GROUPBOX, 7, 7, 212, 28},
        {"BUTTON", "Solid", P::IDC_SOLID, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 17, 19, 60, 10},
        {"BUTTON", "WireFrame", P::IDC_WIREFRAME, BS_AUTORADIOBUTTON, 97, 19, 60, 10},
        {"BUTTON", "Translation", IDC_STATIC, BS_GROUPBOX | WS_GROUP, 7, 42, 104, 70},
    }};
    // Labels at x 15 put the translation edits at 50 to 102, inside the group from 7 to 111. The
    // last edit ends at y 105, inside the group's bottom at 112.
    AppendAxisRows(page.items, 15, {P::IDC_XTRANSLATION, P::IDC_YTRANSLATION, P::IDC_ZTRANSLATION});
    page.items.push_back({"BUTTON", "Rotation", IDC_STATIC, BS_GROUPBOX, 115, 42, 104, 70});
    // Labels at x 123 put the rotation edits at 158 to 210, inside the group from 115 to 219.
    AppendAxisRows(page.items, 123, {P::IDC_XROTATION, P::IDC_YROTATION, P::IDC_ZROTATION});
    return page;
}

} // namespace

void AddPropPageResources(vell::ResourceModule& module)
{
    // This is a static local, so the template is built and registered once, while the strings are
    // added on every call.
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

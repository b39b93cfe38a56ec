/*
 * Lists the component types of the grid's parameters in a multiple-selection list box and turns
 * the ticked types back into parameter identifiers. OnInitDialog fills the box from the parameter
 * list and ticks the types found in the shown list. OnOK walks the ticked entries in the box's
 * sorted order and, for each one, collects every parameter identifier of that type. The project
 * and both lists must be set before DoModal; without a project or a parameter list the box and the
 * result stay empty.
 */
#include "dialogs/CUID_ParFilter.h"

#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/CUID_ParSpread.h"
#include "dialogs/ModalDialogResource.h"
#include "dialogs/ServedProject.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_ParFilter;

const vell::ModalDialogResource<Dlg> kTemplate("Parameter Group Filter", 218, 230, {
    {"STATIC", "Select component types to display:", IDC_STATIC, SS_LEFT, 7, 7, 140, 8},
    {"LISTBOX", "", Dlg::IDC_TYPE_LIST,
     LBS_MULTIPLESEL | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 146, 205},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 161, 18, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 161, 35, 50, 14},
    {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 161, 52, 50, 14},
});

} // namespace

CUID_ParFilter::CUID_ParFilter(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CUID_ParFilter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TYPE_LIST, m_ctlTypes);
}

BOOL CUID_ParFilter::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDS_SystemManager* manager = vell::ServedSystemManager(m_pSystemManager);
    if (!manager || !m_pParameterList)
        return TRUE;
    // The exact search keeps "Laser" and "Laser Array" apart, where a search by the start would not.
    for (POSITION position = m_pParameterList->GetHeadPosition(); position;) {
        // A parameter whose type cannot be found adds no entry, so its identifier can never reach
        // the result.
        const std::optional<CString> type = vell::ComponentTypeOfParameter(manager, m_pParameterList->GetNext(position));
        if (type && m_ctlTypes.FindStringExact(-1, *type) == LB_ERR)
            m_ctlTypes.AddString(*type);
    }
    if (!m_pShownList)
        return TRUE;
    for (POSITION position = m_pShownList->GetHeadPosition(); position;) {
        const std::optional<CString> type = vell::ComponentTypeOfParameter(manager, m_pShownList->GetNext(position));
        // A shown parameter with an unknown or unlisted type ticks nothing.
        const int index = type ? m_ctlTypes.FindStringExact(-1, *type) : LB_ERR;
        if (index != LB_ERR)
            m_ctlTypes.SetSel(index, TRUE);
    }
    return TRUE;
}

void CUID_ParFilter::OnOK()
{
    m_result.RemoveAll();
    CDS_SystemManager* manager = vell::ServedSystemManager(m_pSystemManager);
    const int count = m_ctlTypes.GetCount();
    if (manager && m_pParameterList) {
        for (int index = 0; index < count; ++index) {
            // GetSel gives a positive value for a ticked entry, zero for an unticked one and
            // LB_ERR on failure, so "<= 0" skips both of the last two.
            if (m_ctlTypes.GetSel(index) <= 0)
                continue;
            CString ticked;
            m_ctlTypes.GetText(index, ticked);
            for (POSITION position = m_pParameterList->GetHeadPosition(); position;) {
                const DWORD id = m_pParameterList->GetNext(position);
                // An empty optional never equals the ticked text, so parameters without a type are
                // left out.
                if (vell::ComponentTypeOfParameter(manager, id) == ticked)
                    m_result.AddTail(id);
            }
        }
    }
    CDialog::OnOK();
}

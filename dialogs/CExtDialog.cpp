/*
 * Owns the list of flex-control records and applies each record's layout once, after the base
 * dialog has initialised its controls. The destructor frees every layout object and record that
 * the derived dialogs appended.
 */
#include "dialogs/CExtDialog.h"

CExtDialog::CExtDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CExtDialog::~CExtDialog()
{
    POSITION position = m_FlexControls.GetHeadPosition();
    while (position != nullptr) {
        SFlexControl* record = m_FlexControls.GetNext(position);
        delete record->pResize;
        delete record;
    }
    m_FlexControls.RemoveAll();
}

BOOL CExtDialog::OnInitDialog()
{
    // Runs first, so the controls are set up before any layout reads or moves them.
    CDialog::OnInitDialog();
    POSITION position = m_FlexControls.GetHeadPosition();
    while (position != nullptr) {
        SFlexControl* record = m_FlexControls.GetNext(position);
        if (record->pResize == nullptr)
            continue;
        if (record->nKind == FlexFit)
            record->pResize->FitToParent();
        else if (record->nKind == FlexAnchored)
            record->pResize->Reposition();
    }
    return TRUE;
}

/*
 * Builds each print run's dialog with the range 1 to 0xFFFF preselected; PreparePrinting then
 * shows it and moves the current page to the chosen first page.
 */
#include "platform/gdi/CPrintInfo.h"

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

namespace vell {

BOOL PreparePrinting(CPrintInfo* info)
{
    if (!info)
        return FALSE;
    // Preview and direct runs skip the dialog and keep the range as set.
    if (info->m_bPreview || info->m_bDirect)
        return TRUE;
    PRINTDLG& pd = info->m_pPD->m_pd;
    // A document of one known page has no range to choose.
    if (pd.nMinPage == pd.nMaxPage)
        pd.Flags |= PD_NOPAGENUMS;
    if (info->m_pPD->DoModal() != IDOK)
        return FALSE;
    info->m_nCurPage = info->GetFromPage();
    return TRUE;
}

} // namespace vell

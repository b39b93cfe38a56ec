/*
 * Carries a page's template, caption and modified flag, and gives the sheet the hooks it calls on
 * switching, Apply and Cancel. CreatePage makes the page as a borderless child of the sheet.
 * SetModified reports to the sheet by message, and the destructor takes the page out of its sheet.
 */
#include "platform/qt/PropertyPage.h"

#include "platform/qt/PropertySheet.h"

#include <utility>

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
{
    Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->RemovePage(this);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_nIDHelp = nIDTemplate;
    m_nIDCaption = nIDCaption;
    if (nIDCaption != 0) {
        m_strCaption.LoadString(nIDCaption);
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

CString CPropertyPage::GetCaption() const
{
    // The caption is taken in this order: an explicit pszTitle under PSP_USETITLE, then the string
    // loaded in Construct, then the template's caption, else empty.
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle)
        return m_psp.pszTitle;
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    const vell::DialogResource* resource = vell::DialogResource::Find(m_nIDTemplate);
    return resource ? resource->Template().caption : CString();
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, const RECT& area)
{
    const vell::DialogResource* resource = vell::DialogResource::Find(m_nIDTemplate);
    if (!resource)
        return FALSE;
    vell::DialogTemplate page = resource->Template();
    // Drops the popup frame and visibility so the template makes a child without a border. The
    // child is placed at the origin, then moved into the sheet's page area; the sheet shows it.
    page.style = (page.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME)) |
                 WS_CHILD | DS_CONTROL;
    page.x = 0;
    page.y = 0;
    m_pSheet = sheet;
    // Reset on every creation, so the first OnSetActive after it skips UpdateData(FALSE).
    m_bFirstSetActive = true;
    if (!CreateFromTemplate(page, sheet, false))
        return FALSE;
    MoveWindow(&area, FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive()
{
    if (std::exchange(m_bFirstSetActive, false))
        return TRUE;
    return UpdateData(FALSE);
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged != FALSE;
    // wParam carries the page's window, which the sheet matches against its pages.
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->SendMessage(m_bModified ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

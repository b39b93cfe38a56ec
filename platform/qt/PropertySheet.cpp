/*
 * Builds a tabbed dialog around CPropertyPage pointers it does not own: a QTabBar row on top, one
 * page area sized to the largest template, and OK, Cancel, Apply and Help buttons below. Pages are
 * made only when first shown. SetActivePage asks the leaving page through OnKillActive, and
 * ShowPage swaps the visible page. OK and Apply run ApplyPages. Cancel asks the shown page and
 * resets every made page, and both OK and Cancel end through EndDialog. Before the window exists,
 * selection only records the start page.
 */
#include "platform/qt/PropertySheet.h"

#include "platform/qt/Button.h"
#include "platform/qt/Dialog_p.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"

#include <QEventLoop>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

// Pixels around the tabs, between the pages and the buttons, and of a button.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// The pixel size of a page's template.
CSize PageSize(const CPropertyPage& page)
{
    // The template's dialog units are mapped to pixels with that template's own base units. A page
    // without a template counts as 0 by 0 and does not widen the sheet.
    const vell::DialogResource* resource = vell::DialogResource::Find(page.m_nIDTemplate);
    if (!resource)
        return CSize(0, 0);
    CRect rect(0, 0, resource->Template().cx, resource->Template().cy);
    vell::MapDialogUnits(vell::DialogBaseUnits(resource->Template()), &rect);
    return CSize(rect.Width(), rect.Height());
}

} // namespace

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet()
{
    // The modal loop is left and the window destroyed before the pages lose their sheet pointer,
    // so no page destructor later calls RemovePage on this sheet.
    if (m_modalLoop)
        m_modalLoop->exit();
    if (m_hWnd)
        DestroyWindow();
    for (CPropertyPage* page : m_pages)
        page->m_pSheet = nullptr;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CString caption;
    caption.LoadString(nIDCaption);
    Construct(caption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    // A null page or one already added is ignored. With a window its tab is added at once;
    // otherwise MakeWindow adds the tabs for every page.
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (m_tabs)
        m_tabs->addTab(vell::ToQString(pPage->GetCaption()));
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    // The page's window goes with it; the page object itself stays the caller's.
    if (page->GetSafeHwnd())
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (m_tabs) {
        // Blocked so removing the tab does not emit currentChanged and switch pages while the list
        // and m_nActive disagree.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->removeTab(nPage);
    }
    // Removing the shown page shows the one that takes its index, or the new last one: of three
    // pages, removing the shown third shows the second. With m_nActive at -1, the removed page is
    // neither hidden nor asked to leave.
    if (nPage == m_nActive) {
        m_nActive = -1;
        if (m_hWnd && !m_pages.empty())
            ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (nPage < m_nActive) {
        --m_nActive;
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const
{
    return m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Before the window exists only the start page is recorded, and no page is asked.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage* current = GetPage(m_nActive); current && current->GetSafeHwnd() && !current->OnKillActive()) {
        // The page stays, and so does its tab.
        if (m_tabs) {
            const QSignalBlocker quiet(m_tabs);
            m_tabs->setCurrentIndex(m_nActive);
        }
        return FALSE;
    }
    ShowPage(nPage);
    return TRUE;
}

void CPropertySheet::ShowPage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page)
        return;
    // Read before the old page hides, which moves the focus on.
    const bool rowHadFocus = m_tabs && m_tabs->hasFocus();
    // The old page is hidden, not destroyed, so its controls keep their state for the next visit.
    if (CPropertyPage* current = GetPage(m_nActive); current && current != page && current->GetSafeHwnd())
        current->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    if (m_tabs) {
        // Blocked so the row following the page does not call SetActivePage again.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(nPage);
    }
    // A page is created on its first visit, in the area MakeWindow laid out.
    if (!page->GetSafeHwnd() && !page->CreatePage(this, m_pageArea))
        return;
    // OnSetActive runs before the page is shown, so a page that refills its controls is drawn
    // already filled.
    page->OnSetActive();
    if (page->GetSafeHwnd())
        page->ShowWindow(SW_SHOW);
    FocusShownPage(rowHadFocus);
}

// Whoever changed the page, the focus lands where a click on its tab leaves it: on the row when the
// row had it (so the arrows go on walking the pages), else on the page's first control, never on a
// control of the page just hidden.
void CPropertySheet::FocusShownPage(bool rowHadFocus)
{
    CPropertyPage* page = GetPage(m_nActive);
    if (!m_tabs || !page || !page->GetSafeHwnd())
        return;
    if (rowHadFocus) {
        m_tabs->setFocus(Qt::TabFocusReason);
        return;
    }
    // A page with no tab stop leaves the focus on the row instead.
    if (page->GetNextDlgTabItem(nullptr))
        vell::FocusFirstControl(*page);
    else
        m_tabs->setFocus(Qt::TabFocusReason);
}

BOOL CPropertySheet::StepPage(int step)
{
    // With three pages, a step of -1 from page 0 gives (-1 % 3 + 3) % 3 = 2, and a step of 1 from
    // page 2 gives 0. The double modulo keeps C++'s negative remainder in range.
    const int count = GetPageCount();
    if (count == 0 || m_nActive < 0)
        return FALSE;
    // The page keys wrap around at either end.
    return SetActivePage(((m_nActive + step) % count + count) % count);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText ? lpszText : "";
    if (nStyle & PSH_PROPTITLE)
        m_strCaption = "Properties for " + m_strCaption;
    // The window's title changes only while the window exists; otherwise MakeWindow uses
    // m_strCaption.
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

BOOL CPropertySheet::MakeWindow(CWnd* pParentWnd, bool modal)
{
    // The page area is as wide as the widest template and as tall as the tallest, which need not
    // be the same page.
    CSize pageSize(0, 0);
    for (CPropertyPage* page : m_pages) {
        const CSize size = PageSize(*page);
        pageSize.cx = std::max(pageSize.cx, size.cx);
        pageSize.cy = std::max(pageSize.cy, size.cy);
    }
    const bool buttons = modal;
    // The sheet is at least three buttons and two gaps wide, 237 pixels, plus a margin on each
    // side: 251 pixels with small pages.
    const int width = std::max<int>(pageSize.cx, 3 * kButtonWidth + 2 * kButtonGap) + 2 * kMargin;
    // The height is set by the resize once the buttons are placed.
    if (!CWnd::CreateEx(0, "#32770", m_strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, width, 10,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0))
        return FALSE;
    QWidget* widget = GetWidget();
    m_tabs = new QTabBar(widget);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    // A click on a tab leaves the focus on the row, where the arrow keys change the page.
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    vell::PassPageKeysFirst();
    for (CPropertyPage* page : m_pages)
        m_tabs->addTab(vell::ToQString(page->GetCaption()));
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(kMargin, kMargin, width - 2 * kMargin, tabHeight);
    m_tabs->show();
    // Tab clicks go through SetActivePage, so the leaving page may refuse and the row is then set
    // back.
    QObject::connect(m_tabs, &QTabBar::currentChanged, m_tabs, [this](int index) {
        if (index != m_nActive)
            SetActivePage(index);
    });
    // The page area starts 2 pixels under the tab row, at the left margin.
    m_pageArea = CRect(kMargin, kMargin + tabHeight + 2, kMargin + pageSize.cx, kMargin + tabHeight + 2 + pageSize.cy);
    int height = m_pageArea.bottom + kMargin;

    struct Button {
        int id;
        const char* text;
        bool wanted;
    };
    const Button kButtons[] = {
        {IDOK, "OK", true},
        {IDCANCEL, "Cancel", true},
        {ID_APPLY_NOW, "&Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
        {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0},
    };
    int shown = 0;
    for (const Button& button : kButtons)
        shown += button.wanted ? 1 : 0;
    // The buttons are right-aligned. With three of them in a 251-pixel sheet, x starts at 251 - 7
    // - 225 - 12 = 7, so the row fills the width between the margins.
    int x = width - kMargin - shown * kButtonWidth - (shown - 1) * kButtonGap;
    for (const Button& button : kButtons) {
        if (!button.wanted)
            continue;
        // The buttons are there also in a modeless sheet, hidden, so that PressButton works.
        DWORD style = WS_TABSTOP | (button.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (buttons)
            style |= WS_VISIBLE;
        // Apply starts disabled; UpdateApplyButton enables it once a page is modified.
        if (button.id == ID_APPLY_NOW)
            style |= WS_DISABLED;
        vell::RegisterButtonClass();
        CWnd* control = vell::MakeControlOfClass("BUTTON");
        const CRect rect(x, height, x + kButtonWidth, height + kButtonHeight);
        // A button that cannot be made is freed, and its slot is left empty.
        if (!control->Create("BUTTON", button.text, style, rect, this, static_cast<UINT>(button.id)))
            delete control;
        x += kButtonWidth + kButtonGap;
    }
    // A modeless sheet does not grow for its hidden buttons, so they lie below its bottom edge.
    if (buttons)
        height += kButtonHeight + kMargin;
    widget->resize(width, height);

    if (m_position)
        widget->move(m_position->x, m_position->y);
    else
        vell::CenterOnOwner(*widget, pParentWnd, CSize(width, height));

    // The start page is clamped into the page list. With no pages it is 0, and ShowPage finds no
    // page to show.
    const int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(GetPageCount() - 1, 0));
    m_nActive = -1;
    ShowPage(start);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    // A sheet that already has a window, modeless or modal, cannot run modally again and answers
    // -1.
    if (m_hWnd)
        return -1;
    m_bModeless = false;
    m_nModalResult = -1;
    const bool endedWhileMade = false;
    return vell::RunModal(
        *this, m_pParentWnd, [this](CWnd* owner) { return MakeWindow(owner, true) != FALSE; }, endedWhileMade,
        m_modalLoop, m_nModalResult, LeavesOwnerEnabled());
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD)
{
    if (m_hWnd)
        return FALSE;
    m_bModeless = true;
    m_psh.dwFlags |= PSH_MODELESS;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (!MakeWindow(pParentWnd, false))
        return FALSE;
    // A style of -1 counts as visible, as does one with WS_VISIBLE; otherwise the sheet is made
    // hidden.
    if (dwStyle == static_cast<DWORD>(-1) || (dwStyle & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    // In a modal run only the loop is left here; this call does not destroy the window.
    if (m_modalLoop) {
        m_modalLoop->exit();
        return;
    }
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPropertySheet::PressButton(int nButton)
{
    int id = 0;
    switch (nButton) {
    case PSBTN_OK:
        id = IDOK;
        break;
    case PSBTN_CANCEL:
        id = IDCANCEL;
        break;
    case PSBTN_APPLYNOW:
        id = ID_APPLY_NOW;
        break;
    case PSBTN_HELP:
        id = IDHELP;
        break;
    default:
        return FALSE;
    }
    CWnd* button = GetDlgItem(id);
    // A missing or disabled button does nothing and answers FALSE: Apply with no modified page, or
    // Help when PSH_HASHELP was not set.
    if (!button || !button->IsWindowEnabled())
        return FALSE;
    // Sent as the button's own click would be, so OnCommand handles keys, WM_CLOSE and clicks
    // alike.
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    return TRUE;
}

bool CPropertySheet::ApplyPages()
{
    // The shown page is read first, and its refusal stops everything before any page applies.
    if (CPropertyPage* current = GetPage(m_nActive); current && current->GetSafeHwnd() && !current->OnKillActive())
        return false;
    for (int index = 0; index < GetPageCount(); ++index) {
        CPropertyPage* page = GetPage(index);
        // Only pages that were ever shown, and so have a window, are asked; the others apply
        // nothing.
        if (!page->GetSafeHwnd() || page->OnApply())
            continue;
        // The page that refused is shown, without asking the shown one again.
        ShowPage(index);
        return false;
    }
    // Success clears every page's modified flag, shown or not, and so disables Apply.
    for (CPropertyPage* page : m_pages)
        page->m_bModified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheet::OnOK()
{
    if (ApplyPages())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // Only the shown page may refuse the cancel; after that every made page is reset in list
    // order.
    if (CPropertyPage* current = GetPage(m_nActive); current && current->GetSafeHwnd() && !current->OnQueryCancel())
        return;
    for (CPropertyPage* page : m_pages) {
        if (page->GetSafeHwnd())
            page->OnReset();
    }
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow()
{
    ApplyPages();
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only clicks of the OK, Cancel and Apply buttons are taken here; Help and everything else go
    // to CWnd.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        case ID_APPLY_NOW:
            OnApplyNow();
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPropertySheet::PageModified(CPropertyPage* page, bool modified)
{
    if (page)
        page->m_bModified = modified;
    UpdateApplyButton();
}

void CPropertySheet::UpdateApplyButton()
{
    const bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* page) { return page->m_bModified; });
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(any ? TRUE : FALSE);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !m_hWnd)
        return CWnd::PreTranslateMessage(pMsg);
    CWnd* target = nullptr;
    UINT code = 0;
    // Keys IsOwnKey does not claim go on unchanged. When it claims one, target and code describe
    // the window the key came to, with code as DLGC_ flags.
    if (!vell::IsOwnKey(*this, *pMsg, target, code))
        return CWnd::PreTranslateMessage(pMsg);
    // A nonzero step from PageKeyStep moves through the pages, wrapping at either end.
    if (const int step = vell::PageKeyStep(pMsg->wParam, code); step != 0) {
        StepPage(step);
        return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        // Escape and Return go through PressButton, so a disabled button ignores them.
        PressButton(PSBTN_CANCEL);
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        // Return on a push button clicks that button; anywhere else it means OK.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            target->SendMessage(BM_CLICK, 0, 0);
        else
            PressButton(PSBTN_OK);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// The sheet's own messages, ahead of the handlers every window has.
struct CPropertySheet::OwnMessages {
    using Handler = LRESULT (*)(CPropertySheet&, UINT, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // wParam is the page's window.
    static LRESULT Changed(CPropertySheet& sheet, UINT message, WPARAM wParam, LPARAM)
    {
        // A page is matched by its window; if none matches, page stays null and only the Apply
        // button is brought up to date.
        CPropertyPage* page = nullptr;
        for (CPropertyPage* candidate : sheet.m_pages) {
            if (candidate->GetSafeHwnd() == reinterpret_cast<HWND>(wParam))
                page = candidate;
        }
        sheet.PageModified(page, message == PSM_CHANGED);
        return 0;
    }
    static LRESULT SetCurSel(CPropertySheet& sheet, UINT, WPARAM wParam, LPARAM)
    {
        // wParam is the index. The answer is SetActivePage's: FALSE when the index is out of range
        // or the shown page refuses to leave.
        return sheet.SetActivePage(static_cast<int>(wParam));
    }
    static LRESULT NcDestroy(CPropertySheet& sheet, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Ends a modal run whose window is destroyed from elsewhere.
        if (sheet.m_modalLoop)
            sheet.m_modalLoop->exit();
        // The tab row may outlive the sheet (its deletion waits for the handlers on the stack).
        if (sheet.m_tabs)
            QObject::disconnect(sheet.m_tabs, &QTabBar::currentChanged, nullptr, nullptr);
        // Without the row, AddPage and RemovePage no longer touch tabs, and no page counts as
        // shown until a new window is made.
        sheet.m_tabs = nullptr;
        sheet.m_nActive = -1;
        return sheet.CWnd::WindowProc(message, wParam, lParam);
    }
};

CPropertySheet::OwnMessages::Handler CPropertySheet::OwnMessages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {PSM_CHANGED, &Changed},
        {PSM_UNCHANGED, &Changed},
        {PSM_SETCURSEL, &SetCurSel},
        {WM_NCDESTROY, &NcDestroy},
    });
    return table.Find(message);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const OwnMessages::Handler handler = OwnMessages::Find(message);
    return handler ? handler(*this, message, wParam, lParam) : CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing the window acts as Cancel, so the shown page's OnQueryCancel can keep the sheet
    // open.
    if (message == WM_CLOSE) {
        PressButton(PSBTN_CANCEL);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

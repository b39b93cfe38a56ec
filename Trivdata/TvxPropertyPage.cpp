/*
 * Builds the tvx property page's dialog from an in-code template and moves texts between its
 * controls and the handler's IShellPropertyPage object. On init, every shown item is filled from
 * the page object, and the thumbnail bitmap is requested at the picture control's size. An edit by
 * the user marks the page modified. Apply writes back only the four editable texts and lets the
 * page object accept or refuse them. The page owns the thumbnail bitmap and deletes it when it is
 * destroyed.
 */
#include "Trivdata/TvxPropertyPage.h"

#include "Trivdata/ShellExt.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

// Sizes are in dialog units; each edit is 14 high, six more than the 8-high label beside it, and
// sits two units above that label.
constexpr int kEditHeight = 14;
constexpr DWORD kEditable = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The size and range fields add ES_READONLY and ES_RIGHT, so the user sees these values but cannot
// change them.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY | ES_RIGHT | WS_BORDER | WS_TABSTOP;

// Rows step 18 units down, from y 20 for labels and 18 for edits; etched lines at y 110 and 154
// separate the texts, the numbers and the thumbnail.
const vell::DialogResource kPageTemplate(
    vell::ApplicationResources(), ShellExt::IDD_PROPPAGE,
    {"", 230, 240, WS_CHILD | DS_SHELLFONT, "MS Shell Dlg", 8,
     {
         {"BUTTON", "", IDC_STATIC, BS_GROUPBOX, 7, 7, 216, 226},
         {"STATIC", "Graph &Title:", IDC_STATIC, SS_LEFT, 14, 20, 64, 8},
         {"EDIT", "", ShellExt::IDC_TITLE, kEditable, 80, 18, 136, kEditHeight},
         {"STATIC", "&X Label:", IDC_STATIC, SS_LEFT, 14, 38, 64, 8},
         {"EDIT", "", ShellExt::IDC_XLABEL, kEditable, 80, 36, 136, kEditHeight},
         {"STATIC", "&Y Label:", IDC_STATIC, SS_LEFT, 14, 56, 64, 8},
         {"EDIT", "", ShellExt::IDC_YLABEL, kEditable, 80, 54, 136, kEditHeight},
         {"STATIC", "&Z Label:", IDC_STATIC, SS_LEFT, 14, 74, 64, 8},
         {"EDIT", "", ShellExt::IDC_ZLABEL, kEditable, 80, 72, 136, kEditHeight},
         {"STATIC", "Data &Size:", IDC_STATIC, SS_LEFT, 14, 92, 64, 8},
         {"EDIT", "", ShellExt::IDC_SIZE, kReadOnly, 80, 90, 136, kEditHeight},
         {"STATIC", "", IDC_STATIC, SS_ETCHEDHORZ, 14, 110, 202, 1},
         {"STATIC", "Mi&nimum Value:", IDC_STATIC, SS_LEFT, 14, 118, 64, 8},
         {"EDIT", "", ShellExt::IDC_MINIMUM, kReadOnly, 80, 116, 136, kEditHeight},
         {"STATIC", "Ma&ximum Value:", IDC_STATIC, SS_LEFT, 14, 136, 64, 8},
         {"EDIT", "", ShellExt::IDC_MAXIMUM, kReadOnly, 80, 134, 136, kEditHeight},
         {"STATIC", "", IDC_STATIC, SS_ETCHEDHORZ, 14, 154, 202, 1},
         {"STATIC", "&Thumbnail:", IDC_STATIC, SS_LEFT, 14, 162, 64, 8},
         {"STATIC", "", ShellExt::IDC_THUMBNAIL, SS_BITMAP | SS_SUNKEN | SS_CENTERIMAGE, 80, 162, 136, 64},
     }});

// Both lists start with the same four ids; the last three shown items are only read from the page
// object and are never written back.
constexpr int kShownItems[] = {ShellExt::IDC_TITLE, ShellExt::IDC_XLABEL, ShellExt::IDC_YLABEL, ShellExt::IDC_ZLABEL,
                               ShellExt::IDC_SIZE,  ShellExt::IDC_MINIMUM, ShellExt::IDC_MAXIMUM};
constexpr int kEditableItems[] = {ShellExt::IDC_TITLE, ShellExt::IDC_XLABEL, ShellExt::IDC_YLABEL,
                                  ShellExt::IDC_ZLABEL};

} // namespace

TvxPropertyPage::TvxPropertyPage(IShellPropertyPage* page) : CPropertyPage(ShellExt::IDD_PROPPAGE), m_page(page)
{
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = ShellExt::kPageTitle;
}

TvxPropertyPage::~TvxPropertyPage()
{
    // The bitmap came from the page object's Thumbnail call and is owned here, so it is freed
    // once, together with the page.
    if (m_thumbnail)
        DeleteObject(m_thumbnail);
}

BOOL TvxPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // m_filling makes OnCommand ignore the EN_CHANGE that each SetDlgItemText sends, so filling
    // the controls does not mark the page modified.
    m_filling = true;
    for (int id : kShownItems)
        SetDlgItemText(id, m_page->GetItemText(id));
    m_filling = false;
    if (auto* picture = static_cast<CStatic*>(GetDlgItem(ShellExt::IDC_THUMBNAIL))) {
        RECT area{};
        picture->GetWindowRect(&area);
        // The window rectangle gives the control's size in pixels, e.g. 204 by 96 for a rectangle
        // from (10, 20) to (214, 116).
        m_thumbnail = m_page->Thumbnail(ShellExt::IDC_THUMBNAIL, area.right - area.left, area.bottom - area.top);
        // When no bitmap comes back, the control stays empty and the page owns nothing.
        if (m_thumbnail)
            picture->SetBitmap(m_thumbnail);
    }
    return TRUE;
}

BOOL TvxPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only changes made by the user reach SetModified; every other command goes to the base class.
    if (HIWORD(wParam) == EN_CHANGE && !m_filling) {
        SetModified(TRUE);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL TvxPropertyPage::OnApply()
{
    // All four editable texts are pushed to the page object first, and Apply then judges them
    // together.
    for (int id : kEditableItems) {
        CString text;
        GetDlgItemText(id, text);
        m_page->SetItemText(id, text);
    }
    CString error;
    // On refusal the page shows the object's error text and returns FALSE without calling the base
    // OnApply.
    if (!m_page->Apply(&error)) {
        MessageBox(GetSafeHwnd(), error, "", MB_ICONSTOP);
        return FALSE;
    }
    return CPropertyPage::OnApply();
}

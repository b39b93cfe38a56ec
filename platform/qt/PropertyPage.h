// A page of a property sheet: a child dialog made from its template when the sheet first shows it.
// The sheet asks the page before it leaves it (OnKillActive: the data is read, FALSE stays), on
// Apply and OK (OnApply), and on Cancel (OnQueryCancel, then OnReset). SetModified tells the sheet
// to offer Apply.
#pragma once

#include "platform/qt/Dialog.h"

class CPropertySheet;

// Sheet messages a page sends to its sheet.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;

// Page notifications (WM_NOTIFY codes), for pages that answer them by hand.
constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// PROPSHEETPAGE flags the pages keep.
constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    LPCTSTR pszTitle = nullptr;
    LPARAM lParam = 0;
};

class CPropertyPage : public CDialog {
public:
    CPropertyPage();
    // The tab shows the string nIDCaption when given, else the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

    // The page becomes the shown one; the default fills the controls again, except the first time
    // (OnInitDialog filled them).
    virtual BOOL OnSetActive();
    // Before the page is left, and on OK and Apply for the shown page: the default reads the data
    // (UpdateData(TRUE)); FALSE keeps the page.
    virtual BOOL OnKillActive();
    // Apply or OK, for every page made; the default calls OnOK and answers TRUE. FALSE keeps the
    // sheet open on this page.
    virtual BOOL OnApply();
    // Cancel, for every page made; the default calls OnCancel.
    virtual void OnReset();
    // Cancel on the shown page; FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // The class library's page OK and Cancel: nothing of their own (the sheet ends, not the page).
    void OnOK() override;
    void OnCancel() override;

    // Offers (or withdraws, once no page is modified) the sheet's Apply button.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
    // The tab's text.
    CString GetCaption() const;

    PROPSHEETPAGE m_psp;

protected:
    // Pages keep the dialog keys for their sheet.
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* sheet, const RECT& area);

    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    CString m_strCaption;
    bool m_bModified = false;
    bool m_bFirstSetActive = true;
};

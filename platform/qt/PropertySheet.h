// A property sheet: tabs with one page each, and OK, Cancel and Apply (unless PSH_NOAPPLYNOW) under
// them. Modal through DoModal (IDOK or IDCANCEL), or modeless through Create, which shows no
// buttons. Apply is enabled while any page is modified.
#pragma once

#include "platform/qt/PropertyPage.h"

#include <optional>
#include <vector>

class QEventLoop;
class QTabBar;

// PROPSHEETHEADER flags.
constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_MODELESS = 0x00000400;

// The sheet's own buttons.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int IDHELP = 9;

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    LPCTSTR pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // The pages stay the caller's.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the shown page refuses to be left (OnKillActive) or there is no such page.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    // The window's top left in screen coordinates, in place of centring it on its owner.
    void SetPosition(CPoint topLeft) { m_position = topLeft; }

    virtual INT_PTR DoModal();
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    using CWnd::Create;
    // Ends a modal sheet; a modeless one is destroyed.
    void EndDialog(int nEndID);
    // As if the user pressed the button: PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW.
    BOOL PressButton(int nButton);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    PROPSHEETHEADER m_psh;

protected:
    // A modal sheet whose owner still takes input while it is open (the owner decides which of its
    // parts do): a sheet that edits the owner's own windows by dragging onto them.
    virtual bool LeavesOwnerEnabled() const { return false; }
    // The buttons' handlers: they ask the pages and end or stay.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnApplyNow();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct OwnMessages;

    friend class CPropertyPage;
    BOOL MakeWindow(CWnd* pParentWnd, bool modal);
    bool ApplyPages();
    void PageModified(CPropertyPage* page, bool modified);
    void UpdateApplyButton();
    void ShowPage(int nPage);
    void FocusShownPage(bool rowHadFocus);
    // The page `step` pages on from the shown one, wrapping at either end.
    BOOL StepPage(int step);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    int m_nActive = -1;
    int m_nModalResult = -1;
    bool m_bModeless = false;
    QEventLoop* m_modalLoop = nullptr;
    QTabBar* m_tabs = nullptr;
    CRect m_pageArea;
    std::optional<CPoint> m_position;
};

constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// A window with tabs: a strip of labelled tabs along one edge and one page window per tab, the
// active tab's page filling the rest of the window and the other pages hidden. The pages are child
// windows of the tab window; the tab window shows, hides and places them but never deletes them.
//
// When the user selects a tab, the tab window sends itself WM_TABWND_TABSELECTED with the new tab
// already active (GetActiveTab answers it); the handling of this class shows the tab's page and
// passes the notice on to the notify window (the parent unless SetNotifyWnd named another). A class
// that handles the notice itself in its message table replaces that handling. Tabs activated
// through ActivateTab send no notice.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Wnd.h"

#include <vector>

class QTabBar;
struct CCreateContext;

// Sent when the user selects a tab (wParam and lParam 0); the notify window answers 1.
constexpr UINT WM_TABWND_TABSELECTED = WM_USER + 1000;

// Tab window styles, in the low word of the window style or given to SetTabStyle. Without a
// position bit the tabs run along the top edge; other bits are kept but change nothing here.
constexpr DWORD TWS_TABS_ON_BOTTOM = 0x0010;
// A vertical strip along the left edge whose labels read upwards.
constexpr DWORD TWS_TABS_ON_LEFT = 0x0040;

class SECTabWndBase : public CWnd {
public:
    ~SECTabWndBase() override;

    // A child window of pParentWnd with the tab window styles of dwStyle's low word; no tabs yet.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM, UINT nID = 0xE900);
    using CWnd::Create;

    DWORD GetTabStyle() const { return m_dwTabStyle; }
    // Moves the strip to the edge the new style names.
    void SetTabStyle(DWORD dwTabStyle);

    // Adds a tab at the end for a child window of this one; the first tab becomes the active one,
    // a later tab's page stays hidden until it is activated.
    void AddTab(CWnd* pWnd, LPCTSTR lpszLabel);
    // Makes a window of the class (a view, as the class library creates it with the context) as a
    // hidden child of this window and adds it as a tab; null when the class makes no window or the
    // window cannot be created.
    CWnd* AddTab(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext = nullptr,
                 UINT nID = static_cast<UINT>(-1));
    // Adds a tab before the tab nIndex (at the end for an index past it).
    void InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel);
    // Takes the tab away and hides its page, which is left to its owner. Removing the active tab
    // activates the one that takes its place (the next, else the previous), without a notice.
    void RemoveTab(int nIndex);
    void RemoveTab(CWnd* pWnd);
    void RenameTab(int nIndex, LPCTSTR lpszLabel);
    void RenameTab(CWnd* pWnd, LPCTSTR lpszLabel);
    // Shows the icon's picture (copied; the caller keeps the handle) before the label; a null icon
    // takes it away. FALSE for a tab that does not exist.
    BOOL SetTabIcon(int nIndex, HICON hIcon);
    // The caller's word for the tab, null until set.
    BOOL SetTabData(int nIndex, void* pData);
    void* GetTabData(int nIndex) const;

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    BOOL TabExists(int nIndex) const { return nIndex >= 0 && nIndex < GetTabCount(); }
    // The tab's label (valid until the tab is renamed or removed), its selection mark, its page and
    // its data; FALSE for a tab that does not exist.
    BOOL GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CWnd*& pWnd, void*& pExtra) const;
    BOOL FindTab(const CWnd* pWnd, int& nIndex) const;

    // Shows the tab's page and hides the others.
    void ActivateTab(int nIndex);
    void ActivateTab(CWnd* pWnd);
    // FALSE when there is no active tab.
    BOOL GetActiveTab(int& nIndex) const;
    BOOL GetActiveTab(CWnd*& pWnd) const;

    // Takes the selection mark off every tab; the active page stays shown. Activating a tab marks it.
    void ClearSelection();

    // Where the tab-selected notice goes; null: the parent window.
    void SetNotifyWnd(CWnd* pWnd) { m_hWndNotify = pWnd ? pWnd->GetSafeHwnd() : nullptr; }
    CWnd* GetNotifyWnd() const;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    // In a dialog the tab window is a property sheet: the sheets' page keys change the page. A dialog
    // offers its keys to it, so that they act from its buttons too.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // How the strip draws its tabs: raised three-dimensional tabs, or the flat sheet tabs of a
    // workbook.
    enum class TabLook { ThreeD, Flat };
    explicit SECTabWndBase(TabLook look);

    // The handling of WM_TABWND_TABSELECTED described above.
    LRESULT OnTabSelectedByUser(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    struct Tab {
        CString label;
        CWnd* wnd;
        HWND hwnd; // to notice a page window that went away without its tab
        void* data;
        BOOL selected;
    };

    CWnd* LivePage(const Tab& tab) const;
    void StripChanged(int index);
    void ShowActivePage();
    void SetActiveIndex(int nIndex);
    void UpdateStripShape();
    void ShowTabIcon(int nIndex);
    void RecalcLayout();
    void FitLabels();
    CRect PageRect() const;

    TabLook m_look;
    DWORD m_dwTabStyle = 0;
    std::vector<Tab> m_tabs;
    int m_nActiveTab = -1;
    HWND m_hWndNotify = nullptr;
    QTabBar* m_strip = nullptr;
    // True while the window itself changes the strip, whose signals then report no user selection.
    int m_quiet = 0;
};

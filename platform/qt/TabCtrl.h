// The tab control ("SysTabControl32") over a QTabBar: a row of tabs above a framed display area
// where the owner shows the page of the selected tab (AdjustRect converts between the two). Each
// tab keeps its text, image and data word. A user's change of tab asks the parent first
// (TCN_SELCHANGING: a nonzero answer keeps the tab) and tells it after (TCN_SELCHANGE); SetCurSel
// changes the tab without a word, as on the desktop.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/NotifyCodes.h"

#include <memory>

class CImageList;

constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_RTLREADING = 0x0004;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEM = TCITEM*;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

class CTabCtrl : public vell::ControlWnd {
public:
    CTabCtrl();
    ~CTabCtrl() override;

    using vell::ControlWnd::Create;

    // The index of the new tab, -1 on failure. The first tab becomes the selected one.
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);

    // -1 when no tab is selected.
    int GetCurSel() const;
    // No notification; the previous selection, -1 for a bad index.
    int SetCurSel(int nItem);
    int GetCurFocus() const;
    // Selects the tab as the user would, with TCN_SELCHANGING and TCN_SELCHANGE.
    void SetCurFocus(int nItem);

    // The list is not owned; returns the one set before.
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;

    // bLarger FALSE: the window rectangle in, the display area out; TRUE the other way round.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    // In client coordinates.
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    int GetRowCount() const { return 1; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;
    void OnDestroy() override;

private:
    struct State;
    struct Messages;

    void RefreshIcon(int nItem) const;
    // The user's change of tab: asks, changes, tells. False when the parent refused.
    bool UserSelect(int nItem);
    int BarHeight() const;

    std::unique_ptr<State> m_state;
};

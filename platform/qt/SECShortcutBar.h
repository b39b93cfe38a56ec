// A stack of bars, each a clickable header over one window: the active bar's window fills the room
// between the headers of the bars up to it (at the top) and the headers of the bars after it (at
// the bottom); the other bars' windows are hidden. The windows are children of the shortcut bar and
// stay their owners'; the bar objects are the shortcut bar's.
//
// A click on a header sends the shortcut bar WM_SHORTCUTBAR_BARCLICKED; its handling here opens the
// clicked bar. A class that handles the notice in its message table calls OnBarClicked first when
// it wants that handling too.
#pragma once

#include "platform/qt/SECBar.h"
#include "platform/qt/Wnd.h"

#include <memory>
#include <vector>

class QPushButton;

// A header was clicked: wParam the clicked bar's index, lParam the index of the bar that was
// active before the click (-1 for none). The answer is not used.
constexpr UINT WM_SHORTCUTBAR_BARCLICKED = WM_USER + 1001;

class SECShortcutBar : public CWnd {
public:
    SECShortcutBar();
    ~SECShortcutBar() override;

    // A child window of pParentWnd; bits of dwStyle's low word are kept for GetStyle only.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE900);
    using CWnd::Create;

    // The class of the bars that AddBar makes from now on: SECBar or a class derived from it
    // (anything else is ignored).
    void SetBarClass(CRuntimeClass* pBarClass);
    // The headers' font: the face (the desktop's sans-serif where it is missing) and its height in
    // pixels, as a font's height value gives it.
    void SetBarFont(LPCTSTR lpszFaceName, int nHeight);

    // Adds a bar for a child window of this one; the first bar becomes the active one, a later
    // bar's window stays hidden until the bar opens. Null when the bar class makes no bar.
    SECBar* AddBar(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
    // Adds a bar before the bar nIndex (at the end for an index past it).
    SECBar* InsertBar(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
    // Deletes the bar object and hides its window, which is left to its owner. Removing the active
    // bar opens the one that takes its place (the next, else the previous).
    void RemoveBar(int nIndex);

    int GetBarCount() const { return static_cast<int>(m_bars.size()); }
    // Null for an index that names no bar.
    SECBar* GetBar(int nIndex) const;

    // Opens the bar: its window shows between the headers.
    void ActivateBar(int nIndex);
    // -1 when there is no bar.
    int GetActiveIndex() const { return m_nActiveBar; }

    // Places the headers and the active bar's window again (after labels changed, for instance).
    void RecalcLayout();
    // The room the headers take together; the active bar's window has the rest.
    int GetHeadersHeight() const { return GetBarCount() * HeaderHeight(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // The handling of WM_SHORTCUTBAR_BARCLICKED: opens the clicked bar.
    LRESULT OnBarClicked(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CWnd* LiveWindow(int nIndex) const;
    void HeaderClicked(const SECBar* bar);
    int HeaderHeight() const;

    std::vector<std::unique_ptr<SECBar>> m_bars;
    std::vector<QPushButton*> m_headers;
    int m_nActiveBar = -1;
    CRuntimeClass* m_pBarClass;
    CString m_strFontFace;
    int m_nFontHeight = 0;
};

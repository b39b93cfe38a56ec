// A docking bar with a client window: docks at the sides its owner allows, by row and column, or
// floats in a small tool window. Docked, it shows a caption strip with its title and a close box;
// the close box, the standard context menu's "Hide" and ShowControlBar all hide it the same way, so
// update handlers that look at the bar's visibility see it.
#pragma once

#include "platform/qt/ControlBar.h"

class CMenu;
class QToolButton;
struct CCreateContext;

// Extended bar styles: the bar offers the standard context menu ("Allow Docking", "Hide").
constexpr DWORD CBRS_EX_STDCONTEXTMENU = 0x0001;

// The standard context menu's commands (and their string-table entries).
constexpr UINT ID_SEC_ALLOWDOCKING = 43040;
constexpr UINT ID_SEC_HIDE = 43041;

class SECControlBar : public CControlBar {
    DECLARE_DYNAMIC(SECControlBar)
public:
    SECControlBar();
    ~SECControlBar() override;

    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT,
                        DWORD dwExStyle = CBRS_EX_STDCONTEXTMENU, UINT nID = 0xE800, CCreateContext* pContext = nullptr);

    DWORD GetExBarStyle() const { return m_dwExBarStyle; }
    void SetExBarStyle(DWORD dwExStyle) { m_dwExBarStyle = dwExStyle; }
    // The client area less the caption strip and the borders: where the bar's contents go.
    void GetInsideRect(CRect& rectInside) const;
    // The inside rectangle's top-left corner, whatever the bar's size.
    CPoint InsideOrigin() const;

    bool IsDockingBar() const override { return true; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // Adds the bar's own items to the standard context menu before it shows.
    virtual void OnExtendContextMenu(CMenu* pMenu);
    // Carries out a command of the standard context menu; FALSE for another id.
    BOOL OnStandardContextCommand(UINT nID);
    // The standard context menu as it would show now (for the bar's owner and for tests).
    void BuildStandardContextMenu(CMenu& menu);

    // The caption strip's height while docked (0 while floating: the tool window has a title).
    int CaptionHeight() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The edge toward the pane window resizes the bar's row when dragged.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    DWORD m_dwExBarStyle = 0;

private:
    void PlaceCloseBox();
    bool IsOnSizingEdge(CPoint point) const;

    bool m_bSizing = false;
    CPoint m_sizingStart;
    int m_sizingStartSize = 0;

    QToolButton* m_closeBox = nullptr;
    // The sides allowed before "Allow Docking" was switched off.
    DWORD m_dwDockStyleBeforeFloat = 0;
};

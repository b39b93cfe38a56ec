// The "Project Overview" docking bar: it hosts the overview (pan) window of the active layout view
// above a row of zoom buttons that act on that view.
#pragma once

#include "app/Commands.h"
#include "platform/qt/SECDialogBar.h"

class ILayoutViewZoom;
class SECPanView;
class SECPanWnd;

// Template 278 and its controls.
constexpr UINT IDD_OVERVIEW = 278;
constexpr UINT IDC_OVERVIEW_FRAME = 1199;
constexpr UINT IDC_OVERVIEW_ZOOMIN = 1200;
constexpr UINT IDC_OVERVIEW_ZOOMOUT = 1201;
constexpr UINT IDC_OVERVIEW_ZOOMWINDOW = 1202;
constexpr UINT IDC_OVERVIEW_ZOOMPERCENT = 1203;
// The buttons' icons.
constexpr UINT IDI_OVERVIEW_ZOOMIN = 279;
constexpr UINT IDI_OVERVIEW_ZOOMOUT = 280;
constexpr UINT IDI_OVERVIEW_ZOOMWINDOW = 281;
// Menu 134, whose first submenu "Zoom Percent" the "%" button shows, of the ID_ZOOM_10 to
// ID_ZOOM_800 commands (app/Commands.h).
constexpr UINT IDR_ZOOM_PERCENT = 134;

class CUID_Overview : public SECDialogBar {
    DECLARE_DYNAMIC(CUID_Overview)
public:
    CUID_Overview();
    ~CUID_Overview() override;

    // With a view: the view shows its overview window inside the bar, which takes it in; with null
    // the bar forgets the pan window.
    void SetPanView(SECPanView* pView);
    // The pan window shown now; null when there is none (or it went with its view).
    SECPanWnd* GetPanWnd() const;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomWindow();
    void OnZoomPercent();

    int m_bIconsNotLoaded = 1;
    SECPanWnd* m_pPanWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    void LayOut();
    void PlacePanWnd(const CRect& inside);
    // The zoom of the view the pan window shows; null without one.
    ILayoutViewZoom* PannedViewZoom() const;

    // The pan window's handle, to tell whether the window still lives.
    HWND m_hPanWnd = nullptr;
};

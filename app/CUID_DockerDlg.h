// The docking bar that shows an outside component's own window (a visualizer), one bar per
// component. The bar takes the size the component asks for and keeps a 10-pixel strip below the
// component's window; keys and mouse messages go to the component's window first.
#pragma once

#include "platform/qt/SECDialogBar.h"

struct IComponentWindow;

class CUID_DockerDlg : public SECDialogBar {
public:
    static constexpr UINT IDD = 292;

    // Neither the window nor the interface is owned. Each construction counts; the count is the new
    // bar's control id (GetLastDockerID).
    CUID_DockerDlg(CWnd* pComponentWnd, IComponentWindow* pComponentWindow, int nReserved = 0);
    ~CUID_DockerDlg() override;

    static int GetLastDockerID();

    // Presses the left button on the bar at the point with the flags, then shows the bar and the
    // component's window.
    void ShowDocker(UINT nFlags, int x, int y);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pComponentWnd = nullptr;
    IComponentWindow* m_pComponentWindow = nullptr;
    CSize m_sizePreferred{0, 0};

    static int s_nDockers;
};

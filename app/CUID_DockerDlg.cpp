/*
 * Hosts an outside component's own window inside a docking bar and keeps it fitted to the bar.
 * OnCreate asks the component's view for its preferred size, OnInitDialog then sizes the bar to
 * it, and every OnSize moves the component's window over the bar's inside rectangle. A static
 * count of constructions serves as the id of the newest bar.
 */
#include "app/CUID_DockerDlg.h"

#include "app/BarStrings.h"
#include "framework/IComponentWindow.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

namespace {

// The component's window is all there is.
const vell::DialogResource kDockerTemplate(vell::ApplicationResources(), CUID_DockerDlg::IDD, {
    "", 120, 80, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {}});

// The strip left below the component's window.
constexpr int kBottomStrip = 10;

} // namespace

BEGIN_MESSAGE_MAP(CUID_DockerDlg, SECDialogBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
END_MESSAGE_MAP()

int CUID_DockerDlg::s_nDockers = 0;

CUID_DockerDlg::CUID_DockerDlg(CWnd* pComponentWnd, IComponentWindow* pComponentWindow, int)
    : m_pComponentWnd(pComponentWnd), m_pComponentWindow(pComponentWindow)
{
    // Only ever raised here, so GetLastDockerID gives the number of bars built so far in the
    // process.
    ++s_nDockers;
}

CUID_DockerDlg::~CUID_DockerDlg() = default;

int CUID_DockerDlg::GetLastDockerID()
{
    return s_nDockers;
}

int CUID_DockerDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (m_pComponentWindow) {
        // Without an interface or a view object the preferred size stays 0 by 0.
        if (IComponentViewObject* view = m_pComponentWindow->GetViewObject()) {
            int cx = 0;
            int cy = 0;
            view->GetPreferredSize(&cx, &cy);
            m_sizePreferred = CSize(cx, cy);
        }
    }
    // Any failure of the base creation becomes -1; every success becomes 0.
    return SECDialogBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

LRESULT CUID_DockerDlg::OnInitDialog(WPARAM, LPARAM)
{
    // Runs after OnCreate, so the size asked for by the component is already known here.
    SetWindowPos(nullptr, 0, 0, m_sizePreferred.cx, m_sizePreferred.cy, SWP_NOMOVE | SWP_NOZORDER);
    return Default();
}

void CUID_DockerDlg::OnSize(UINT nType, int cx, int cy)
{
    // Sizes can arrive before the component's window has a handle; those are skipped.
    if (m_pComponentWnd && m_pComponentWnd->GetSafeHwnd()) {
        CRect inside;
        GetInsideRect(inside);
        // The component's window stops kBottomStrip pixels above the inside rectangle's bottom
        // edge.
        inside.bottom -= kBottomStrip;
        m_pComponentWnd->SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(),
                                      SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SECDialogBar::OnSize(nType, cx, cy);
}

BOOL CUID_DockerDlg::PreTranslateMessage(MSG* pMsg)
{
    // When there is a component window, its answer is final and the bar's own translation never
    // runs.
    if (m_pComponentWnd)
        return m_pComponentWnd->PreTranslateMessage(pMsg);
    return SECDialogBar::PreTranslateMessage(pMsg);
}

void CUID_DockerDlg::ShowDocker(UINT nFlags, int x, int y)
{
    // The flags go as wParam and the point, in the bar's client coordinates, packed into lParam,
    // as for a real press.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(x, y));
    ShowWindow(SW_SHOW);
    if (m_pComponentWnd)
        m_pComponentWnd->ShowWindow(SW_SHOW);
}

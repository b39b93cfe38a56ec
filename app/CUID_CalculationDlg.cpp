/*
 * A modeless control panel for a calculation run. The user picks the scope, the thread count and
 * the stop options, and Start hands them to a CDS_CalculationScheduler and starts the run. The run
 * reports back through WM_CALC_* messages. Their handlers send text to the system manager's
 * output, keep one progress row per worker, and call back into the scheduler at the ends of
 * iterations and of the run. Row state is stored at once but painted at most once per
 * kRowRefreshMilliseconds. A tray icon whose tip and icon follow the state lets the panel and the
 * main window hide during a run. UpdateControls ties every button's state to the scheduler's
 * running and paused flags.
 */
#include "app/CUID_CalculationDlg.h"

#include "app/CMainFrame.h"
#include "app/Resources.h"
#include "dialogs/ModalDialogResource.h"
#include "framework/ISystemManager.h"
#include "model/IModelSystemManager.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/WinApp.h"

#include <QImage>
#include <QWidget>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace {

using Dlg = CUID_CalculationDlg;

// Start, Pause, Close and Iconize show the icons set in OnInitDialog; the captions stand behind
// the icons.
constexpr DWORD kIconButton = BS_PUSHBUTTON | BS_ICON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The three scope radios must keep this order, because m_nScope 0, 1 and 2 select whole project,
// all iterations and current iteration in OnStart. FitStatusLine may grow the status box at the
// bottom, and RebuildRows adds the thread rows below the client area.
const vell::ModalDialogResource<Dlg> kCalculationTemplate("Vellichord Calculations", 379, 107, {
    {"BUTTON", "Calculate the whole project", Dlg::IDC_WHOLE_PROJECT,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 7, 175, 10},
    {"BUTTON", "Calculate all iterations in current design version", Dlg::IDC_ALL_ITERATIONS,
     BS_AUTORADIOBUTTON, 7, 20, 175, 10},
    {"BUTTON", "Calculate current iteration", Dlg::IDC_CURRENT_ITERATION, BS_AUTORADIOBUTTON, 7, 33, 175, 10},
    {"STATIC", "Number of calculation threads", Dlg::IDC_THREADS_LABEL, SS_LEFT | WS_GROUP, 7, 52, 100, 8},
    {"EDIT", "", Dlg::IDC_THREADS, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, 110, 50, 34, 12},
    {"msctls_updown32", "", Dlg::IDC_THREADS_SPIN,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 144, 50, 10, 12},
    {"BUTTON", "Stop on calculation errors", Dlg::IDC_STOP_ON_ERRORS, kCheck | WS_GROUP, 192, 7, 120, 10},
    {"BUTTON", "Show Output Window", Dlg::IDC_SHOW_OUTPUT, kCheck, 192, 20, 120, 10},
    {"BUTTON", "Run optimizations", Dlg::IDC_RUN_OPTIMIZATIONS, kCheck, 192, 33, 120, 10},
    {"BUTTON", "Stop on calculation warnings", Dlg::IDC_STOP_ON_WARNINGS, kCheck, 192, 46, 120, 10, 0, true},
    {"STATIC", "Calculation time:", IDC_STATIC, SS_LEFT, 192, 68, 60, 8},
    {"EDIT", "", Dlg::IDC_ELAPSED, ES_AUTOHSCROLL | ES_READONLY | ES_CENTER | WS_BORDER, 254, 66, 56, 12},
    {"BUTTON", "Start", Dlg::IDC_START, kIconButton, 322, 7, 50, 20},
    {"BUTTON", "Pause", Dlg::IDC_PAUSE, kIconButton, 322, 30, 50, 20},
    {"BUTTON", "Close", Dlg::IDC_CLOSE, kIconButton, 322, 53, 50, 20},
    {"BUTTON", "Iconize", Dlg::IDC_ICONIZE, kIconButton, 322, 76, 50, 20},
    {"STATIC", "", Dlg::IDC_STATUS, SS_CENTER | SS_SUNKEN | SS_NOPREFIX, 7, 88, 305, 10},
});

// The controls a run locks: the options, the scope, the thread count and Close.
constexpr UINT kLockedWhileRunning[] = {
    Dlg::IDC_STOP_ON_ERRORS,   Dlg::IDC_STOP_ON_WARNINGS, Dlg::IDC_WHOLE_PROJECT, Dlg::IDC_ALL_ITERATIONS,
    Dlg::IDC_CURRENT_ITERATION, Dlg::IDC_RUN_OPTIMIZATIONS, Dlg::IDC_THREADS,      Dlg::IDC_THREADS_SPIN,
    Dlg::IDC_CLOSE,            Dlg::IDC_THREADS_LABEL,
};

// One palette shared by all the drawn icons, so the buttons and the tray icon match.
const QColor kInk(0x2B, 0x57, 0x9A);
const QColor kGo(0x2E, 0x8B, 0x3C);
const QColor kHalt(0xC0, 0x39, 0x2B);
const QColor kAccent(0xE8, 0x8A, 0x1A);

// Paints a 32x32 icon on a transparent ARGB image with antialiasing and no outline pen. Each
// lambda therefore fills shapes only, unless it sets a pen itself, as Close, Iconize and the
// calculating icon do.
template <class Paint>
HICON DrawIcon(Paint paint)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    paint(painter);
    painter.end();
    return vell::IconFromQImage(image);
}

void PlayTriangle(QPainter& painter, const QColor& colour)
{
    painter.setBrush(colour);
    // The triangle points right, from its left edge at x 9 to its tip at (27, 16), the image's
    // vertical middle.
    painter.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
}

// Icons this file draws, chosen by id; any other id, such as IDI_IDLE, comes from the program's
// icon resources.
HICON MakeIcon(UINT id)
{
    switch (id) {
    case Dlg::IDI_START:
        return DrawIcon([](QPainter& painter) { PlayTriangle(painter, kGo); });
    case Dlg::IDI_STOP:
        return DrawIcon([](QPainter& painter) {
            painter.setBrush(kHalt);
            painter.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
        });
    case Dlg::IDI_PAUSE:
        return DrawIcon([](QPainter& painter) {
            painter.setBrush(kInk);
            painter.drawRect(QRectF(8, 6, 6, 20));
            painter.drawRect(QRectF(18, 6, 6, 20));
        });
    case Dlg::IDI_RESUME:
        // Paused: the bars greyed behind the triangle that goes on.
        return DrawIcon([](QPainter& painter) {
            painter.setBrush(QColor(0xB0, 0xB0, 0xB0));
            painter.drawRect(QRectF(4, 6, 5, 20));
            painter.drawRect(QRectF(11, 6, 5, 20));
            painter.setBrush(kGo);
            painter.drawPolygon(QPolygonF({QPointF(14, 7), QPointF(28, 16), QPointF(14, 25)}));
        });
    case Dlg::IDI_CLOSE:
        return DrawIcon([](QPainter& painter) {
            painter.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(9, 9), QPointF(23, 23));
            painter.drawLine(QPointF(23, 9), QPointF(9, 23));
        });
    case Dlg::IDI_ICONIZE:
        return DrawIcon([](QPainter& painter) {
            painter.setPen(QPen(kInk, 2));
            painter.setBrush(QColor(0xDD, 0xE8, 0xF5));
            painter.drawRect(QRectF(4, 4, 24, 18));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            painter.drawRect(QRectF(10, 25, 12, 4));
        });
    case Dlg::IDI_CALCULATING:
        // The program's circle with a running clock hand.
        return DrawIcon([](QPainter& painter) {
            painter.setBrush(kInk);
            painter.drawEllipse(QRectF(1, 1, 30, 30));
            painter.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(16, 16), QPointF(16, 6));
            painter.drawLine(QPointF(16, 16), QPointF(23, 20));
        });
    default:
        return LoadProgramIcon(id);
    }
}

// Drawn once per process and kept for every dialog.
HICON CalculationIcon(UINT id)
{
    // The tray and the buttons ask for the same ids again on every state change, so each icon is
    // made once and its handle is kept in this map for the rest of the process.
    static std::map<UINT, HICON> icons;
    const auto kept = icons.find(id);
    if (kept != icons.end())
        return kept->second;
    // operator[] stores the new handle under id, so the next call for that id finds it.
    return icons[id] = MakeIcon(id);
}

// Where the rows go, taken once per process from the first dialog that makes rows: the base line B
// (the client area's bottom), the text width W, the bar width part X and the line height H.
struct RowGeometry {
    // Set by the first measurement. Later rebuilds and later dialogs reuse these numbers even if
    // their own client size differs.
    bool taken = false;
    int base = 0;
    int textWidth = 0;
    int barWidth = 0;
    int lineHeight = 0;
};

RowGeometry& SharedRowGeometry()
{
    static RowGeometry geometry;
    return geometry;
}

// wParam carries the address of a CString the sender keeps alive during the call. SayToSelf does
// this with SendMessage, which returns only after the handler has run.
const CString& TextOf(WPARAM wParam)
{
    return *reinterpret_cast<const CString*>(wParam);
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_CalculationDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_START, OnStart)
    ON_BN_CLICKED(IDC_PAUSE, OnPause)
    ON_BN_CLICKED(IDC_CLOSE, OnClose)
    ON_BN_CLICKED(IDC_ICONIZE, OnIconize)
    ON_BN_CLICKED(IDC_SHOW_OUTPUT, OnShowOutput)
    ON_EN_CHANGE(IDC_THREADS, OnChangeThreads)
    ON_EN_KILLFOCUS(IDC_THREADS, OnKillFocusThreads)
    ON_MESSAGE(WM_CALC_PREPARE_OPTIMIZATIONS, OnPrepareOptimizations)
    ON_MESSAGE(WM_CALC_STARTED, OnCalculationStarted)
    ON_MESSAGE(WM_CALC_TEXT, OnCalculationText)
    ON_MESSAGE(WM_CALC_IGNORED, OnIgnored)
    ON_MESSAGE(WM_CALC_FINISHED, OnCalculationsFinished)
    ON_MESSAGE(WM_CALC_ITERATION_END, OnIterationEnd)
    ON_MESSAGE(WM_CALC_ITERATION_CHANGED, OnIterationChanged)
    ON_MESSAGE(WM_CALC_DESIGN_VERSION, OnDesignVersion)
    ON_MESSAGE(WM_CALC_PROGRESS, OnProgress)
    ON_MESSAGE(WM_CALC_THREAD_TEXT, OnThreadText)
    ON_MESSAGE(WM_CALC_DESIGN_VERSION_DONE, OnDesignVersionDone)
    ON_MESSAGE(WM_CALC_UPDATE_RESULT, OnUpdateResult)
    ON_MESSAGE(WM_CALC_ERROR, OnCalculationError)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
END_MESSAGE_MAP()

CUID_CalculationDlg::CUID_CalculationDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// Destroys the window if it still exists, so OnDestroy runs (timers killed, rows deleted, tray
// icon removed) before the members go away.
CUID_CalculationDlg::~CUID_CalculationDlg()
{
    if (CWnd::GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// The scheduler pointer must be set before Create, because OnInitDialog reads its run options.
// With no parent, the dialog is a top-level window.
BOOL CUID_CalculationDlg::CreateModeless(CDS_CalculationScheduler* scheduler)
{
    m_pScheduler = scheduler;
    return Create(IDD, nullptr);
}

// If Create fails, null is returned and the unique_ptr destroys the half-made dialog.
std::unique_ptr<ICalculationDialog> CUID_CalculationDlg::MakeFor(CDS_CalculationScheduler& scheduler)
{
    auto dialog = std::make_unique<CUID_CalculationDlg>();
    if (!dialog->CreateModeless(&scheduler))
        return nullptr;
    return dialog;
}

void CUID_CalculationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHOW_OUTPUT, m_ctlShowOutput);
    DDX_Control(pDX, IDC_ICONIZE, m_ctlIconize);
    DDX_Control(pDX, IDC_THREADS_LABEL, m_ctlThreadsLabel);
    DDX_Control(pDX, IDC_CLOSE, m_ctlClose);
    DDX_Control(pDX, IDC_STOP_ON_WARNINGS, m_ctlStopOnWarnings);
    DDX_Control(pDX, IDC_THREADS, m_ctlThreads);
    DDX_Control(pDX, IDC_CURRENT_ITERATION, m_ctlCurrentIteration);
    DDX_Control(pDX, IDC_STOP_ON_ERRORS, m_ctlStopOnErrors);
    DDX_Control(pDX, IDC_PAUSE, m_ctlPause);
    DDX_Control(pDX, IDC_START, m_ctlStart);
    DDX_Control(pDX, IDC_THREADS_SPIN, m_ctlThreadsSpin);
    DDX_Check(pDX, IDC_STOP_ON_ERRORS, m_bStopOnErrors);
    DDX_Text(pDX, IDC_THREADS, m_nThreads);
    // DDV makes UpdateData(TRUE) fail when the count is outside kMinThreads-kMaxThreads, which
    // OnStart treats as a refusal to start.
    DDV_MinMaxInt(pDX, m_nThreads, kMinThreads, kMaxThreads);
    DDX_Check(pDX, IDC_STOP_ON_WARNINGS, m_bStopOnWarnings);
    // m_nScope is the index within the radio group, 0-2 in template order, and OnStart's switch
    // reads it.
    DDX_Radio(pDX, IDC_WHOLE_PROJECT, m_nScope);
    DDX_Text(pDX, IDC_ELAPSED, m_strElapsed);
    DDX_Check(pDX, IDC_SHOW_OUTPUT, m_bShowOutput);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Check(pDX, IDC_RUN_OPTIMIZATIONS, m_bRunOptimizations);
}

BOOL CUID_CalculationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Tray messages arrive as WM_TRAY_NOTIFY. Iconize shows the icon, and a double-click hides it
    // again.
    m_TrayIcon.Create(this, WM_TRAY_NOTIFY, "Vellichord Nimb", CalculationIcon(IDI_IDLE), 1);
    SetWindowText("Vellichord Nimb Calculations");
    m_hIconize = CalculationIcon(IDI_ICONIZE);
    m_hStop = CalculationIcon(IDI_STOP);
    m_hStart = CalculationIcon(IDI_START);
    m_hPause = CalculationIcon(IDI_PAUSE);
    m_hResume = CalculationIcon(IDI_RESUME);
    m_hClose = CalculationIcon(IDI_CLOSE);
    m_ctlStart.SetIcon(m_hStart);
    m_ctlPause.SetIcon(m_hPause);
    m_ctlClose.SetIcon(m_hClose);
    m_ctlIconize.SetIcon(m_hIconize);
    // The template's spin has no UDS_AUTOBUDDY, so the spin is joined to the edit here, in code.
    m_ctlThreadsSpin.SetBuddy(&m_ctlThreads);
    m_ctlThreadsSpin.SetRange(kMinThreads, kMaxThreads);
    FitStatusLine();
    // The scheduler's worker count and stop-on-errors seed the fields; without a scheduler, the
    // members keep their defaults.
    if (m_pScheduler != nullptr) {
        const CDS_CalculationScheduler::RunOptions options = m_pScheduler->GetRunOptions();
        m_nThreads = options.workerCount;
        m_bStopOnErrors = options.stopOnErrors ? 1 : 0;
    }
    UpdateData(FALSE);
    // Filling the field is the first change of the thread count; the platform's edits tell only of
    // the user's changes, so it is raised here.
    OnChangeThreads();
    // Sets the buttons from the scheduler's actual state rather than assuming it is idle.
    UpdateControls();
    return TRUE;
}

void CUID_CalculationDlg::OnDestroy()
{
    // The timers and the tray icon are tied to this window, so they are stopped and removed before
    // the base handler tears the window down.
    KillTimer(kElapsedTimer);
    DeleteRows();
    m_TrayIcon.Remove();
    CDialog::OnDestroy();
}

void CUID_CalculationDlg::ShowDialog()
{
    // Minimised by Iconize on a desktop without a notification area: shown again in its place.
    const QWidget* widget = GetWidget();
    ShowWindow(widget != nullptr && widget->isMinimized() ? SW_RESTORE : SW_SHOW);
}

void CUID_CalculationDlg::HideDialog()
{
    ShowWindow(SW_HIDE);
}

bool CUID_CalculationDlg::IsRunActive() const
{
    return m_pScheduler != nullptr && m_pScheduler->IsRunning();
}

bool CUID_CalculationDlg::IsRunPaused() const
{
    // The scheduler counts as paused only inside a dispatch; between two iterations of a paused run
    // the next dispatch will wait at the gate all the same.
    return IsRunActive() && m_pScheduler != nullptr && m_pScheduler->GetRunOptions().paused;
}

void CUID_CalculationDlg::UpdateControls()
{
    if (CWnd::GetSafeHwnd() == nullptr)
        return;
    const bool running = IsRunActive();
    // Start doubles as Stop, and its icon shows which one a click will do.
    m_ctlStart.SetIcon(running ? m_hStop : m_hStart);
    m_ctlPause.EnableWindow(running ? TRUE : FALSE);
    for (const UINT id : kLockedWhileRunning) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->EnableWindow(running ? FALSE : TRUE);
    }
    // Iconize is enabled only during a run. Show Output is locked then, because its setting is
    // applied when the run starts.
    m_ctlIconize.EnableWindow(running ? TRUE : FALSE);
    m_ctlShowOutput.EnableWindow(running ? FALSE : TRUE);
    // While paused, Start and Iconize go off and Pause shows the resume icon, because in that
    // state Pause resumes the run.
    if (IsRunPaused()) {
        m_ctlIconize.EnableWindow(FALSE);
        m_ctlStart.EnableWindow(FALSE);
        m_ctlPause.SetIcon(m_hResume);
        return;
    }
    // Start aborts a run only while an iteration is dispatched: Abort cannot be called from the
    // handlers of the control thread's other messages.
    m_ctlStart.EnableWindow(!running || m_bDispatching ? TRUE : FALSE);
    m_ctlPause.SetIcon(m_hPause);
}

BOOL CUID_CalculationDlg::AcceptsMessage(const MSG& msg)
{
    // Key messages never pass, so Enter or Escape cannot act on the panel. Any other message
    // passes only when it is addressed to the dialog itself or to one of its four buttons.
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
        return FALSE;
    const CWnd* const targets[] = {this, &m_ctlStart, &m_ctlPause, &m_ctlClose, &m_ctlIconize};
    return std::any_of(std::begin(targets), std::end(targets), [&msg](const CWnd* target) {
        return target->CWnd::GetSafeHwnd() != nullptr && target->CWnd::GetSafeHwnd() == msg.hwnd;
    });
}

void CUID_CalculationDlg::SayToSelf(const char* text)
{
    const CString line(text);
    // SendMessage runs OnCalculationText synchronously, so the stack CString outlives the handler.
    // The text reaches the status line and the output the same way as reports from the run.
    SendMessage(WM_CALC_TEXT, reinterpret_cast<WPARAM>(&line), 0);
}

void CUID_CalculationDlg::SetTray(const char* tip, UINT icon)
{
    m_TrayIcon.SetTooltipText(tip);
    m_TrayIcon.SetIcon(CalculationIcon(icon));
}

void CUID_CalculationDlg::OnStart()
{
    if (m_pScheduler == nullptr)
        return;
    if (IsRunActive()) {
        StopCalculation();
        UpdateControls();
        return;
    }
    // A bad thread count leaves the scheduler untouched. A value outside kMinThreads-kMaxThreads
    // fails DDV or this range test, and Start does nothing.
    if (!UpdateData(TRUE) || m_nThreads < kMinThreads || m_nThreads > kMaxThreads) {
        UpdateControls();
        return;
    }
    m_pScheduler->SetRunOptimizations(m_bRunOptimizations ? TRUE : FALSE);
    // The running flag is set first, so IsRunActive already reports a run when the UpdateControls
    // below locks the options.
    m_pScheduler->SetRunning(TRUE);
    UpdateData(TRUE);
    ShowOutputIfChecked();
    SetTray(TipCalculating, IDI_CALCULATING);
    StartTimer();
    SayToSelf("Calculations started");
    m_pScheduler->SetWorkerCount(m_nThreads);
    m_pScheduler->SetStopOnErrors(m_bStopOnErrors ? TRUE : FALSE);
    UpdateControls();
    // Scope 0 starts every design version, 1 every iteration of the current design version, and
    // any other value only the current iteration.
    switch (m_nScope) {
    case 0:
        m_pScheduler->StartAllDesignVersions();
        break;
    case 1:
        m_pScheduler->StartAllIterations();
        break;
    default:
        m_pScheduler->StartCurrentIteration();
        break;
    }
    UpdateControls();
}

void CUID_CalculationDlg::StopCalculation()
{
    if (m_pScheduler == nullptr)
        return;
    // Clearing the flag first keeps Start disabled until the run reports its end. During a run,
    // UpdateControls enables Start only while an iteration is dispatched.
    m_bDispatching = false;
    m_pScheduler->StopRun();
}

// The cleanup for a run that has ended: the tray goes back to idle, the clock stops, the rows are
// painted with their last states and the panel hides.
void CUID_CalculationDlg::RunStopped()
{
    m_bDispatching = false;
    SetTray(TipIdle, IDI_IDLE);
    StopTimer();
    RefreshRows();
    HideDialog();
}

void CUID_CalculationDlg::OnPause()
{
    if (m_pScheduler == nullptr)
        return;
    // Resume keeps m_nElapsedSeconds, so the clock continues from where the pause left it; Pause
    // only stops the timer.
    if (IsRunPaused()) {
        m_pScheduler->Resume();
        RestartTimer();
        SayToSelf("Calculations resumed");
    } else {
        m_pScheduler->Pause();
        StopTimer();
        SayToSelf("Calculations paused");
    }
    UpdateControls();
}

// Close, and the window's close box (WM_CLOSE) too: refused while a run goes on, as the disabled
// Close button is. Hidden, the dialog would leave the run without a control while everything else
// holds still.
void CUID_CalculationDlg::OnClose()
{
    if (IsRunActive())
        return;
    HideDialog();
}

// Escape and Cancel end up in OnClose, so they obey the same run lock instead of ending the
// dialog.
void CUID_CalculationDlg::OnCancel()
{
    OnClose();
}

void CUID_CalculationDlg::OnIconize()
{
    CWnd* mainWindow = AfxGetMainWnd();
    // With a notification area, the tray icon becomes the only way back, by a double-click handled
    // in OnTrayNotify.
    if (m_TrayIcon.IsCreated()) {
        m_TrayIcon.Show();
        if (mainWindow != nullptr)
            mainWindow->ShowWindow(SW_HIDE);
        HideDialog();
        return;
    }
    // Without a notification area nothing could bring hidden windows back: they go to the task bar.
    if (mainWindow != nullptr)
        mainWindow->ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_MINIMIZE);
}

LRESULT CUID_CalculationDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    // The tray message's lParam carries the mouse message, and only a double-click restores the
    // windows.
    if (static_cast<UINT>(lParam) != WM_LBUTTONDBLCLK)
        return 0;
    if (CWnd* mainWindow = AfxGetMainWnd())
        mainWindow->ShowWindow(SW_SHOW);
    ShowDialog();
    // The tray icon is hidden again once the panel is back, so there is only one way to the panel
    // at a time.
    m_TrayIcon.Hide();
    return 0;
}

void CUID_CalculationDlg::OnShowOutput()
{
    // The check box is read first so that m_bShowOutput holds its new state; unchecking it leaves
    // the output window alone.
    UpdateData(TRUE);
    ShowOutputIfChecked();
}

void CUID_CalculationDlg::ShowOutputIfChecked()
{
    if (!m_bShowOutput)
        return;
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == nullptr)
        return;
    CUID_Output* output = frame->GetOutputWindow();
    if (output->GetSafeHwnd() == nullptr)
        return;
    // The output is cleared every time it is asked for, so a run starts with an empty window; the
    // bar is shown only if it is hidden.
    output->Clear();
    if (!output->IsVisible())
        frame->ShowControlBar(output, TRUE, FALSE);
}

void CUID_CalculationDlg::StartTimer()
{
    // Only a fresh start zeroes the count; RestartTimer keeps it for Resume.
    m_nElapsedSeconds = 0;
    SetTimer(kElapsedTimer, 1000);
}

void CUID_CalculationDlg::RestartTimer()
{
    SetTimer(kElapsedTimer, 1000);
}

void CUID_CalculationDlg::StopTimer()
{
    KillTimer(kElapsedTimer);
}

void CUID_CalculationDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Two timers share this handler: the one-shot row refresh and the one-second clock. Any id
    // other than kRowRefreshTimer counts as a clock tick.
    if (nIDEvent == kRowRefreshTimer) {
        RefreshRows();
        return;
    }
    ++m_nElapsedSeconds;
    // For example, 3725 seconds gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, shown as
    // 01:02:05. At 100 hours or more the field grows to three digits.
    m_strElapsed.Format("%02d:%02d:%02d", m_nElapsedSeconds / 3600, m_nElapsedSeconds / 60 % 60,
                        m_nElapsedSeconds % 60);
    UpdateData(FALSE);
}

void CUID_CalculationDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The arrows write the field as a program would; the field's change is the user's all the same.
    if (nSBCode == SB_THUMBPOSITION && reinterpret_cast<CWnd*>(pScrollBar) == &m_ctlThreadsSpin) {
        OnChangeThreads();
        return;
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CUID_CalculationDlg::OnChangeThreads()
{
    // The first change only builds the rows for the count loaded in OnInitDialog. Every later
    // change first reads the typed count back and clamps it, so a value above kMaxThreads becomes
    // kMaxThreads.
    if (m_bFirstChange) {
        m_bFirstChange = 0;
    } else {
        UpdateData(TRUE);
        m_nThreads = std::clamp(m_nThreads, kMinThreads, kMaxThreads);
    }
    // Every change rebuilds all the rows and resizes the dialog, which drops the texts and
    // positions shown so far.
    RebuildRows();
}

void CUID_CalculationDlg::OnKillFocusThreads()
{
    m_nThreads = std::clamp(m_nThreads, kMinThreads, kMaxThreads);
    UpdateData(TRUE);
}

void CUID_CalculationDlg::DeleteRows()
{
    // The windows are destroyed before their owning pointers are cleared. A pending refresh timer
    // is killed too, so no paint stays scheduled for rows that are gone.
    for (auto& bar : m_ProgressBars) {
        if (bar->GetSafeHwnd() != nullptr)
            bar->DestroyWindow();
    }
    for (auto& text : m_ThreadTexts) {
        if (text->GetSafeHwnd() != nullptr)
            text->DestroyWindow();
    }
    m_ProgressBars.clear();
    m_ThreadTexts.clear();
    m_RowStates.clear();
    if (m_bRowRefreshPending)
        KillTimer(kRowRefreshTimer);
    m_bRowRefreshPending = false;
}

void CUID_CalculationDlg::RowChanged()
{
    // Throttles painting. If the last paint was at least kRowRefreshMilliseconds ago, the rows are
    // painted now. Otherwise one timer fires for the rest of the interval, and changes made while
    // it waits only update m_RowStates. For example, with a 100 ms interval and 30 ms since the
    // last paint, the timer is set for 70 ms.
    if (m_bRowRefreshPending)
        return;
    const auto interval = std::chrono::milliseconds(kRowRefreshMilliseconds);
    const auto since = std::chrono::steady_clock::now() - m_LastRowRefresh;
    if (since >= interval) {
        RefreshRows();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(interval - since).count();
    // The wait is at least 1 ms. If SetTimer fails, the pending flag stays false, so the next
    // change tries again.
    m_bRowRefreshPending = SetTimer(kRowRefreshTimer, static_cast<UINT>(std::max<long long>(wait, 1))) != 0;
}

void CUID_CalculationDlg::RefreshRows()
{
    // Killing a pending timer makes this paint stand in for the one the timer would have done.
    if (m_bRowRefreshPending)
        KillTimer(kRowRefreshTimer);
    m_bRowRefreshPending = false;
    m_LastRowRefresh = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < m_RowStates.size(); ++i) {
        const RowState& state = m_RowStates[i];
        // Only changed values are written, so a burst of identical reports causes no repaint.
        if (m_ProgressBars[i]->GetPos() != state.position)
            m_ProgressBars[i]->SetPos(state.position);
        CString shown;
        m_ThreadTexts[i]->GetWindowText(shown);
        if (shown != state.text)
            m_ThreadTexts[i]->SetWindowText(state.text);
    }
}

// Ten dialog units are a line and a quarter of the dialog's face; faces with long descenders (Noto,
// URW) fill that to the box's frame. The box keeps its top and grows into the room between it and the
// thread rows.
void CUID_CalculationDlg::FitStatusLine()
{
    CWnd* status = GetDlgItem(IDC_STATUS);
    if (status == nullptr)
        return;
    CClientDC dc(this);
    // The metrics are those of the status control's own font, selected into a client DC and then
    // restored.
    CFont* previous = dc.SelectObject(status->GetFont());
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(previous);
    // The frame and a pixel of room above and below the line, as a thread row has.
    const int lineHeight = metrics.tmHeight + 4;
    CRect box;
    status->GetWindowRect(&box);
    // The box only ever grows; its width and position stay the same.
    if (box.Height() >= lineHeight)
        return;
    status->SetWindowPos(nullptr, 0, 0, box.Width(), lineHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUID_CalculationDlg::RebuildRows()
{
    DeleteRows();
    const int count = m_nThreads;
    RowGeometry& geometry = SharedRowGeometry();
    // RebuildRows grows the window, so measuring again on a later call would put the rows below
    // the earlier rows. The first measurement, taken at the template's own size, is kept instead.
    if (!geometry.taken) {
        CRect client;
        GetClientRect(&client);
        CClientDC dc(this);
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        geometry.taken = true;
        geometry.base = client.bottom;
        // The text takes two thirds of the width less the 11-pixel left margin, and the bar takes
        // the rest less 16. For example, a client area 600 wide gives text 400 - 11 = 389, and a
        // bar 600 - 400 - 16 = 184 wide starting at x 405.
        geometry.textWidth = 2 * client.Width() / 3 - 11;
        geometry.barWidth = client.Width() - 2 * client.Width() / 3 - 16;
        // A line of text in its sunken box: the frame and a pixel of room above and below it.
        geometry.lineHeight = metrics.tmHeight + 4;
    }
    const int lineHeight = geometry.lineHeight;
    for (int i = 0; i < count; ++i) {
        // Rows stack downward from the base with 5 pixels between them. For example, a line height
        // of 17 puts row 2 at base + 44.
        const int top = geometry.base + (lineHeight + 5) * i;
        auto bar = std::make_unique<CProgressCtrl>();
        bar->Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH,
                    CRect(geometry.textWidth + 16, top, geometry.textWidth + geometry.barWidth + 16, top + lineHeight),
                    this, static_cast<UINT>(i + 1));
        bar->SetRange(0, 100);
        auto text = std::make_unique<CStatic>();
        text->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN | SS_NOPREFIX,
                     CRect(11, top, geometry.textWidth + 11, top + lineHeight), this, IDC_STATIC);
        text->SetFont(GetFont());
        m_ProgressBars.push_back(std::move(bar));
        m_ThreadTexts.push_back(std::move(text));
    }
    m_RowStates.resize(static_cast<std::size_t>(count));
    CRect window;
    GetWindowRect(&window);
    // The new window height is base + 25 + one row pitch per thread. For example, base 180, line
    // height 17 and 4 threads give 180 + 25 + 88 = 293.
    SetWindowPos(nullptr, 0, 0, window.Width(), geometry.base + 25 + (lineHeight + 5) * count,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// Maps the worker handle carried in lParam to its row. An unknown worker, or a row beyond the
// current count, gives -1, and its report is dropped.
int CUID_CalculationDlg::RowOf(LPARAM worker)
{
    if (m_pScheduler == nullptr)
        return -1;
    const int row = m_pScheduler->GetWorkerIndex(reinterpret_cast<HANDLE>(worker));
    return row >= 0 && row < GetRowCount() ? row : -1;
}

LRESULT CUID_CalculationDlg::OnPrepareOptimizations(WPARAM, LPARAM)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->PrepareOptimizations();
    return 0;
}

LRESULT CUID_CalculationDlg::OnCalculationStarted(WPARAM, LPARAM)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->OnCalculationStarted();
    // From here until the iteration ends, Start can abort the run (see UpdateControls).
    m_bDispatching = true;
    UpdateControls();
    return 0;
}

LRESULT CUID_CalculationDlg::OnCalculationText(WPARAM wParam, LPARAM)
{
    const CString& text = TextOf(wParam);
    // Every status text also goes to the system manager's output.
    m_strStatus = text;
    UpdateData(FALSE);
    if (IModelSystemManager* systemManager = m_pScheduler != nullptr ? m_pScheduler->GetSystemManager() : nullptr)
        systemManager->OutputText(text);
    return 0;
}

LRESULT CUID_CalculationDlg::OnIgnored(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CUID_CalculationDlg::OnCalculationsFinished(WPARAM, LPARAM)
{
    // The rows get a last paint with their final states before the panel hides.
    m_bDispatching = false;
    RefreshRows();
    SetTray(TipIdle, IDI_IDLE);
    HideDialog();
    UpdateControls();
    if (m_pScheduler != nullptr)
        m_pScheduler->OnCalculationsFinished();
    // The run's end leaves the scheduler idle; the controls follow.
    UpdateControls();
    return 0;
}

LRESULT CUID_CalculationDlg::OnIterationEnd(WPARAM, LPARAM)
{
    // Start is disabled again before the scheduler's end-of-iteration calls. Those calls run in
    // the C, B, A order kept here, and then the component data is released.
    m_bDispatching = false;
    UpdateControls();
    if (m_pScheduler == nullptr)
        return 0;
    m_pScheduler->NotifyEndIterationC();
    m_pScheduler->NotifyEndIterationB();
    m_pScheduler->NotifyEndIterationA();
    m_pScheduler->ReleaseComponentData();
    return 0;
}

LRESULT CUID_CalculationDlg::OnIterationChanged(WPARAM wParam, LPARAM)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->OnIterationChanged(static_cast<int>(wParam));
    return 0;
}

LRESULT CUID_CalculationDlg::OnDesignVersion(WPARAM wParam, LPARAM)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->BuildComponentList(reinterpret_cast<CDS_DesignVersion*>(wParam));
    return 0;
}

LRESULT CUID_CalculationDlg::OnProgress(WPARAM wParam, LPARAM lParam)
{
    // Progress reported outside a run is ignored. Values are clamped, so 130 shows as 100 and -5
    // as 0.
    if (!IsRunActive())
        return 0;
    const int row = RowOf(lParam);
    if (row < 0)
        return 0;
    m_RowStates[static_cast<std::size_t>(row)].position = std::clamp(static_cast<int>(wParam), 0, 100);
    RowChanged();
    return 0;
}

LRESULT CUID_CalculationDlg::OnThreadText(WPARAM wParam, LPARAM lParam)
{
    const CString& text = TextOf(wParam);
    // The thread text reaches the output even when its worker has no row.
    if (IModelSystemManager* systemManager = m_pScheduler != nullptr ? m_pScheduler->GetSystemManager() : nullptr)
        systemManager->OutputText(text);
    const int row = RowOf(lParam);
    if (row < 0)
        return 0;
    m_RowStates[static_cast<std::size_t>(row)].text = text;
    RowChanged();
    return 0;
}

LRESULT CUID_CalculationDlg::OnDesignVersionDone(WPARAM, LPARAM)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->OnIterationDone();
    return 0;
}

LRESULT CUID_CalculationDlg::OnUpdateResult(WPARAM wParam, LPARAM)
{
    if (IModelSystemManager* systemManager = m_pScheduler != nullptr ? m_pScheduler->GetSystemManager() : nullptr)
        systemManager->UpdateResult(static_cast<DWORD>(wParam), UPDATE_ACTION_CHANGED, 2);
    return 0;
}

LRESULT CUID_CalculationDlg::OnCalculationError(WPARAM wParam, LPARAM)
{
    // The text is copied here, so what the message box shows does not depend on the sender's
    // string once StopCalculation and the modal box are under way.
    const CString text = TextOf(wParam);
    // With stop-on-errors set, the run is stopped before the box appears; otherwise the run goes
    // on while the modal box waits.
    if (m_pScheduler != nullptr && m_pScheduler->GetStopOnErrors())
        StopCalculation();
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return 0;
}

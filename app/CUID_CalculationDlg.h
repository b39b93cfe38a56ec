// The modeless "Vellichord Nimb Calculations" window of a project's calculation scheduler: the user
// picks the scope, the number of worker threads and the options, and starts, pauses, resumes and
// aborts the run; the scheduler's threads drive the window with the calculation messages
// (CDS_CalculationScheduler.h), which it turns into one progress bar and text per worker, a status
// line and output lines, calling back into the scheduler for every step that must run on the
// user-interface thread. Iconize hides the program behind a notification-area icon while a run
// goes on.
//
// The scheduler makes it (through the application's createCalculationDialog) and owns it; the
// window lives, hidden at first, as long as the scheduler.
#pragma once

#include "model/CDS_CalculationScheduler.h"
#include "platform/qt/Button.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ProgressCtrl.h"
#include "platform/qt/SECTrayIcon.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/Static.h"

#include <chrono>
#include <memory>
#include <vector>

class CUID_CalculationDlg : public CDialog, public ICalculationDialog {
public:
    static constexpr UINT IDD = 263;

    static constexpr UINT IDC_SHOW_OUTPUT = 1099;
    static constexpr UINT IDC_ICONIZE = 1198;
    static constexpr UINT IDC_THREADS_LABEL = 1196;
    static constexpr UINT IDC_CLOSE = 1195;
    static constexpr UINT IDC_STOP_ON_WARNINGS = 1098;
    static constexpr UINT IDC_THREADS = 1194;
    static constexpr UINT IDC_CURRENT_ITERATION = 1155;
    static constexpr UINT IDC_STOP_ON_ERRORS = 1193;
    static constexpr UINT IDC_PAUSE = 1188;
    static constexpr UINT IDC_START = 1187;
    static constexpr UINT IDC_THREADS_SPIN = 1191;
    static constexpr UINT IDC_WHOLE_PROJECT = 1186;
    static constexpr UINT IDC_ALL_ITERATIONS = 1185;
    static constexpr UINT IDC_RUN_OPTIMIZATIONS = 1156;
    static constexpr UINT IDC_ELAPSED = 1197;
    static constexpr UINT IDC_STATUS = 1266;

    // Icons: the program's (tray while idle), Start, Start while running (stop), Pause, Close,
    // Pause while paused (resume), Iconize, and the tray while calculating.
    static constexpr UINT IDI_IDLE = 128;
    static constexpr UINT IDI_START = 264;
    static constexpr UINT IDI_STOP = 265;
    static constexpr UINT IDI_PAUSE = 266;
    static constexpr UINT IDI_CLOSE = 267;
    static constexpr UINT IDI_RESUME = 268;
    static constexpr UINT IDI_ICONIZE = 269;
    static constexpr UINT IDI_CALCULATING = 271;

    // The tray icon's clicks (lParam the mouse message).
    static constexpr UINT WM_TRAY_NOTIFY = WM_USER + 0x401;
    static constexpr UINT_PTR kElapsedTimer = 1;
    // Brings the rows' controls up to date with what the workers last reported.
    static constexpr UINT_PTR kRowRefreshTimer = 2;
    static constexpr int kRowRefreshMilliseconds = 50;
    static constexpr int kMinThreads = 1;
    static constexpr int kMaxThreads = 20;

    static constexpr const char* TipIdle = "Vellichord Nimb - idle";
    static constexpr const char* TipCalculating = "Vellichord Nimb - calculating";

    explicit CUID_CalculationDlg(CWnd* pParent = nullptr);
    // Destroys the window (and with it the rows and the tray icon).
    ~CUID_CalculationDlg() override;

    // Remembers the scheduler (not owned) and makes the window, hidden, without a parent.
    BOOL CreateModeless(CDS_CalculationScheduler* scheduler);
    // The application's createCalculationDialog: a dialog made for the scheduler, null when its
    // window could not be made.
    static std::unique_ptr<ICalculationDialog> MakeFor(CDS_CalculationScheduler& scheduler);

    // ICalculationDialog.
    HWND GetSafeHwnd() override { return CWnd::GetSafeHwnd(); }
    void ShowDialog() override;
    void HideDialog() override;
    void UpdateControls() override;
    void StopTimer() override;
    void RunStopped() override;
    // The dialog itself and its Start, Pause, Close and Iconize buttons, keys excepted.
    BOOL AcceptsMessage(const MSG& msg) override;

    // Aborts the run through the scheduler: its threads end, the dialog returns to idle and hides.
    void StopCalculation();
    // Elapsed seconds to 0, then the one-second timer.
    void StartTimer();
    // The one-second timer, the count kept.
    void RestartTimer();
    // Empties the output window and shows its bar, when "Show Output Window" is ticked.
    void ShowOutputIfChecked();

    // Whether a run goes on: the scheduler's answer, from Start to the run's end or an abort.
    bool IsRunActive() const;
    bool IsRunPaused() const;
    // Whether the scheduler's control thread dispatches an iteration (between its started and
    // end-of-iteration messages): only then can Start abort.
    bool IsDispatching() const { return m_bDispatching; }

    int GetRowCount() const { return static_cast<int>(m_ProgressBars.size()); }
    CProgressCtrl* GetRowProgress(int row) const { return m_ProgressBars.at(static_cast<std::size_t>(row)).get(); }
    CStatic* GetRowText(int row) const { return m_ThreadTexts.at(static_cast<std::size_t>(row)).get(); }
    // What the worker of the row reported last; its controls show it within kRowRefreshMilliseconds.
    int GetRowPosition(int row) const { return m_RowStates.at(static_cast<std::size_t>(row)).position; }
    const CString& GetRowString(int row) const { return m_RowStates.at(static_cast<std::size_t>(row)).text; }
    // Shows the rows' last reports now.
    void RefreshRows();
    SECTrayIcon& GetTrayIcon() { return m_TrayIcon; }

    BOOL OnInitDialog() override;

    int m_bFirstChange = 1;
    SECTrayIcon m_TrayIcon;
    int m_nElapsedSeconds = 0;
    HICON m_hIconize = nullptr;
    HICON m_hStop = nullptr;
    HICON m_hStart = nullptr;
    HICON m_hPause = nullptr;
    HICON m_hResume = nullptr;
    HICON m_hClose = nullptr;
    CDS_CalculationScheduler* m_pScheduler = nullptr;

    CButton m_ctlShowOutput;
    CButton m_ctlIconize;
    CStatic m_ctlThreadsLabel;
    CButton m_ctlClose;
    CButton m_ctlStopOnWarnings;
    CEdit m_ctlThreads;
    CButton m_ctlCurrentIteration;
    CButton m_ctlStopOnErrors;
    CButton m_ctlPause;
    CButton m_ctlStart;
    CSpinButtonCtrl m_ctlThreadsSpin;

    int m_bStopOnErrors = 0;
    int m_nThreads = 1;
    int m_bStopOnWarnings = 0;
    int m_nScope = 0;
    CString m_strElapsed;
    int m_bShowOutput = 1;
    CString m_strStatus;
    int m_bRunOptimizations = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnStart();
    void OnPause();
    // The Close button, and the close box (WM_CLOSE); refused during a run.
    void OnClose() override;
    // Escape, as Close.
    void OnCancel() override;
    void OnIconize();
    void OnShowOutput();
    void OnChangeThreads();
    void OnKillFocusThreads();

    LRESULT OnPrepareOptimizations(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalculationStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalculationText(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalculationsFinished(WPARAM wParam, LPARAM lParam);
    LRESULT OnIterationEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnIterationChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDesignVersion(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnThreadText(WPARAM wParam, LPARAM lParam);
    LRESULT OnDesignVersionDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalculationError(WPARAM wParam, LPARAM lParam);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // A line for the status and the output, as the scheduler's threads send it.
    void SayToSelf(const char* text);
    void SetTray(const char* tip, UINT icon);
    // The status line's box at least as high as a thread row's, so that its text stays whole in any face.
    void FitStatusLine();
    void RebuildRows();
    void DeleteRows();
    // The row of a worker's handle, or -1.
    int RowOf(LPARAM worker);
    // A row's report changed: shown at once when the rows were last shown long enough ago, else by
    // the refresh timer. A progress bar paints the whole window at every change, which would cost
    // more than a short component's calculation.
    void RowChanged();

    struct RowState {
        int position = 0;
        CString text;
    };

    std::vector<std::unique_ptr<CProgressCtrl>> m_ProgressBars;
    std::vector<std::unique_ptr<CStatic>> m_ThreadTexts;
    std::vector<RowState> m_RowStates;
    std::chrono::steady_clock::time_point m_LastRowRefresh{};
    bool m_bRowRefreshPending = false;
    bool m_bDispatching = false;
};

#include "platform/qt/WinApp.h"

#include "platform/qt/FrameWnd.h"

#include "platform/base/KernelObjects.h"
#include "platform/qt/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <climits>
#include <unistd.h>

struct WinAppAccess {
    static void PostedMessageArrived(CWinApp& app)
    {
        app.m_bIdleDone = false;
        app.m_lIdleCount = 0;
    }
    static void Quit(CWinApp& app, int code) { app.m_nExitCode = code; }
    static bool IsRunning(const CWinApp& app) { return app.m_bRunning; }
};

namespace {

CWinApp* s_app = nullptr;

CString ProgramName()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return CString("Application");
    CString name(path);
    name = name.Mid(name.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// The GUI thread's queue is drained by a queued call on the Qt loop; one call pending is enough.
std::atomic<bool> s_drainScheduled{false};
std::atomic<DWORD> s_drainThread{0};

void DrainQueue()
{
    s_drainScheduled = false;
    MSG next;
    // Only a posted message starts idle processing over; messages sent from other threads are
    // handled on the way without doing so.
    if (s_app && PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE))
        WinAppAccess::PostedMessageArrived(*s_app);
    if (vell::PumpMessages())
        return;
    MSG quit;
    if (!PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || quit.message != WM_QUIT)
        return;
    if (s_app)
        WinAppAccess::Quit(*s_app, static_cast<int>(quit.wParam));
    QCoreApplication::exit(static_cast<int>(quit.wParam));
}

void ScheduleDrain()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || s_drainScheduled.exchange(true))
        return;
    QMetaObject::invokeMethod(application, &DrainQueue, Qt::QueuedConnection);
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_strAppName(lpszAppName ? CString(lpszAppName) : ProgramName()), m_profile(m_strAppName)
{
    m_pszAppName = m_strAppName;
    RefreshProfileNames();
    s_app = this;
}

CWinApp::~CWinApp()
{
    if (s_app == this)
        s_app = nullptr;
}

void CWinApp::RefreshProfileNames()
{
    m_pszRegistryKey = m_profile.GetRegistryKey();
    m_pszProfileName = m_profile.GetProfileName();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The first idle call brings the main frame's menus, bars and status panes up to date.
    if (lCount == 0 && m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    const HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(mainWindow, pMsg))
        return TRUE;
    // The main window sees its owned windows' input too, as it would in the class library.
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (!m_pMainWnd || !target)
        return FALSE;
    for (CWnd* window = target; window; window = window->GetParent()) {
        if (window == m_pMainWnd)
            return FALSE;
    }
    return m_pMainWnd->PreTranslateMessage(pMsg);
}

int CWinApp::Run()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return ExitInstance();
    vell::DrainMessagesFromQtLoop();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::Connection idle;
    if (dispatcher)
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, application,
                                [this] { RunIdle(); });
    m_bRunning = true;
    m_bIdleDone = false;
    m_lIdleCount = 0;
    QCoreApplication::exec();
    m_bRunning = false;
    QObject::disconnect(idle);
    return ExitInstance();
}

void CWinApp::RunIdle()
{
    if (m_bIdleDone)
        return;
    while (OnIdle(m_lIdleCount++)) {
        // Messages came in: they go first, idle work goes on when the loop is idle again.
        if (s_drainScheduled)
            return;
    }
    m_bIdleDone = true;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_profile.SetRegistryKey(lpszRegistryKey);
    RefreshProfileNames();
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return m_profile.GetProfileInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return m_profile.WriteProfileInt(lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return m_profile.GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return m_profile.WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    return m_profile.GetProfileBinary(lpszSection, lpszEntry, ppData, pBytes);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    return m_profile.WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

CWinApp* AfxGetApp()
{
    return s_app;
}

CWnd* AfxGetMainWnd()
{
    return s_app ? s_app->m_pMainWnd : nullptr;
}

namespace vell {

void DrainMessagesFromQtLoop()
{
    // Only the thread of the Qt loop can have its queue drained by it.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    const DWORD thread = GetCurrentThreadId();
    if (s_drainThread.exchange(thread) == thread)
        return;
    SetMessageWakeHook(thread, &ScheduleDrain);
    // Whatever arrived before the hook was there.
    ScheduleDrain();
}

bool FilterInputMessage(MSG& msg)
{
    if (!IsInput(msg.message))
        return false;
    if (s_app) {
        WinAppAccess::PostedMessageArrived(*s_app);
        return s_app->PreTranslateMessage(&msg) != FALSE;
    }
    return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
}

void ForgetMainWindow(CWnd* window)
{
    if (!s_app || s_app->m_pMainWnd != window)
        return;
    s_app->m_pMainWnd = nullptr;
    if (WinAppAccess::IsRunning(*s_app))
        PostQuitMessage(0);
}

} // namespace vell

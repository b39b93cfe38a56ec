// The application object: one per process, the last target of the command route. It runs the Qt
// event loop, which also handles the messages queued to the GUI thread, calls OnIdle when the loop
// runs out of work, and offers every mouse and key message to PreTranslateMessage before dispatch.
// Paint, timers and posted messages never pass that filter, so no filter can lose them.
#pragma once

#include "platform/base/CWinAppProfile.h"
#include "platform/qt/CmdTarget.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Made before Qt starts (usually a global object); the name defaults to the program file's.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The answer of Run: the exit code that WM_QUIT carried.
    virtual int ExitInstance();
    // Called with 0, 1, 2... while the loop has nothing to do, until it answers FALSE; the count
    // starts again at 0 after the next mouse, key or posted message.
    virtual BOOL OnIdle(LONG lCount);
    // The input filter: by default offers the message to the windows from its target up to the main
    // window. TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Runs the Qt event loop until WM_QUIT (PostQuitMessage) or the loop's own exit, then answers
    // ExitInstance. Needs the QApplication to exist.
    virtual int Run();

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

    // The profile (platform/base), kept under HKEY_CURRENT_USER\Software\<key>\<profile name>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    HKEY GetAppRegistryKey() { return m_profile.GetAppRegistryKey(); }
    HKEY GetSectionKey(LPCTSTR lpszSection) { return m_profile.GetSectionKey(lpszSection); }
    CWinAppProfile& Profile() { return m_profile; }

private:
    friend struct WinAppAccess;
    void RunIdle();
    void RefreshProfileNames();

    CString m_strAppName;
    CWinAppProfile m_profile;
    int m_nExitCode = 0;
    bool m_bRunning = false;
    bool m_bIdleDone = false;
    LONG m_lIdleCount = 0;
};

// The application object, null before it is made and after it is gone.
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();

namespace vell {

// Lets the Qt event loop of the calling thread (the GUI thread) handle the messages queued to it,
// through the wake hook. Windows and the application call it; calling it again does nothing.
void DrainMessagesFromQtLoop();

// Offers a mouse or key message to the application's PreTranslateMessage (to the windows' own
// when there is no application); true when it was eaten. Controls that take input themselves call
// it too, so the application's filter sees their input.
bool FilterInputMessage(MSG& msg);

// A window at its end: the application stops naming it as its main window, and a running
// application ends when its main window does.
void ForgetMainWindow(CWnd* window);

} // namespace vell

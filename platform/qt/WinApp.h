// The application object: one per process, the last target of the command route. It runs the Qt
// event loop, which also handles the messages queued to the GUI thread, calls OnIdle when the loop
// runs out of work, and offers every mouse and key message to PreTranslateMessage before dispatch.
// Paint, timers and posted messages never pass that filter, so no filter can lose them.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CList.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/qt/CmdTarget.h"

class CCmdUI;
class CDocTemplate;
class CDocument;
class CWinApp;
class CWnd;

// What the command line asks for (ParseCommandLine fills it, ProcessShellCommand does it).
// Recognised: "--open FILE" (the desktop's open request), "--print FILE", "--embedding",
// "--automation"; a bare argument is the file to open with FileOpen. Unknown switches are ignored.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
    CString m_strFileName;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    // The path of "--open FILE": the desktop's open request, which arrives once the main frame shows
    // and is opened then (OpenDocumentFile).
    CString m_strShellOpenFile;
    virtual ~CCommandLineInfo() = default;
    // One argument (without the program name); bFlag when it started with '-' (the dashes removed).
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

private:
    bool m_bExpectOpenPath = false;
    bool m_bExpectPrintPath = false;
};

// The most recently used files (a File menu section ID_FILE_MRU_FILE1...), kept in the profile under
// "Recent File List" as "File1"...
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;
    int GetSize() const { return m_nSize; }
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }
    // Moves or inserts the path first; the last drops off a full list.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The menu's items from ID_FILE_MRU_FILE1 on: "&1 name" for each file; "Recent File" disabled
    // when the list is empty.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList(CWinApp& app);
    virtual void WriteList(CWinApp& app) const;

protected:
    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    CStringArray m_arrNames;
};

class CWinApp : public CCmdTarget {
public:
    // Made before Qt starts (usually a global object); the name defaults to the program file's.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The answer of Run: the exit code that WM_QUIT carried. Writes the recent-file list, and says
    // once when settings written since the user last heard of a failed one did not land.
    virtual int ExitInstance();
    // Tells the user that settings did not reach their file: "The settings could not be saved.",
    // with the file and the system's cause of the last failed write when one is known.
    void ReportUnsavedSettings();
    // Called with 0, 1, 2... while the loop has nothing to do, until it answers FALSE; the count
    // starts again at 0 after the next mouse, key or posted message.
    virtual BOOL OnIdle(LONG lCount);
    // The input filter: by default offers the message to the windows from its target up to the main
    // window. TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Runs the Qt event loop until WM_QUIT (PostQuitMessage) or the loop's own exit, then answers
    // ExitInstance. Needs the QApplication to exist.
    virtual int Run();

    // The document framework. The application owns the templates added and deletes them at its end.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // Opens the file with the template that matches it best (a document already open with that path
    // is activated); null when it could not be opened.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // The file dialog of the file commands: the templates' filters plus "All Files (*.*)", title from
    // nIDSTitle; the chosen full path in fileName. TRUE on OK.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // Reads the recent-file list (nMaxMRU entries; 0: none) from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Every template's documents asked to save; FALSE when one was cancelled.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // The command line of the process (argv without the program name).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Does what the command line asks: a new document, an opened one, or nothing; FALSE when that failed.
    // The desktop's open request ("--open FILE") is queued (QueueShellOpen) whatever the command.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Files the desktop asks to open once the main window shows (our stand-in for the shell's open
    // request), opened in order by OnShellOpenRequests, which Run calls once its loop goes and which
    // does nothing while the main window is not visible.
    void QueueShellOpen(const CString& path);
    void OnShellOpenRequests();
    // The process's arguments; set by the program's main before InitInstance.
    void SetCommandLine(int argc, char** argv);
    const CStringArray& CommandLineArgs() const { return m_args; }

    // The file commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    CRecentFileList* m_pRecentFileList = nullptr;
    // The show state the program was started with (SW_SHOW...).
    int m_nCmdShow = 1;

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

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend struct WinAppAccess;
    CPtrList m_templateList;
    CStringArray m_args;
    CStringArray m_shellOpenQueue;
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

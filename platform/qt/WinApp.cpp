/*
 * Runs the application object: the main loop on top of Qt's event loop, idle processing, profile
 * settings, document templates, the command line and the recent-file list. Run ties idle work to
 * the dispatcher's aboutToBlock signal and installs an event filter so that any user input starts
 * idle counting over. The thread's message queue is drained by a queued DrainQueue call, which a
 * wake hook schedules whenever a message arrives. A WM_QUIT met by the pump ends the Qt loop with
 * its code, after which ExitInstance writes the recent files and reports any settings that failed
 * to save. Shell open requests wait in a queue until the main window is visible.
 */
#include "platform/qt/WinApp.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Registry.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Help.h"
#include "platform/qt/Menu.h"
#include "platform/qt/QtText.h"
#include "platform/qt/View.h"
#include "platform/qt/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <unistd.h>
#include <vector>

// Gives the free functions below access to CWinApp's private run state. A posted message or any
// input resets idle, so OnIdle starts again from count zero.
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

// The one application object, set by the constructor and cleared by the destructor. AfxGetApp and
// the loop helpers read it and check it for null.
CWinApp* s_app = nullptr;

constexpr char kSettingsNotSaved[] = "The settings could not be saved.";

// Returns the running program's file name without its directory or last extension, read from
// /proc/self/exe; for example /opt/tools/editor.bin gives editor. The buffer is zeroed and
// readlink may fill one byte less than its size, so the path stays terminated. A name whose only
// dot is at position 0 is kept whole, and an unreadable link gives "Application".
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

// Covers only key and mouse messages, using the WM_KEYFIRST..WM_KEYLAST and
// WM_MOUSEFIRST..WM_MOUSELAST ranges.
bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// The user's input reaches Qt's own widgets (menus, tool buttons) without passing our queue; idle
// work (the bars' command states) must run again after it all the same, or a toolbar would show the
// state from before the command the click ran.
class InputRestartsIdle : public QObject {
public:
    explicit InputRestartsIdle(CWinApp& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            WinAppAccess::PostedMessageArrived(m_app);
            break;
        default:
            break;
        }
        // The filter only watches: the base answer lets every event go on to its target unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    CWinApp& m_app;
};

// The GUI thread's queue is drained by a queued call on the Qt loop; one call pending is enough.
std::atomic<bool> s_drainScheduled{false};
// The thread whose queue the Qt loop drains. The exchange in DrainMessagesFromQtLoop turns a
// repeated call from that thread into a no-op.
std::atomic<DWORD> s_drainThread{0};

// A WM_QUIT stopped the pump: the application's loop ends with its code.
void HandleQuit()
{
    MSG quit;
    // Removes only a WM_QUIT. If the queue holds none, nothing ends here.
    if (!PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || quit.message != WM_QUIT)
        return;
    // The code is stored before exit, so Run returns it through ExitInstance.
    if (s_app)
        WinAppAccess::Quit(*s_app, static_cast<int>(quit.wParam));
    QCoreApplication::exit(static_cast<int>(quit.wParam));
}

// How long one drain goes on handling messages that keep arriving before the loop gets its turn to
// paint and take input.
constexpr std::chrono::milliseconds kDrainFrame{8};

void DrainQueue()
{
    // Cleared first, so a message that arrives during the drain schedules another drain instead of
    // being missed.
    s_drainScheduled = false;
    const auto frameEnd = std::chrono::steady_clock::now() + kDrainFrame;
    for (;;) {
        MSG next;
        // Only a posted message starts idle processing over; messages sent from other threads are
        // handled on the way without doing so.
        if (s_app && PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE))
            WinAppAccess::PostedMessageArrived(*s_app);
        if (!vell::PumpMessages()) {
            HandleQuit();
            return;
        }
        // A thread that sends a stream of messages sends the next one within microseconds of the
        // answer: handled here, it needs no wake-up of the loop, and the loop paints once a frame
        // rather than after every message.
        if (std::chrono::steady_clock::now() >= frameEnd || !vell::AwaitMessageBriefly())
            return;
    }
}

void ScheduleDrain()
{
    QCoreApplication* application = QCoreApplication::instance();
    // exchange sets the flag and returns the old value, so while a drain is pending a burst of
    // wake-ups queues only one call. Without an application there is no loop to queue on.
    if (!application || s_drainScheduled.exchange(true))
        return;
    // Queued, so the drain runs on a later pass of the loop and never inside the caller of the
    // wake hook.
    QMetaObject::invokeMethod(application, &DrainQueue, Qt::QueuedConnection);
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_strAppName(lpszAppName ? CString(lpszAppName) : ProgramName()), m_profile(m_strAppName)
{
    m_pszAppName = m_strAppName;
    // Copies the profile's registry key and profile name into the public members. It runs again
    // after SetRegistryKey so those members follow the profile.
    RefreshProfileNames();
    s_app = this;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::~CWinApp()
{
    // The templates go with the application that owns them.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    // Only the current application clears the global, so destroying any other CWinApp leaves it in
    // place.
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
    // The recent files are written before the failure check, so a failure while writing them is
    // reported in the same message.
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(*this);
    // What the program wrote on the way out (its windows' places, the recent files) is said here,
    // once, with whatever else failed unheard since.
    const CString cause = vell::TakeRegistryWriteFailure();
    if (!cause.IsEmpty())
        AfxMessageBox(vell::WithFileCause(kSettingsNotSaved, cause), MB_OK | MB_ICONEXCLAMATION);
    // This is the code WM_QUIT carried, stored by HandleQuit.
    return m_nExitCode;
}

void CWinApp::ReportUnsavedSettings()
{
    // Reports right away and takes the pending failure, so ExitInstance does not report it again.
    AfxMessageBox(vell::WithFileCause(kSettingsNotSaved, vell::TakeRegistryWriteFailure()), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The first idle call brings the main frame's menus, bars and status panes up to date.
    if (lCount == 0 && m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // FALSE asks for no further idle calls; RunIdle marks idle done until input or a posted
    // message resets it.
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    const HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(mainWindow, pMsg))
        return TRUE;
    // The main window sees its owned windows' input too, as it would in the class library.
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    bool insideMain = false;
    // Climbs from the target's parents. Only when the main window is not among them does it get
    // its own PreTranslateMessage, so a message inside it is not pre-translated twice.
    for (CWnd* window = target; window && !insideMain; window = window->GetParent())
        insideMain = window == m_pMainWnd;
    if (m_pMainWnd && target && !insideMain && m_pMainWnd->PreTranslateMessage(pMsg))
        return TRUE;
    // F1 that no window's keys took asks for help, as the desktop's default handling of the key
    // does.
    return vell::TranslateHelpKey(*pMsg) ? TRUE : FALSE;
}

int CWinApp::Run()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without a QCoreApplication there is no loop, so the application goes straight to
    // ExitInstance.
    if (!application)
        return ExitInstance();
    // Hooks the queue drain to this thread before the loop starts, so posted messages are handled
    // from inside the Qt loop.
    vell::DrainMessagesFromQtLoop();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::Connection idle;
    // aboutToBlock fires each time the loop is about to wait, which is when idle work runs. The
    // connection is dropped once exec returns.
    if (dispatcher)
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, application,
                                [this] { RunIdle(); });
    // The filter lives on the stack for the whole of exec and is removed before it goes out of
    // scope.
    InputRestartsIdle inputWatch(*this);
    application->installEventFilter(&inputWatch);
    // While this is set, QueueShellOpen queues its call straight away and ForgetMainWindow posts a
    // quit. Before Run and after it, neither happens.
    m_bRunning = true;
    m_bIdleDone = false;
    m_lIdleCount = 0;
    // Open requests that came before the loop are handled once it runs (the main window shows then).
    if (!m_shellOpenQueue.IsEmpty())
        QMetaObject::invokeMethod(application, [this] { OnShellOpenRequests(); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    m_bRunning = false;
    application->removeEventFilter(&inputWatch);
    QObject::disconnect(idle);
    return ExitInstance();
}

void CWinApp::RunIdle()
{
    if (m_bIdleDone)
        return;
    // The count rises by one per call and starts from 0 after each reset, so OnIdle does its
    // first-call work once per idle period. For example, input resets the count to 0, OnIdle(0)
    // updates the command UI and returns FALSE, and idle stays done until the next input.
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

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Null and already-listed templates are ignored, so the destructor never deletes a template
    // twice.
    if (pTemplate && !m_templateList.Find(pTemplate))
        m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    // A null or empty name opens nothing.
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDocument = nullptr;
    POSITION position = GetFirstDocTemplatePosition();
    while (position) {
        CDocTemplate* docTemplate = GetNextDocTemplate(position);
        CDocument* match = nullptr;
        // Each template rates the file. Only a strictly higher confidence replaces the best, so
        // ties go to the earlier template. A template that finds the file already open ends the
        // search.
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(lpszFileName, match);
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            openDocument = match;
            break;
        }
    }
    if (openDocument) {
        // The document is open already: its first frame comes to the front instead.
        POSITION view = openDocument->GetFirstViewPosition();
        if (view) {
            // Only the first view's frame is activated. A document with no views is returned
            // without any activation.
            if (CFrameWnd* frame = openDocument->GetNextView(view)->GetParentFrame())
                frame->ActivateFrame();
        }
        return openDocument;
    }
    return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString filter;
    CString defaultExt;
    const auto addFilter = [&](CDocTemplate* docTemplate) {
        CString name;
        CString extension;
        // A template missing either its filter name or its extension adds nothing. The first
        // extension found becomes the dialog's default. Each entry has the form name|*ext|; for
        // example, Text with .txt gives Text|*.txt|.
        if (!docTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
            !docTemplate->GetDocString(extension, CDocTemplate::filterExt) || extension.IsEmpty())
            return;
        if (defaultExt.IsEmpty())
            defaultExt = extension;
        filter += name + "|*" + extension + "|";
    };
    if (pTemplate) {
        addFilter(pTemplate);
    } else {
        POSITION position = GetFirstDocTemplatePosition();
        while (position)
            addFilter(GetNextDocTemplate(position));
    }
    CString allFilter;
    if (!allFilter.LoadString(AFX_IDS_ALLFILTER))
        allFilter = "All Files (*.*)";
    // The all-files entry is always last and closes the filter string with the double bar.
    filter += allFilter + "|*.*||";

    // OFN_HIDEREADONLY and OFN_OVERWRITEPROMPT are always added to the caller's flags, and the
    // dialog opens on the name passed in.
    CFileDialog dialog(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(defaultExt), fileName,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter, m_pMainWnd);
    CString title;
    // The title is set only when the string resource loads; otherwise the dialog keeps its own.
    if (title.LoadString(nIDSTitle))
        dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // Any earlier list is replaced. Zero entries leaves no list, which disables the recent-file
    // commands and makes opening and adding skip it.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    // The list starts at command offset 0 and reads entries File1 to FileN from the section Recent
    // File List.
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList(*this);
}

BOOL CWinApp::SaveAllModified()
{
    POSITION position = GetFirstDocTemplatePosition();
    while (position) {
        // Stops at the first template whose documents refuse, so later templates are not asked.
        if (!GetNextDocTemplate(position)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    POSITION position = GetFirstDocTemplatePosition();
    while (position)
        GetNextDocTemplate(position)->CloseAllDocuments(bEndSession);
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    m_args.RemoveAll();
    // Skips argv[0], the program itself.
    for (int index = 1; index < argc; ++index)
        m_args.Add(CString(argv[index]));
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const INT_PTR count = m_args.GetSize();
    for (INT_PTR index = 0; index < count; ++index) {
        const CString& argument = m_args[index];
        // One or more leading dashes make a flag, and the dashes are stripped: --open gives open
        // and -p gives p. A lone '-' has length 1 and counts as a plain argument.
        const bool flag = argument.GetLength() > 1 && argument[0] == '-';
        int skip = 0;
        while (flag && skip < argument.GetLength() && argument[skip] == '-')
            ++skip;
        const CString param = argument.Mid(skip);
        // The third argument marks the last argument on the line.
        rCmdInfo.ParseParam(param, flag ? TRUE : FALSE, index + 1 == count ? TRUE : FALSE);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    // A file asked for on the command line waits in the queue until the loop finds the main window
    // shown.
    if (!rCmdInfo.m_strShellOpenFile.IsEmpty())
        QueueShellOpen(rCmdInfo.m_strShellOpenFile);
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // ID_FILE_NEW goes through the command route first, so an overriding handler can take it.
        // OnFileNew runs only when nothing did.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
        // Returns FALSE when no template could open the file.
        return OpenDocumentFile(rCmdInfo.m_strFileName) ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

void CWinApp::QueueShellOpen(const CString& path)
{
    if (path.IsEmpty())
        return;
    m_shellOpenQueue.Add(path);
    QCoreApplication* application = QCoreApplication::instance();
    // Before Run starts the loop, the path only waits; Run queues the call itself.
    if (m_bRunning && application)
        QMetaObject::invokeMethod(application, [this] { OnShellOpenRequests(); }, Qt::QueuedConnection);
}

void CWinApp::OnShellOpenRequests()
{
    // The requests wait for the main window: they are answered in it.
    if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd() || !m_pMainWnd->IsWindowVisible())
        return;
    // The queue is copied and emptied before anything opens, so a request queued while a document
    // opens stays for the next call and is neither lost nor opened twice.
    std::vector<CString> paths;
    for (INT_PTR index = 0; index < m_shellOpenQueue.GetSize(); ++index)
        paths.push_back(m_shellOpenQueue[index]);
    m_shellOpenQueue.RemoveAll();
    // A file that fails is reported by its document; the others still open.
    for (const CString& path : paths)
        OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    POSITION position = GetFirstDocTemplatePosition();
    // New documents always come from the first registered template; with no template nothing
    // happens.
    if (position)
        GetNextDocTemplate(position)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(fileName);
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE, PD_PRINTSETUP, m_pMainWnd);
    dialog.DoModal();
}

void CWinApp::OnAppExit()
{
    // Closing the main window asks the documents first and may be refused.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // The command's offset from ID_FILE_MRU_FILE1 is the list index; for example,
    // ID_FILE_MRU_FILE1 + 2 is the third entry. An out-of-range or empty entry returns FALSE.
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    const CString path = (*m_pRecentFileList)[index];
    // An entry that fails to open is dropped from the list. TRUE is returned either way.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    const CString param(pszParam ? pszParam : "");
    // After open or print, the next parameter is the path. If it is a flag instead, the
    // expectation is dropped and the recursive call parses it as a flag; both expectations are
    // already cleared, so that call does not come back here.
    if (m_bExpectOpenPath || m_bExpectPrintPath) {
        const bool open = m_bExpectOpenPath;
        m_bExpectOpenPath = false;
        m_bExpectPrintPath = false;
        if (bFlag)
            return ParseParam(pszParam, bFlag, FALSE);
        if (open) {
            m_strShellOpenFile = param;
            return;
        }
        m_strFileName = param;
        m_nShellCommand = FilePrint;
        return;
    }
    if (!bFlag) {
        m_strFileName = param;
        // A plain argument names the file. It turns the default FileNew into FileOpen but leaves a
        // command already chosen, such as FilePrint.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    // Flags compare without case, and unknown flags are ignored.
    if (param.CompareNoCase("open") == 0) {
        m_bExpectOpenPath = true;
    } else if (param.CompareNoCase("print") == 0 || param.CompareNoCase("p") == 0) {
        m_bExpectPrintPath = true;
    } else if (param.CompareNoCase("embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_nShellCommand = FileNothing;
    } else if (param.CompareNoCase("automation") == 0) {
        m_bRunAutomated = TRUE;
        m_nShellCommand = FileNothing;
    } else if (param.CompareNoCase("register") == 0 || param.CompareNoCase("regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (param.CompareNoCase("unregister") == 0 || param.CompareNoCase("unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    }
}

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(nSize)
{
    m_arrNames.SetSize(nSize);
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_nSize <= 0)
        return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(lpszPathName, error);
    // Paths are stored absolute and normalised, so the same file reached by different relative
    // paths takes one entry. If that fails, the path is kept as given.
    const CString path = error ? CString(lpszPathName) : CString(absolute.lexically_normal().string());
    // The path moves up from where it was, or everything moves down and the last drops off.
    int from = m_nSize - 1;
    // For example, with size 4 and entries A B C D, adding C shifts A and B down to slots 1 and 2
    // and gives C A B D. Adding E shifts everything and drops D, giving E A B C.
    for (int index = 0; index < m_nSize; ++index) {
        if (m_arrNames[index] == path) {
            from = index;
            break;
        }
    }
    for (int index = from; index > 0; --index)
        m_arrNames[index] = m_arrNames[index - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // Later entries move up one place and the last slot is emptied.
    for (int index = nIndex; index + 1 < m_nSize; ++index)
        m_arrNames[index] = m_arrNames[index + 1];
    m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    int count = 0;
    // Entries fill from the front, so the first empty one ends the count.
    while (count < m_nSize && !m_arrNames[count].IsEmpty())
        ++count;
    // IDs start at ID_FILE_MRU_FILE1 plus the list's start offset, and entry i uses first + i.
    const UINT first = ID_FILE_MRU_FILE1 + m_nStart;
    const auto itemText = [&](int index) {
        CString text;
        const std::string name = std::filesystem::path(m_arrNames[index].str()).filename().string();
        // The text is the numbered accelerator and the file's name without its directory, for
        // example "&2 report.txt" for index 1.
        text.Format("&%d %s", index + 1, name.c_str());
        return text;
    };
    QMenu* holder = pCmdUI->m_pMenu ? pCmdUI->m_pMenu->GetQMenu() : nullptr;
    // When the update does not come from a menu item, the command shows only the first entry.
    if (!holder || static_cast<int>(pCmdUI->m_nIndex) >= holder->actions().size()) {
        // A tool-bar button or a bar's action: only the first entry's state shows there.
        pCmdUI->SetText(count == 0 ? "Recent File" : static_cast<LPCTSTR>(itemText(0)));
        pCmdUI->Enable(count > 0 ? TRUE : FALSE);
        return;
    }
    QAction* placeholder = holder->actions().at(static_cast<int>(pCmdUI->m_nIndex));
    // The items of the other entries go; the list's current ones follow the first.
    for (QAction* action : holder->actions()) {
        const UINT id = action->data().toUInt();
        // Removes only plain actions whose data ID lies after the first entry and within the
        // list's range. The placeholder keeps the first entry, and submenus and separators stay.
        if (action != placeholder && !action->menu() && !action->isSeparator() && id > first &&
            id < first + static_cast<UINT>(m_nSize))
            holder->removeAction(action);
    }
    if (count == 0) {
        pCmdUI->SetText("Recent File");
        pCmdUI->Enable(FALSE);
        // With no entries the placeholder stays disabled, and the walk's upper bound is reset to
        // the menu's current size after the removals.
        pCmdUI->m_nIndexMax = static_cast<UINT>(holder->actions().size());
        return;
    }
    pCmdUI->SetText(itemText(0));
    pCmdUI->Enable(TRUE);
    QAction* previous = placeholder;
    for (int index = 1; index < count; ++index) {
        const UINT id = first + static_cast<UINT>(index);
        // Reuses an existing action for the ID; otherwise a new action owned by the menu carries
        // the ID as its data.
        QAction* item = vell::CommandActions::SiblingAction(placeholder, id);
        if (!item) {
            item = new QAction(holder);
            item->setData(id);
        }
        item->setText(vell::ToQString(itemText(index)));
        item->setEnabled(true);
        const QList<QAction*> actions = holder->actions();
        const qsizetype at = actions.indexOf(previous) + 1;
        // Each item goes right after the previous one, so entries follow the list's order below
        // the placeholder. At the end of the menu, null appends.
        holder->insertAction(at < actions.size() ? actions.at(at) : nullptr, item);
        previous = item;
    }
    // The index and upper bound move to the last added item, so the caller's walk over the menu
    // goes on after the items added here.
    pCmdUI->m_nIndex = static_cast<UINT>(holder->actions().indexOf(previous));
    pCmdUI->m_nIndexMax = static_cast<UINT>(holder->actions().size());
}

void CRecentFileList::ReadList(CWinApp& app)
{
    for (int index = 0; index < m_nSize; ++index) {
        CString entry;
        entry.Format(m_strEntryFormat, index + 1);
        // Missing entries read as empty strings, and the first empty string ends the list in
        // UpdateMenu.
        m_arrNames[index] = app.GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList(CWinApp& app) const
{
    for (int index = 0; index < m_nSize; ++index) {
        CString entry;
        entry.Format(m_strEntryFormat, index + 1);
        // Empty slots are written with a null value rather than an empty string.
        if (m_arrNames[index].IsEmpty())
            app.WriteProfileString(m_strSectionName, entry, nullptr);
        else
            app.WriteProfileString(m_strSectionName, entry, m_arrNames[index]);
    }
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
    // Drains only on the thread that runs the Qt loop.
    if (!application || QThread::currentThread() != application->thread())
        return;
    const DWORD thread = GetCurrentThreadId();
    // A second call from the same thread returns here.
    if (s_drainThread.exchange(thread) == thread)
        return;
    // From now on, each message that arrives for this thread schedules a drain.
    SetMessageWakeHook(thread, &ScheduleDrain);
    // Whatever arrived before the hook was there.
    ScheduleDrain();
}

bool FilterInputMessage(MSG& msg)
{
    if (!IsInput(msg.message))
        return false;
    if (s_app) {
        // Input restarts idle and then goes through the application's pre-translation. The result
        // says whether some window took the message.
        WinAppAccess::PostedMessageArrived(*s_app);
        return s_app->PreTranslateMessage(&msg) != FALSE;
    }
    // Without an application, only the window tree pre-translates.
    return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
}

void ForgetMainWindow(CWnd* window)
{
    if (!s_app || s_app->m_pMainWnd != window)
        return;
    s_app->m_pMainWnd = nullptr;
    // Losing the main window while the loop runs ends the program. Before Run or after it, no quit
    // is posted and only the pointer is cleared.
    if (WinAppAccess::IsRunning(*s_app))
        PostQuitMessage(0);
}

} // namespace vell

/*
 * Runs the program's start and end and keeps application-wide state. InitInstance shows a loading
 * window and, in order, sets up COM and the model's service hooks, loads the signal and component
 * libraries, registers the component types and the user library, then builds the document template
 * and the main frame; later steps rely on what earlier ones filled. While a calculation runs,
 * PreTranslateMessage holds back user input unless a running scheduler's dialog takes it or a
 * modal window is in front. The destructor clears the service and dialog hooks before deleting the
 * managers they point at.
 */
#include "app/CVellich_DesignApp.h"

#include "app/CAboutNimbDlg.h"
#include "app/CChildFrame.h"
#include "app/CGD_ResourceManager.h"
#include "app/CMainFrame.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CUID_ComponentLibraryBrowser.h"
#include "app/CUID_LoadingProgress.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/CVellichAppObject.h"
#include "app/DrawingObjectDialogs.h"
#include "app/EventLoopHooks_p.h"
#include "app/Resources.h"
#include "app/resource.h"
#include "browser/CUID_GraphBuilder.h"
#include "dialogs/CUID_SignalLibraryBrowser.h"
#include "dialogs/CUID_CurrentIterationSetUp.h"
#include "dialogs/CUID_DesignVersionProperties.h"
#include "dialogs/CUID_TotalIterationsSetUp.h"
#include "browser/CUID_UserOptimization.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_Properties.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameWnd.h"

#include <algorithm>
#include <climits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// With the dialogs the design-version menu's sweep iteration commands, the graph builder's command,
// and their tool bar buttons, come on.
void SetSweepIterationDialogs(bool present)
{
    // The current hooks are taken while an empty set stands in, these three members are changed
    // and the set is put back, so its other members keep their values.
    CVellich_DesignDoc::DialogHooks hooks = CVellich_DesignDoc::SetDialogHooks({});
    hooks.currentIteration = present ? &vell::RunCurrentIterationDialog : nullptr;
    hooks.totalIterations = present ? &vell::RunTotalIterationsDialog : nullptr;
    hooks.graphBuilder = present ? &vell::RunGraphBuilder : nullptr;
    CVellich_DesignDoc::SetDialogHooks(std::move(hooks));
}

constexpr const char* kInitializing = "Initializing application...";
constexpr const char* kLoadingSignalLibraries = "Loading signal libraries...";
constexpr const char* kSignalLibrariesFailed = "Error loading signal libraries";
constexpr const char* kLoadingComponentLibraries = "Loading component libraries..";
constexpr const char* kComponentLibrariesFailed = "Error loading component libraries";
constexpr const char* kRegistering = "Registering %s...";
constexpr const char* kLoadingUserLibrary = "Loading user component library...";
constexpr const char* kUserLibraryMissing = "The component type library file cannot be open";
constexpr const char* kUserLibraryDamaged = "The component type library file is damaged; no user components were loaded";
constexpr const char* kLoadingApplication = "Loading application...";
// How long the loading window waits after the user library could not be opened, so its detail can
// be read before loading goes on.
constexpr DWORD kUserLibraryMissingWait = 1000;

// Input is what the user does: the mouse, the wheel and the keys.
bool IsUserInput(UINT message)
{
    // The mouse range includes the wheel; paint, timer and system messages fall outside and are
    // never held.
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Every open document of every template, collected before any of them is told anything.
std::vector<CDocument*> OpenDocuments(const CWinApp& app)
{
    std::vector<CDocument*> documents;
    for (POSITION templates = app.GetFirstDocTemplatePosition(); templates != nullptr;) {
        CDocTemplate* docTemplate = app.GetNextDocTemplate(templates);
        for (POSITION position = docTemplate->GetFirstDocPosition(); position != nullptr;)
            documents.push_back(docTemplate->GetNextDoc(position));
    }
    return documents;
}

CDS_SystemManager* ActiveProjectSystemManager()
{
    // Null at each step that can fail: no project open, a main window that is not a frame, no
    // active child frame, or a document that is not a design document.
    if (!IsProjectOpened())
        return nullptr;
    CWnd* mainWindow = AfxGetMainWnd();
    auto* mainFrame = dynamic_cast<CFrameWnd*>(mainWindow);
    if (mainFrame == nullptr)
        return nullptr;
    CFrameWnd* frame = mainFrame->GetActiveFrame();
    auto* document = frame != nullptr ? dynamic_cast<CVellich_DesignDoc*>(frame->GetActiveDocument()) : nullptr;
    return document != nullptr ? document->GetSystemManager() : nullptr;
}

CString FolderOf(const CString& path)
{
    // Both separators count and the later one wins; "/opt/app/bin/prog" gives "/opt/app/bin", and
    // a path without any separator gives an empty string.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

} // namespace

BEGIN_MESSAGE_MAP(CVellich_DesignApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_SIGNAL_LIBRARY_BROWSER, OnSignalLibraryBrowser)
    ON_COMMAND(ID_COMPONENT_LIBRARY_BROWSER, OnComponentLibraryBrowser)
    ON_UPDATE_COMMAND_UI(ID_SIGNAL_LIBRARY_BROWSER, OnUpdateSignalLibraryBrowser)
    ON_UPDATE_COMMAND_UI(ID_COMPONENT_LIBRARY_BROWSER, OnUpdateComponentLibraryBrowser)
END_MESSAGE_MAP()

CVellich_DesignApp* GetDesignApp()
{
    return dynamic_cast<CVellich_DesignApp*>(AfxGetApp());
}

bool IsCalculationRunning()
{
    const CVellich_DesignApp* app = GetDesignApp();
    return app != nullptr && app->IsCalculationRunning();
}

CVellich_DesignApp::CVellich_DesignApp() : CWinApp(kApplicationTitle)
{
    // Made here so they exist before InitInstance hands them to the model; deleted in the
    // destructor.
    m_pSignalLibraryMgr = new CDS_SignalLibraryMgr;
    m_pComponentLibraryMgr = new CDS_ComponentLibraryMgr;
}

CVellich_DesignApp::~CVellich_DesignApp()
{
    vell::DeleteCalculationInputFilter(m_pCalculationInputFilter);
    // The model must not reach managers or windows that are going.
    vell::SetAppServices({});
    // Takes away the three dialog hooks FillAppServices set.
    SetSweepIterationDialogs(false);
    delete m_pSignalLibraryMgr;
    delete m_pComponentLibraryMgr;
    CDS_ComponentRegistration::RemoveAll();
    CoUninitialize();
    delete m_pSubsystemProperties;
}

BOOL CVellich_DesignApp::InitInstance()
{
    // Lives only for this call, so the loading window goes with whichever return ends
    // InitInstance.
    CUID_LoadingProgress progress;
    progress.Create();
    progress.ShowWindow(SW_SHOW);
    progress.ShowPictureAndTitle();
    progress.UpdateWindow();

    // A one-step range for phases that have no item count; RegisterComponentTypes sets a range per
    // library.
    progress.SetRange(0, 1);
    progress.SetStatus(kInitializing);
    progress.SetPosition(0);

    // The registry key is set before LoadStdProfileSettings reads the recent-file list, kept at
    // four entries, and before Profile() is read below.
    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(4);
    CoInitialize(nullptr);
    // Hands the model the managers made in the constructor before any library loads.
    FillAppServices();
    // The managers show their browsers through these dialogs, which also offers the commands.
    CDS_SignalLibraryMgr::SetBrowserRunner(&CUID_SignalLibraryBrowser::RunFor);
    CDS_ComponentLibraryMgr::SetBrowserRunner(&CUID_ComponentLibraryBrowser::RunFor);

    progress.SetStatus(kLoadingSignalLibraries);
    // A failed load is only shown as a detail; start-up goes on with what loaded.
    if (!m_pSignalLibraryMgr->LoadLibraries())
        progress.SetDetail(kSignalLibrariesFailed);

    progress.SetStatus(kLoadingComponentLibraries);
    if (!m_pComponentLibraryMgr->LoadLibraries())
        progress.SetDetail(kComponentLibrariesFailed);

    // Runs after the component libraries are loaded, since registration walks the component
    // library manager's libraries.
    RegisterComponentTypes(progress);
    // Ownership passes from the unique pointer to this raw member, which the destructor deletes.
    m_pSubsystemProperties = CDS_Subsystem::RegisterBuiltInType().release();

    LoadUserComponentLibrary(progress);

    progress.SetRange(0, 1);
    progress.SetPosition(0);
    progress.SetStatus(kLoadingApplication);
    CDS_Properties::Load(Profile());
    CGD_ResourceManager::CreateResources();
    RegisterLayoutClipboardFormats();

    // Projects open as a design document in a child frame with a layout view; the template is
    // handed to the application with AddDocTemplate.
    m_pDocTemplate = new CMultiDocTemplate(IDR_VELLICTYPE, RUNTIME_CLASS(CVellich_DesignDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CVellich_DesignLayoutView));
    AddDocTemplate(m_pDocTemplate);

    auto* mainFrame = new CMainFrame; // goes with its window
    // A frame that cannot load stops the start, and the program ends.
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    mainFrame->SetIcon(LoadProgramIcon(IDR_MAINFRAME), TRUE);
    m_pMainWnd = mainFrame;
    {
        // Parameter scripts run for the frame and report their errors to it; a deleted component's
        // docking windows go with it.
        vell::AppServices services = vell::GetAppServices();
        services.scriptFrame = mainFrame;
        // Reads m_pMainWnd at each call, so nothing happens while it is not a CMainFrame.
        services.removeDockerView = [this](IUnknown* componentWindow) {
            if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
                frame->RemoveDockerView(componentWindow);
        };
        vell::SetAppServices(services);
    }
    // Project files dropped from the desktop open as projects.
    mainFrame->DragAcceptFiles();
    // Installed only once the main window exists; the destructor removes it.
    m_pCalculationInputFilter = vell::InstallCalculationInputFilter(*this);

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    // A project named on the command line is not opened at start; the desktop's open request is
    // (ProcessShellCommand queues it), once the frame shows.
    commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
    // With FileNothing no project is created or opened here; FALSE still ends the start.
    if (!ProcessShellCommand(commandLine))
        return FALSE;
    mainFrame->ShowWindow(m_nCmdShow);
    mainFrame->UpdateWindow();
    // A settings file the registry refused while the program started is said once, over the frame.
    for (const CString& notice : vell::TakeRegistryNotices())
        AfxMessageBox(notice, MB_OK | MB_ICONWARNING);
    // Runs from the event loop once InitInstance has returned and the frame is showing.
    vell::CallFromEventLoop(m_pCalculationInputFilter, [this] { OnShellOpenRequests(); });
    return TRUE;
}

void CVellich_DesignApp::FillAppServices()
{
    vell::AppServices services = vell::GetAppServices();
    services.components = m_pComponentLibraryMgr;
    services.signals = m_pSignalLibraryMgr;
    services.activeSystemManager = &ActiveProjectSystemManager;
    services.getResource = &CGD_ResourceManager::GetResource;
    services.selectLayoutTool = [](int toolIndex) {
        // The tool bars belong to the main frame: a tool chosen there is for the layout view in
        // front, the active project's.
        CDS_SystemManager* systemManager = GetActiveSystemManager();
        // Only layout views answer the sink.
        auto* view = systemManager != nullptr
            ? static_cast<CVellich_DesignLayoutView*>(systemManager->GetActiveLayoutView())
            : nullptr;
        // No project open or no active layout view: the tool choice is dropped.
        if (view != nullptr)
            view->GetLayoutTool()->SelectTool(toolIndex);
    };
    services.loadIcon = &LoadProgramIcon;
    services.editDrawingObject = &vell::RunDrawingObjectDialog;
    services.editDesignVersionProperties = &vell::RunDesignVersionPropertiesDialog;
    services.editUserOptimization = &vell::RunUserOptimizationDialog;
    // Kept when the host made its own (tests do).
    if (!services.createCalculationDialog)
        services.createCalculationDialog = &CUID_CalculationDlg::MakeFor;
    // Scheduler tracking is tied to this application object, which GetRunningSchedulers also
    // consults.
    services.setActiveScheduler = [this](CDS_CalculationScheduler* scheduler) { SetActiveScheduler(scheduler); };
    services.releaseActiveScheduler = [this](CDS_CalculationScheduler* scheduler) { ReleaseActiveScheduler(scheduler); };
    services.setStatusText = [this](const CString& text) {
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
            frame->SetStatusText(text);
    };
    vell::SetAppServices(services);
    // Set after the services, so the dialog hooks are on whenever the model has its services.
    SetSweepIterationDialogs(true);
}

void CVellich_DesignApp::RegisterComponentTypes(CUID_LoadingProgress& progress)
{
    CDS_ComponentRegistration::RegisterLibraryComponents(
        *m_pComponentLibraryMgr,
        [&progress](const CString& libraryName, LONG itemCount) {
            // SetRange takes a short, so the count is capped: a library of 40000 items gives a
            // range of 0 to 32767.
            progress.SetRange(0, static_cast<short>(std::min<LONG>(itemCount, SHRT_MAX)));
            progress.SetPosition(0);
            CString status;
            status.Format(kRegistering, libraryName.GetString());
            progress.SetStatus(status);
        },
        [&progress](LONG index, const CString& name) {
            // An empty name keeps the previous detail showing.
            if (!name.IsEmpty())
                progress.SetDetail(name);
            // The index is zero-based, so the first item sets position 1 and the last of n items
            // sets n.
            progress.SetPosition(static_cast<int>(index + 1));
        });
}

void CVellich_DesignApp::LoadUserComponentLibrary(CUID_LoadingProgress& progress)
{
    progress.SetRange(0, 1);
    progress.SetPosition(0);
    progress.SetStatus(kLoadingUserLibrary);
    vell::OutsideFileError refusal;
    // The file is refused when missing, unreadable or larger than MaxUserLibraryBytes; the reason
    // is written into refusal.
    const std::unique_ptr<CFile> file = vell::OpenOutsideFile(CDS_ComponentRegistration::GetUserLibraryPath(),
                                                              CDS_ComponentRegistration::MaxUserLibraryBytes, &refusal);
    if (!file) {
        // A missing file gets its own text; any other refusal shows its error message.
        progress.SetDetail(refusal.IsMissing() ? CString(kUserLibraryMissing) : refusal.GetErrorMessage());
        CUID_LoadingProgress::Wait(kUserLibraryMissingWait);
        return;
    }
    // The file is outside input: a damaged one must not stop the program from starting. The
    // registrations are read whole before the catalogue changes, so none of the file's are left.
    try {
        // Reads through a 4096-byte buffer.
        CArchive ar(file.get(), CArchive::load, 4096);
        CDS_ComponentRegistration::SerializeUserLibrary(ar);
        // Closed inside the try, so an error raised while closing also counts as a damaged file.
        ar.Close();
    } catch (CException* e) {
        // Exceptions of this library are thrown by pointer and must be deleted by whoever catches
        // them.
        e->Delete();
        progress.SetDetail(kUserLibraryDamaged);
    }
}

bool CVellich_DesignApp::IsHeldByCalculation(const MSG& msg) const
{
    if (!IsUserInput(msg.message))
        return false;
    // Held only when at least one running scheduler shows a dialog and none of those dialogs
    // accepts the message; running schedulers without a dialog never hold input.
    bool held = false;
    for (CDS_CalculationScheduler* scheduler : GetRunningSchedulers()) {
        ICalculationDialog* dialog = scheduler->GetCalculationDialog();
        if (dialog == nullptr)
            continue;
        // One accepting dialog is enough: the message goes through even if other runs' dialogs
        // would refuse it.
        if (dialog->AcceptsMessage(msg))
            return false;
        held = true;
    }
    // A box the run opened (a component's error, a question) is answered while the run waits for it.
    return held && !vell::IsInModalWindow(msg.hwnd);
}

BOOL CVellich_DesignApp::PreTranslateMessage(MSG* pMsg)
{
    // Paint and system commands skip the scheduler walk, so windows redraw and can be moved or
    // minimized during a run.
    if (pMsg->message == WM_PAINT || pMsg->message == WM_SYSCOMMAND)
        return CWinApp::PreTranslateMessage(pMsg);
    if (IsHeldByCalculation(*pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

void CVellich_DesignApp::UpdateAllDocuments()
{
    // A null sender makes every view of each document update.
    for (CDocument* document : OpenDocuments(*this))
        document->UpdateAllViews(nullptr);
}

CString CVellich_DesignApp::GetAppDirectory()
{
    char path[PATH_MAX + 1] = {};
    // readlink leaves the name unterminated and reads at most PATH_MAX bytes, so the terminator at
    // path[length] stays inside the buffer; a failure gives an empty directory.
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0)
        return CString();
    path[length] = '\0';
    return FolderOf(path);
}

CString CVellich_DesignApp::GetAppParentDirectory()
{
    // One level up from the executable's folder: "/opt/app/bin/prog" gives "/opt/app".
    return FolderOf(GetAppDirectory());
}

void CVellich_DesignApp::GetInstalledLibraryCLSIDs(CStringArray& identifiers) const
{
    m_pComponentLibraryMgr->GetInstalledLibraryCLSIDs(identifiers);
}

void CVellich_DesignApp::SaveUserComponentLibrary()
{
    CDS_ComponentRegistration::SaveUserLibraryFile(CDS_ComponentRegistration::GetUserLibraryPath());
}

void CVellich_DesignApp::HideAllCalculationDialogs()
{
    for (CDocument* document : OpenDocuments(*this)) {
        if (auto* project = dynamic_cast<CVellich_DesignDoc*>(document))
            project->GetCalculationScheduler()->HideDialog();
    }
}

void CVellich_DesignApp::ReleaseActiveScheduler(const CDS_CalculationScheduler* scheduler)
{
    // Cleared only when it is still the registered one, so a scheduler releasing late cannot clear
    // a newer active one.
    if (m_pActiveScheduler == scheduler)
        m_pActiveScheduler = nullptr;
}

void CVellich_DesignApp::StopAllCalculations()
{
    // The running list is taken first, so stopping one scheduler does not change what is walked.
    for (CDS_CalculationScheduler* scheduler : GetRunningSchedulers())
        scheduler->StopRun();
}

std::vector<CDS_CalculationScheduler*> CVellich_DesignApp::GetRunningSchedulers() const
{
    std::vector<CDS_CalculationScheduler*> running;
    // Null, stopped and already listed schedulers are dropped; the active scheduler may also be a
    // document's and is then listed once.
    const auto consider = [&running](CDS_CalculationScheduler* scheduler) {
        if (scheduler != nullptr && scheduler->IsRunning()
            && std::find(running.begin(), running.end(), scheduler) == running.end())
            running.push_back(scheduler);
    };
    consider(m_pActiveScheduler);
    for (CDocument* document : OpenDocuments(*this)) {
        if (auto* project = dynamic_cast<CVellich_DesignDoc*>(document))
            consider(project->GetCalculationScheduler());
    }
    return running;
}

void CVellich_DesignApp::OnAppAbout()
{
    CAboutNimbDlg about;
    about.DoModal();
}

void CVellich_DesignApp::OnSignalLibraryBrowser()
{
    // Goes through the browser runner InitInstance set on the manager.
    m_pSignalLibraryMgr->ShowBrowser();
}

void CVellich_DesignApp::OnComponentLibraryBrowser()
{
    m_pComponentLibraryMgr->ShowBrowser();
}

void CVellich_DesignApp::OnUpdateSignalLibraryBrowser(CCmdUI* pCmdUI)
{
    // The command is enabled only while a browser runner is set.
    pCmdUI->Enable(CDS_SignalLibraryMgr::HasBrowserRunner());
}

void CVellich_DesignApp::OnUpdateComponentLibraryBrowser(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CDS_ComponentLibraryMgr::HasBrowserRunner());
}

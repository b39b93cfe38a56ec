/*
 * The project document: it owns the project's system manager, calculation scheduler, design
 * version manager, view manager and splitter view, and wires them to each other and to the main
 * frame when it is built. Serialize writes and reads the project file in one fixed order. On
 * reading, a wrong signature is refused quietly in Serialize and then by OnOpenDocument, while a
 * newer version or a missing component library is thrown from SerializeEnvelopeIn. View updates
 * are gathered by UpdateAllViews() and UpdateViewsOfObject and sent by UpdateRequestedViews. The
 * commands handle calculation, sweep iterations and design versions, and optional dialogs are
 * reached through process-wide hooks that SetDialogHooks installs.
 */
#include "app/CVellich_DesignDoc.h"

#include "app/CVellichAppObject.h"

#include "app/CChildFrame.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignApp.h"
#include "app/CVellich_DesignLayoutView.h"
#include "dialogs/CUID_FileDialogVellich.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "framework/IComponent.h"
#include "framework/ISystemManager.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_DesignVersion.h"
#include "model/ISubsystem.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/Guid.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/WinApp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

IMPLEMENT_DYNCREATE(CVellich_DesignDoc, CDocument)

namespace {

// One set of hooks for the whole process, shared by every open project. It stays empty until
// SetDialogHooks fills it, and each command checks its own hook before calling it.
CVellich_DesignDoc::DialogHooks& dialogHooks()
{
    static CVellich_DesignDoc::DialogHooks hooks;
    return hooks;
}

// The tool number a tool command selects, or -1.
int ToolOfCommand(UINT id)
{
    // A linear scan of the tool command table in which the first entry with the id wins. An id
    // that is in no entry gives -1, so that command's button is never checked.
    int count = 0;
    const ToolCommand* commands = CDS_UserToolMgr::ToolCommands(count);
    for (int index = 0; index < count; ++index) {
        if (commands[index].id == id)
            return commands[index].tool;
    }
    return -1;
}

// Major and minor number of a version text such as "$VER 1.0": the leading "$", "V", "E", "R" and
// blanks dropped, the major before the first ".", the minor after it, each read as atoi does.
std::pair<int, int> ParseVersion(CString text)
{
    // TrimLeft with a set drops any leading run of those characters in any order. For example
    // "$VER 2.13" becomes "2.13" and gives {2, 13}, and "3" with no dot gives {3, 0}. The minor
    // part is compared as a number, so 2.5 counts as older than 2.13.
    text.TrimLeft("$VER ");
    const int dot = text.Find('.');
    if (dot < 0)
        return {std::atoi(text.GetString()), 0};
    return {std::atoi(text.Left(dot).GetString()), std::atoi(text.Mid(dot + 1).GetString())};
}

// Major decides first and minor only on equal majors. A file at 1.10 is newer than a program at
// 1.9, and an equal version is not newer.
bool IsNewerVersion(const CString& fileVersion)
{
    const auto [fileMajor, fileMinor] = ParseVersion(fileVersion);
    const auto [ownMajor, ownMinor] = ParseVersion(CVellich_DesignDoc::FileVersion);
    return fileMajor > ownMajor || (fileMajor == ownMajor && fileMinor > ownMinor);
}

CString NumberText(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// Thrown as a heap pointer, as the framework's archive exceptions are. Because it is [[noreturn]],
// callers need no return after it.
[[noreturn]] void ThrowArchive(const CArchive& ar, int cause, const CString& detail)
{
    throw new CArchiveException(cause, ar.m_strFileName, detail);
}

// Every component of the sheet, subsystems walked into instead of listed, in list order.
void CollectLibraries(CDS_Layout& sheet, const CDS_ComponentLibraryMgr* libraries, CStringArray& identifiers,
                      CStringArray& names)
{
    // The CExtObjectMgr-qualified list calls walk the sheet's own object list. A subsystem is
    // tested before a component, so a subsystem is never listed itself, only what its inner layout
    // holds. Duplicates are kept, so two components of one library give two pairs.
    for (POSITION position = sheet.CExtObjectMgr::GetHeadPosition(); position != nullptr;) {
        IExtObject* object = sheet.CExtObjectMgr::GetNext(position);
        if (auto* subsystem = dynamic_cast<ISubsystem*>(object)) {
            CollectLibraries(*subsystem->GetInnerLayout(), libraries, identifiers, names);
            continue;
        }
        auto* component = dynamic_cast<IComponent*>(object);
        IComponentProperties* properties = component != nullptr ? component->GetComponentProperties() : nullptr;
        if (properties == nullptr)
            continue;
        // Starts at GUID_NULL, so a component whose properties leave it unset is written with the
        // null identifier.
        CLSID clsid = GUID_NULL;
        properties->GetCLSID(&clsid);
        // A library that is not loaded still gets its pair, with an empty name, so that every
        // identifier written is followed by a name.
        const auto* record = libraries != nullptr ? libraries->FindLibrary(clsid) : nullptr;
        identifiers.Add(vell::GuidToString(clsid));
        names.Add(record != nullptr ? record->GetLibraryName() : CString());
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CVellich_DesignDoc, CDocument)
    ON_COMMAND(ID_CALCULATE, OnCalculate)
    ON_COMMAND(ID_REFRESH_LAYOUT, OnRefreshLayout)
    ON_COMMAND(ID_GRAPH_BUILDER, OnGraphBuilder)
    ON_COMMAND(ID_SET_CURRENT_SWEEP_ITERATION, OnSetCurrentSweepIteration)
    ON_COMMAND(ID_SET_TOTAL_SWEEP_ITERATIONS, OnSetTotalSweepIterations)
    ON_COMMAND(ID_PREVIOUS_SWEEP_ITERATION, OnPreviousSweepIteration)
    ON_COMMAND(ID_NEXT_SWEEP_ITERATION, OnNextSweepIteration)
    ON_COMMAND(ID_ADD_DESIGN_VERSION, OnAddDesignVersion)
    ON_COMMAND(ID_DUPLICATE_DESIGN_VERSION, OnDuplicateDesignVersion)
    ON_COMMAND(ID_DELETE_DESIGN_VERSION, OnDeleteDesignVersion)
    ON_COMMAND(ID_DESIGN_VERSION_PROPERTIES, OnDesignVersionProperties)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_TOOL, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_TOOL, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_TOOL, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_CIRCLE, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_RECTANGLE, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_LINE, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_TEXT_LABEL, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_DRAW_BITMAP, OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_MONITOR_TOOL, OnUpdateMonitorTool)
    ON_UPDATE_COMMAND_UI(ID_DRAW_INPUT_PORT, OnUpdatePortTool)
    ON_UPDATE_COMMAND_UI(ID_DRAW_OUTPUT_PORT, OnUpdatePortTool)
    ON_UPDATE_COMMAND_UI(ID_GRAPH_BUILDER, OnUpdateGraphBuilder)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_PERCENT, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_TO_WINDOW, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_COMPONENT_LIBRARY, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_CREATE_SUBSYSTEM, OnUpdateLayoutTabCommand)
    ON_UPDATE_COMMAND_UI(ID_SPREAD_LINEAR, OnUpdateSpreadCommand)
    ON_UPDATE_COMMAND_UI(ID_SPREAD_ONE_MINUS_LOG, OnUpdateSpreadCommand)
    ON_UPDATE_COMMAND_UI(ID_SPREAD_LOG, OnUpdateSpreadCommand)
    ON_UPDATE_COMMAND_UI(ID_LOOK_INSIDE, OnUpdateLookInside)
    ON_UPDATE_COMMAND_UI(ID_CLOSE_SUBSYSTEM, OnUpdateCloseSubsystem)
    ON_UPDATE_COMMAND_UI(ID_BACK_ONE, OnUpdateSendBackward)
    ON_UPDATE_COMMAND_UI(ID_TO_BACK, OnUpdateSendBackward)
    ON_UPDATE_COMMAND_UI(ID_FORWARD_ONE, OnUpdateBringForward)
    ON_UPDATE_COMMAND_UI(ID_TO_FRONT, OnUpdateBringForward)
    ON_UPDATE_COMMAND_UI(ID_COMPONENT_PROPERTIES, OnUpdateComponentProperties)
    ON_UPDATE_COMMAND_UI(ID_DELETE_DESIGN_VERSION, OnUpdateDeleteDesignVersion)
    ON_UPDATE_COMMAND_UI(ID_SET_CURRENT_SWEEP_ITERATION, OnUpdateSetCurrentSweepIteration)
    ON_UPDATE_COMMAND_UI(ID_SET_TOTAL_SWEEP_ITERATIONS, OnUpdateSetTotalSweepIterations)
END_MESSAGE_MAP()

CVellich_DesignDoc::DialogHooks CVellich_DesignDoc::SetDialogHooks(DialogHooks hooks)
{
    // Returns the hooks that were in place, so a caller can put them back later.
    return std::exchange(dialogHooks(), std::move(hooks));
}

CVellich_DesignDoc::CVellich_DesignDoc()
{
    m_SystemManager.SetDocument(this);
    // The main frame is taken only if the main window implements IMainFrameSink; otherwise the
    // system manager gets null.
    m_SystemManager.SetMainFrame(dynamic_cast<IMainFrameSink*>(AfxGetMainWnd()));
    m_CalculationScheduler.SetDocument(this);
    // New design objects reach their project through the design version they are placed on.
    static_cast<IExtObject&>(m_DesignVersionMgr).SetSystemManager(&m_SystemManager);
    // Reaches only a current design version; when the manager has none yet, this sets nothing.
    SetLayoutSize(640, 480);
    // An open project keeps the program running, as an automation client's object does.
    AfxOleLockApp();
}

CVellich_DesignDoc::~CVellich_DesignDoc()
{
    // The input filter asks the active scheduler about every input event: never one that is gone.
    if (auto* app = dynamic_cast<CVellich_DesignApp*>(AfxGetApp()))
        app->ReleaseActiveScheduler(&m_CalculationScheduler);
    // Pairs with the AfxOleLockApp in the constructor, so each project holds the program open
    // exactly once.
    AfxOleUnlockApp();
}

CDS_DesignVersion* CVellich_DesignDoc::GetCurrentDesignVersion()
{
    return m_DesignVersionMgr.GetCurrent();
}

CSize CVellich_DesignDoc::GetLayoutSize()
{
    // A project with no current design version reports a 0 by 0 layout, and that is also what gets
    // saved.
    CSize size(0, 0);
    if (CDS_DesignVersion* designVersion = GetCurrentDesignVersion())
        designVersion->GetLayoutSize(size);
    return size;
}

void CVellich_DesignDoc::SetLayoutSize(int width, int height)
{
    if (CDS_DesignVersion* designVersion = GetCurrentDesignVersion())
        designVersion->SetLayoutSize(width, height);
}

CVellich_DesignLayoutView* CVellich_DesignDoc::GetActiveLayoutView()
{
    // The project window's only layout view class is CVellich_DesignLayoutView.
    return static_cast<CVellich_DesignLayoutView*>(m_SystemManager.GetActiveLayoutView());
}

// ---- The document framework's steps

BOOL CVellich_DesignDoc::OnNewDocument()
{
    // The opened flag is set only after the framework's own step has succeeded.
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetProjectOpened();
    m_SystemManager.UpdateLayout(this, UPDATE_ACTION_ADDED, 0);
    return TRUE;
}

BOOL CVellich_DesignDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    // The framework opens the file, reads it through Serialize and reports what failed; a document
    // it answers FALSE for is discarded with its window.
    m_bMissingLibrariesTold = false;
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    // On a wrong signature Serialize returns without throwing, so the framework's open succeeds;
    // this is where such a file is refused.
    if (!m_bSignatureRecognised) {
        AfxMessageBox("The Project file can not be open", MB_OK);
        return FALSE;
    }
    SetProjectOpened();
    // Done again after the read, as in the constructor, so the design versions that came from the
    // file reach this project's system manager.
    static_cast<IExtObject&>(m_DesignVersionMgr).SetSystemManager(&m_SystemManager);
    m_DesignVersionMgr.SetCalculationWindow(m_CalculationScheduler.GetDialogHwnd());
    return TRUE;
}

void CVellich_DesignDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // The flag is cleared on every report. Only a load failure whose missing libraries were
    // already shown by SerializeEnvelopeIn is kept silent, so the user does not get a second,
    // generic message.
    if (std::exchange(m_bMissingLibrariesTold, false) && !bSaving)
        return;
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

void CVellich_DesignDoc::OnCloseDocument()
{
    // A refused project's window was shown before its file was read, and took the shared bars and the
    // active scheduler over: they let go of it as of any project (each only if it still serves this
    // one, so a project open before keeps them).
    m_SystemManager.UpdateLayout(nullptr, UPDATE_ACTION_REMOVED, 0);
    // The parameter group bar outlives every project; it must not keep serving this one.
    if (auto* bar = dynamic_cast<CUID_ParameterGroup*>(m_SystemManager.GetParameterGroupBar()))
        bar->ForgetSystemManager(&m_SystemManager);
    CDocument::OnCloseDocument();
}

BOOL CVellich_DesignDoc::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                          CDocTemplate*)
{
    CString allFiles;
    // The filter uses the file dialog's "text|pattern|" pairs ended by "||". The built-in text for
    // all files is used when the resource string is not available.
    if (!allFiles.LoadString(AFX_IDS_ALLFILTER))
        allFiles = "All Files (*.*)";
    const CString filter = "Vellichord Projects (*.vkd)|*.vkd|" + allFiles + "|*.*||";
    // OFN_OVERWRITEPROMPT is always added to the caller's flags. The dialog starts from the
    // project's monitor-data choice, and the choice is taken back only when the user presses OK.
    CUID_FileDialogVellich dialog(bOpenFileDialog, "vkd", fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags,
                                  filter, AfxGetMainWnd());
    CString title;
    if (title.LoadString(nIDSTitle))
        dialog.m_ofn.lpstrTitle = title;
    dialog.m_bSaveMonitorData = m_bSaveMonitorData;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    m_bSaveMonitorData = dialog.m_bSaveMonitorData;
    return TRUE;
}

// ---- The project file

void CVellich_DesignDoc::GetRequiredLibraries(CStringArray& identifiers, CStringArray& names)
{
    // Appends to the arrays without clearing them. With no component library manager every name is
    // empty, but the identifiers are still listed.
    const CDS_ComponentLibraryMgr* libraries = vell::GetAppServices().components;
    for (POSITION position = m_DesignVersionMgr.GetHeadPosition(); position != nullptr;)
        CollectLibraries(*m_DesignVersionMgr.GetNext(position), libraries, identifiers, names);
}

void CVellich_DesignDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order written here must mirror the load path exactly: signature, version, library
        // count and pairs, monitor flag, design versions, scheduler, view manager, splitter, then
        // width and height. The signature is read by Serialize, and the version and library list
        // by SerializeEnvelopeIn.
        ar << CString(FileSignature) << CString(FileVersion);
        CStringArray identifiers;
        CStringArray names;
        GetRequiredLibraries(identifiers, names);
        ar << static_cast<LONG>(identifiers.GetSize());
        for (INT_PTR i = 0; i < identifiers.GetSize(); ++i)
            ar << identifiers[i] << names[i];
        // The flag is written as a LONG and read back as a LONG, as is the library count.
        ar << static_cast<LONG>(m_bSaveMonitorData);
        m_DesignVersionMgr.Serialize(ar);
        m_CalculationScheduler.Serialize(ar);
        m_ViewMgr.Serialize(ar);
        m_SplitterView.Serialize(ar);
        const CSize size = GetLayoutSize();
        ar << static_cast<LONG>(size.cx) << static_cast<LONG>(size.cy);
        return;
    }

    CString signature;
    ar >> signature;
    // A mismatch stops reading at once and throws nothing; OnOpenDocument turns it into a refusal.
    m_bSignatureRecognised = signature == FileSignature;
    if (!m_bSignatureRecognised)
        return;
    SerializeEnvelopeIn(ar);

    // Hooked to this document again before the design versions and scheduler are read.
    m_SystemManager.SetDocument(this);
    LONG saveMonitorData = 0;
    ar >> saveMonitorData;
    m_bSaveMonitorData = saveMonitorData;
    m_DesignVersionMgr.Serialize(ar);
    m_CalculationScheduler.Serialize(ar);
    m_ViewMgr.Serialize(ar);
    m_SplitterView.Serialize(ar);
    LONG width = 0;
    LONG height = 0;
    ar >> width >> height;
    // The stored size goes through SetStoredLayoutSize and is dropped when the file brought no
    // current design version.
    if (CDS_DesignVersion* designVersion = GetCurrentDesignVersion())
        designVersion->SetStoredLayoutSize(width, height);
    UpdateAllViews(nullptr);
}

void CVellich_DesignDoc::SerializeEnvelopeIn(CArchive& ar)
{
    CString version;
    ar >> version;
    // Checked before anything else is read, so a newer file's remaining layout is never
    // interpreted. The path is empty when the archive has no file.
    if (IsNewerVersion(version)) {
        const CString path = ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : CString();
        throw new CArchiveException(CArchiveException::badSchema, path,
                                    "project file version \"" + version + "\" is newer than " + FileVersion);
    }

    CStringArray identifiers;
    CStringArray names;
    ReadRequiredLibraries(ar, identifiers, names);

    const CDS_ComponentLibraryMgr* libraries = vell::GetAppServices().components;
    // Without the component library manager the project's libraries cannot be checked, so the load
    // fails instead of going on.
    if (libraries == nullptr)
        ThrowArchive(ar, CArchiveException::genericException, "no component libraries to check the project's against");
    CStringArray installed;
    libraries->GetInstalledLibraryCLSIDs(installed);
    CStringArray missing;
    // On a false answer the user is told about the identifiers gathered in missing, with their
    // recorded names. The flag then keeps ReportSaveLoadException from reporting the thrown
    // exception a second time.
    if (!FindMissingStrings(&installed, &identifiers, &missing)) {
        AfxMessageBox(MissingLibrariesText("this project", missing, identifiers, names, libraries), MB_OK | MB_ICONSTOP);
        m_bMissingLibrariesTold = true;
        ThrowArchive(ar, CArchiveException::genericException,
                     "component libraries missing: " + NumberText(missing.GetSize()));
    }
}

// ---- Views

void CVellich_DesignDoc::UpdateAllViews()
{
    // A full update request; at the next UpdateRequestedViews it replaces every per-object hint.
    m_bAllViewsRequested = true;
    m_viewsUpdate.Request();
}

void CVellich_DesignDoc::UpdateViewsOfObject(DWORD id)
{
    // Each id is queued only once, in the order it was first requested. For example, requests for
    // 7, 3 and 7 queue [7, 3].
    if (std::find(m_ChangedObjects.begin(), m_ChangedObjects.end(), id) == m_ChangedObjects.end())
        m_ChangedObjects.push_back(id);
    m_viewsUpdate.Request();
}

void CVellich_DesignDoc::UpdateRequestedViews()
{
    // The queue is taken and emptied first, so requests made while the views update wait for the
    // next round. A pending full update sends one plain update and drops the per-object hints;
    // otherwise each id gets its own HINT_OBJECT_CHANGED update.
    const std::vector<DWORD> changed = std::exchange(m_ChangedObjects, {});
    if (std::exchange(m_bAllViewsRequested, false)) {
        CDocument::UpdateAllViews(nullptr);
        return;
    }
    for (DWORD id : changed) {
        CObjectChangedHint hint(id);
        CDocument::UpdateAllViews(nullptr, HINT_OBJECT_CHANGED, &hint);
    }
}

// ---- Commands

void CVellich_DesignDoc::OnCalculate()
{
    // Another project's run holds the program as this one's does.
    if (m_CalculationScheduler.IsRunning() || IsCalculationRunning())
        return;
    m_SystemManager.ClearOutput();
    // The Layout tab with the page it shows: a run started on an entered subsystem's page
    // calculates that subsystem.
    if (auto* frame = dynamic_cast<CChildFrame*>(m_SystemManager.GetActiveChildFrame()))
        frame->ShowLayoutTab();
    // The component list is built from the current design version, which may be null, before the
    // dialog is shown.
    m_CalculationScheduler.BuildComponentList(GetCurrentDesignVersion());
    m_CalculationScheduler.ShowDialog();
}

void CVellich_DesignDoc::OnRefreshLayout()
{
    UpdateAllViews(nullptr);
}

void CVellich_DesignDoc::OnGraphBuilder()
{
    // Without a hook the command does nothing, and OnUpdateGraphBuilder keeps it disabled.
    if (const auto& run = dialogHooks().graphBuilder)
        run(*this);
}

void CVellich_DesignDoc::OnSetCurrentSweepIteration()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    const auto& run = dialogHooks().currentIteration;
    if (designVersion == nullptr || !run)
        return;
    IExtObject& object = *designVersion;
    const int count = object.GetIterationCount();
    int chosen = 0;
    // The dialog works with 1-based numbers. The internal iteration 0 is offered as 1, and
    // choosing 3 of 5 sets iteration 2; an answer outside 1 to count is ignored.
    if (!run(object.GetCurrentIteration() + 1, count, chosen))
        return;
    if (chosen >= 1 && chosen <= count)
        m_SystemManager.SetCurrentIteration(chosen - 1, nullptr);
}

void CVellich_DesignDoc::OnSetTotalSweepIterations()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    const auto& run = dialogHooks().totalIterations;
    if (designVersion == nullptr || !run)
        return;
    IExtObject& object = *designVersion;
    int total = 0;
    if (!run(object.GetCurrentIteration() + 1, object.GetIterationCount(), total))
        return;
    // A total outside 1 to MaxSweepIterations is dropped without a message.
    if (total >= 1 && total <= MaxSweepIterations)
        m_SystemManager.SetIterationCount(total);
}

void CVellich_DesignDoc::GoToIteration(int iteration)
{
    if (CDS_DesignVersion* designVersion = GetCurrentDesignVersion()) {
        // An out-of-range iteration changes nothing, but the docker views are still told. This is
        // how Previous on iteration 0 (asking for -1), Next on the last one, and a project with no
        // design version end.
        if (iteration >= 0 && iteration < static_cast<IExtObject*>(designVersion)->GetIterationCount())
            m_SystemManager.SetCurrentIteration(iteration, nullptr);
    }
    if (IMainFrameSink* mainFrame = m_SystemManager.GetMainFrame())
        mainFrame->NotifyDockerViews();
}

void CVellich_DesignDoc::OnPreviousSweepIteration()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    GoToIteration(designVersion != nullptr ? static_cast<IExtObject*>(designVersion)->GetCurrentIteration() - 1 : -1);
}

void CVellich_DesignDoc::OnNextSweepIteration()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    GoToIteration(designVersion != nullptr ? static_cast<IExtObject*>(designVersion)->GetCurrentIteration() + 1 : -1);
}

CString CVellich_DesignDoc::NewDesignVersionName()
{
    // Numbering starts at 2, and each pass compares one candidate against every design version's
    // name. With "Version 2" and "Version 3" present, the first pass moves k to 3, the second to
    // 4, and the third finds no match and returns "Version 4".
    int k = 2;
    for (;;) {
        CString candidate;
        candidate.Format("%s %d", "Version", k);
        bool matched = false;
        for (POSITION position = m_DesignVersionMgr.GetHeadPosition(); position != nullptr;) {
            if (static_cast<IExtObject*>(m_DesignVersionMgr.GetNext(position))->GetName() == candidate) {
                ++k;
                matched = true;
            }
        }
        if (!matched)
            return candidate;
    }
}

BOOL CVellich_DesignDoc::CanAddDesignVersion()
{
    const int maximum = m_DesignVersionMgr.GetMaxNumber();
    // The limit comes from the design version manager, and the message states it.
    if (m_DesignVersionMgr.GetCount() < maximum)
        return TRUE;
    CString text;
    text.Format("You can have a maximum of %d design versions in a project.", maximum);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

void CVellich_DesignDoc::ClearActiveSelection()
{
    if (CVellich_DesignLayoutView* view = GetActiveLayoutView())
        view->ClearSelection();
}

void CVellich_DesignDoc::AnnounceNewDesignVersion(DWORD id)
{
    // Added is announced before shown. The selection is cleared because the layout now shows the
    // new version.
    m_SystemManager.UpdateDesignVersion(id, UPDATE_ACTION_ADDED, 0);
    m_SystemManager.UpdateDesignVersion(id, UPDATE_ACTION_SHOWN, 0);
    ClearActiveSelection();
    UpdateAllViews(nullptr);
}

void CVellich_DesignDoc::OnAddDesignVersion()
{
    if (!CanAddDesignVersion())
        return;
    const CString name = NewDesignVersionName();
    // The new version is appended, adopted, given this project's system manager and named, and is
    // made active before it is announced.
    auto* designVersion = new CDS_DesignVersion;
    m_DesignVersionMgr.AddTailObject(designVersion);
    m_DesignVersionMgr.Adopt(designVersion);
    static_cast<IExtObject*>(designVersion)->SetSystemManager(&m_SystemManager);
    designVersion->SetName(name);
    m_SystemManager.ActivateDesignVersionPtr(designVersion);
    AnnounceNewDesignVersion(designVersion->GetID());
}

void CVellich_DesignDoc::OnDuplicateDesignVersion()
{
    if (!CanAddDesignVersion())
        return;
    // The name is computed before the copy exists, so the copy cannot collide with its own
    // source's name.
    CDS_DesignVersion* copy = m_DesignVersionMgr.DuplicateCurrent(NewDesignVersionName());
    AnnounceNewDesignVersion(copy->GetID());
}

void CVellich_DesignDoc::OnDeleteDesignVersion()
{
    // The last design version is never deleted; this guard matches OnUpdateDeleteDesignVersion.
    // The default answer is No.
    if (m_DesignVersionMgr.GetCount() < 2)
        return;
    if (AfxMessageBox("Do you want to delete the current design version?\n(This operation cannot be undone.)",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    ClearActiveSelection();
    // Removal is announced with the old current id before DeleteCurrent. The id DeleteCurrent
    // returns is then announced as shown, and the selection is cleared on both sides of the
    // switch.
    m_SystemManager.UpdateDesignVersion(GetCurrentDesignVersion()->GetID(), UPDATE_ACTION_REMOVED, 0);
    const DWORD current = m_DesignVersionMgr.DeleteCurrent();
    m_SystemManager.UpdateDesignVersion(current, UPDATE_ACTION_SHOWN, 0);
    m_SystemManager.RefillResultsTab();
    ClearActiveSelection();
    UpdateAllViews(nullptr);
}

void CVellich_DesignDoc::OnDesignVersionProperties()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    // A false answer from EditProperties leaves everything unannounced.
    if (designVersion == nullptr || !static_cast<IExtObject*>(designVersion)->EditProperties())
        return;
    m_SystemManager.UpdateDesignVersion(designVersion->GetID(), UPDATE_ACTION_CHANGED, 0);
    UpdateAllViews(nullptr);
}

// ---- Enabling and check rules

BOOL CVellich_DesignDoc::CanMoveAgainst(BOOL towardsFront)
{
    // Needs exactly one selected object on the Layout tab. The tail of the sheet's list is the
    // front end and the head the back end, so an object already at the tail cannot be brought
    // forward.
    CVellich_DesignLayoutView* view = GetActiveLayoutView();
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    if (m_SystemManager.GetActiveChildFrame() == nullptr || view == nullptr || designVersion == nullptr)
        return FALSE;
    CDS_Layout* sheet = designVersion->GetActiveSheet();
    if (sheet == nullptr || view->GetSelectionCount() != 1 || !m_SystemManager.IsLayoutTabActive())
        return FALSE;
    IExtObject* selected = view->m_Selection.GetHead();
    IExtObject* end = towardsFront ? sheet->CExtObjectMgr::GetTail() : sheet->CExtObjectMgr::GetHead();
    return selected != nullptr && end != nullptr && selected->GetID() != end->GetID();
}

BOOL CVellich_DesignDoc::CanBringForward()
{
    return CanMoveAgainst(TRUE);
}

BOOL CVellich_DesignDoc::CanSendBackward()
{
    return CanMoveAgainst(FALSE);
}

void CVellich_DesignDoc::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    // Without an active child frame this and the handlers like it leave the command's state
    // untouched. The check mark is set only when a layout view exists.
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    if (CVellich_DesignLayoutView* view = GetActiveLayoutView())
        pCmdUI->SetCheck(view->GetLayoutTool()->GetCurrentToolIndex() == ToolOfCommand(pCmdUI->m_nID) ? 1 : 0);
    pCmdUI->Enable(m_SystemManager.IsLayoutTabActive());
}

void CVellich_DesignDoc::OnUpdateMonitorTool(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    // The tool rules apply first, and an empty current design version, by GetCount, then disables
    // the monitor tool.
    OnUpdateToolCommand(pCmdUI);
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    if (designVersion == nullptr || designVersion->GetCount() == 0)
        pCmdUI->Enable(FALSE);
}

void CVellich_DesignDoc::OnUpdatePortTool(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    OnUpdateToolCommand(pCmdUI);
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    // Port tools are offered only while a subsystem is open in the current design version.
    if (designVersion == nullptr || !designVersion->IsSubsystemOpen())
        pCmdUI->Enable(FALSE);
}

void CVellich_DesignDoc::OnUpdateGraphBuilder(CCmdUI* pCmdUI)
{
    // Disabled until the program has a graph builder dialog.
    if (!dialogHooks().graphBuilder) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    pCmdUI->Enable(m_SystemManager.IsLayoutTabActive() && designVersion != nullptr && designVersion->GetCount() > 0);
}

void CVellich_DesignDoc::OnUpdateLayoutTabCommand(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    pCmdUI->Enable(m_SystemManager.IsLayoutTabActive());
}

void CVellich_DesignDoc::OnUpdateSpreadCommand(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    pCmdUI->Enable(m_SystemManager.IsSweepTabActive());
}

void CVellich_DesignDoc::OnUpdateLookInside(CCmdUI* pCmdUI)
{
    CVellich_DesignLayoutView* view = GetActiveLayoutView();
    if (m_SystemManager.GetActiveChildFrame() == nullptr || view == nullptr)
        return;
    // Look inside needs a single selected object that is a subsystem.
    const bool oneSubsystem =
        view->GetSelectionCount() == 1 && dynamic_cast<ISubsystem*>(view->m_Selection.GetHead()) != nullptr;
    pCmdUI->Enable(m_SystemManager.IsLayoutTabActive() && oneSubsystem);
}

void CVellich_DesignDoc::OnUpdateCloseSubsystem(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr)
        return;
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    pCmdUI->Enable(m_SystemManager.IsLayoutTabActive() && designVersion != nullptr && designVersion->IsSubsystemOpen());
}

void CVellich_DesignDoc::OnUpdateSendBackward(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr || GetActiveLayoutView() == nullptr)
        return;
    pCmdUI->Enable(CanSendBackward());
}

void CVellich_DesignDoc::OnUpdateBringForward(CCmdUI* pCmdUI)
{
    if (m_SystemManager.GetActiveChildFrame() == nullptr || GetActiveLayoutView() == nullptr)
        return;
    pCmdUI->Enable(CanBringForward());
}

void CVellich_DesignDoc::OnUpdateComponentProperties(CCmdUI* pCmdUI)
{
    CVellich_DesignLayoutView* view = GetActiveLayoutView();
    if (m_SystemManager.GetActiveChildFrame() == nullptr || view == nullptr)
        return;
    pCmdUI->Enable(view->GetSelectionCount() == 1);
}

void CVellich_DesignDoc::OnUpdateDeleteDesignVersion(CCmdUI* pCmdUI)
{
    // Matches the guard in OnDeleteDesignVersion, which keeps at least one design version.
    pCmdUI->Enable(m_DesignVersionMgr.GetCount() > 1);
}

void CVellich_DesignDoc::OnUpdateSetCurrentSweepIteration(CCmdUI* pCmdUI)
{
    // Disabled until the program has the sweep iteration dialogs.
    if (!dialogHooks().currentIteration)
        pCmdUI->Enable(FALSE);
}

void CVellich_DesignDoc::OnUpdateSetTotalSweepIterations(CCmdUI* pCmdUI)
{
    if (!dialogHooks().totalIterations)
        pCmdUI->Enable(FALSE);
}

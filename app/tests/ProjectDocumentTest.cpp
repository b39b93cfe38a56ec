// The project document's own behaviour: a new project, design versions added, duplicated and
// deleted, the sweep iteration commands, the file steps (open, save, the proposed name), the modified
// flag the system manager keeps, and the enabling and check rules of the project window's commands.
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignApp.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/CVellichAppObject.h"
#include "app/tests/MainFrameDouble.h"
#include "app/tests/ProjectFixtures.h"
#include "app/tests/ProjectKeysFixture.h"

#include "framework/IPort.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/UiServices.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::project::LoadInto;
using vell::test::project::ProjectTest;
using vell::test::project::StoreDocument;
using Doc = CVellich_DesignDoc;

// The project window as the document's rules ask about it.
class ChildFrameDouble : public IChildFrameSink {
public:
    // The layout tab counts as active unless a test turns it off, so layout commands are enabled
    // by default once the frame is attached.
    BOOL layoutTab = TRUE;
    BOOL sweepTab = FALSE;
    // Stays null until Attach points it at the fixture's view; GetActiveLayoutView hands it to the
    // document's rules.
    ILayoutViewSink* view = nullptr;

    BOOL IsLayoutTabActive() override { return layoutTab; }
    BOOL IsParameterSweepsTabActive() override { return sweepTab; }
    // The sweep, results and report pages answer null, and the view operations below do nothing;
    // the rules under test read only the two tab flags and the active layout view.
    ISweepPageSink* GetParameterSweepsView() override { return nullptr; }
    IResultsPageSink* GetResultsView() override { return nullptr; }
    IReportPageSink* GetReportView() override { return nullptr; }
    ILayoutViewSink* GetActiveLayoutView() override { return view; }
    void RefreshAllViews() override {}
    void OpenView(CDS_View*) override {}
    void CloseView(CDS_View*) override {}
    void UpdateViewTitle(CDS_View*) override {}
    void RefreshView(CDS_View*) override {}
    void ShowView(CDS_View*) override {}
    void RemoveGraphFromViews(CDS_View*, DWORD) override {}
    void RenameSubsystemLayout(ISubsystem*) override {}
    void ShowMainLayout() override {}
    BOOL CloseSubsystemLayout(ISubsystem*) override { return FALSE; }
};

class OutputDouble : public IOutputWindowSink {
public:
    // Counts the Clear calls made on the output window; the added lines are dropped.
    int clears = 0;
    void AddLine(const CString&) override {}
    void Clear() override { ++clears; }
};

// The main frame with an output window that counts its clearings.
class ProjectMainFrameDouble : public MainFrameDouble {
public:
    OutputDouble outputWindow;
    // The inherited output pointer is aimed at the counting member, so a clearing of the output
    // through the main frame reaches the counter.
    ProjectMainFrameDouble() { output = &outputWindow; }
};

// What an update handler did to a command.
class RecordingCmdUI : public CCmdUI {
public:
    // Both fields stay empty when the update handler never calls Enable or SetCheck. This is how
    // the tests tell a command the rules left alone from one they disabled.
    std::optional<BOOL> enabled;
    std::optional<int> checked;

    // The command id is stored so the handler that receives this object sees which command it
    // answers for.
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        // m_bEnableChanged is set as MFC's own Enable sets it, for any code on the update route
        // that reads it.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }
};

// A project whose file cannot be written.
class FailingDocument : public CVellich_DesignDoc {
public:
    // Every write of this document throws an archive exception, so a save fails after the target
    // file has been opened.
    void Serialize(CArchive&) override { AfxThrowArchiveException(CArchiveException::genericException); }
};

// A view that names a tool and may hold a selection, made without a window.
class LayoutViewStandIn : public CVellich_DesignLayoutView {
public:
    // The tool is chosen through the view's tool manager, so the document's check rules see a
    // current tool without the view having a window.
    void SetTool(int tool) { m_ToolMgr.SelectTool(tool); }
};

class ProjectDocumentTest : public ProjectTest {
protected:
    // The dialog hooks are static on the document class; resetting them here keeps a hook that
    // captured one test's locals from reaching the next test.
    void TearDown() override
    {
        Doc::SetDialogHooks({});
        ProjectTest::TearDown();
    }

    struct UpdateAnswer {
        std::optional<BOOL> enabled;
        std::optional<int> checked;
    };
    // The document's answer to the command's update, asked directly.
    static UpdateAnswer Update(Doc& document, UINT id)
    {
        RecordingCmdUI ui(id);
        document.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return {ui.enabled, ui.checked};
    }

    // The document with a project window whose layout view is `view`.
    void Attach(Doc& document)
    {
        m_childFrame.view = &m_view;
        m_mainFrame.childFrame = &m_childFrame;
        document.GetSystemManager()->SetMainFrame(&m_mainFrame);
    }

    // Iterations are zero-based. SetIterations(document, 4, 2) makes the third of four current,
    // and the current iteration dialog is then offered 3 of 4.
    void SetIterations(Doc& document, int count, int current)
    {
        document.GetSystemManager()->SetIterationCount(count);
        document.GetSystemManager()->SetCurrentIteration(current, nullptr);
    }
    static int CurrentIteration(Doc& document)
    {
        // Both counts are read back from the current design version, so the tests see where the
        // commands' values land.
        return static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetCurrentIteration();
    }
    static int IterationCount(Doc& document)
    {
        return static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetIterationCount();
    }

    LayoutViewStandIn m_view;
    ChildFrameDouble m_childFrame;
    ProjectMainFrameDouble m_mainFrame;
};

TEST_F(ProjectDocumentTest, NewProjectHasOneDesignVersionOnADefaultSheet)
{
    Doc document;
    // A new document has one design version, "Version 1", on a 640 by 480 sheet, and is not
    // modified until something changes.
    EXPECT_EQ(Names(document), std::vector<CString>{"Version 1"});
    EXPECT_EQ(document.GetLayoutSize(), CSize(640, 480));
    EXPECT_TRUE(document.IsSignatureRecognised());
    EXPECT_FALSE(document.GetSaveMonitorData());
    EXPECT_FALSE(document.IsModified());

    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_TRUE(IsProjectOpened());
}

// While a project document exists, AfxOleCanExitApp answers FALSE; the block's end destroys the
// document and exit is allowed again.
TEST_F(ProjectDocumentTest, AnOpenProjectKeepsTheProgramRunning)
{
    ASSERT_TRUE(AfxOleCanExitApp());
    {
        Doc document;
        EXPECT_FALSE(AfxOleCanExitApp());
    }
    EXPECT_TRUE(AfxOleCanExitApp());
}

// Each row's expected name is "Version n" with the smallest n from 2 upwards that is not taken.
// Only exact names count, so "Version2" and "version 2" leave 2 free.
TEST_F(ProjectDocumentTest, NewDesignVersionNamesTakeTheFirstFreeNumber)
{
    const struct {
        const char* name;
        std::vector<const char*> present; // besides "Version 1"
        const char* expected;
    } rows[] = {
        {"only the first", {}, "Version 2"},
        {"2 and 3 taken", {"Version 2", "Version 3"}, "Version 4"},
        {"3 taken, 2 free", {"Version 3"}, "Version 2"},
        {"taken out of order", {"Version 3", "Version 2"}, "Version 4"},
        {"other names", {"Version2", "version 2"}, "Version 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Doc document;
        // Each add makes the new design version current, so SetName renames the one just added.
        for (const char* name : row.present) {
            document.OnAddDesignVersion();
            document.GetCurrentDesignVersion()->SetName(name);
        }
        EXPECT_EQ(document.NewDesignVersionName(), CString(row.expected));
    }
}

TEST_F(ProjectDocumentTest, AddAndDuplicateMakeTheNewDesignVersionCurrent)
{
    Doc document;
    Place(*document.GetCurrentDesignVersion(), "Attenuator");
    document.OnAddDesignVersion();
    EXPECT_EQ(Names(document), (std::vector<CString>{"Version 1", "Version 2"}));
    EXPECT_EQ(static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetName(), CString("Version 2"));
    EXPECT_EQ(document.GetCurrentDesignVersion()->GetCount(), 0);
    EXPECT_EQ(static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetSystemManager(),
              static_cast<ISystemManager*>(document.GetSystemManager()));

    // The first design version, which holds the attenuator, is made current again, so the
    // duplicate named "Version 3" has one object.
    document.GetSystemManager()->ActivateDesignVersionPtr(document.GetDesignVersionMgr()->FindByNumber(1));
    document.OnDuplicateDesignVersion();
    EXPECT_EQ(Names(document), (std::vector<CString>{"Version 1", "Version 2", "Version 3"}));
    EXPECT_EQ(static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetName(), CString("Version 3"));
    EXPECT_EQ(document.GetCurrentDesignVersion()->GetCount(), 1);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ProjectDocumentTest, FifteenDesignVersionsAreTheMost)
{
    // Both commands are tried on a document already at the limit, and each must leave the count at
    // 15 and show one information box.
    for (auto command : {&Doc::OnAddDesignVersion, &Doc::OnDuplicateDesignVersion}) {
        Doc document;
        // A new document starts with one design version, so this loop adds fourteen.
        while (document.GetDesignVersionMgr()->GetCount() < 15)
            document.OnAddDesignVersion();
        // The scripted boxes are created after the adds, so only the box of the refused command is
        // recorded.
        vell::ScriptedMessageBoxes boxes;
        (document.*command)();
        EXPECT_EQ(document.GetDesignVersionMgr()->GetCount(), 15);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, CString("You can have a maximum of 15 design versions in a project."));
        EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
    }
}

TEST_F(ProjectDocumentTest, DeleteAsksAndMakesTheFirstRemainingCurrent)
{
    Doc document;
    // Delete is disabled while the project has a single design version and enabled once there are
    // three.
    EXPECT_EQ(Update(document, ID_DELETE_DESIGN_VERSION).enabled, FALSE);
    document.OnAddDesignVersion();
    document.OnAddDesignVersion();
    EXPECT_EQ(Update(document, ID_DELETE_DESIGN_VERSION).enabled, TRUE);

    {
        // Answering No keeps all three. The question uses Yes/No buttons with No as the default,
        // as MB_DEFBUTTON2 makes it.
        vell::ScriptedMessageBoxes boxes{IDNO};
        document.OnDeleteDesignVersion();
        EXPECT_EQ(Names(document).size(), 3u);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text,
                  CString("Do you want to delete the current design version?\n(This operation cannot be undone.)"));
        EXPECT_EQ(boxes.Requests()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }

    // Answering Yes removes the current design version, "Version 3", and the first one left,
    // "Version 1", becomes current.
    vell::ScriptedMessageBoxes boxes{IDYES};
    document.OnDeleteDesignVersion();
    EXPECT_EQ(Names(document), (std::vector<CString>{"Version 1", "Version 2"}));
    EXPECT_EQ(static_cast<IExtObject*>(document.GetCurrentDesignVersion())->GetName(), CString("Version 1"));
}

TEST_F(ProjectDocumentTest, TotalSweepIterationsAcceptOneTo499)
{
    const struct {
        int total;
        int expected;
    } rows[] = {{0, 1}, {1, 1}, {2, 2}, {499, 499}, {500, 1}, {-3, 1}};
    // The dialog is offered the current iteration as one-based, 1 of 1. Totals from 1 to 499 are
    // taken; 0, 500 and -3 all end with the new document's count of 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        Doc document;
        std::vector<std::pair<int, int>> shown;
        Doc::DialogHooks hooks;
        hooks.totalIterations = [&](int current, int count, int& total) {
            shown.emplace_back(current, count);
            total = row.total;
            return TRUE;
        };
        Doc::SetDialogHooks(hooks);
        document.OnSetTotalSweepIterations();
        EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 1}}));
        EXPECT_EQ(IterationCount(document), row.expected);
    }
}

TEST_F(ProjectDocumentTest, CurrentSweepIterationTakesOneToCount)
{
    const struct {
        int chosen;
        BOOL ok;
        int expected;
    } rows[] = {{1, TRUE, 0}, {4, TRUE, 3}, {5, TRUE, 2}, {0, TRUE, 2}, {4, FALSE, 2}};
    // The chosen value is one-based: 1 makes iteration 0 current and 4 makes iteration 3 current.
    // 5 is past the count of 4 and 0 is below 1, so both leave 2. A FALSE answer leaves 2 even for
    // a valid choice.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        Doc document;
        SetIterations(document, 4, 2);
        std::vector<std::pair<int, int>> shown;
        Doc::DialogHooks hooks;
        hooks.currentIteration = [&](int current, int count, int& chosen) {
            shown.emplace_back(current, count);
            chosen = row.chosen;
            return row.ok;
        };
        Doc::SetDialogHooks(hooks);
        document.OnSetCurrentSweepIteration();
        EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{3, 4}}));
        EXPECT_EQ(CurrentIteration(document), row.expected);
    }
}

TEST_F(ProjectDocumentTest, PreviousAndNextStayInsideTheIterationsAndAlwaysRefreshTheDockers)
{
    Doc document;
    Attach(document);
    SetIterations(document, 3, 0);
    const int before = m_mainFrame.dockerRefreshes;

    // With 3 iterations and 0 current: Previous stays at 0, two Nexts reach 2, a third Next stays
    // at 2, and Previous goes back to 1. All five calls refresh the dockers, including the two
    // that moved nothing.
    document.OnPreviousSweepIteration();
    EXPECT_EQ(CurrentIteration(document), 0);
    document.OnNextSweepIteration();
    document.OnNextSweepIteration();
    EXPECT_EQ(CurrentIteration(document), 2);
    document.OnNextSweepIteration();
    EXPECT_EQ(CurrentIteration(document), 2);
    document.OnPreviousSweepIteration();
    EXPECT_EQ(CurrentIteration(document), 1);
    EXPECT_EQ(m_mainFrame.dockerRefreshes - before, 5);
}

TEST_F(ProjectDocumentTest, SweepAndGraphBuilderCommandsWaitForTheirDialogs)
{
    Doc document;
    Attach(document);
    Place(*document.GetCurrentDesignVersion(), "Attenuator");
    // With no hooks installed the three commands are disabled.
    for (UINT id : {ID_SET_CURRENT_SWEEP_ITERATION, ID_SET_TOTAL_SWEEP_ITERATIONS, ID_GRAPH_BUILDER})
        EXPECT_EQ(Update(document, id).enabled, FALSE) << id;

    int graphBuilderRuns = 0;
    Doc::DialogHooks hooks;
    hooks.currentIteration = [](int, int, int&) { return FALSE; };
    hooks.totalIterations = [](int, int, int&) { return FALSE; };
    hooks.graphBuilder = [&](Doc&) { ++graphBuilderRuns; };
    Doc::SetDialogHooks(hooks);
    // With hooks installed, the two iteration commands' update leaves the enabling alone, while
    // the graph builder is enabled outright. A CN_COMMAND sent through OnCmdMsg runs its hook
    // once.
    EXPECT_EQ(Update(document, ID_SET_CURRENT_SWEEP_ITERATION).enabled, std::nullopt);
    EXPECT_EQ(Update(document, ID_SET_TOTAL_SWEEP_ITERATIONS).enabled, std::nullopt);
    EXPECT_EQ(Update(document, ID_GRAPH_BUILDER).enabled, TRUE);
    document.OnCmdMsg(ID_GRAPH_BUILDER, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(graphBuilderRuns, 1);
}

TEST_F(ProjectDocumentTest, EverySystemManagerChangeMarksTheProjectAndSavingClearsIt)
{
    Doc document;
    IExtObject* attenuator = Place(*document.GetCurrentDesignVersion(), "Attenuator");
    CDS_SystemManager& manager = *document.GetSystemManager();
    const DWORD designVersion = document.GetCurrentDesignVersion()->GetID();
    const DWORD component = attenuator->GetID();
    const DWORD port = dynamic_cast<IExtObject*>(vell::test::subsystem::PortNamed(attenuator, "In"))->GetID();
    const DWORD parameter =
        dynamic_cast<IExtObject*>(vell::test::subsystem::ParameterNamed(attenuator, "Attenuation"))->GetID();

    // Each label names the code passed to the manager for that change. A save before each change
    // clears the modified flag, so each change must set it again by itself.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"design version added", [&] { manager.UpdateDesignVersion(designVersion, 1, 0); }},
        {"design version changed", [&] { manager.UpdateDesignVersion(designVersion, 2, 0); }},
        {"component added", [&] { manager.UpdateComponent(component, 1, 0); }},
        {"component changed", [&] { manager.UpdateComponent(component, 2, 0); }},
        {"component removed", [&] { manager.UpdateComponent(component, 3, 0); }},
        {"port changed", [&] { manager.UpdatePort(port, 2, 0); }},
        {"parameter added", [&] { manager.UpdateParameter(parameter, 1, 0); }},
        {"parameter changed", [&] { manager.UpdateParameter(parameter, 2, 0); }},
        {"parameter removed", [&] { manager.UpdateParameter(parameter, 3, 0); }},
        {"iteration made current", [&] { manager.SetCurrentIteration(0, nullptr); }},
        {"iteration count", [&] { manager.SetIterationCount(2); }},
        {"design version removed", [&] { manager.UpdateDesignVersion(designVersion, 3, 0); }},
    };
    // The same path is saved over on every round.
    const std::string path = TempPath("marked.vkd");
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
        EXPECT_FALSE(document.IsModified());
        change();
        EXPECT_TRUE(document.IsModified());
    }
}

TEST_F(ProjectDocumentTest, OpenReadsTheFileAndRefusesAForeignOne)
{
    Doc source;
    BuildDemoLikeProject(source);
    const std::string path = TempPath("demo.vkd");
    ASSERT_TRUE(source.OnSaveDocument(path.c_str()));

    // The reopened project starts unmodified, has as many objects as the one saved, and its design
    // version is bound to the new document's own system manager.
    Doc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(opened.IsModified());
    EXPECT_EQ(opened.GetCurrentDesignVersion()->GetCount(), source.GetCurrentDesignVersion()->GetCount());
    EXPECT_EQ(static_cast<IExtObject*>(opened.GetCurrentDesignVersion())->GetSystemManager(),
              static_cast<ISystemManager*>(opened.GetSystemManager()));

    const std::string foreign = TempPath("foreign.vkd");
    // A file that begins with other bytes than a project's is refused with exactly one message box
    // and OnOpenDocument answers FALSE.
    std::ofstream(foreign, std::ios::binary) << "\x0b$SIG #Other and more";
    vell::ScriptedMessageBoxes boxes;
    Doc refused;
    EXPECT_FALSE(refused.OnOpenDocument(foreign.c_str()));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"The Project file can not be open"});
}

TEST_F(ProjectDocumentTest, OpenOfADamagedFileIsReportedAndAnswersFalse)
{
    const std::string path = TempPath("damaged.vkd");
    // The bytes come from Envelope(); opening them must fail with one message box rather than end
    // the program.
    const Bytes bytes = vell::test::project::Envelope();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    vell::ScriptedMessageBoxes boxes;
    Doc document;
    EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST_F(ProjectDocumentTest, SpecialFilesAreRefusedAtOnceNamingTheRealReason)
{
    // Each special file is opened in a child process with a 20-second deadline, so an open or read
    // that never returns shows up as a hung child and not as a stuck test. The child writes every
    // box text to the report and exits with 1 if the open succeeded.
    for (const vell::test::SpecialFile& special : vell::test::MakeSpecialFiles(m_directory.Path(), 1ULL << 30)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&special](int report) {
                vell::ScriptedMessageBoxes boxes;
                Doc document;
                const BOOL opened = document.OnOpenDocument(special.path.c_str());
                for (const CString& text : boxes.Texts())
                    vell::test::WriteReport(report, text.str());
                return opened ? 1 : 0;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        // The check below uses rfind at position 0, which matches only when the report starts with
        // the quoted path followed by the cause.
        EXPECT_EQ(outcome.exitCode, 0) << "opened";
        // The whole message: one box, the file and the cause, not a denied access.
        EXPECT_EQ(outcome.output.rfind("'" + special.path + "' " + special.cause, 0), 0u) << outcome.output;
    }
}

TEST_F(ProjectDocumentTest, SaveAsProposesTheTitleCutBeforeTheFirstSpecialCharacter)
{
    const struct {
        const char* title;
        const char* proposed;
    } rows[] = {
        {"Project1", "Project1.vkd"}, {"My project", "My.vkd"}, {"A#1", "A.vkd"},     {"50%", "50.vkd"},
        {"x;y", "x.vkd"},             {"dir/name", "dir.vkd"},  {"a\\b", "a.vkd"}, {" lead", ".vkd"},
    };
    // The file dialog service answers with an empty answer, so DoSave stops with FALSE and only
    // the recorded request is checked. The title is cut at the first space, #, %, ;, / or \, so "
    // lead" proposes ".vkd".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        std::vector<vell::FileDialogRequest> requests;
        // SetFileDialogService returns the service it replaces, which is put back after each save.
        const auto previous = vell::SetFileDialogService([&](const vell::FileDialogRequest& request) {
            requests.push_back(request);
            return vell::FileDialogAnswer{};
        });
        Doc document;
        document.SetTitle(row.title);
        EXPECT_FALSE(document.DoSave(nullptr, TRUE));
        vell::SetFileDialogService(previous);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].fileName, CString(row.proposed));
        EXPECT_FALSE(requests[0].open);
        EXPECT_EQ(requests[0].flags & (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE),
                  OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE);
        EXPECT_EQ(requests[0].filter, CString("Vellichord Projects (*.vkd)|*.vkd|All Files (*.*)|*.*||"));
        EXPECT_EQ(requests[0].defaultExt, CString("vkd"));
    }
}

TEST_F(ProjectDocumentTest, SaveAsWritesTheChosenFileAndMakesItTheDocumentsPath)
{
    const std::string path = TempPath("chosen.vkd");
    const auto previous = vell::SetFileDialogService([&](const vell::FileDialogRequest&) {
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {CString(path.c_str())};
        return answer;
    });
    // The chosen path becomes the document's path name and saving clears the modified flag set
    // just before.
    Doc document;
    document.SetTitle("Project1");
    document.SetModifiedFlag();
    EXPECT_TRUE(document.DoSave(nullptr, TRUE));
    vell::SetFileDialogService(previous);
    EXPECT_EQ(document.GetPathName(), CString(path.c_str()));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ProjectDocumentTest, SaveIntoAMissingFolderNamesTheFolder)
{
    const std::string folder = TempPath("missing");
    const std::string path = folder + "/x.vkd";
    const auto previous = vell::SetFileDialogService([&](const vell::FileDialogRequest&) {
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {CString(path.c_str())};
        return answer;
    });
    // The save into a folder that does not exist fails with one box naming both the folder and the
    // file, and the folder is not created.
    vell::ScriptedMessageBoxes boxes;
    Doc document;
    document.SetTitle("Project1");
    EXPECT_FALSE(document.DoSave(nullptr, TRUE));
    vell::SetFileDialogService(previous);
    const std::string expected = "The folder '" + folder + "' does not exist, so '" + path + "' cannot be reached.";
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{CString(expected.c_str())});
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ProjectDocumentTest, FailedSaveAsRemovesOnlyAFileItMade)
{
    const std::string made = TempPath("new.vkd");
    const std::string kept = TempPath("kept.vkd");
    // The kept file exists before its failing save runs; the new file does not.
    std::ofstream(kept) << "the user's file";
    // FailingDocument throws while writing: the file the save created is removed, while an
    // existing file keeps its former contents.
    for (const std::string& path : {made, kept}) {
        SCOPED_TRACE(path);
        FailingDocument failing;
        vell::ScriptedMessageBoxes boxes;
        const auto previous = vell::SetFileDialogService([&](const vell::FileDialogRequest&) {
            vell::FileDialogAnswer answer;
            answer.result = IDOK;
            answer.paths = {CString(path.c_str())};
            return answer;
        });
        EXPECT_FALSE(failing.DoSave(nullptr, TRUE));
        vell::SetFileDialogService(previous);
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's file");
}

TEST_F(ProjectDocumentTest, RulesLeaveCommandsAloneWithoutAProjectWindow)
{
    // Without Attach the document has no main frame to ask, so its update rules neither enable nor
    // check any of these commands.
    Doc document;
    for (UINT id : {ID_LAYOUT_TOOL, ID_MONITOR_TOOL, ID_DRAW_INPUT_PORT, ID_EDIT_UNDO,
                    ID_SPREAD_LOG, ID_LOOK_INSIDE, ID_CLOSE_SUBSYSTEM, ID_BACK_ONE,
                    ID_FORWARD_ONE, ID_COMPONENT_PROPERTIES}) {
        const UpdateAnswer ui = Update(document, id);
        EXPECT_EQ(ui.enabled, std::nullopt) << id;
        EXPECT_EQ(ui.checked, std::nullopt) << id;
    }
}

TEST_F(ProjectDocumentTest, ToolCommandsFollowTheLayoutTabAndCheckTheCurrentTool)
{
    Doc document;
    Attach(document);
    const struct {
        UINT id;
        int tool;
    } tools[] = {
        {ID_LAYOUT_TOOL, 8}, {ID_DRAW_TOOL, 1},       {ID_ZOOM_TOOL, 4},  {ID_DRAW_CIRCLE, 9},
        {ID_DRAW_RECTANGLE, 10}, {ID_DRAW_LINE, 11}, {ID_DRAW_TEXT_LABEL, 12},
        {ID_DRAW_BITMAP, 13},
    };
    // With the layout tab active and the row's tool current, the command is checked and enabled.
    // With another tool and the tab inactive, it is unchecked and disabled.
    for (const auto& row : tools) {
        SCOPED_TRACE(row.id);
        m_view.SetTool(row.tool);
        m_childFrame.layoutTab = TRUE;
        UpdateAnswer ui = Update(document, row.id);
        EXPECT_EQ(ui.checked, 1);
        EXPECT_EQ(ui.enabled, TRUE);
        // The other tool is 1 for the row that uses 8, and 8 for every other row.
        m_view.SetTool(row.tool == 8 ? 1 : 8);
        m_childFrame.layoutTab = FALSE;
        ui = Update(document, row.id);
        EXPECT_EQ(ui.checked, 0);
        EXPECT_EQ(ui.enabled, FALSE);
    }
    // These commands follow the layout tab alone, and the spread commands below follow the sweeps
    // tab alone.
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_PERCENT,
                    ID_ZOOM_TO_WINDOW, ID_COMPONENT_LIBRARY, ID_CREATE_SUBSYSTEM}) {
        m_childFrame.layoutTab = TRUE;
        EXPECT_EQ(Update(document, id).enabled, TRUE) << id;
        m_childFrame.layoutTab = FALSE;
        EXPECT_EQ(Update(document, id).enabled, FALSE) << id;
    }
    for (UINT id : {ID_SPREAD_LINEAR, ID_SPREAD_ONE_MINUS_LOG, ID_SPREAD_LOG}) {
        m_childFrame.sweepTab = TRUE;
        EXPECT_EQ(Update(document, id).enabled, TRUE) << id;
        m_childFrame.sweepTab = FALSE;
        EXPECT_EQ(Update(document, id).enabled, FALSE) << id;
    }
}

TEST_F(ProjectDocumentTest, MonitorAndPortToolsNeedObjectsAndAnEnteredSubsystem)
{
    Doc document;
    Attach(document);
    CDS_DesignVersion& designVersion = *document.GetCurrentDesignVersion();
    // The monitor tool is disabled until the sheet has an object. The input port tool and Close
    // Subsystem stay disabled until a subsystem is entered.
    EXPECT_EQ(Update(document, ID_MONITOR_TOOL).enabled, FALSE);
    CDS_Subsystem* subsystem = PlaceSubsystem(designVersion);
    EXPECT_EQ(Update(document, ID_MONITOR_TOOL).enabled, TRUE);
    EXPECT_EQ(Update(document, ID_DRAW_INPUT_PORT).enabled, FALSE);
    EXPECT_EQ(Update(document, ID_CLOSE_SUBSYSTEM).enabled, FALSE);

    designVersion.SetEnteredSubsystem(subsystem);
    // With tool 6 current, the input port command is checked and the output port command is not.
    m_view.SetTool(6);
    const UpdateAnswer input = Update(document, ID_DRAW_INPUT_PORT);
    EXPECT_EQ(input.enabled, TRUE);
    EXPECT_EQ(input.checked, 1);
    EXPECT_EQ(Update(document, ID_DRAW_OUTPUT_PORT).checked, 0);
    EXPECT_EQ(Update(document, ID_CLOSE_SUBSYSTEM).enabled, TRUE);
    // The design version counts the objects of the sheet it shows: the entered subsystem's, empty.
    EXPECT_EQ(Update(document, ID_MONITOR_TOOL).enabled, FALSE);
    // With the layout tab inactive, the port tool is disabled even inside a subsystem.
    m_childFrame.layoutTab = FALSE;
    EXPECT_EQ(Update(document, ID_DRAW_INPUT_PORT).enabled, FALSE);
    // The design version is left back on its main sheet before the document is destroyed.
    designVersion.SetEnteredSubsystem(nullptr);
}

TEST_F(ProjectDocumentTest, SelectionRulesAndTheDrawingOrder)
{
    Doc document;
    Attach(document);
    CDS_DesignVersion& designVersion = *document.GetCurrentDesignVersion();
    IExtObject* first = Place(designVersion, "Attenuator");
    IExtObject* subsystem = PlaceSubsystem(designVersion);
    IExtObject* last = Place(designVersion, "Receiver");
    const auto select = [&](std::initializer_list<IExtObject*> objects) {
        m_view.ClearSelection();
        for (IExtObject* object : objects)
            m_view.m_Selection.AddTail(object);
    };

    struct Row {
        const char* name;
        std::vector<IExtObject*> selection;
        BOOL lookInside, properties, backward, forward;
    };
    // The objects were placed first, subsystem and last. Back needs an object behind the selection
    // and Forward an object in front. Look Inside needs a subsystem. Properties needs exactly one
    // selected object, and two selected objects disable all of them.
    const Row rows[] = {
        {"nothing", {}, FALSE, FALSE, FALSE, FALSE},
        {"first", {first}, FALSE, TRUE, FALSE, TRUE},
        {"middle subsystem", {subsystem}, TRUE, TRUE, TRUE, TRUE},
        {"last", {last}, FALSE, TRUE, TRUE, FALSE},
        {"two", {first, last}, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_view.ClearSelection();
        for (IExtObject* object : row.selection)
            m_view.m_Selection.AddTail(object);
        EXPECT_EQ(Update(document, ID_LOOK_INSIDE).enabled, row.lookInside);
        EXPECT_EQ(Update(document, ID_COMPONENT_PROPERTIES).enabled, row.properties);
        EXPECT_EQ(Update(document, ID_BACK_ONE).enabled, row.backward);
        EXPECT_EQ(Update(document, ID_TO_BACK).enabled, row.backward);
        EXPECT_EQ(Update(document, ID_FORWARD_ONE).enabled, row.forward);
        EXPECT_EQ(Update(document, ID_TO_FRONT).enabled, row.forward);
    }
    // With the layout tab inactive, even the middle subsystem can be neither moved nor entered.
    select({subsystem});
    m_childFrame.layoutTab = FALSE;
    EXPECT_FALSE(document.CanBringForward());
    EXPECT_FALSE(document.CanSendBackward());
    EXPECT_EQ(Update(document, ID_LOOK_INSIDE).enabled, FALSE);
    // The fixture's view outlives this document, so its selection must not keep the document's
    // objects after the test ends.
    m_view.ClearSelection();
}

TEST_F(ProjectDocumentTest, CalculateCollectsTheComponentsUnlessACalculationRuns)
{
    Doc document;
    Attach(document);
    BuildDemoLikeProject(document);
    CDS_CalculationScheduler& scheduler = *document.GetCalculationScheduler();
    // While a calculation runs, Calculate neither clears the output nor collects components. Once
    // it stops, one call clears the output once and fills the scheduler's list.
    scheduler.SetRunning(TRUE);
    document.OnCalculate();
    EXPECT_EQ(m_mainFrame.outputWindow.clears, 0);
    EXPECT_TRUE(scheduler.GetComponents().empty());

    scheduler.SetRunning(FALSE);
    document.OnCalculate();
    EXPECT_EQ(m_mainFrame.outputWindow.clears, 1);
    EXPECT_FALSE(scheduler.GetComponents().empty());
}

TEST_F(ProjectDocumentTest, CloseTellsTheWindowsTheProjectWentAway)
{
    // Made on the heap because OnCloseDocument deletes the document; closing clears the frame's
    // combo once.
    auto* document = new Doc;
    Attach(*document);
    document->OnCloseDocument();
    EXPECT_EQ(m_mainFrame.comboClears, 1);
}

TEST_F(ProjectDocumentTest, AddAndDeleteClearTheActiveViewsSelection)
{
    Doc document;
    Attach(document);
    IExtObject* object = Place(*document.GetCurrentDesignVersion(), "Attenuator");
    m_view.m_Selection.AddTail(object);
    // Adding a design version empties the active view's selection, and a confirmed delete empties
    // it again.
    document.OnAddDesignVersion();
    EXPECT_EQ(m_view.GetSelectionCount(), 0);

    m_view.m_Selection.AddTail(object);
    vell::ScriptedMessageBoxes boxes{IDYES};
    document.OnDeleteDesignVersion();
    EXPECT_EQ(m_view.GetSelectionCount(), 0);
}

// ---- The design version commands as the user picks them from the menu bar of the program's main frame

class DesignVersionMenuTest : public vell::test::keys::ProjectKeysFixture {
protected:
    void SetUp() override
    {
        ProjectKeysFixture::SetUp();
        // The project is opened through the document template, so it gets the real frame's
        // windows; its system manager is then pointed at that frame.
        m_project = dynamic_cast<CVellich_DesignDoc*>(m_template->OpenDocumentFile(nullptr));
        ASSERT_NE(m_project, nullptr);
        m_project->GetSystemManager()->SetMainFrame(m_frame);
        m_laser = Place(Sheet(), "Single Signal Laser", 20);
        // The modified flag is cleared after the laser is placed, so the later check shows that
        // Duplicate set it.
        m_project->SetModifiedFlag(FALSE);
    }

    // A click on the menu's title in the menu bar opens it, a click on the item chooses it.
    void ChooseFromMenuBar(const char* title, const char* item)
    {
        QMenuBar* bar = m_frame->MenuBar();
        QAction* titleItem = vell::test::MenuItemTitled(bar->actions(), QString::fromUtf8(title));
        ASSERT_NE(titleItem, nullptr) << title;
        QMenu* menu = titleItem->menu();
        ASSERT_NE(menu, nullptr) << title;
        // The menu must be visible before its item is clicked, and must be closed again before the
        // test reads the result.
        vell::test::Click(*bar, bar->actionGeometry(titleItem).center());
        ASSERT_TRUE(vell::test::WaitUntil([menu] { return menu->isVisible(); })) << title;
        vell::test::ClickMenuItem(*menu, item);
        EXPECT_TRUE(vell::test::WaitUntil([menu] { return !menu->isVisible(); })) << item;
    }

    // What the design version list of the tool bar offers, the chosen one marked with a star.
    std::vector<CString> ListShown()
    {
        std::vector<CString> shown;
        CComboBox* combo = m_frame->GetDesignVersionCombo();
        if (combo == nullptr)
            return shown;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            // The tool bar's design version list, with a star in front of the selected entry so
            // one comparison covers both the names and the choice.
            shown.push_back(i == combo->GetCurSel() ? CString("*") + text : text);
        }
        return shown;
    }
    CString CurrentName() { return static_cast<IExtObject&>(Sheet()).GetName(); }
};

TEST_F(DesignVersionMenuTest, DuplicateAddAndDeleteChosenFromTheMenuChangeTheVersionsAndTheList)
{
    using Texts = std::vector<CString>;
    // The duplicate holds its own copy of the laser, so m_laser is not listed on the new sheet;
    // after the delete, Version 1 is current and m_laser is listed again.
    ChooseFromMenuBar("&DesignVersion", "Du&plicate Current Design Version");
    EXPECT_EQ(Names(*m_project), (Texts{"Version 1", "Version 2"}));
    EXPECT_EQ(CurrentName(), "Version 2");
    ASSERT_EQ(Sheet().GetCount(), 1);
    EXPECT_FALSE(Listed(m_laser)) << "the copy is an object of its own";
    EXPECT_TRUE(m_project->IsModified());
    EXPECT_EQ(ListShown(), (Texts{"Version 1", "*Version 2"}));

    ChooseFromMenuBar("&DesignVersion", "&Add Design Version");
    EXPECT_EQ(Names(*m_project), (Texts{"Version 1", "Version 2", "Version 3"}));
    EXPECT_EQ(CurrentName(), "Version 3");
    EXPECT_EQ(Sheet().GetCount(), 0);
    EXPECT_EQ(ListShown(), (Texts{"Version 1", "Version 2", "*Version 3"}));

    // Deleting asks first; the first design version left becomes current.
    vell::ScriptedMessageBoxes boxes{IDYES};
    ChooseFromMenuBar("&DesignVersion", "&Delete Current Design Version");
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(Names(*m_project), (Texts{"Version 1", "Version 2"}));
    EXPECT_EQ(CurrentName(), "Version 1");
    EXPECT_TRUE(Listed(m_laser));
    EXPECT_EQ(ListShown(), (Texts{"*Version 1", "Version 2"}));
}

} // namespace

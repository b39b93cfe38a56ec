// The application's start-up, run for real offscreen: the sample libraries registered with vregsvr
// in a temporary registry, the user component library in a temporary data folder.
#include "app/CVellich_DesignApp.h"

#include "app/CChildFrame.h"
#include "app/CGD_ResourceManager.h"
#include "app/CMainFrame.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CUID_LoadingProgress.h"
#include "app/CUID_PropertiesLabel.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/EventLoopHooks_p.h"
#include "app/resource.h"
#include "platform/qt/testing/UserInput.h"
#include "browser/CVellich_DesignIterGridView.h"
#include "browser/CVellich_DesignStatisticView.h"
#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "framework/IComponent.h"
#include "model/AppServices.h"
#include "model/CDS_BitmapBox.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_Properties.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_TextLabel.h"
#include "model/tests/LibraryFixtures.h"
#include "model/tests/RecordingLibraries.h"
#include "platform/base/Guid.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Registry.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListBox.h"
#include "model/CDS_DesignVersion.h"
#include "platform/com/ComPtr.h"
#include "app/CUID_Output.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/TreeCtrl.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/testing/ChildProcess.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/ScopedAppServices.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QTabBar>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

// Qt's keyword macro would hide the services' member of that name.
#undef signals

namespace {

// {C83C8C01-53FD-11D4-9407-0050DAB7C5D6}
constexpr CLSID CLSID_Subsystem{0xC83C8C01, 0x53FD, 0x11D4, {0x94, 0x07, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};
// Listed as a component library, but no server offers it.
// {5E1F0C77-2A3B-4C5D-8E9F-A0B1C2D3E4F5}
constexpr CLSID CLSID_MissingLibrary{0x5E1F0C77, 0x2A3B, 0x4C5D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

// The program's exit order: the main frame goes, then the application object.
class StartUpTest : public LibraryRegistryTest {
protected:
    void SetUp() override
    {
        // Order matters here. The base test's temporary registry comes first, and the sample
        // servers are registered into it. Then XDG_DATA_HOME is pointed at a fresh folder, so the
        // user component library is looked for there. The loading trace is captured next, and the
        // services are set up last. TearDown undoes these steps in reverse.
        LibraryRegistryTest::SetUp();
        // RegisterServers answers an empty string on success; otherwise its text shows in the
        // failure message.
        ASSERT_EQ(vell::test::RegisterServers(VREGSVR_PATH, {VELL_SAMPLE_SIGNALS_PATH, VELL_SAMPLE_COMPONENTS_PATH}), "");
        m_dataHome.emplace("vell-data");
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Keeps the previous value, or the fact that there was none, so TearDown can restore the
        // environment as it was.
        m_previousDataHome = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_DATA_HOME", m_dataHome->Path().c_str(), 1);
        // Every entry the loading progress traces is kept in m_trace. SetTrace returns the
        // previous tracer, which TearDown puts back.
        m_previousTrace = CUID_LoadingProgress::SetTrace([this](const CString& entry) { m_trace.push_back(entry.GetString()); });
        m_services.emplace();
    }

    void TearDown() override
    {
        // The main window is destroyed first. Deferred deletes are then flushed, so no widget
        // outlives the application object reset after them.
        if (m_app && m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        m_services.reset();
        CUID_LoadingProgress::SetTrace(m_previousTrace);
        if (m_previousDataHome)
            ::setenv("XDG_DATA_HOME", m_previousDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        m_dataHome.reset();
        LibraryRegistryTest::TearDown();
    }

    // Makes the application under test, keeps it in m_app, and runs InitInstance. The program name
    // is put in front of the arguments, as argv would have it. The template parameter lets a test
    // start a subclass with an overridden method.
    template <class App = CVellich_DesignApp>
    App& Start(std::vector<const char*> arguments = {})
    {
        auto app = std::make_unique<App>();
        App& started = *app;
        m_app = std::move(app);
        arguments.insert(arguments.begin(), "vellichord");
        m_app->SetCommandLine(static_cast<int>(arguments.size()), const_cast<char**>(arguments.data()));
        EXPECT_TRUE(m_app->InitInstance());
        return started;
    }

    // Keeps the trace entries that start with "status ", with those 7 characters cut off.
    std::vector<std::string> Statuses() const
    {
        std::vector<std::string> statuses;
        for (const std::string& entry : m_trace) {
            if (entry.rfind("status ", 0) == 0)
                statuses.push_back(entry.substr(7));
        }
        return statuses;
    }

    // Answers true when the entries of run appear one after another, in that order, somewhere in
    // the trace.
    bool Traced(const std::vector<std::string>& run) const
    {
        return std::search(m_trace.begin(), m_trace.end(), run.begin(), run.end()) != m_trace.end();
    }

    // Walks the global registration catalogue and keeps every registration not marked as a system
    // type.
    static std::vector<const CDS_ComponentRegistration*> UserRegistrations()
    {
        std::vector<const CDS_ComponentRegistration*> users;
        const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
        for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
            const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
            if (!registration->IsSystem())
                users.push_back(registration);
        }
        return users;
    }

    std::string UserLibraryPath() const { return CDS_ComponentRegistration::GetUserLibraryPath().GetString(); }

    CDS_Properties m_settings;
    CGD_ResourceManager m_resources;
    std::optional<vell::test::ScopedAppServices> m_services;
    std::optional<vell::test::TemporaryDirectory> m_dataHome;
    std::optional<std::string> m_previousDataHome;
    CUID_LoadingProgress::Trace m_previousTrace;
    std::vector<std::string> m_trace;
    // Declared last, so it is the first member destroyed.
    std::unique_ptr<CVellich_DesignApp> m_app;
};

TEST_F(StartUpTest, ShowsEveryStageRegistersEveryLoadedTypeAndSkipsAFailedLibrary)
{
    // Adds two more listed libraries. CLSID_FailingCountLibrary is served from
    // RECORDING_LIBRARIES_PATH. CLSID_MissingLibrary is offered by no server.
    RegisterServerClass(CLSID_FailingCountLibrary, RECORDING_LIBRARIES_PATH);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "zz empty", CLSID_FailingCountLibrary);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "zz missing", CLSID_MissingLibrary);

    CVellich_DesignApp& app = Start();

    std::vector<std::string> registering;
    LONG sampleItems = 0;
    const auto& libraries = app.GetComponentLibraryMgr()->GetLibraries();
    // For each library that loaded, in list order, builds the expected "Registering ..." status,
    // and adds up the sample library's item count. The library no server offers is marked as
    // failed and skipped.
    for (POSITION position = libraries.GetHeadPosition(); position != nullptr;) {
        const auto* record = libraries.GetNext(position);
        if (record->IsLoadFailed())
            continue;
        registering.push_back(std::string("Registering ") + record->GetLibraryName().GetString() + "...");
        if (record->GetCLSID() != CLSID_FailingCountLibrary)
            record->GetLibrary()->GetCount(&sampleItems);
    }
    // Two libraries loaded: the sample components and the recording library. The missing one did
    // not.
    ASSERT_EQ(registering.size(), 2u);
    ASSERT_GT(sampleItems, 0);
    // The statuses run in order: the fixed start stages, then one status per loaded library, then
    // the user library and the application.
    std::vector<std::string> expected{"Initializing application...", "Loading signal libraries...",
                                      "Loading component libraries.."};
    expected.insert(expected.end(), registering.begin(), registering.end());
    expected.insert(expected.end(), {"Loading user component library...", "Loading application..."});
    EXPECT_EQ(Statuses(), expected);
    EXPECT_TRUE(Traced({"detail Error loading component libraries"}));
    // The sample library counts to its last item, one wait per item; the empty one only starts.
    EXPECT_TRUE(Traced({"position " + std::to_string(sampleItems + 1), "wait 20"}));
    // The last library's run: "range 0 0", "position 0" and one wait come before its status, and
    // then the range becomes "0 1".
    EXPECT_TRUE(Traced({"range 0 0", "position 0", "wait 20", "status " + registering.back(), "range 0 1"}));

    CStringArray installed;
    app.GetInstalledLibraryCLSIDs(installed);
    EXPECT_EQ(installed.GetSize(), 2);
    int sampleTypes = 0;
    const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
    // Every catalogue entry except the subsystem type came from the sample library, one per
    // counted item, and each was traced as a detail line.
    for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
        const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
        if (registration->GetCLSID() == CLSID_Subsystem)
            continue;
        ++sampleTypes;
        EXPECT_TRUE(Traced({"detail " + std::string(registration->GetName().GetString())}));
    }
    EXPECT_EQ(sampleTypes, sampleItems);
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
}

TEST_F(StartUpTest, RegistersTheSubsystemTypeAfterTheLibrariesWithAnEmptyFolder)
{
    Start();
    const auto& catalogue = CDS_ComponentRegistration::GetCatalogue();
    ASSERT_FALSE(catalogue.IsEmpty());
    const CDS_ComponentRegistration* last = catalogue.GetTail();
    EXPECT_EQ(last->GetCLSID(), CLSID_Subsystem);
    EXPECT_EQ(last->GetName(), "Subsystem 1.0");
    EXPECT_EQ(last->GetFolder(), "");
    EXPECT_TRUE(last->IsSystem());
    // The prototype is looked up by class id and name. The cast fails on anything that is not an
    // IComponent.
    auto* prototype = dynamic_cast<IComponent*>(CDS_ComponentRegistration::GetPrototype(CLSID_Subsystem, "Subsystem 1.0"));
    ASSERT_NE(prototype, nullptr);
    IComponentProperties* properties = prototype->GetComponentProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetTypeName(), "Subsystem");
    EXPECT_EQ(properties->GetMakerName(), "Corvanta Corporation");
    EXPECT_EQ(properties->GetMakerInfo(), "Corvanta Corporation");
    EXPECT_EQ(properties->GetVersion(), "1.0");
    EXPECT_EQ(properties->GetLibraryName(), "");
    EXPECT_NE(properties->GetIcon(), nullptr);
}

TEST_F(StartUpTest, AMissingUserLibraryWaitsASecondAndTheFrameStillShows)
{
    CVellich_DesignApp& app = Start();
    // With no user library file in the fresh data folder, the stage reports that the file cannot
    // be opened, then traces a 1000 wait before the start goes on.
    EXPECT_TRUE(Traced({"status Loading user component library...", "detail The component type library file cannot be open",
                        "wait 1000"}));
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
}

TEST_F(StartUpTest, ADamagedUserLibraryIsReportedAndStartUpGoesOnWithoutUserComponents)
{
    // No libraries required, then one user registration whose record breaks off.
    std::filesystem::create_directories(std::filesystem::path(UserLibraryPath()).parent_path());
    {
        std::ofstream file(UserLibraryPath(), std::ios::binary);
        const char bytes[] = {0, 0, 0, 0, 1, 0, 0, 0, 4, 'G', 'a', 'i'};
        file.write(bytes, sizeof bytes);
    }

    CVellich_DesignApp& app = Start();

    EXPECT_TRUE(Traced({"status Loading user component library...",
                        "detail The component type library file is damaged; no user components were loaded"}));
    // No user registration is left over from the damaged record, and the start still reaches its
    // last stage.
    EXPECT_TRUE(UserRegistrations().empty());
    EXPECT_EQ(Statuses().back(), "Loading application...");
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
}

// A named pipe where the user's settings journal belongs: the start says so once, over the frame,
// naming the file and what was done; the settings in the hive are read and new ones are kept.
TEST_F(StartUpTest, ASettingsJournalThatCannotBeReadIsSetAsideAndSaidOnceAtStart)
{
    // m_directory is the base fixture's folder for the temporary registry. HKEY_CURRENT_USER is
    // kept there as a hive file with a journal beside it.
    const std::filesystem::path hive = m_directory / "HKEY_CURRENT_USER.hive";
    const std::filesystem::path journal = m_directory / "HKEY_CURRENT_USER.journal";
    {
        // Creating a key writes the hive, so the hive exists before a named pipe takes the
        // journal's place.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    ASSERT_TRUE(std::filesystem::exists(hive));
    // mkfifo puts a named pipe where the journal belongs. The start must report it as not a
    // regular file and rename it.
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    // As a writer's append does, so that this process looks at the journal again as a new one would.
    std::filesystem::last_write_time(hive, std::filesystem::last_write_time(hive) + std::chrono::seconds(1));

    // Message boxes are scripted from here on, so the warning is recorded instead of waiting for a
    // user.
    vell::ScriptedMessageBoxes boxes;
    CVellich_DesignApp& app = Start();
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    const std::filesystem::path aside = m_directory / "HKEY_CURRENT_USER.journal.refused";
    ASSERT_EQ(boxes.Requests().size(), 1u);
    // The single warning names the journal, the ".refused" name it was moved to, and the hive that
    // is read alone.
    EXPECT_EQ(boxes.Requests()[0].text,
              CString(("'" + journal.string() + "' is not a regular file. It was renamed to '" + aside.string()
                       + "'; settings are read from '" + hive.string()
                       + "' alone, and the next change of a setting starts a new journal.")
                          .c_str()));
    EXPECT_EQ(boxes.Requests()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    // The renamed path is still the pipe: it was moved, not replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(aside));

    HKEY key = nullptr;
    // The key from before the start is still readable, a new key can be created, and no further
    // registry notice is left pending.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(vell::TakeRegistryNotices().empty());
}

TEST_F(StartUpTest, TheMainFrameShowsItsMenuTheStandardBarAndTheStatusBar)
{
    CVellich_DesignApp& app = Start();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetWidget()->acceptDrops()) << "project files dropped from the desktop open";
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString title;
        menu->GetMenuString(static_cast<UINT>(i), title, MF_BYPOSITION);
        titles.push_back(title.GetString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&View", "&Tools", "&Help"}));
    ASSERT_NE(frame->GetControlBar(IDW_STANDARD_BAR), nullptr);
    EXPECT_TRUE(frame->GetControlBar(IDW_STANDARD_BAR)->IsVisible());
    // Status text set through the services lands in the first pane of the status bar.
    vell::GetAppServices().setStatusText("Ready");
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(0), "Ready");
    EXPECT_EQ(vell::GetAppServices().scriptFrame, static_cast<IScriptFrame*>(frame));
    ASSERT_TRUE(vell::GetAppServices().removeDockerView);
    auto* record = new DockerView;
    frame->AddDockerView(record);
    // removeDockerView(nullptr) must leave the frame with no docker views, including the one just
    // added.
    vell::GetAppServices().removeDockerView(nullptr);
    EXPECT_EQ(frame->GetDockerViewCount(), 0);

    // A fixed 640 × 400 size, so the grab can be compared with the stored picture.
    frame->MoveWindow(0, 0, 640, 400);
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "main_frame_started", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(StartUpTest, ServicesReachTheApplicationsManagersPensAndIcons)
{
    CVellich_DesignApp& app = Start();
    const vell::AppServices& services = vell::GetAppServices();
    EXPECT_EQ(services.components, app.GetComponentLibraryMgr());
    EXPECT_EQ(services.signals, app.GetSignalLibraryMgr());
    ASSERT_TRUE(services.getResource);
    EXPECT_NE(services.getResource(3), nullptr);
    EXPECT_EQ(services.getResource(8), nullptr);
    ASSERT_TRUE(services.loadIcon);
    EXPECT_NE(services.loadIcon(IDI_SUBSYSTEM), nullptr);
    // Without a project there is no layout view to choose a tool in.
    ASSERT_TRUE(services.selectLayoutTool);
    services.selectLayoutTool(0);
    // The layout clipboard and the two drag formats are known by name from the start.
    EXPECT_EQ(g_nCopySelectionFormat, RegisterClipboardFormat("Copy Format: Copy Selection"));
    EXPECT_EQ(g_nComponentListFormat, RegisterClipboardFormat("COMPONENT_LIST"));
    EXPECT_EQ(g_nComponentFormat, RegisterClipboardFormat("COMPONENT"));
    EXPECT_NE(g_nComponentFormat, 0u);
    // Bitmap boxes have no properties dialog; the other drawing objects' dialogs have their tests.
    ASSERT_TRUE(services.editDrawingObject);
    CDS_BitmapBox bitmapBox;
    EXPECT_EQ(services.editDrawingObject(bitmapBox), 0);
    CDS_CalculationScheduler scheduler;
    // The services' setActiveScheduler reaches the application's own active scheduler, both when
    // setting it and when clearing it.
    services.setActiveScheduler(&scheduler);
    EXPECT_EQ(app.GetActiveScheduler(), &scheduler);
    services.setActiveScheduler(nullptr);
    EXPECT_EQ(app.GetActiveScheduler(), nullptr);
}

TEST_F(StartUpTest, TheDesignVersionDialogsAreThereFromTheStart)
{
    Start();
    const vell::AppServices& services = vell::GetAppServices();
    EXPECT_TRUE(services.editDesignVersionProperties);
    EXPECT_TRUE(services.editUserOptimization);
    // The sweep iteration commands are enabled by their dialogs being there.
    const CVellich_DesignDoc::DialogHooks hooks = CVellich_DesignDoc::SetDialogHooks({});
    CVellich_DesignDoc::SetDialogHooks(hooks);
    EXPECT_TRUE(hooks.currentIteration);
    EXPECT_TRUE(hooks.totalIterations);

    // They go with the application.
    m_app->m_pMainWnd->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    const CVellich_DesignDoc::DialogHooks after = CVellich_DesignDoc::SetDialogHooks({});
    EXPECT_FALSE(after.currentIteration);
    EXPECT_FALSE(after.totalIterations);
}

TEST_F(StartUpTest, TheActiveSystemManagerWaitsForTheProjectOpenedFlag)
{
    CVellich_DesignApp& app = Start();
    auto* mainFrame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(mainFrame, nullptr);
    EXPECT_EQ(GetActiveSystemManager(), nullptr);

    // A project window made by hand, so the flag stays as it is until the test sets it.
    auto* document = new CVellich_DesignDoc;
    // With m_bAutoDelete off, closing the view leaves the document alive. The test deletes it
    // itself at the end.
    document->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
    auto* child = new CChildFrame; // goes with its window
    ASSERT_TRUE(child->Create(nullptr, "Project1", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              mainFrame, &context));
    child->InitialUpdateFrame(document, TRUE);
    mainFrame->MDIActivate(child);
    ASSERT_EQ(mainFrame->GetActiveFrame(), child);
    // The flag is process-wide and is not reset here, so the null answer is checked only while it
    // is still unset.
    if (!IsProjectOpened()) {
        EXPECT_EQ(GetActiveSystemManager(), nullptr);
    }
    // Once the flag is set, the active frame's document gives the active system manager.
    SetProjectOpened();
    EXPECT_EQ(GetActiveSystemManager(), document->GetSystemManager());

    // The frame's window goes first, so no view still refers to the document when it is deleted.
    child->DestroyWindow();
    delete document;
}

TEST_F(StartUpTest, ACommandLinePathIsNotOpenedButTheDesktopsOpenRequestIsOnceTheFrameShows)
{
    class RecordingApp : public CVellich_DesignApp {
    public:
        // Records each path asked for and opens nothing.
        CDocument* OpenDocumentFile(LPCTSTR path) override
        {
            opened.push_back(path);
            return nullptr;
        }
        std::vector<std::string> opened;
    };
    RecordingApp& app = Start<RecordingApp>({"/tmp/named.vkd", "--open", "/tmp/asked.vkd"});
    // Right after InitInstance nothing has been opened, so the plain path argument is not opened.
    // The --open request is handled once the event loop turns, and only that path is opened.
    EXPECT_TRUE(app.opened.empty());
    QApplication::processEvents();
    EXPECT_EQ(app.opened, std::vector<std::string>{"/tmp/asked.vkd"});
}

TEST(CommandLineTest, StartsForAutomationClientsEndAtOnceSayingTheyAreNotServed)
{
    for (const char* argument : {"--embedding", "--automation", "-Automation"}) {
        SCOPED_TRACE(argument);
        // Runs the built program in its own process for each automation flag, with a 30-second
        // deadline. Each run must end by itself with a non-zero code and say on its output that it
        // serves no clients in other processes.
        const vell::test::ChildOutcome outcome =
            vell::test::RunProgram(vell::test::paths::Vellichord(), {argument}, vell::test::Deadline(std::chrono::seconds(30)));
        ASSERT_TRUE(outcome.finished) << "the program kept running";
        EXPECT_NE(outcome.exitCode, 0);
        EXPECT_NE(outcome.output.find("serves no clients in other processes"), std::string::npos) << outcome.output;
    }
}

// Remembers what the update handler decided.
class EnabledState : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        enabled = bOn;
    }
    // Starts at -1, neither TRUE nor FALSE, so an update handler that never calls Enable shows up
    // in the check.
    BOOL enabled = -1;
};

TEST(LibraryBrowserCommandTest, OfferedOnlyOnceTheUserInterfaceSetABrowser)
{
    CVellich_DesignApp app;
    int shown = 0;
    // An empty function takes the browser runner away. The previous runner is returned and is
    // restored at the end.
    const auto previous = CDS_ComponentLibraryMgr::SetBrowserRunner({});
    EnabledState state;
    state.m_nID = ID_COMPONENT_LIBRARY_BROWSER;
    // DoUpdate routes the update for m_nID to the application's handler. With no runner the
    // command is disabled, and calling it then shows nothing.
    state.DoUpdate(&app, TRUE);
    EXPECT_EQ(state.enabled, FALSE);
    app.OnComponentLibraryBrowser();

    // The runner must be handed the application's own component library manager.
    CDS_ComponentLibraryMgr::SetBrowserRunner([&shown](auto& manager) {
        EXPECT_EQ(static_cast<CDS_ComponentLibraryMgr*>(&manager), GetDesignApp()->GetComponentLibraryMgr());
        ++shown;
    });
    state.DoUpdate(&app, TRUE);
    EXPECT_EQ(state.enabled, TRUE);
    app.OnComponentLibraryBrowser();
    EXPECT_EQ(shown, 1);
    CDS_ComponentLibraryMgr::SetBrowserRunner(previous);
}

// The tree of the modal window that shows, as "text" or "text: child, child" per top-level item.
std::vector<std::string> ModalTree()
{
    std::vector<std::string> rows;
    QWidget* modal = QApplication::activeModalWidget();
    auto* tree = modal != nullptr ? modal->findChild<QTreeWidget*>() : nullptr;
    // A missing modal window or tree gives "(no tree)", so a failed comparison says what was
    // missing.
    if (tree == nullptr)
        return {"(no tree)"};
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        std::string row = item->text(0).toStdString();
        for (int k = 0; k < item->childCount(); ++k)
            row += (k == 0 ? ": " : ", ") + item->child(k)->text(0).toStdString();
        rows.push_back(row);
    }
    return rows;
}

TEST_F(StartUpTest, TheLibraryBrowserCommandsAreOfferedAndShowTheApplicationsLibraries)
{
    // The library no server offers is still listed by its name in the component browser, beside
    // the sample library.
    ListLibrary(COMPONENT_LIBRARIES_KEY, "zz missing", CLSID_MissingLibrary);
    CVellich_DesignApp& app = Start();

    struct Case {
        UINT command;
        const char* caption;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {ID_COMPONENT_LIBRARY_BROWSER, "Component Library Browser", {"Vellichord Sample Components", "zz missing"}},
        {ID_SIGNAL_LIBRARY_BROWSER, "Signal library browser", {"Vellichord Sample Signals: Electrical, Optical Power"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EnabledState state;
        state.m_nID = c.command;
        state.DoUpdate(&app, TRUE);
        EXPECT_EQ(state.enabled, TRUE);

        std::string caption;
        std::vector<std::string> tree;
        // The command runs a modal dialog, so its contents are read from a zero-delay timer that
        // fires inside the dialog's own event loop. Closing the dialog then lets SendMessage
        // return.
        QTimer::singleShot(0, [&] {
            // Lets the modal dialog finish showing before its title and tree are read.
            QApplication::processEvents();
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            caption = modal->windowTitle().toStdString();
            tree = ModalTree();
            modal->close();
        });
        app.m_pMainWnd->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(tree, c.tree);
    }
}

// A calculation dialog with its four buttons, as the scheduler makes it through the services.
class FakeCalculationDialog : public ICalculationDialog {
public:
    FakeCalculationDialog()
    {
        // Makes four push buttons with ids 1 to 4, 30 pixels apart; Pause() returns the second
        // one.
        m_window.CreateEx(0, nullptr, "Calculation", WS_POPUP | WS_CAPTION, CRect(0, 0, 300, 200), nullptr, 0);
        for (UINT id = 1; id <= 4; ++id) {
            auto& button = m_buttons.emplace_back(std::make_unique<CButton>());
            button->Create("Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 30 * id, 90, 30 * id + 24), &m_window, id);
        }
    }
    ~FakeCalculationDialog() override
    {
        // The buttons are destroyed before their parent window.
        m_buttons.clear();
        m_window.DestroyWindow();
    }
    HWND GetSafeHwnd() override { return m_window.GetSafeHwnd(); }
    void ShowDialog() override { m_window.ShowWindow(SW_SHOW); }
    void HideDialog() override { m_window.ShowWindow(SW_HIDE); }
    void UpdateControls() override {}
    void StopTimer() override {}
    // Keys are refused everywhere, even on the dialog. Any other message passes only when it is
    // aimed at the window or at one of its buttons.
    BOOL AcceptsMessage(const MSG& msg) override
    {
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
            return FALSE;
        if (msg.hwnd == m_window.GetSafeHwnd())
            return TRUE;
        return std::any_of(m_buttons.begin(), m_buttons.end(),
                           [&msg](const auto& button) { return button->GetSafeHwnd() == msg.hwnd; });
    }

    HWND Pause() const { return m_buttons[1]->GetSafeHwnd(); }
    CWnd& Window() { return m_window; }

private:
    CWnd m_window;
    std::vector<std::unique_ptr<CButton>> m_buttons;
};

TEST_F(StartUpTest, ProjectWindowsHideEveryCalculationDialogAndTheActiveOneGivesTheSystemManager)
{
    std::vector<FakeCalculationDialog*> dialogs;
    // Takes a copy of the current services with the dialog factory swapped in, installed before
    // Start. Each new project's scheduler then gets a FakeCalculationDialog that is recorded in
    // dialogs.
    vell::AppServices services = vell::GetAppServices();
    services.createCalculationDialog = [&dialogs](CDS_CalculationScheduler&) -> std::unique_ptr<ICalculationDialog> {
        auto dialog = std::make_unique<FakeCalculationDialog>();
        dialogs.push_back(dialog.get());
        return dialog;
    };
    vell::SetAppServices(services);
    CVellich_DesignApp& app = Start();
    // Two File New calls make two projects, each with its own dialog.
    app.OnFileNew();
    app.OnFileNew();
    std::vector<CVellich_DesignDoc*> projects;
    for (POSITION position = app.GetDocTemplate()->GetFirstDocPosition(); position != nullptr;)
        projects.push_back(dynamic_cast<CVellich_DesignDoc*>(app.GetDocTemplate()->GetNextDoc(position)));
    ASSERT_EQ(projects.size(), 2u);
    ASSERT_EQ(dialogs.size(), 2u);
    for (CVellich_DesignDoc* project : projects)
        project->GetCalculationScheduler()->ShowDialog();
    EXPECT_TRUE(dialogs[0]->Window().IsWindowVisible());
    EXPECT_TRUE(dialogs[1]->Window().IsWindowVisible());

    app.HideAllCalculationDialogs();
    EXPECT_FALSE(dialogs[0]->Window().IsWindowVisible());
    EXPECT_FALSE(dialogs[1]->Window().IsWindowVisible());
    // After UpdateAllDocuments, the active system manager must be that of the document in the
    // active frame.
    app.UpdateAllDocuments();

    auto* mainFrame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(mainFrame, nullptr);
    auto* active = dynamic_cast<CVellich_DesignDoc*>(mainFrame->GetActiveFrame()->GetActiveDocument());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(GetActiveSystemManager(), active->GetSystemManager());
}

// Every cell of a page's grid, row by row.
std::vector<std::vector<std::string>> GridCells(CGXGridCore& grid)
{
    std::vector<std::vector<std::string>> cells;
    // Row and column 0 are included, so the result has GetRowCount()+1 rows of GetColCount()+1
    // cells.
    for (ROWCOL row = 0; row <= grid.GetRowCount(); ++row) {
        std::vector<std::string>& line = cells.emplace_back();
        for (ROWCOL column = 0; column <= grid.GetColCount(); ++column)
            line.emplace_back(static_cast<LPCTSTR>(grid.GetValueRowCol(row, column)));
    }
    return cells;
}

// A project's window with the two pages that list the whole project: its sweeps and its report.
struct ProjectPages {
    CVellich_DesignDoc* document = nullptr;
    CChildFrame* frame = nullptr;

    CGXGridCore& Sweeps() { return dynamic_cast<CVellich_DesignIterGridView&>(*frame->GetParameterSweepsView()).Grid(); }
    CGXGridCore& Report() { return dynamic_cast<CVellich_DesignStatisticView&>(*frame->GetReportView()).Grid(); }
};

ProjectPages PagesOf(CVellich_DesignDoc* document)
{
    // Takes the parent frame of the document's first view. A null document, or a document without
    // views, gives a null frame.
    POSITION position = document != nullptr ? document->GetFirstViewPosition() : nullptr;
    CView* view = position != nullptr ? document->GetNextView(position) : nullptr;
    return {document, view != nullptr ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr};
}

// Every item of the tree, one line each: the prefix, an indent by depth and the item's text.
void AppendTree(CTreeCtrl& tree, const std::string& prefix, std::vector<std::string>& lines)
{
    // A std::function so that the lambda can call itself. Siblings are walked in a loop and
    // children by recursion, each level indented two spaces deeper.
    const std::function<void(HTREEITEM, const std::string&)> walk = [&](HTREEITEM item, const std::string& indent) {
        for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
            lines.push_back(prefix + indent + tree.GetItemText(item).GetString());
            walk(tree.GetChildItem(item), indent + "  ");
        }
    };
    walk(tree.GetRootItem(), "");
}

// The main frame with the demo project and, made after it with File New, a new project, each in its
// window (the new one in front). The demo sweeps its attenuation; the new project sweeps nothing.
struct TwoProjects {
    CMainFrame* mainFrame = nullptr;
    ProjectPages demo;
    ProjectPages fresh;
};

// ASSERT can be used here because the function returns void; callers wrap it in
// ASSERT_NO_FATAL_FAILURE so that its failures stop the test.
void OpenTwoProjects(CVellich_DesignApp& app, TwoProjects& projects)
{
    projects.mainFrame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(projects.mainFrame, nullptr);
    auto* demo = dynamic_cast<CVellich_DesignDoc*>(app.OpenDocumentFile(vell::test::paths::DemoProject()));
    projects.mainFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    CVellich_DesignDoc* fresh = nullptr;
    for (POSITION position = app.GetDocTemplate()->GetFirstDocPosition(); position != nullptr;) {
        auto* document = dynamic_cast<CVellich_DesignDoc*>(app.GetDocTemplate()->GetNextDoc(position));
        // The new project is the one document that is not the demo; if there were several, the
        // last one in the template's list would win.
        if (document != demo)
            fresh = document;
    }
    QApplication::processEvents();
    projects.demo = PagesOf(demo);
    projects.fresh = PagesOf(fresh);
    ASSERT_NE(projects.demo.frame, nullptr);
    ASSERT_NE(projects.fresh.frame, nullptr);
}

TEST_F(StartUpTest, AnEditInOneProjectLeavesTheOtherProjectsPagesAsTheyWere)
{
    TwoProjects projects;
    ASSERT_NO_FATAL_FAILURE(OpenTwoProjects(Start(), projects));
    CMainFrame* mainFrame = projects.mainFrame;
    ProjectPages& demoWindow = projects.demo;
    ProjectPages& freshWindow = projects.fresh;
    CVellich_DesignDoc* demo = demoWindow.document;
    CVellich_DesignDoc* fresh = freshWindow.document;
    // The demo sweeps one parameter, shown as one column; the new project sweeps none.
    EXPECT_EQ(demoWindow.Sweeps().GetColCount(), 1u);
    EXPECT_EQ(freshWindow.Sweeps().GetColCount(), 0u);
    const auto freshSweeps = GridCells(freshWindow.Sweeps());
    const auto freshReport = GridCells(freshWindow.Report());
    // The two reports differ from the start, so an edit that wrote the demo's pages into the new
    // project's window would show.
    EXPECT_NE(freshReport, GridCells(demoWindow.Report()));

    // A second design version in the demo, from its window's menu.
    mainFrame->MDIActivate(demoWindow.frame);
    QApplication::processEvents();
    // Sent through the main frame, the command goes to the active project, the demo, and makes its
    // second design version. The other project stays at one.
    mainFrame->SendMessage(WM_COMMAND, ID_ADD_DESIGN_VERSION);
    QApplication::processEvents();
    ASSERT_EQ(demo->GetDesignVersionMgr()->GetCount(), 2);
    EXPECT_EQ(fresh->GetDesignVersionMgr()->GetCount(), 1);
    EXPECT_EQ(GridCells(freshWindow.Sweeps()), freshSweeps);
    EXPECT_EQ(GridCells(freshWindow.Report()), freshReport);

    // Back in the new project's window, its pages still show its own project.
    mainFrame->MDIActivate(freshWindow.frame);
    QApplication::processEvents();
    EXPECT_EQ(GridCells(freshWindow.Sweeps()), freshSweeps);
    EXPECT_EQ(GridCells(freshWindow.Report()), freshReport);
}

// The five pages of the project browser bar, one line an item, each line led by its page.
std::vector<std::string> BrowserPages(CMainFrame& frame)
{
    CUI_ProjectBrowser& bar = *frame.GetProjectBrowserBar();
    std::vector<std::string> lines;
    AppendTree(bar.GetLayoutPage(), "layout ", lines);
    AppendTree(bar.GetResultsPage(), "results ", lines);
    AppendTree(bar.GetGraphsPage(), "graphs ", lines);
    AppendTree(bar.GetViewsPage(), "views ", lines);
    AppendTree(bar.GetOptimizationsPage(), "optimizations ", lines);
    return lines;
}

// What the shared bars show of the active project, one line an item: the browser's layout tree, the
// design-version and sweep-iteration combos (the selected entry marked) and the parameter group grid.
std::vector<std::string> BarsShown(CMainFrame& frame)
{
    std::vector<std::string> lines;
    AppendTree(frame.GetProjectBrowserBar()->GetLayoutPage(), "tree ", lines);
    for (const auto& [name, combo] : {std::pair{"design version ", frame.GetDesignVersionCombo()},
                                      std::pair{"iteration ", frame.GetSweepIterationCombo()}}) {
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            lines.push_back(name + std::string(text.GetString()) + (i == combo->GetCurSel() ? " (selected)" : ""));
        }
    }
    CUID_ParameterGroup& groups = *frame.GetParameterGroupWindow();
    lines.push_back(std::string("group ") + groups.GetSelectedGroup().GetString());
    const CUIC_ParameterGrid& grid = *groups.GetGrid();
    for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row) {
        std::string line = "grid";
        for (ROWCOL col = 1; col <= grid.GetColCount(); ++col)
            line += std::string(" | ") + grid.GetValueRowCol(row, col).GetString();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(StartUpTest, AnEditInAProjectBehindLeavesTheBarsShowingTheProjectInFront)
{
    TwoProjects projects;
    ASSERT_NO_FATAL_FAILURE(OpenTwoProjects(Start(), projects));
    CMainFrame* mainFrame = projects.mainFrame;
    CVellich_DesignDoc& demo = *projects.demo.document;
    const std::vector<std::string> fresh = BrowserPages(*mainFrame);
    ASSERT_FALSE(fresh.empty());
    // The first line must be the new project's layout root, because that project is in front after
    // OpenTwoProjects.
    ASSERT_EQ(fresh.front(), std::string("layout ") + projects.fresh.document->GetTitle().GetString() + " Design layout");
    // The new project's one design version, selected, and its one sweep iteration.
    const std::vector<std::string> freshBars = BarsShown(*mainFrame);
    ASSERT_EQ(std::count_if(freshBars.begin(), freshBars.end(),
                            [](const std::string& line) { return line.starts_with("design version "); }),
              1);

    // The demo's design-version commands, handled by the demo's own document as its window's menu
    // has it do, while the new project's window stays in front.
    const struct {
        const char* name;
        UINT command;
    } edits[] = {
        {"add", ID_ADD_DESIGN_VERSION},
        {"duplicate", ID_DUPLICATE_DESIGN_VERSION},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        const int before = demo.GetDesignVersionMgr()->GetCount();
        // OnCmdMsg on the demo document handles the command without going through the active
        // frame. ASSERT_TRUE requires that the command was handled.
        ASSERT_TRUE(demo.OnCmdMsg(edit.command, CN_COMMAND, nullptr, nullptr));
        QApplication::processEvents();
        EXPECT_EQ(demo.GetDesignVersionMgr()->GetCount(), before + 1);
        // After each edit of the demo, the browser pages and bars must still show the new project
        // exactly as before.
        EXPECT_EQ(BrowserPages(*mainFrame), fresh);
        EXPECT_EQ(BarsShown(*mainFrame), freshBars);
    }

    // With the demo in front the bars show the demo and its three design versions.
    mainFrame->MDIActivate(projects.demo.frame);
    QApplication::processEvents();
    const std::vector<std::string> shown = BrowserPages(*mainFrame);
    // Design versions show in the layout tree one level down, after two spaces of indent. Add and
    // duplicate have given the demo three.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& line) { return line.starts_with("layout   Version "); }),
              3);
    const std::vector<std::string> demoBars = BarsShown(*mainFrame);
    EXPECT_EQ(std::count_if(demoBars.begin(), demoBars.end(),
                            [](const std::string& line) { return line.starts_with("design version "); }),
              3);
    mainFrame->MDIActivate(projects.fresh.frame);
    QApplication::processEvents();
    EXPECT_EQ(BrowserPages(*mainFrame), fresh);
    EXPECT_EQ(BarsShown(*mainFrame), freshBars);
}

TEST_F(StartUpTest, ADrawingObjectsDialogMarksTheProjectOfTheObjectModified)
{
    TwoProjects projects;
    ASSERT_NO_FATAL_FAILURE(OpenTwoProjects(Start(), projects));
    CVellich_DesignDoc& demo = *projects.demo.document;
    CVellich_DesignDoc& fresh = *projects.fresh.document;
    // A label placed on the demo's layout while the demo was in front; its properties are opened
    // as the demo's layout view would, while the new project's window is in front.
    projects.mainFrame->MDIActivate(projects.demo.frame);
    QApplication::processEvents();
    CDS_DesignVersion& layout = *demo.GetCurrentDesignVersion();
    // The label is added to the demo's current design version and initialized as its child while
    // the demo is in front.
    auto* label = new CDS_TextLabel;
    layout.AddTailObject(label);
    layout.InitChild(label);
    projects.mainFrame->MDIActivate(projects.fresh.frame);
    QApplication::processEvents();
    // Both flags are cleared after the label was added, so only the dialog's OK can set one.
    demo.SetModifiedFlag(FALSE);
    fresh.SetModifiedFlag(FALSE);

    // WhileShown runs the first function, which shows the modal dialog, and the second function
    // while it is shown. The text is typed and OK is clicked with a real mouse event.
    vell::test::WhileShown([label] { return static_cast<INT_PTR>(static_cast<IExtObject*>(label)->EditProperties()); },
                           [](CDialog& dialog) {
                               vell::test::Type(dialog, CUID_PropertiesLabel::IDC_LABEL_TEXT, "Pump stage");
                               auto* ok = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(IDOK));
                               ASSERT_NE(ok, nullptr);
                               QWidget& button = *ok->ControlWidget();
                               vell::test::Click(button, button.rect().center());
                           });
    EXPECT_EQ(label->GetText(), CString("Pump stage"));
    EXPECT_TRUE(demo.IsModified());
    EXPECT_FALSE(fresh.IsModified());
}

class CalculationFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh services with only the dialog factory set. The scheduler made next calls the
        // factory, and the tests assert that m_dialog was set.
        vell::AppServices services;
        services.createCalculationDialog = [this](CDS_CalculationScheduler&) -> std::unique_ptr<ICalculationDialog> {
            auto dialog = std::make_unique<FakeCalculationDialog>();
            m_dialog = dialog.get();
            return dialog;
        };
        m_services.emplace(services);
        m_scheduler.emplace();
        ASSERT_TRUE(m_elsewhere.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        // The scheduler becomes the application's active one. TearDown clears it before resetting
        // the scheduler, so the application is not left pointing at a destroyed scheduler.
        m_app.SetActiveScheduler(&*m_scheduler);
    }
    void TearDown() override
    {
        m_app.SetActiveScheduler(nullptr);
        m_scheduler.reset();
        m_elsewhere.DestroyWindow();
        m_services.reset();
    }

    std::optional<vell::test::ScopedAppServices> m_services;
    FakeCalculationDialog* m_dialog = nullptr;
    std::optional<CDS_CalculationScheduler> m_scheduler;
    CWnd m_elsewhere;
    CVellich_DesignApp m_app;
};

TEST_F(CalculationFilterTest, WhileACalculationRunsOnlyTheDialogsInputPasses)
{
    ASSERT_NE(m_dialog, nullptr);
    struct Case {
        const char* name;
        HWND target;
        UINT message;
        BOOL dropped;
    };
    const HWND elsewhere = m_elsewhere.GetSafeHwnd();
    const HWND dialog = m_dialog->GetSafeHwnd();
    // While a run goes: mouse and key input aimed anywhere but the dialog is dropped. Clicks on
    // the dialog and its buttons pass. Keys are dropped even on the dialog. Timers, posted user
    // messages, paints and system commands pass.
    const std::vector<Case> cases{
        {"click elsewhere", elsewhere, WM_LBUTTONDOWN, TRUE},
        {"wheel elsewhere", elsewhere, WM_MOUSEWHEEL, TRUE},
        {"key elsewhere", elsewhere, WM_KEYDOWN, TRUE},
        {"click on Pause", m_dialog->Pause(), WM_LBUTTONDOWN, FALSE},
        {"release on Pause", m_dialog->Pause(), WM_LBUTTONUP, FALSE},
        {"click on the dialog", dialog, WM_LBUTTONDOWN, FALSE},
        {"key on Pause", m_dialog->Pause(), WM_KEYDOWN, TRUE},
        {"key on the dialog", dialog, WM_KEYUP, TRUE},
        {"timer elsewhere", elsewhere, WM_TIMER, FALSE},
        {"posted message elsewhere", elsewhere, WM_USER + 7, FALSE},
        {"paint elsewhere", elsewhere, WM_PAINT, FALSE},
        {"system command elsewhere", elsewhere, WM_SYSCOMMAND, FALSE},
    };
    m_scheduler->SetRunning(TRUE);
    for (const Case& c : cases) {
        MSG msg{c.target, c.message, 0, 0, 0, {0, 0}};
        EXPECT_EQ(m_app.PreTranslateMessage(&msg), c.dropped) << c.name;
    }
    m_scheduler->SetRunning(FALSE);
    // Once the run stops, a click elsewhere passes again.
    MSG click{elsewhere, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(m_app.PreTranslateMessage(&click)) << "no calculation running";
}

// Counts the presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    // Paints are counted here and then passed on unchanged to the widget.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QWidget::event(event);
    }
};

TEST_F(CalculationFilterTest, MenusAndShortcutsElsewhereTakeNoInputButStillPaint)
{
    ASSERT_NE(m_dialog, nullptr);
    // Installs the input filter on the application; it is removed at the end. The scheduler's
    // running flag decides what the filter holds back.
    QObject* filter = vell::InstallCalculationInputFilter(m_app);
    PressCounter menuBar;
    auto* insideDialog = new PressCounter; // a child of the dialog's widget
    insideDialog->setParent(m_dialog->Window().GetWidget());
    const auto press = [](QWidget& widget) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    // The toolkit's windows pass input on to their widgets, where it is decided.
    class ToolkitWindow : public QObject {
    public:
        int presses = 0;
        bool event(QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            // Accepts every event after counting presses, so the count shows that the filter let
            // the press reach this window object.
            return true;
        }
    } window;
    QAction action;
    int shortcuts = 0;
    QObject::connect(&action, &QAction::triggered, [&shortcuts] { ++shortcuts; });
    m_scheduler->SetRunning(TRUE);
    press(menuBar);
    press(*insideDialog);
    QMouseEvent toWindow(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(&window, &toWindow);
    EXPECT_EQ(window.presses, 1);
    // A shortcut sent to the action is held while the run goes. After the run it triggers the
    // action once.
    QShortcutEvent shortcut(QKeySequence("Ctrl+O"), 1);
    QApplication::sendEvent(&action, &shortcut);
    EXPECT_EQ(shortcuts, 0);
    // A paint reaches the menu bar even while its presses are held.
    QPaintEvent paint(QRect(0, 0, 4, 4));
    QApplication::sendEvent(&menuBar, &paint);
    EXPECT_EQ(menuBar.presses, 0);
    EXPECT_EQ(insideDialog->presses, 1);
    EXPECT_EQ(menuBar.paints, 1);
    m_scheduler->SetRunning(FALSE);
    press(menuBar);
    EXPECT_EQ(menuBar.presses, 1);
    QApplication::sendEvent(&action, &shortcut);
    EXPECT_EQ(shortcuts, 1);
    vell::DeleteCalculationInputFilter(filter);
}

// The File menu's Open item of the menu the frame shows, chosen.
void ChooseFileOpen(CMainFrame& frame)
{
    // Finds the File title by its text and the Open item by ID_FILE_OPEN in its data. Triggering
    // the item runs the command, which takes its file from whatever dialogs are scripted.
    QAction* open = nullptr;
    for (QAction* title : frame.MenuBar()->actions()) {
        if (title->menu() == nullptr || title->text() != "&File")
            continue;
        for (QAction* item : title->menu()->actions()) {
            if (item->data().toUInt() == ID_FILE_OPEN)
                open = item;
        }
    }
    ASSERT_NE(open, nullptr);
    open->trigger();
    QApplication::processEvents();
}

TEST_F(StartUpTest, ARefusedOpenLeavesTheBarsShowingTheOpenProject)
{
    CVellich_DesignApp& app = Start();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    vell::ScriptedMessageBoxes boxes;
    vell::ScriptedCommonDialogs dialogs;
    // Counts the lines that start with the given kind.
    const auto linesOf = [](const std::vector<std::string>& lines, const std::string& kind) {
        return std::count_if(lines.begin(), lines.end(),
                             [&kind](const std::string& line) { return line.starts_with(kind); });
    };

    // The first open is the real demo, which must raise no box.
    dialogs.AnswerFile(vell::test::paths::DemoProject());
    ChooseFileOpen(*frame);
    ASSERT_EQ(boxes.Texts(), std::vector<CString>{});
    // The demo's components with their ports, its design version, five sweep iterations, two lasers.
    const std::vector<std::string> shown = BarsShown(*frame);
    ASSERT_GT(linesOf(shown, "tree "), 5);
    ASSERT_EQ(linesOf(shown, "design version "), 1);
    ASSERT_EQ(linesOf(shown, "iteration "), 5);
    ASSERT_EQ(linesOf(shown, "grid "), 2);

    const vell::test::TemporaryDirectory folder("vell-damaged");
    const std::filesystem::path cutShort = folder.Path() / "cut-short.vkd";
    std::filesystem::copy_file(vell::test::paths::DemoProject(), cutShort);
    std::filesystem::resize_file(cutShort, std::filesystem::file_size(cutShort) / 2);
    const std::filesystem::path foreign = folder.Path() / "foreign.vkd";
    // Writes a short binary file that is not one of this program's projects.
    std::ofstream(foreign, std::ios::binary)
        << std::string("\x12$SIG #Other_Design\x08$VER 1.0") + std::string(8, '\0');
    const struct {
        const char* name;
        std::filesystem::path path;
        std::string message;
    } refused[] = {
        // It starts as a project and breaks off in its components.
        {"cut short", cutShort, "Unexpected end of the archive in '" + cutShort.string() + "'."},
        {"another program's file", foreign, "The Project file can not be open"},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        const size_t told = boxes.Texts().size();
        // One OK is queued for the refusal box and one file for the open dialog. Both must be used
        // up.
        boxes.Answer(IDOK);
        dialogs.AnswerFile(file.path.c_str());
        ChooseFileOpen(*frame);

        const std::vector<CString> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), told + 1) << "the refusal is told once";
        EXPECT_EQ(texts.back(), CString(file.message.c_str()));
        EXPECT_EQ(boxes.UnusedAnswers(), 0);
        EXPECT_EQ(dialogs.UnusedAnswers(), 0);
        int projects = 0;
        // Counts the documents by walking the template's list.
        for (POSITION position = app.GetDocTemplate()->GetFirstDocPosition(); position != nullptr; ++projects)
            app.GetDocTemplate()->GetNextDoc(position);
        EXPECT_EQ(projects, 1);
        // The refused file must not change what the bars show.
        EXPECT_EQ(BarsShown(*frame), shown);
    }
}


// The project documents the application has open, first to last.
std::vector<CVellich_DesignDoc*> OpenProjects(CVellich_DesignApp& app)
{
    std::vector<CVellich_DesignDoc*> projects;
    for (POSITION position = app.GetDocTemplate()->GetFirstDocPosition(); position != nullptr;)
        projects.push_back(dynamic_cast<CVellich_DesignDoc*>(app.GetDocTemplate()->GetNextDoc(position)));
    return projects;
}

// A refused project's window shows before its file is read, and the shared bars and the active
// calculation scheduler take it over. Once it is gone nothing may keep it: the input filter asks the
// active scheduler about every key and click that follows. Each kind of file the program refuses,
// through File > Open and through the desktop's open request, with and without a project open.
TEST_F(StartUpTest, NothingKeepsARefusedProjectOnceItIsGoneAndInputGoesOn)
{
    CVellich_DesignApp& app = Start();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The refusal's box runs the event loop, as a real one does: the refused project's window is
    // activated meanwhile.
    std::vector<CString> told;
    // Records each box's text and turns the event loop before answering OK. Whatever the refused
    // project's window posts is therefore handled while the box is up.
    const vell::MessageBoxService previous = vell::SetMessageBoxService([&told](const vell::MessageBoxRequest& request) {
        told.push_back(request.text);
        QApplication::processEvents();
        return IDOK;
    });
    vell::ScriptedCommonDialogs dialogs;

    const vell::test::TemporaryDirectory folder("vell-refused");
    const std::filesystem::path cutShort = folder.Path() / "cut-short.vkd";
    std::filesystem::copy_file(vell::test::paths::DemoProject(), cutShort);
    std::filesystem::resize_file(cutShort, std::filesystem::file_size(cutShort) / 2);
    const std::filesystem::path noise = folder.Path() / "noise.vkd";
    std::string bytes(4096, '\0');
    std::uint32_t seed = 20261216;
    // A linear congruential step per byte, keeping the top 8 bits of the state, fills 4096 bytes
    // with the same noise on every run.
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    std::ofstream(noise, std::ios::binary) << bytes;
    const std::filesystem::path pipe = folder.Path() / "pipe.vkd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path device = folder.Path() / "zero.vkd";
    // A link to /dev/zero, which reads as endless zero bytes.
    std::filesystem::create_symlink("/dev/zero", device);
    const std::filesystem::path directory = folder.Path() / "folder.vkd";
    std::filesystem::create_directory(directory);
    const std::filesystem::path refused[] = {cutShort, noise, pipe, device, directory};

    for (const bool withProject : {false, true}) {
        if (withProject) {
            dialogs.AnswerFile(vell::test::paths::DemoProject());
            ChooseFileOpen(*frame);
            ASSERT_EQ(OpenProjects(app).size(), 1u);
        }
        for (const std::filesystem::path& path : refused) {
            for (const bool fromDesktop : {false, true}) {
                SCOPED_TRACE(path.filename().string() + (fromDesktop ? " from the desktop" : " by File > Open") +
                             (withProject ? " with a project open" : ""));
                const size_t toldBefore = told.size();
                if (fromDesktop) {
                    app.QueueShellOpen(path.c_str());
                    app.OnShellOpenRequests();
                } else {
                    dialogs.AnswerFile(path.c_str());
                    ChooseFileOpen(*frame);
                }
                // Deferred deletes run first, so the refused window is really gone before the
                // scheduler and input are checked.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_EQ(told.size(), toldBefore + 1) << "the refusal is told once";
                const std::vector<CVellich_DesignDoc*> projects = OpenProjects(app);
                ASSERT_EQ(projects.size(), withProject ? 1u : 0u);
                // The active scheduler must be the open project's, or none when no project is
                // open. The refused project's scheduler must not stay active.
                EXPECT_EQ(app.GetActiveScheduler(), withProject ? projects.front()->GetCalculationScheduler() : nullptr);

                // A click and a key, as the user goes on: the File menu opens and Escape closes it (a
                // project's menu bar is another one than the frame's own).
                QMenuBar& menuBar = *frame->MenuBar();
                QAction* fileTitle = vell::test::MenuItemTitled(menuBar.actions(), "&File");
                ASSERT_TRUE(fileTitle != nullptr && fileTitle->menu() != nullptr);
                QMenu* file = fileTitle->menu();
                // If anything still held the refused project, the input filter would hold this
                // click. WaitUntil then fails after its timeout instead of hanging.
                QTest::mouseClick(&menuBar, Qt::LeftButton, {}, menuBar.actionGeometry(fileTitle).center());
                ASSERT_TRUE(vell::test::WaitUntil([file] { return file->isVisible(); })) << "the click was held";
                QTest::keyClick(file, Qt::Key_Escape);
                ASSERT_TRUE(vell::test::WaitUntil([file] { return !file->isVisible(); })) << "the key was held";
            }
        }
    }
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);
    vell::SetMessageBoxService(previous);
}


// Quitting while a calculation runs: the program takes input for the calculation dialog only while a
// run goes, so the run stops before the question whether to save, which then takes its answer.
TEST_F(StartUpTest, QuittingDuringARunStopsTheRunBeforeAskingToSave)
{
    CVellich_DesignApp& app = Start();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    const HWND frameHandle = frame->GetSafeHwnd();
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFile(vell::test::paths::DemoProject());
    ChooseFileOpen(*frame);
    ASSERT_EQ(OpenProjects(app).size(), 1u);
    CVellich_DesignDoc& project = *OpenProjects(app).front();
    project.SetModifiedFlag(TRUE);
    CDS_CalculationScheduler& scheduler = *project.GetCalculationScheduler();
    auto* dialog = dynamic_cast<CUID_CalculationDlg*>(scheduler.GetCalculationDialog());
    ASSERT_NE(dialog, nullptr);
    // Calculate opens the dialog. After Start and then Pause, the scheduler still counts as
    // running, which is what holds the input.
    project.OnCalculate();
    vell::test::ClickControl(*dialog, CUID_CalculationDlg::IDC_START);
    vell::test::ClickControl(*dialog, CUID_CalculationDlg::IDC_PAUSE);
    ASSERT_TRUE(scheduler.IsRunning());

    struct Asked {
        CString text;
        bool running;
    };
    std::vector<Asked> asked;
    // Records each question and whether the run was still going when it was asked. The answer is
    // No, so nothing is saved.
    const vell::MessageBoxService previous = vell::SetMessageBoxService([&](const vell::MessageBoxRequest& request) {
        asked.push_back({request.text, scheduler.IsRunning() != FALSE});
        return IDNO;
    });
    // The window manager's close button.
    frame->GetWidget()->close();
    vell::SetMessageBoxService(previous);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().text.Find("Save changes"), 0) << asked.front().text.GetString();
    EXPECT_FALSE(asked.front().running) << "asked while the run held every input";
    // The No was taken: the frame is gone and no project remains open.
    EXPECT_EQ(CWnd::FromHandle(frameHandle), nullptr) << "the answer was not taken";
    EXPECT_TRUE(OpenProjects(app).empty());
}


// Handles the messages the scheduler's threads send this thread until `done`; false when the deadline
// passed first (a watchdog then wakes the wait).
bool HandleMessagesUntil(const std::function<bool()>& done, int baseMs = 120000)
{
    std::mutex mutex;
    std::condition_variable stop;
    bool finished = false;
    std::atomic<bool> expired = false;
    const DWORD self = GetCurrentThreadId();
    // Waits until the deadline or until finished is set. On a timeout it sets expired and posts
    // WM_NULL to this thread, so a pump blocked waiting for messages wakes up and sees it.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (stop.wait_for(lock, vell::test::Deadline(std::chrono::milliseconds(baseMs)), [&] { return finished; }))
            return;
        expired = true;
        ::PostThreadMessage(self, WM_NULL, 0, 0);
    });
    vell::PumpMessagesUntil([&] { return done() || expired; });
    {
        // finished is set under the mutex before the notify, so the watchdog cannot miss it
        // between its check and its wait.
        std::lock_guard lock(mutex);
        finished = true;
    }
    stop.notify_one();
    watchdog.join();
    // Answers with done() read after the pump, not with whether the deadline passed.
    return done();
}

std::vector<std::string> OutputLines(CMainFrame& frame)
{
    std::vector<std::string> lines;
    CListBox& list = frame.GetOutputWindow()->m_ctlOutput;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString line;
        list.GetText(i, line);
        lines.emplace_back(line.GetString());
    }
    return lines;
}

int ObjectCount(CDS_DesignVersion& designVersion)
{
    int count = 0;
    for (POSITION position = designVersion.GetActiveHeadPosition(); position != nullptr; designVersion.GetActiveNext(position))
        ++count;
    return count;
}

// A run of every iteration of the demo with a pasted component in it, on two workers. At each change of
// iteration (between two iterations, while the control thread waits for this thread) one key or click
// of the layout and the frame goes to the main window: none may reach the model, the windows or the
// run until the run's end, and the run calculates every iteration once, in order. Afterwards the
// keys work again.
TEST_F(StartUpTest, BetweenTheIterationsOfARunNoKeyOrClickReachesTheProjectUntilTheRunEnds)
{
    TwoProjects projects;
    ASSERT_NO_FATAL_FAILURE(OpenTwoProjects(Start(), projects));
    CMainFrame& frame = *projects.mainFrame;
    frame.SetWorkbookMode(TRUE);
    frame.MDIActivate(projects.demo.frame);
    QApplication::processEvents();
    CVellich_DesignDoc& demo = *projects.demo.document;
    auto* view = dynamic_cast<CVellich_DesignLayoutView*>(projects.demo.frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CDS_DesignVersion& designVersion = *demo.GetCurrentDesignVersion();
    constexpr int kIterations = 24;
    // 24 iterations give more changes of iteration than there are doors below.
    demo.GetSystemManager()->SetIterationCount(kIterations);
    QWidget& viewWidget = *view->GetWidget();
    vell::test::Activate(&viewWidget);
    viewWidget.setFocus(Qt::OtherFocusReason);
    const auto press = [&viewWidget](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(vell::test::TopLevel(viewWidget), key, modifiers);
    };
    // A component pasted: the run holds it, and Undo would free it.
    for (POSITION position = designVersion.GetActiveHeadPosition(); position != nullptr;) {
        IExtObject* object = designVersion.GetActiveNext(position);
        // The first active object that answers IComponent becomes the only selection, ready for
        // the copy and paste that follow.
        if (vell::QueryBorrowed<IComponent>(object, IID_IComponent) != nullptr) {
            view->ClearSelection();
            view->m_Selection.AddTail(object);
            break;
        }
    }
    const int objectsBefore = ObjectCount(designVersion);
    press(Qt::Key_C, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    const int objects = ObjectCount(designVersion);
    ASSERT_EQ(objects, objectsBefore + 1) << "the paste before the run";
    ASSERT_GT(view->GetSelectionCount(), 0);

    QTabBar* tabs = frame.MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    int freshTab = -1;
    // The new project's tab is the last one whose text does not contain "Demo".
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->tabText(i).contains(QStringLiteral("Demo")))
            freshTab = i;
    }
    ASSERT_GE(freshTab, 0);
    QComboBox* sweeps = frame.GetSweepIterationCombo()->GetWidget()->findChild<QComboBox*>();
    QComboBox* versions = frame.GetDesignVersionCombo()->GetWidget()->findChild<QComboBox*>();
    ASSERT_TRUE(sweeps != nullptr && versions != nullptr);
    QMenuBar& menuBar = *frame.MenuBar();
    QAction* fileTitle = vell::test::MenuItemTitled(menuBar.actions(), "&File");
    ASSERT_NE(fileTitle, nullptr);
    struct Door {
        const char* name;
        std::function<void()> use;
    };
    // Each door is one key or click a user could make on the layout, the frame's lists, the tabs
    // or the File menu. One door is used at each change of iteration.
    const std::vector<Door> doors{
        {"Undo", [&] { press(Qt::Key_Z, Qt::ControlModifier); }},
        {"Redo", [&] { press(Qt::Key_Y, Qt::ControlModifier); }},
        {"Paste", [&] { press(Qt::Key_V, Qt::ControlModifier); }},
        {"Delete", [&] { press(Qt::Key_Delete); }},
        {"Cut", [&] { press(Qt::Key_X, Qt::ControlModifier); }},
        {"Duplicate", [&] { press(Qt::Key_D, Qt::ControlModifier); }},
        {"Next Sweep Iteration", [&] { press(Qt::Key_PageDown, Qt::ControlModifier); }},
        {"Previous Sweep Iteration", [&] { press(Qt::Key_PageUp, Qt::ControlModifier); }},
        {"the design-version list", [&] { QTest::keyClick(versions, Qt::Key_Down); }},
        {"the sweep-iteration list", [&] { QTest::keyClick(sweeps, Qt::Key_Down); }},
        {"the other project's tab", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(freshTab).center()); }},
        {"Calculate", [&] { press(Qt::Key_F5, Qt::ControlModifier); }},
        {"New", [&] { press(Qt::Key_N, Qt::ControlModifier); }},
        {"Close", [&] { press(Qt::Key_F4, Qt::ControlModifier); }},
        {"the File menu (Exit)",
         [&] { QTest::mouseClick(&menuBar, Qt::LeftButton, {}, menuBar.actionGeometry(fileTitle).center()); }},
    };
    // There are fewer doors than iterations, so each door gets its own change of iteration.
    ASSERT_LT(doors.size(), static_cast<size_t>(kIterations));
    std::size_t used = 0;
    QObject hookLife;
    // The sweep combo's index changes when the run moves to another iteration. The connection ends
    // when hookLife is destroyed at the end of the test.
    QObject::connect(sweeps, &QComboBox::currentIndexChanged, &hookLife, [&] {
        if (used < doors.size())
            doors[used++].use();
    });

    vell::ScriptedMessageBoxes boxes;
    CDS_CalculationScheduler& scheduler = *demo.GetCalculationScheduler();
    auto* dialog = dynamic_cast<CUID_CalculationDlg*>(scheduler.GetCalculationDialog());
    ASSERT_NE(dialog, nullptr);
    demo.OnCalculate();
    const std::size_t components = scheduler.GetComponents().size();
    // Chooses all iterations, run on 2 worker threads.
    dialog->CheckRadioButton(CUID_CalculationDlg::IDC_WHOLE_PROJECT, CUID_CalculationDlg::IDC_CURRENT_ITERATION,
                             CUID_CalculationDlg::IDC_ALL_ITERATIONS);
    dialog->SetDlgItemText(CUID_CalculationDlg::IDC_THREADS, "2");
    vell::test::ClickControl(*dialog, CUID_CalculationDlg::IDC_START);
    ASSERT_TRUE(scheduler.IsRunning());
    // Handles the workers' messages on this thread until the run ends; the deadline keeps a stuck
    // run from hanging the test.
    ASSERT_TRUE(HandleMessagesUntil([&] { return !scheduler.IsRunning(); })) << "the run did not end";
    scheduler.WaitForThreads();
    QApplication::processEvents();

    // Nothing got through: no box was raised, both projects are open, and the demo is still in
    // front with the same version and object count.
    EXPECT_EQ(used, doors.size()) << "every door was tried between two iterations";
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{}) << "nothing asked anything";
    EXPECT_EQ(OpenProjects(*m_app).size(), 2u);
    EXPECT_EQ(frame.MDIGetActive(), projects.demo.frame);
    EXPECT_EQ(demo.GetCurrentDesignVersion(), &designVersion);
    EXPECT_EQ(ObjectCount(designVersion), objects);
    const std::vector<std::string> lines = OutputLines(frame);
    std::vector<std::string> iterationLines;
    for (const std::string& line : lines) {
        if (line.rfind("Calculating Project:", 0) == 0)
            iterationLines.push_back(line);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= kIterations; ++i) {
        // Each iteration is reported once and in order, from "Iteration 1 of 24 ..." to "Iteration
        // 24 of 24 ...".
        expected.push_back("Calculating Project: " + std::string(demo.GetTitle().GetString()) + ", Design Version: " +
                           static_cast<IExtObject&>(designVersion).GetName().GetString() + ", Iteration " +
                           std::to_string(i) + " of " + std::to_string(kIterations) + " ...");
    }
    EXPECT_EQ(iterationLines, expected);
    const auto calculated = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("... Completed successfully.") != std::string::npos;
    });
    // There is one success line for each component in each iteration.
    EXPECT_EQ(calculated, static_cast<long>(components * kIterations));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), CDS_CalculationScheduler::TextDone);

    // The run over, the keys reach the layout again.
    vell::test::Activate(&viewWidget);
    press(Qt::Key_Z, Qt::ControlModifier);
    // Undo removes the pasted component, back to the count before the paste.
    EXPECT_EQ(ObjectCount(designVersion), objectsBefore) << "Undo after the run";
}

// File > Exit with no project, chosen in the open File menu: the exit ends the frame, its menu bar
// and that very menu from inside the menu's own event handler, and Qt goes on using the menu after
// the command; they outlive the handler and go right after it.
void ExitFromTheOpenFileMenu(CVellich_DesignApp& app, bool byKey)
{
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    const HWND frameHandle = frame->GetSafeHwnd();
    QMenuBar& menuBar = *frame->MenuBar();
    QAction* fileTitle = vell::test::MenuItemTitled(menuBar.actions(), "&File");
    ASSERT_TRUE(fileTitle != nullptr && fileTitle->menu() != nullptr);
    // A QPointer turns null when its object is deleted, so these show whether the menu and the
    // frame's widget still exist.
    const QPointer<QMenu> file = fileTitle->menu();
    const QPointer<QWidget> frameWidget = frame->GetWidget();
    QTest::mouseClick(&menuBar, Qt::LeftButton, {}, menuBar.actionGeometry(fileTitle).center());
    ASSERT_TRUE(vell::test::WaitUntil([&file] { return file->isVisible(); }));
    QAction* exitItem = vell::test::MenuItemOfCommand(*file, ID_APP_EXIT);
    ASSERT_NE(exitItem, nullptr);
    if (byKey)
        QTest::keyClick(file.data(), Qt::Key_X);
    else
        QTest::mouseClick(file.data(), Qt::LeftButton, {}, file->actionGeometry(exitItem).center());

    // Right after the command, the frame no longer maps to a CWnd and m_pMainWnd is cleared. The
    // menu and the frame's widget still exist, hidden, until deferred deletes run and delete both.
    EXPECT_EQ(CWnd::FromHandle(frameHandle), nullptr) << "the frame did not close";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    ASSERT_FALSE(file.isNull()) << "the menu was deleted under its own handler";
    ASSERT_FALSE(frameWidget.isNull()) << "the frame's widget was deleted under the menu's handler";
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(frameWidget->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(file.isNull());
    EXPECT_TRUE(frameWidget.isNull());
}

TEST_F(StartUpTest, FileExitClickedWithNoProjectEndsTheProgramOnceTheMenuHasReturned)
{
    ExitFromTheOpenFileMenu(Start(), false);
}

TEST_F(StartUpTest, FileExitByItsKeyWithNoProjectEndsTheProgramOnceTheMenuHasReturned)
{
    ExitFromTheOpenFileMenu(Start(), true);
}

} // namespace
